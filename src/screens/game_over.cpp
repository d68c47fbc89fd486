// GAME OVER: after a run ends inside a stage, CONTINUE (the same stage again, score reset) or GIVE UP; after
// giving up or after the last stage, the farewell picture until YES returns to the menu.
#include <algorithm>
#include <string_view>

#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "input/game_input.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/game_over_screen.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"
#include "screens/tutorial.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace screens {

namespace {
task::sysTask_p gameOverRoot;

constexpr std::int32_t kFadeFrames = 30;
// Indexed by choice and used for the labels as well as the cursor mark, so the mark always lines
// up with the chosen label.
constexpr float kChoiceY[2] = {250, 350};

GameOverWork* workOf(task::sysTask* task) { return task->work<GameOverWork>(); }

void gameOverWaitChoice(task::sysTask* task);
void gameOverChoosing(task::sysTask* task);
void gameOverContinuing(task::sysTask* task);
void gameOverFarewell(task::sysTask* task);
void gameOverLeaving(task::sysTask* task);

// wait is the number of frames during which YES is ignored. It is 30 when the screen is still
// fading in after the last stage, and 0 after GIVE UP, when the screen is already in full view.
void showFarewell(task::sysTask* task, std::int32_t wait) {
    GameOverWork* g = workOf(task);
    createEndless(task, ids::act::gameover::farewell, 320, 200, 0.8f, "FAREWELL");
    render::playSe(ids::se::gameover);
    g->timer = wait;
    task->update = gameOverFarewell;
}

void gameOverFirst(task::sysTask* task) {
    GameOverWork* g = workOf(task);
    render::playSe(ids::se::appear);
    createMenuBackground(task, kBackgroundDepth);
    createEndless(task, ids::act::gameover::title, 320, 50, 0.8f, "TITLE");
    fadeIn(task, kFadeFrames, kBlack);
    // Past the last stage there is nothing to continue, so the choice is never built. showFarewell
    // sets the next update itself, hence the return before the code below can replace it.
    if (play::gmPlayState.stageNo >= play::kStageCount) {
        showFarewell(task, kFadeFrames);
        return;
    }
    g->continueLabel = createEndless(task, ids::act::gameover::continue_offer, 320, kChoiceY[0], 0.8f, "CONTINUE");
    g->giveUpLabel = createEndless(task, ids::act::gameover::giveup, 320, kChoiceY[1], 0.8f, "GIVEUP");
    g->cursorMark = createEndless(task, ids::act::gameover::cursor, 160, kChoiceY[0], 0.8f, "CURSOR");
    g->choice = 0;
    g->timer = kFadeFrames;
    task->update = gameOverWaitChoice;
}

// Buttons are not read here, so a press during the 30 frames of the fade-in cannot choose
// anything.
void gameOverWaitChoice(task::sysTask* task) {
    GameOverWork* g = workOf(task);
    if (--g->timer > 0) return;
    render::playSe(ids::se::continue_offer);
    task->update = gameOverChoosing;
}

void gameOverChoosing(task::sysTask* task) {
    GameOverWork* g = workOf(task);
    const std::uint32_t pressed = pressedButtons();
    if (pressed & input::kBtnYes) {
        render::playSe(ids::se::decide);
        if (g->choice == 0) {
            if (play::gmObjTaskWork* w = play::objOf(g->continueLabel))
                play::setAct(w, 0, ids::act::gameover::continue_chosen);
            fadeOut(task, kFadeFrames, kBlack);
            g->timer = kFadeFrames;
            task->update = gameOverContinuing;
        } else {
            // The title and the background stay, and the farewell picture joins them without a
            // fade. The pointers are cleared because the killed tasks must not be reached through
            // them again.
            for (task::sysTask* t : {g->continueLabel, g->giveUpLabel, g->cursorMark})
                if (t) task::killTask(t);
            g->continueLabel = g->giveUpLabel = g->cursorMark = nullptr;
            showFarewell(task, 0);
        }
        return;
    }
    if (repeatedButtons() & (input::kBtnUp | input::kBtnDown)) {
        // With two choices up and down both mean the other one, so flipping the lowest bit serves
        // both and wraps round by itself.
        g->choice ^= 1;
        if (play::gmObjTaskWork* w = play::objOf(g->cursorMark)) w->y = kChoiceY[g->choice];
        render::playSe(ids::se::cursor);
    }
}

// Waits until the screen is black, then resets the run and asks for the player selection. stageNo
// is left untouched here, which lets the run go on at the stage where it ended.
void gameOverContinuing(task::sysTask* task) {
    GameOverWork* g = workOf(task);
    if (--g->timer > 0) return;
    play::PlayState& s = play::gmPlayState;
    play::RunState& r = play::runState;
    // The sum is made as an int and capped before it is narrowed, so the count stays at 99 from
    // then on.
    r.continueCount = static_cast<std::uint16_t>(std::min<int>(r.continueCount + 1, 99));
    s.life = s.lifeMax = play::kStartLife;
    s.magicGauge = 16384;
    s.stageScores = {};
    s.scoreGain = 0;
    r.rankingPosition = 255;
    deleteLastPlay();
    render::stopAllSe();
    continuingRun = true;
    scene::requestScene(scene::PLAYER_SELECT);
    task->update = nullptr;
}

void gameOverFarewell(task::sysTask* task) {
    GameOverWork* g = workOf(task);
    // With a wait of 30 the first 30 calls only count down and YES is read from the 31st; with 0
    // it is read on the first call.
    if (g->timer > 0) {
        --g->timer;
        return;
    }
    if (!(pressedButtons() & input::kBtnYes)) return;
    fadeOut(task, kFadeFrames, kBlack);
    g->timer = kFadeFrames;
    task->update = gameOverLeaving;
}

void gameOverLeaving(task::sysTask* task) {
    GameOverWork* g = workOf(task);
    if (--g->timer > 0) return;
    scene::requestScene(scene::MENU);
    task->update = nullptr;
}
}  // namespace

// Searches the root's direct children by name. The null test comes first because a string_view
// must not be built from a null pointer. The task stays owned by the root, so the result is valid
// only while the screen is open.
task::sysTask* gameOverTask() {
    if (!gameOverRoot) return nullptr;
    for (task::sysTask_p& child : gameOverRoot->children)
        if (child->taskName && std::string_view(child->taskName) == "GAME OVER") return child.get();
    return nullptr;
}

void gameOverEnter() {
    if (!loadScreenMedia(12, "GameOver", kNoMusicSet, nullptr)) return;
    task::sysTask* root = openRoot(gameOverRoot, "ROOT:GAMEOVER");
    task::createTask(root, 0, task::kGroupNeverPaused, gameOverFirst, nullptr, "GAME OVER", sizeof(GameOverWork));
}

void gameOverUpdate() { runRoot(gameOverRoot); }

void gameOverLeave() { closeRoot(gameOverRoot); }

}  // namespace screens
