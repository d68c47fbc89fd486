// PLAYER SELECT: the choice between the two option types before a run or a continue. The selection drops in
// from above; left and right choose, YES decides. There is no way back to the menu from here.
// On a new game with the TUTORIAL setting on, the screen task runs the tutorial first and the selection comes
// when it ends.
#include <algorithm>
#include <utility>

#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "input/game_input.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"
#include "screens/tutorial.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace screens {

namespace {
task::sysTask_p selectRoot;

namespace act = ids::act::select;
// Acts of a choice decided, per choice.
constexpr std::int32_t kDecideAct[2] = {act::a_decided, act::b_decided};
// Acts of slots 1 and 2 per choice: the chosen side lit, the other dimmed.
constexpr std::int32_t kChoiceActs[2][2] = {{act::a_lit, act::b_dim}, {act::a_dim, act::b_lit}};
constexpr std::int32_t kLeadIn = 30;
constexpr float kSlideStep = 20;

struct SelectWork {
    std::int32_t deciding;
};

void showChoice(play::gmObjTaskWork* w, std::int32_t choice) {
    play::setAct(w, 1, kChoiceActs[choice][0]);
    play::setAct(w, 2, kChoiceActs[choice][1]);
}

bool continuing = false;

void selectionUpdate(task::sysTask* task) {
    play::gmObjTaskWork* w = play::objOf(task);
    if (!w) return;
    SelectWork& s = w->workAs<SelectWork>();
    std::int32_t& choice = play::runState.playerSelectChoice;
    if (w->y < 0) w->y = std::min(0.0f, w->y + kSlideStep);
    if (s.deciding) {
        if (w->frame >= 0) {
            play::gmPlayState.optionType = choice;
            scene::requestScene(scene::STAGE_1ST_INIT);
        }
    } else if (w->frame == 0) {
        if (!isMusicPlaying(1)) render::requestMusic(1);
    } else if (w->frame > 0) {
        const std::uint32_t pressed = pressedButtons();
        std::int32_t wanted = choice;
        if (pressed & input::kBtnLeft) wanted = 0;
        if (pressed & input::kBtnRight) wanted = 1;
        if (wanted != choice) {
            choice = wanted;
            showChoice(w, choice);
            render::playSe(ids::se::cursor);
        }
        if (pressed & input::kBtnYes) {
            render::playSe(ids::se::decide);
            play::setAct(w, 1 + static_cast<std::size_t>(choice), kDecideAct[choice]);
            w->frame = -kLeadIn;
            s.deciding = 1;
            fadeOut(task, kLeadIn, kBlack);
            render::fadeOutMusic(kLeadIn);
        }
    }
    play::objStep(w);
}

void createSelection(task::sysTask* parent) {
    task::sysTask* t = play::createObjTask(parent, 0x100, task::kGroupNeverPaused, selectionUpdate, play::objDraw,
                                           "PLAYERSELECTFROMTUTORIAL");
    play::gmObjTaskWork* w = play::objOf(t);
    if (!w) return;
    std::int32_t& choice = play::runState.playerSelectChoice;
    if (choice != 0 && choice != 1) choice = 0;
    play::workResize(w, sizeof(SelectWork));
    play::setAct(w, 0, act::banner);
    showChoice(w, choice);
    play::setAct(w, 3, act::help);
    play::setAct(w, 4, act::twinkle);
    w->x = 0;
    w->y = -480;
    w->z = 0.8f;
    w->frame = -kLeadIn;
}

// First frame of the screen task: fade and background, then the tutorial or at once the selection (the task's
// work is then done).
void selectFirst(task::sysTask* task) {
    task::sysTask* root = task->parent;
    fadeIn(root, 30, kBlack);
    createMenuBackground(root, kBackgroundDepth);
    if (tutorialWanted(continuing)) {
        runTutorial(task, createSelection);
        return;
    }
    createSelection(root);
    task::killTask(task);
}
}  // namespace

void playerSelectEnter() {
    if (!loadScreenMedia(19, "Static", 1, "Menu")) return;
    continuing = std::exchange(continuingRun, false);
    loadTutorialScript();
    task::sysTask* root = openRoot(selectRoot, "ROOT");
    task::createTask(root, 0, task::kGroupNeverPaused, selectFirst, nullptr, "ROOT:PLAYERSELECT", 0);
}

void playerSelectUpdate() { runRoot(selectRoot); }

void playerSelectLeave() {
    closeRoot(selectRoot);
    releaseTutorialScript();
}

}  // namespace screens
