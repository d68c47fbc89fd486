// The play state in and out of the stage record.
#include "play/recorded_state.hpp"

#include <algorithm>

#include "core/random.hpp"
#include "world/play_state.hpp"

namespace play {

namespace {
// Converts between gmPlayState and a stage record, in both directions. stageStartRecord copies the
// starting values out; applyStageRecord writes them back, seeds the generator and derives lifeMax,
// which is worked out from the practice flag, playMode, stageNo and the carried score. playMode
// and stageNo must therefore be set before applyStageRecord runs.
constexpr std::int32_t kLifeCeiling = 29999;
constexpr std::int32_t kPracticeLaterLife = 49999;
constexpr std::int32_t kExtendLife = 10000;
constexpr std::uint32_t kFirstExtendScore = 1500000;
constexpr std::uint32_t kSecondExtendScore = 4000000;
}  // namespace

persist::stageRecord stageStartRecord() {
    const PlayState& s = gmPlayState;
    persist::stageRecord record;
    if (s.playMode == kPlayPractice) record.flags |= persist::kRecordPractice;
    if (s.optionType != 0) record.flags |= persist::kRecordOptionType;
    record.carriedScore = persist::cappedScoreSum(s.stageScores.data(), s.stageScores.size());
    record.life = s.life;
    record.magicGauge = s.magicGauge;
    record.magicSlot = s.magicSlot;
    for (std::size_t i = 0; i < record.magicTypes.size(); ++i)
        record.magicTypes[i] = static_cast<std::uint8_t>(s.magicTypes[i]);
    return record;
}

void applyStageRecord(const persist::stageRecord& record) {
    PlayState& s = gmPlayState;
    app::randSeed(record.seed);
    // Keeps the low 16 bits and reads them as signed, so 0xFFFF comes back as -1.
    s.magicGauge = static_cast<std::int16_t>(static_cast<std::uint16_t>(record.magicGauge & 0xFFFF));
    s.magicSlot = record.magicSlot;
    for (std::size_t i = 0; i < record.magicTypes.size(); ++i) s.magicTypes[i] = record.magicTypes[i];
    s.life = record.life;
    // The carried total goes into the first slot, so the sum is kept although the split by stage
    // is not.
    s.stageScores = {record.carriedScore, 0, 0, 0, 0};
    s.optionType = (record.flags & persist::kRecordOptionType) ? 1 : 0;
    if (record.flags & persist::kRecordPractice) {
        if (s.playMode == kPlayDemo) {
            s.lifeMax = s.life = kLifeCeiling;
        } else {
            s.practiceRun = 1;
            s.lifeMax = s.stageNo == 0 ? kLifeCeiling : kPracticeLaterLife;
        }
    } else {
        s.practiceRun = 0;
        s.lifeMax = kLifeCeiling;
        // The tests add up: 1500000 gives a maximum of 39999, and 4000000 passes both for 49999.
        if (record.carriedScore >= kFirstExtendScore) s.lifeMax += kExtendLife;
        if (record.carriedScore >= kSecondExtendScore) s.lifeMax += kExtendLife;
        s.life = std::min(s.life, s.lifeMax);
    }
}

}  // namespace play
