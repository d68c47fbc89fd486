// The world reset and play's hooks.
#include "play/world_reset.hpp"

#include "play/event_sequencer.hpp"
#include "play/game_main.hpp"
#include "play/item.hpp"
#include "play/player.hpp"
#include "stage/fade.hpp"
#include "stage/hit_check.hpp"
#include "task/task.hpp"
#include "world/game_main_task.hpp"
#include "world/play_state.hpp"
#include "world/scroll_state.hpp"

namespace play {

// Points playHooks at play's own functions and returns the globals of play to their defaults.
// Installing only assigns, so buildStage can repeat it for each stage.
void installPlayHooks() {
    playHooks.stageEnd = stageEnd;
    playHooks.dropItems = dropItems;
    playHooks.createItemZeroPoints = [](float x, float y) { (void)createItemZeroPoints(x, y); };
    playHooks.recentrePlayer = [] {
        // Swapping the update callback changes her state; stageTearDown nulls playerTask, hence
        // the test.
        if (task::sysTask* p = gmPlayState.playerTask) p->update = playerRecentre;
    };
}

void resetWorld() {
    // Tasks under playRoot are not destroyed here; a stageTearDown run later would read the reset
    // playMode and stageNo.
    gmPlayState = {};
    runState = {};
    stage::scroll = {};
    stage::resetEventSequencer();
    stage::clearHitLists();
    stage::hitCheck = {};
    stage::screenFade = {};
    task::pauseMask = 0;
    setGameMainTask(nullptr);
    installPlayHooks();
}

}  // namespace play
