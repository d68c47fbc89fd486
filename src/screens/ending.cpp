// ENDING: the story after the fifth stage, told by the message script of archive entry 52 in a text box over
// the pictures its picture command shows, with the voices its voice command plays. PAUSE skips the rest;
// at the end the picture fades to black with the music and CREDIT follows.
#include <array>
#include <vector>

#include "core/log.hpp"
#include "ids/acts.hpp"
#include "ids/cells.hpp"
#include "input/game_input.hpp"
#include "render/act.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/message_player.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"
#include "stage/cut_in.hpp"
#include "world/obj_work.hpp"

namespace screens {

namespace {

constexpr std::int32_t kGraphicsSet = 17;
constexpr std::int32_t kMusicSet = 7;
constexpr std::int32_t kScriptEntry = 52;
constexpr std::int32_t kFadeFrames = 30;
constexpr std::int32_t kMusicFadeFrames = 28;
constexpr float kTextX = 144, kTextY = 360, kTextDepth = 0.7f;
constexpr float kMarkerX = 500, kMarkerY = 430, kMarkerDepth = 0.7f;
constexpr float kBoxX = 320, kBoxY = 410, kBoxDepth = 0.8f;
constexpr float kPictureDepth = 0.95f;
// The ending's voices by the number its script gives.
constexpr std::array<std::int32_t, 10> kVoiceEntries{289, 315, 316, 287, 284, 285, 317, 318, 319, 320};

task::sysTask_p endingRoot;
// endingFirst hands the player this buffer's data() and size(), so it is filled before the task is
// created and cleared only after closeRoot has taken the tasks down.
std::vector<std::uint8_t> script;
int endingVoice = -1;

struct EndingWork {
    MessagePlayer player;
    task::sysTask* picture;
    std::int32_t timer;
};
EndingWork* workOf(task::sysTask* task) { return task->work<EndingWork>(); }
// The player's callbacks receive only a number, so showPicture finds the screen's work through
// this pointer. It is null until endingEnter has created the task and again from endingLeave on,
// and a picture command then does nothing.
task::sysTask* endingScreen = nullptr;

void showPicture(std::int32_t act) {
    EndingWork* w = endingScreen ? workOf(endingScreen) : nullptr;
    if (w && w->picture) play::setAct(play::objOf(w->picture), 0, act);
}

// The script's number is an index from 0 to 9; 3, for example, plays entry 287. Others are dropped
// before the cast to size_t, which would turn a negative number into a huge index.
void playVoice(std::int32_t number) {
    if (number < 0 || number >= static_cast<std::int32_t>(kVoiceEntries.size())) return;
    stage::playVoice(endingVoice, kVoiceEntries[static_cast<std::size_t>(number)]);
}

void endingTelling(task::sysTask* task);
void endingLeaving(task::sysTask* task);

void endingFirst(task::sysTask* task) {
    EndingWork* w = workOf(task);
    fadeIn(task, kFadeFrames, kBlack);
    createEndless(task, ids::act::ending::box, kBoxX, kBoxY, kBoxDepth);
    // The picture object starts without an act and showPicture only swaps its act, so this one
    // object at the back serves every picture command.
    w->picture = createEndless(task, render::kNoAct, 0, 0, kPictureDepth, "BG");
    if (!isMusicPlaying(0)) render::requestMusic(0);
    startMessage(w->player, script.data(), script.size(), "ending");
    // Both callbacks must be in place before the first message frame, which the direct call of
    // endingTelling below runs in this same update. Commands at the very start of the script then
    // reach them, and the picture object already exists.
    w->player.onPicture = showPicture;
    w->player.onVoice = playVoice;
    task->update = endingTelling;
    endingTelling(task);
}

void endingTelling(task::sysTask* task) {
    EndingWork* w = workOf(task);
    const std::uint32_t pressed = pressedButtons();
    if (pressed & input::kBtnPause) endMessage(w->player);
    runMessageFrame(w->player, pressed);
    // Checked after the message frame has run, so when the script ends in this frame no text is
    // queued and the fade starts at once. The box and the picture are objects of their own and
    // stay visible under the fade.
    if (!w->player.ended) {
        render::pushCamera(0, 0);
        queueMessageText(w->player, kTextX, kTextY, kTextDepth, ids::cell::ending::glyph0);
        if (messageMarkerVisible(w->player)) render::queueCell(ids::cell::ending::marker, kMarkerX, kMarkerY, kMarkerDepth);
        render::popCamera();
        return;
    }
    fadeOut(task, kFadeFrames, kBlack);
    render::fadeOutMusic(kMusicFadeFrames);
    stage::stopVoice(endingVoice);
    w->timer = kFadeFrames;
    task->update = endingLeaving;
}

void endingLeaving(task::sysTask* task) {
    if (--workOf(task)->timer > 0) return;
    scene::requestScene(scene::CREDIT);
    task->update = nullptr;
}

}  // namespace

void endingEnter() {
    endingScreen = nullptr;
    if (!loadScreenMedia(kGraphicsSet, "Ending", kMusicSet, "Ending")) return;
    render::BindFile file;
    script.clear();
    if (file.readEntry(kScriptEntry))
        script = std::move(file.entryBytes);
    else
        app::appLog("ending: cannot read its script (entry %d); the story ends at once", kScriptEntry);
    task::sysTask* root = openRoot(endingRoot, "ROOT:ENDING");
    endingScreen =
        task::createTask(root, 0, task::kGroupNeverPaused, endingFirst, nullptr, "ENDING", sizeof(EndingWork));
    if (endingScreen) *workOf(endingScreen) = EndingWork{};
}

void endingUpdate() { runRoot(endingRoot); }

void endingLeave() {
    endingScreen = nullptr;
    closeRoot(endingRoot);
    // endingTelling stops the voice only when the script has ended; this covers leaving the scene
    // before that.
    stage::stopVoice(endingVoice);
    script.clear();
}

}  // namespace screens
