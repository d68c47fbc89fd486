// STAGE START: the stage's title card for two seconds over the drifting menu pattern, then a flash to white
// into play. It loads the stage's effect and music sets; no input is read.
#include "core/log.hpp"
#include "core/settings.hpp"
#include "ids/acts.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace screens {

namespace {
// stageStartEnter loads the sets and builds a root with one card task under it, and
// stageStartUpdate then runs that root. The card times the scene by itself: its countdown starts
// the white fade and later requests GAME_MAIN. If the screen sets fail to load, no root is opened.
// stageStartLeave closes the root.
task::sysTask_p stageStartRoot;

constexpr std::int32_t kCardFrames = 120;
constexpr std::int32_t kFlashFrames = 30;

struct CardWork {
    std::int32_t countdown;
    float drift;
};

void cardUpdate(task::sysTask* task) {
    play::gmObjTaskWork* w = play::objOf(task);
    if (!w) return;
    CardWork& c = w->workAs<CardWork>();
    c.drift += 1.0f;
    // Music waits for the card's frame 2 and is left alone if it is already playing. A demo
    // requests none.
    if (w->frame == 2 && play::gmPlayState.playMode != play::kPlayDemo && !isMusicPlaying(0)) render::requestMusic(0);
    --c.countdown;
    // Counting from 120, the 90th update reaches 30 and starts a fade as long as the time left.
    // The 121st update passes zero and requests the next scene.
    if (c.countdown == kFlashFrames) fadeOut(task, kFlashFrames, kWhite);
    if (c.countdown < 0) scene::requestScene(scene::GAME_MAIN);
    play::objStep(w);
}

void cardDraw(task::sysTask* task) {
    play::objDraw(task);
    if (play::gmObjTaskWork* w = play::objOf(task)) queueMenuPattern(w->workAs<CardWork>().drift, kBackgroundDepth);
}
}  // namespace

void stageStartEnter() {
    const std::int32_t stage = play::gmPlayState.stageNo;
    render::stopAllSe();
    // A missing effect set is only logged and the card still runs.
    if (!render::loadSeSet(stage + 1)) app::appLog("cannot load the sound effects of stage %d", stage + 1);
    if (!loadScreenSets(7, "StageStart", 2 + stage, "StageStart")) return;
    task::sysTask* root = openRoot(stageStartRoot, "ROOT:STAGESTART");
    task::sysTask* card = play::createObjTask(root, 0, task::kGroupNeverPaused, cardUpdate, cardDraw, "STAGE START");
    play::gmObjTaskWork* w = play::objOf(card);
    if (!w) return;
    play::workResize(w, sizeof(CardWork));
    w->workAs<CardWork>().countdown = kCardFrames;
    w->z = 0.8f;
    play::setAct(w, 0, ids::act::stagestart::card);
    play::setAct(w, 1, ids::act::stagestart::comet);
    fadeIn(card, 30, kBlack);
}

void stageStartUpdate() {
    if (play::gmPlayState.playMode == play::kPlayDemo) render::seEnabled = app::sysSettings.titleBgm;
    runRoot(stageStartRoot);
}

void stageStartLeave() { closeRoot(stageStartRoot); }

}  // namespace screens
