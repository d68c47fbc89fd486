// PRACTICE: the choice of a stage to practise. A stage can be practised once it has a stage best.
//
// PLACEHOLDER (partly): stage bests are not kept yet, so the list holds only its first item, the way back to
// the menu, with the best-score display parked off screen as it is on that item. The stage items, their
// best-score digits and the set-up of a practice run come with the records.
#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "input/game_input.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"
#include "world/obj_work.hpp"

namespace screens {

namespace {
task::sysTask_p practiceRoot;

constexpr float kOffScreenX = 700;
constexpr std::int32_t kFadeFrames = 30;

struct PracticeWork {
    std::int32_t cursor;
    std::int32_t itemCount;
    std::int32_t leaving;  // frames of the fade-out left; 0 while choosing
};

void practiceObjUpdate(task::sysTask* task) {
    play::gmObjTaskWork* w = play::objOf(task);
    if (!w) return;
    PracticeWork& p = w->workAs<PracticeWork>();
    if (p.leaving > 0) {
        if (--p.leaving == 0) scene::requestScene(scene::MENU);  // the only item there is yet
    } else if (w->frame >= kFadeFrames) {                        // input waits for the fade-in
        const std::uint32_t pressed = pressedButtons();
        const std::uint32_t repeat = repeatedButtons();
        if (pressed & input::kBtnYes) {
            render::playSe(ids::se::decide);
            fadeOut(task, kFadeFrames, kBlack);
            p.leaving = kFadeFrames;
        } else if (pressed & input::kBtnNo) {
            render::playSe(ids::se::cancel);
            p.cursor = 0;
            fadeOut(task, kFadeFrames, kBlack);
            p.leaving = kFadeFrames;
        } else if (repeat & (input::kBtnUp | input::kBtnDown)) {
            const std::int32_t step = (repeat & input::kBtnUp) ? p.itemCount - 1 : 1;
            p.cursor = (p.cursor + step) % p.itemCount;
            render::playSe(ids::se::cursor);
        }
    }
    play::objStep(w);
}
}  // namespace

void practiceEnter() {
    if (!loadScreenMedia(9, "Practice", kNoMusicSet, nullptr)) return;
    task::sysTask* root = openRoot(practiceRoot, "ROOT:PRACTICE");
    task::sysTask* t =
        play::createObjTask(root, 0, task::kGroupNeverPaused, practiceObjUpdate, play::objDraw, "PRACTICE");
    if (play::gmObjTaskWork* w = play::objOf(t)) {
        play::workResize(w, sizeof(PracticeWork));
        w->workAs<PracticeWork>().itemCount = 1;
        w->z = 0.8f;
        play::setAct(w, 0, ids::act::practice::back_selected);
    }
    createEndless(root, ids::act::practice::best_score, kOffScreenX, 200, 0.4f, "BEST SCORE OBJ");
    fadeIn(root, kFadeFrames, kBlack);
}

void practiceUpdate() { runRoot(practiceRoot); }

void practiceLeave() { closeRoot(practiceRoot); }

}  // namespace screens
