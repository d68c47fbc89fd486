// STAFF ROLL: one closing picture (the sky, the game's name, a caption naming the tools that made it, six
// twinkling star notes). After 90 frames YES, NO or PAUSE fades the music and the picture out, and NAME ENTRY
// follows.
#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "input/game_input.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"

namespace screens {

namespace {

// Shows a still closing picture built from looping objects, then leaves on a button. One task
// under the root drives it by swapping its update: setup makes the picture once, the showing state
// counts down before it listens, and the leaving state waits out the fade before requesting the
// next scene. The task draws nothing itself; its child objects do, and closing the root removes
// them all.
constexpr std::int32_t kGraphicsSet = 18;
constexpr std::int32_t kFadeFrames = 30;
// Longer than the picture's fade, so the music is still fading when the next scene is requested.
constexpr std::int32_t kMusicFadeFrames = 60;
constexpr std::int32_t kDeafFrames = 90;
// Compared with the remaining count, not the elapsed one: going from 90 to 60 takes 30 updates, so
// the chime sounds as the fade-in ends.
constexpr std::int32_t kChimeAt = 60;

namespace act = ids::act::staffroll;

task::sysTask_p staffRoot;

struct StaffWork {
    std::int32_t countdown;
    std::int32_t timer;
};
StaffWork* workOf(task::sysTask* task) { return task->work<StaffWork>(); }

void staffLeaving(task::sysTask* task) {
    if (--workOf(task)->timer > 0) return;
    scene::requestScene(scene::NAME_ENTRY);
    task->update = nullptr;
}

void staffShowing(task::sysTask* task) {
    StaffWork* w = workOf(task);
    // The update that brings the count to 0 also returns here, so buttons are first read on the
    // next one. Presses made earlier are dropped, not remembered.
    if (w->countdown > 0) {
        if (--w->countdown == kChimeAt) render::playSe(ids::se::credit_chime);
        return;
    }
    if (!(pressedButtons() & (input::kBtnYes | input::kBtnNo | input::kBtnPause))) return;
    render::fadeOutMusic(kMusicFadeFrames);
    fadeOut(task, kFadeFrames, kBlack);
    w->timer = kFadeFrames;
    task->update = staffLeaving;
}

void staffFirst(task::sysTask* task) {
    workOf(task)->countdown = kDeafFrames;
    fadeIn(task, kFadeFrames, kBlack);
    createEndless(task, act::sky, 0, 0, 0.95f);
    createEndless(task, act::caption, 320, 400, 0.7f);
    createEndless(task, act::name, 320, 240, 0.8f);
    struct Note {
        std::int32_t act;
        float x, z;
    };
    // The notes stand 80 pixels apart with a gap at 320, where the name is. Their depths, 0.81 to
    // 0.86, put them behind the name and in front of the sky, and as no two are equal the order of
    // creation does not matter.
    for (const Note& n : {Note{act::note0, 160, 0.82f}, Note{act::note1, 480, 0.84f}, Note{act::note2, 400, 0.83f},
                          Note{act::note3, 240, 0.81f}, Note{act::note4, 560, 0.85f}, Note{act::note5, 80, 0.86f}})
        createEndless(task, n.act, n.x, 240, n.z);
    task->update = staffShowing;
}

}  // namespace

void staffRollEnter() {
    // On failure no root is opened, and staffRollUpdate then has nothing to run.
    if (!loadScreenMedia(kGraphicsSet, "StaffRoll", kNoMusicSet, nullptr)) return;
    task::sysTask* root = openRoot(staffRoot, "ROOT:STAFFROLL");
    task::sysTask* t =
        task::createTask(root, 0, task::kGroupNeverPaused, staffFirst, nullptr, "STAFFROLL", sizeof(StaffWork));
    if (t) *workOf(t) = StaffWork{};
}

void staffRollUpdate() { runRoot(staffRoot); }

void staffRollLeave() { closeRoot(staffRoot); }

}  // namespace screens
