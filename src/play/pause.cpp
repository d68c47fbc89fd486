// The pause panel and the playback watch.
#include "play/pause.hpp"

#include "core/app_state.hpp"
#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "input/game_input.hpp"
#include "play/game_main.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "stage/fade.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace play {

namespace {

constexpr float kX = 320, kY = 240, kDepth = 0.075f;
constexpr std::int32_t kQuitMusicFade = 20;

// One integer with two uses: pauseWarmUp counts frames in it, then pauseDim clears it and
// pauseMenu keeps the choice there, 0 for continue and 1 for quit.
std::int32_t& counterOf(gmObjTaskWork* o) { return o->workAs<std::int32_t>(); }

std::uint32_t pressed() { return gmPlayState.menuInputCopy[1]; }

// The shared screen fade doubles as the progress of the dimming: the states read fadeAmount back
// from it and step on from there.
void setDim(float amount, float depth) {
    stage::screenFade.fadeAmount = amount;
    stage::screenFade.fadeColor = 0;
    stage::screenFade.fadeDepth = depth;
}

// Shared by the menu and the playback watch. pauseQuit darkens from the current level, so it takes
// about 12 frames from the menu's 0.4 and about 20 from a clear screen.
void startQuit(task::sysTask* task) {
    render::fadeOutMusic(kQuitMusicFade);
    task->update = pauseQuit;
}

}  // namespace

task::sysTask* createPause(task::sysTask* parent) {
    task::sysTask* t = createObjTask(parent, kPriPause, task::kGroupPauseScreen, pauseWarmUp, objDrawScreen, "PAUSE");
    if (!t) return nullptr;
    gmObjTaskWork* o = objOf(t);
    o->x = kX;
    o->y = kY;
    o->z = kDepth;
    workResize(o, sizeof(std::int32_t));
    // Lets pauseReady accept a pause. The player's startDeath sets it back to 0, so no pause can
    // begin during her fall.
    gmPlayState.playActive = 1;
    return t;
}

void pauseWarmUp(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    // Counts before comparing, so the switch comes on the 61st update.
    if (++counterOf(o) > kPauseWarmUpFrames) {
        const std::int32_t mode = gmPlayState.playMode;
        task->update = (mode == kPlayNormal || mode == kPlayPractice) ? pauseReady : pauseWatch;
    }
    objStep(o);
}

void pauseReady(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    // Losing the window's focus pauses as PAUSE would, unless play is already held (a conversation).
    const bool focusLost = app::sysAppState.focusLost && task::pauseMask == 0;
    // Both triggers need playActive; losing focus alone does not get round it.
    if (gmPlayState.playActive && ((pressed() & input::kBtnPause) || focusLost)) {
        task::pauseMask = task::kMaskPause;
        render::playSe(ids::se::pause);
        task->update = pauseDim;
    }
    objStep(o);
}

void pauseDim(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    float amount = stage::screenFade.fadeAmount + kPauseDimStep;
    if (amount >= kPauseDimLevel) {
        amount = kPauseDimLevel;
        // The warm-up count is still in here, and pauseMenu would take it for a choice.
        counterOf(o) = 0;
        setAct(o, 0, ids::act::player::pause_continue);
        setAct(o, 1, ids::act::player::pause_panel);
        task->update = pauseMenu;
    }
    setDim(amount, kPauseDepth);
    objStep(o);
}

void pauseMenu(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    std::int32_t& choice = counterOf(o);
    const std::uint32_t p = pressed();
    // Direction, then NO, then YES: NO and YES in the same frame therefore resume rather than
    // quit.
    if (p & (input::kBtnDown | input::kBtnUp)) {
        choice = choice == 0 ? 1 : 0;  // two choices: down and up both wrap
        setAct(o, 0, choice == 0 ? ids::act::player::pause_continue : ids::act::player::pause_quit);
        render::playSe(ids::se::cursor);
    }
    // NO is a step back to CONTINUE; PAUSE again resumes at once, as CONTINUE does.
    if ((p & input::kBtnNo) && choice != 0) {
        choice = 0;
        setAct(o, 0, ids::act::player::pause_continue);
        render::playSe(ids::se::cursor);
    }
    const bool resumeNow = (p & input::kBtnPause) != 0;
    // Forces continue, so PAUSE pressed with the cursor on quit still resumes.
    if (resumeNow) choice = 0;
    if ((p & input::kBtnYes) || resumeNow) {
        clearActs(o);
        if (choice == 1) {
            render::playSe(ids::se::decide);
            startQuit(task);
        } else {
            render::playSe(ids::se::cancel);
            task->update = pauseResume;
        }
    }
    objStep(o);
}

void pauseResume(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    float amount = stage::screenFade.fadeAmount - kPauseDimStep;
    if (amount <= 0) {
        amount = 0;
        // The mask is lifted only when the dimming is fully gone, so play stays frozen while the
        // screen brightens.
        task::pauseMask = 0;
        task->update = pauseReady;
    }
    setDim(amount, kPauseDepth);
    objStep(o);
}

void pauseQuit(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    float amount = stage::screenFade.fadeAmount + kPauseDimStep;
    if (amount >= 1) {
        amount = 1;
        scene::requestScene(quitDestination());
        // pauseDone does nothing but step the object, so the scene is requested once and the
        // screen stays dark.
        task->update = pauseDone;
    }
    setDim(amount, kQuitDepth);
    objStep(o);
}

// Demo playback ends on any button or at its frame limit, and the limit holds even while
// playActive is 0. Other watched modes end only on NO. Quitting from here sets no pause mask, so
// play runs on under the fade.
void pauseWatch(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    const bool active = gmPlayState.playActive != 0;
    bool quit = false;
    if (gmPlayState.playMode == kPlayDemo)
        quit = (active && pressed() != 0) || o->frame >= kDemoFrames;
    else
        quit = active && (pressed() & input::kBtnNo);
    if (quit) startQuit(task);
    objStep(o);
}

void pauseDone(task::sysTask* task) { objStep(objOf(task)); }

}  // namespace play
