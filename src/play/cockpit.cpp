// PLACEHOLDER cockpit: folds scoreGain into the current stage's score (see cockpit.hpp).
#include "play/cockpit.hpp"

#include "persist/stage_record.hpp"
#include "play/game_main.hpp"
#include "play/play_state.hpp"

namespace play {

namespace {

void cockpitPlaceholder(task::sysTask*) {
    PlayState& s = gmPlayState;
    if (s.stageNo >= 0 && s.stageNo < kStageCount && s.scoreGain != 0) {
        auto& score = s.stageScores[static_cast<std::size_t>(s.stageNo)];
        score = static_cast<std::uint32_t>(score + static_cast<std::uint32_t>(s.scoreGain));
        s.scoreGain = 0;
    }
}

}  // namespace

task::sysTask* createCockpit(task::sysTask* parent) {
    task::sysTask* t = task::createTask(parent, kPriCockpit, task::kGroupNeverPaused, cockpitPlaceholder, nullptr,
                                        "COCKPIT (placeholder)", sizeof(CockpitWork));
    if (t) *t->work<CockpitWork>() = CockpitWork{};
    return t;
}

}  // namespace play
