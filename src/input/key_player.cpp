// Recording and playing back the key stream, and moving the play state in and out of the stage record.
#include "input/key_player.hpp"

#include <algorithm>
#include <cstring>

#include "app/log.hpp"
#include "app/random.hpp"
#include "kit/clock.hpp"
#include "persist/save_file.hpp"
#include "play/play_state.hpp"

namespace input {

sysKeyPlayer keyPlayer;

namespace {

StateHashFunction stateHash = nullptr;

constexpr std::int32_t kLifeCeiling = 29999;
constexpr std::int32_t kPracticeLaterLife = 49999;
constexpr std::int32_t kExtendLife = 10000;
constexpr std::uint32_t kFirstExtendScore = 1500000;
constexpr std::uint32_t kSecondExtendScore = 4000000;

}  // namespace

void setStateHashFunction(StateHashFunction function) { stateHash = function; }

void sysKeyPlayer::startRecording(std::uint32_t seed) {
    app::randSeed(seed);
    entries_.clear();
    entries_.reserve(kReservedEntries);
    cursor_ = 0;
    counter_ = 0;
    framesRecorded_ = 0;

    const play::PlayState& s = play::gmPlayState;
    const kit::LocalTime now = kit::localTime();
    record_ = persist::stageRecord{};
    record_.version = persist::kRecordVersion;
    record_.headerSize = persist::kRecordHeaderSize;
    record_.year = static_cast<std::uint16_t>(now.year);
    record_.month = static_cast<std::uint8_t>(now.month);
    record_.day = static_cast<std::uint8_t>(now.day);
    record_.hour = static_cast<std::uint8_t>(now.hour);
    record_.minute = static_cast<std::uint8_t>(now.minute);
    if (s.playMode == play::kPlayPractice) record_.flags |= persist::kRecordPractice;
    if (s.optionType != 0) record_.flags |= persist::kRecordOptionType;
    record_.carriedScore = persist::cappedScoreSum(s.stageScores.data(), s.stageScores.size());
    record_.seed = seed;
    record_.life = s.life;
    record_.magicGauge = s.magicGauge;
    record_.magicSlot = s.magicSlot;
    for (std::size_t i = 0; i < record_.magicTypes.size(); ++i)
        record_.magicTypes[i] = static_cast<std::uint8_t>(s.magicTypes[i]);
}

void sysKeyPlayer::recordFrame() {
    InputWords& input = play::gmPlayState.playInput;
    if (!entries_.empty()) {
        persist::KeyEntry& last = entries_.back();
        if (last.input[0] == input[0] && last.input[1] == input[1] && last.input[2] == input[2] &&
            last.repeat != UINT32_MAX) {
            ++last.repeat;
            ++framesRecorded_;
            return;
        }
    }
    input[kStateHashWord] = stateHash ? stateHash() : 0;
    input[kFrameIndexWord] = framesRecorded_;
    input[kUnusedWord] = 0;
    entries_.push_back({0, input});
    ++framesRecorded_;
}

void sysKeyPlayer::recordLiveFrame(std::uint32_t held) {
    InputWords& input = play::gmPlayState.playInput;
    const std::uint32_t old = input[0];
    input[0] = held;
    input[1] = held & ~old;
    input[2] = old & ~held;
    recordFrame();
}

std::vector<std::uint8_t> sysKeyPlayer::recordingBytes() const {
    std::vector<std::uint8_t> bytes(sizeof(persist::stageRecord) + entries_.size() * sizeof(persist::KeyEntry));
    persist::stageRecord record = record_;
    record.entryCount = static_cast<std::uint32_t>(entries_.size());
    std::memcpy(bytes.data(), &record, sizeof record);
    if (!entries_.empty())
        std::memcpy(bytes.data() + sizeof record_, entries_.data(), entries_.size() * sizeof(persist::KeyEntry));
    return bytes;
}

bool sysKeyPlayer::saveRecording(const std::string& path) {
    const play::PlayState& s = play::gmPlayState;
    const int stage = std::clamp<int>(s.stageNo, 0, play::kStageCount - 1);
    record_.stageScore = s.stageScores[static_cast<std::size_t>(stage)];
    record_.entryCount = static_cast<std::uint32_t>(entries_.size());
    persist::SaveFile file;
    file.openWrite(path);
    const std::vector<std::uint8_t> bytes = recordingBytes();
    file.write(bytes.data(), bytes.size());
    return file.close() == persist::SaveFile::kOk;
}

bool parseRecording(const std::vector<std::uint8_t>& content, persist::stageRecord& record,
                    std::vector<persist::KeyEntry>& entries) {
    if (content.size() < sizeof(persist::stageRecord)) return false;
    std::memcpy(&record, content.data(), sizeof record);
    const std::size_t present = (content.size() - sizeof record) / sizeof(persist::KeyEntry);
    const std::size_t count = std::min<std::size_t>(present, record.entryCount);
    entries.resize(count);
    if (count > 0) std::memcpy(entries.data(), content.data() + sizeof record, count * sizeof(persist::KeyEntry));
    return true;
}

bool sysKeyPlayer::takeRecording(const std::vector<std::uint8_t>& content) {
    persist::stageRecord record;
    std::vector<persist::KeyEntry> entries;
    if (!parseRecording(content, record, entries)) {
        app::appLog("記録が短すぎます(%zuバイト)", content.size());
        return false;
    }
    record_ = record;
    entries_ = std::move(entries);
    cursor_ = 0;
    counter_ = 0;
    framesRecorded_ = 0;
    framesPlayed_ = 0;
    divergedAt_ = -1;
    applyStageRecord();
    return true;
}

bool sysKeyPlayer::loadRecording(const std::string& path) {
    persist::SaveFile file;
    if (file.openRead(path) != persist::SaveFile::kOk) return false;
    return takeRecording(file.data());
}

bool sysKeyPlayer::loadRecording(const std::uint8_t* image, std::size_t length) {
    std::vector<std::uint8_t> content;
    if (persist::decodeSaveImage(image, length, content) != persist::SaveFile::kOk) return false;
    return takeRecording(content);
}

void sysKeyPlayer::applyStageRecord() {
    play::PlayState& s = play::gmPlayState;
    app::randSeed(record_.seed);
    s.magicGauge = static_cast<std::int16_t>(static_cast<std::uint16_t>(record_.magicGauge & 0xFFFF));
    s.magicSlot = record_.magicSlot;
    for (std::size_t i = 0; i < record_.magicTypes.size(); ++i) s.magicTypes[i] = record_.magicTypes[i];
    s.life = record_.life;
    s.stageScores = {record_.carriedScore, 0, 0, 0, 0};
    s.optionType = (record_.flags & persist::kRecordOptionType) ? 1 : 0;
    if (record_.flags & persist::kRecordPractice) {
        if (s.playMode == play::kPlayDemo) {
            s.lifeMax = s.life = kLifeCeiling;
        } else {
            s.practiceRun = 1;
            s.lifeMax = s.stageNo == 0 ? kLifeCeiling : kPracticeLaterLife;
        }
    } else {
        s.practiceRun = 0;
        s.lifeMax = kLifeCeiling;
        if (record_.carriedScore >= kFirstExtendScore) s.lifeMax += kExtendLife;
        if (record_.carriedScore >= kSecondExtendScore) s.lifeMax += kExtendLife;
        s.life = std::min(s.life, s.lifeMax);
    }
}

InputWords sysKeyPlayer::nextRecordedFrame() {
    if (cursor_ >= entries_.size()) return {};
    const persist::KeyEntry& entry = entries_[cursor_];
    const std::uint32_t check = entry.input[kStateHashWord];
    if (counter_ == 0 && check != 0 && stateHash && divergedAt_ < 0 && stateHash() != check) {
        divergedAt_ = static_cast<std::int64_t>(framesPlayed_);
        app::appLog("the replay no longer follows its recording from frame %llu",
                    static_cast<unsigned long long>(framesPlayed_));
    }
    ++framesPlayed_;
    ++counter_;
    if (entry.repeat < counter_) {
        counter_ = 0;
        ++cursor_;
    }
    return entry.input;
}

std::uint64_t sysKeyPlayer::framesCovered() const {
    std::uint64_t frames = 0;
    for (const persist::KeyEntry& entry : entries_) frames += std::uint64_t{entry.repeat} + 1;
    return frames;
}

}  // namespace input
