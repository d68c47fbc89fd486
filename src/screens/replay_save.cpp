// REPLAY SAVE: at the end of every normal or practice run the last play can be kept in one of the ten replay
// slots under a typed title (at most 50 bytes of CP932). A filled slot asks before it is overwritten. The
// screen then hands the run on: a normal run to GAME OVER, a practice run back to PRACTICE.
#include <cstdio>
#include <string>

#include "core/log.hpp"
#include "ids/cells.hpp"
#include "ids/sound_effects.hpp"
#include "input/game_input.hpp"
#include "kit/text.hpp"
#include "persist/cp932.hpp"
#include "persist/records.hpp"
#include "persist/stage_record.hpp"
#include "render/act.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/records_screens.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"
#include "world/play_state.hpp"

namespace screens {

namespace {
task::sysTask_p replaySaveRoot;
// Null outside the screen and after a failed load, so replaySaveTask and replaySaveLeave must both
// allow for a missing task.
task::sysTask* replaySaveScreen = nullptr;

// Sets both the length of the fades and the countdowns beside them, so the list takes input, and
// the next scene is requested, only once the fade has had its frames.
constexpr std::int32_t kFadeFrames = 30;
// Every dialog depth is below every list depth. Within each group the panel has the largest value
// and the text the smallest: 0.75, 0.72, 0.7 for the list and 0.3, 0.25, 0.2, 0.1 for the dialog.
// Keep that order when adding a layer.
constexpr float kTextDepth = 0.7f;
constexpr float kListPanelDepth = 0.75f;
constexpr float kCursorDepth = 0.72f;
constexpr float kDialogPanelDepth = 0.3f, kDialogPictureDepth = 0.25f, kDialogMarkDepth = 0.2f;
constexpr float kDialogTextDepth = 0.1f;
constexpr std::uint32_t kQuestionColor = 0xFFE080, kFieldWell = 0x0C0820;
constexpr std::uint8_t kCursorStrong = 255, kCursorWeak = 96;

namespace cell = ids::cell::replaysave;
using render::queueCell;

// The list: slot s at kSlotY + kSlotStep * s, the "保存しない" row at kNoSaveY.
constexpr float kSlotY = 52, kSlotStep = 33, kNoSaveY = 415;
constexpr float kNumberX = 38, kTitleX = 62, kDateX = 188, kEmptyX = 88, kNoSaveX = 108;
// The stages of the slot under the cursor, on the right.
constexpr float kStageX = 505, kStageScoreX = 525, kStageY = 131, kStageStep = 36, kStageScoreDown = 18;
// The list's plate and heading, the stages' plate.
constexpr float kListPlateX = 24, kListPlateY = 38, kHeadingX = 164, kHeadingY = 2, kCursorX = 30;
constexpr float kStagePlateX = 490, kStagePlateY = 120;
// The dialog panel, shared by the overwrite question and the title input.
constexpr float kDialogX = 80, kDialogY = 144;
constexpr float kDialogTitleX = 112, kDialogTitleY = 168, kDialogDateX = 192, kDialogDateY = 200;
constexpr float kAnswerY = 288, kYesX = 232, kNoX = 328;
constexpr float kFieldX = 104, kFieldY = 304;

ReplaySaveWork* workOf(task::sysTask* task) { return task->work<ReplaySaveWork>(); }

// Row 0 is at 52 and row 3 at 52 + 33 * 3 = 151. The "保存しない" row does not follow the step and has
// its own fixed place.
float slotY(std::int32_t row) { return row == kNoSaveRow ? kNoSaveY : kSlotY + kSlotStep * static_cast<float>(row); }

// The slot must be a real one: kNoSaveRow is a cursor position, not an index, so callers rule it
// out before they come here.
const persist::resultSummary& slotSummary(std::int32_t slot) {
    return persist::results.replays[static_cast<std::size_t>(slot)];
}

// Can be called again at no cost: a negative keyInput means there is no field, and the handle is
// reset once deleted. The cancel path, the closing step and replaySaveLeave all rely on this.
void closeField(ReplaySaveWork* w) {
    if (w->keyInput < 0) return;
    kit::deleteKeyInput(w->keyInput);
    w->keyInput = -1;
    w->inputOpen = false;
}

void replaySaveOpening(task::sysTask* task);
void replaySaveList(task::sysTask* task);
void replaySaveAsking(task::sysTask* task);
void replaySaveTyping(task::sysTask* task);
void replaySaveClosing(task::sysTask* task);

// Runs once as the task's first update, then hands over to replaySaveOpening. The total of the
// finished run is summed here and kept, as the title dialog shows it on every frame.
void replaySaveFirst(task::sysTask* task) {
    ReplaySaveWork* w = workOf(task);
    const auto& scores = play::gmPlayState.stageScores;
    w->total = persist::cappedScoreSum(scores.data(), scores.size());
    w->cursor = kNoSaveRow;
    w->answer = Overwrite::closed;
    w->countdown = kFadeFrames;
    createMenuBackground(task, kBackgroundDepth);
    fadeIn(task, kFadeFrames, kBlack);
    task->update = replaySaveOpening;
}

// Reads no buttons, so a press during the fade-in does nothing. From 30, the thirtieth call brings
// the countdown to 0 and the list takes over on the next update.
void replaySaveOpening(task::sysTask* task) {
    if (--workOf(task)->countdown <= 0) task->update = replaySaveList;
}

// Common way out for saving and not saving. It only notes the choice and starts the fade; the
// write itself waits for replaySaveClosing, so the title field has to stay open until then.
void finish(task::sysTask* task, bool save) {
    ReplaySaveWork* w = workOf(task);
    w->save = save;
    w->countdown = kFadeFrames;
    fadeOut(task, kFadeFrames, kBlack);
    task->update = replaySaveClosing;
}

// Reached from an empty slot directly, or from a filled one after "yes". Passing cp932Length makes
// the field measure its limit in CP932 bytes, the form in which the title is saved, not in UTF-8
// bytes.
void openTitleInput(task::sysTask* task) {
    ReplaySaveWork* w = workOf(task);
    w->keyInput = kit::makeKeyInput(kTitleInputBytes, true, cp932Length);
    kit::setActiveKeyInput(w->keyInput);
    w->inputOpen = true;
    task->update = replaySaveTyping;
}

void replaySaveList(task::sysTask* task) {
    ReplaySaveWork* w = workOf(task);
    const std::uint32_t pressed = pressedButtons();
    const std::uint32_t repeat = repeatedButtons();
    // One action per frame: confirm wins over cancel, and cancel over movement. Movement alone
    // uses the repeating buttons, so holding confirm cannot run on into the next step.
    if (pressed & input::kBtnYes) {
        if (w->cursor == kNoSaveRow) {
            render::playSe(ids::se::cancel);
            finish(task, false);
        } else if (!slotSummary(w->cursor).empty()) {
            render::playSe(ids::se::decide);
            w->answer = Overwrite::no;
            task->update = replaySaveAsking;
        } else {
            render::playSe(ids::se::decide);
            openTitleInput(task);
        }
    } else if (pressed & input::kBtnNo) {
        // Cancel does not leave the screen. It moves the cursor to the "保存しない" row, which must
        // then be confirmed, and is silent if the cursor is already there.
        if (w->cursor != kNoSaveRow) render::playSe(ids::se::cancel);
        w->cursor = kNoSaveRow;
    } else if (repeat & (input::kBtnUp | input::kBtnDown)) {
        constexpr std::int32_t rows = kNoSaveRow + 1;
        // Up adds rows - 1 instead of subtracting 1, so the value never goes negative before the
        // remainder. From row 0, up gives rows - 1, which is kNoSaveRow; from kNoSaveRow, down
        // gives row 0.
        w->cursor = (w->cursor + ((repeat & input::kBtnUp) ? rows - 1 : 1)) % rows;
        render::playSe(ids::se::cursor);
    }
}

// The overwrite question of a filled slot; it opens on "no".
void replaySaveAsking(task::sysTask* task) {
    ReplaySaveWork* w = workOf(task);
    const std::uint32_t pressed = pressedButtons();
    if (pressed & input::kBtnYes) {
        // The answer is read before the next line closes the question. Closing it first also keeps
        // the question from being drawn together with the title dialog, which uses the same panel.
        const bool overwrite = w->answer == Overwrite::yes;
        w->answer = Overwrite::closed;
        render::playSe(overwrite ? ids::se::decide : ids::se::cancel);
        if (overwrite)
            openTitleInput(task);
        else
            task->update = replaySaveList;
    } else if (pressed & input::kBtnNo) {
        render::playSe(ids::se::cancel);
        w->answer = Overwrite::closed;
        task->update = replaySaveList;
    } else if (pressed & (input::kBtnLeft | input::kBtnRight)) {
        // With only two answers, left and right both just flip the choice.
        w->answer = w->answer == Overwrite::yes ? Overwrite::no : Overwrite::yes;
        render::playSe(ids::se::cursor);
    }
}

// The title field takes the keyboard: Return finishes it, Escape cancels it. The game buttons are left alone
// here, as their keys type letters into the title.
void replaySaveTyping(task::sysTask* task) {
    ReplaySaveWork* w = workOf(task);
    switch (kit::checkKeyInput(w->keyInput)) {
        case kit::KeyInputState::editing:
            return;
        case kit::KeyInputState::finished:
            render::playSe(ids::se::decide);
            // The field is not closed here: its text is read at the end of the fade, and the
            // dialog stays visible while the screen darkens.
            finish(task, true);
            return;
        case kit::KeyInputState::cancelled:
            render::playSe(ids::se::cancel);
            // Back to the list with the cursor unmoved. For a filled slot, trying again asks the
            // overwrite question anew.
            closeField(w);
            task->update = replaySaveList;
            return;
    }
}

void replaySaveClosing(task::sysTask* task) {
    ReplaySaveWork* w = workOf(task);
    if (--w->countdown > 0) return;
    if (w->save) {
        // The title must be taken before closeField below deletes the field that holds it.
        const std::string title = fieldCp932(w->keyInput, kTitleInputBytes);
        // A failed save is only logged, with the slot number as the list shows it, and the run
        // still goes on to its next scene.
        if (!persist::results.saveReplay(w->cursor, title)) app::appLog("replay slot %d: nothing saved", w->cursor + 1);
    }
    closeField(w);
    switch (play::gmPlayState.playMode) {
        case play::kPlayNormal:
            scene::requestScene(scene::GAME_OVER);
            break;
        case play::kPlayPractice:
            scene::requestScene(scene::PRACTICE);
            break;
        default:  // not among the successors: straight to the title
            scene::jumpToScene(scene::MENU);
            break;
    }
    // Stops this step from running again, which would repeat the save and the scene request.
    task->update = nullptr;
}

// ---- drawing ----
void queueDate(float x, float y, float z, const persist::resultSummary& s, std::uint32_t total) {
    // The total is a parameter of its own because the title dialog pairs the date of the last play
    // with the total held in the work, while slots pass their stored one.
    queueText(x, y, z, kWhite, "%4d/%2d/%2d           %8d", s.year, s.month, s.day, static_cast<std::int32_t>(total));
}

void drawList(const ReplaySaveWork& w) {
    queueCell(cell::list_plate, kListPlateX, kListPlateY, kListPanelDepth);
    queueCell(cell::heading, kHeadingX, kHeadingY, kTextDepth);
    // Full strength only while the list itself has the input; behind either dialog the cursor
    // fades to 96 but still marks the slot concerned.
    const std::uint8_t markOpacity = w.answer == Overwrite::closed && !w.inputOpen ? kCursorStrong : kCursorWeak;
    queueCell(cell::slot_cursor, kCursorX, slotY(w.cursor) - 2, kCursorDepth, markOpacity);
    for (std::int32_t slot = 0; slot < persist::kReplaySlots; ++slot) {
        const float y = slotY(slot);
        const persist::resultSummary& s = slotSummary(slot);
        queueText(kNumberX, y, kTextDepth, kWhite, "%2d", slot + 1);
        if (s.empty()) {
            queueText(kEmptyX, y, kTextDepth, kWhite, "--------");
            continue;
        }
        // Titles are stored as CP932 and converted for drawing. Each filled slot takes two lines,
        // at y + 1 and y + 16, inside the 33 step.
        queueText(kTitleX, y + 1, kTextDepth, kWhite, "%s",
                  persist::cp932ToUtf8(s.title.data(), persist::kTitleBytes).c_str());
        queueDate(kDateX, y + 16, kTextDepth, s, s.total);
    }
    queueText(kNoSaveX, kNoSaveY, kTextDepth, kWhite, "保存しない");
    // The "保存しない" row has no summary to show, and leaving here also keeps slotSummary from getting
    // an index past the slots.
    if (w.cursor == kNoSaveRow) return;
    const persist::resultSummary& s = slotSummary(w.cursor);
    queueCell(cell::stage_plate, kStagePlateX, kStagePlateY, kListPanelDepth);
    for (int k = 0; k < persist::kRecordStages; ++k) {
        // Each stage is a pair of lines: for k = 2 the label is at 131 + 36 * 2 = 203 and its
        // score 18 lower, at 221.
        const float y = kStageY + kStageStep * static_cast<float>(k);
        queueText(kStageX, y, kTextDepth, kWhite, "STAGE %d", k + 1);
        if (s.has(k))
            queueText(kStageScoreX, y + kStageScoreDown, kTextDepth, kWhite, "%8d",
                      static_cast<std::int32_t>(s.stageScore[static_cast<std::size_t>(k)]));
        else
            queueText(kStageScoreX, y + kStageScoreDown, kTextDepth, kWhite, "--------");
    }
}

void queueDialogPanel() { queueCell(cell::dialog_panel, kDialogX, kDialogY, kDialogPanelDepth); }

// Drawn only while the answer is not closed, which happens only on a filled slot, so the cursor is
// a valid index here.
void drawQuestion(const ReplaySaveWork& w) {
    const persist::resultSummary& s = slotSummary(w.cursor);
    queueDialogPanel();
    queueText(kDialogTitleX, kDialogTitleY, kDialogTextDepth, kWhite, "%s",
              persist::cp932ToUtf8(s.title.data(), persist::kTitleBytes).c_str());
    queueDate(kDialogDateX, kDialogDateY, kDialogTextDepth, s, s.total);
    queueText(kYesX, 248, kDialogTextDepth, kQuestionColor, "上書きしますか？");
    queueCell(cell::yes_no, kYesX, kAnswerY, kDialogPictureDepth);
    queueCell(cell::answer_marker, w.answer == Overwrite::yes ? kYesX : kNoX, kAnswerY, kDialogMarkDepth);
}

void drawTitleInput(const ReplaySaveWork& w) {
    queueDialogPanel();
    queueText(kDialogTitleX, kDialogTitleY, kDialogTextDepth, kQuestionColor, "タイトル");
    queueDate(kDialogDateX, kDialogDateY, kDialogTextDepth, persist::results.lastPlay, w.total);
    // The well starts 6 left of and 4 above the text, at 98, 300, to leave a margin around what is
    // typed.
    render::queueBox(0, 255, kFieldX - 6, kFieldY - 4, kDialogPictureDepth, 444, 24, kFieldWell);
    queueKeyInput(kFieldX, kFieldY, kDialogTextDepth, w.keyInput);
}

// The list is queued in every state and a dialog is added over it. The handle is checked as well
// as inputOpen, so a negative one is never drawn.
void replaySaveDraw(task::sysTask* task) {
    const ReplaySaveWork* w = workOf(task);
    drawList(*w);
    if (w->answer != Overwrite::closed) drawQuestion(*w);
    if (w->inputOpen && w->keyInput >= 0) drawTitleInput(*w);
}
}  // namespace

task::sysTask* replaySaveTask() { return replaySaveScreen; }

void replaySaveEnter() {
    // Cleared before loading, so that the early return leaves no task from an earlier visit
    // behind.
    replaySaveScreen = nullptr;
    if (!loadScreenMedia(15, "ReplaySave", kNoMusicSet, nullptr)) return;
    task::sysTask* root = openRoot(replaySaveRoot, "ROOT:REPLAYSAVE");
    replaySaveScreen = task::createTask(root, 0, task::kGroupNeverPaused, replaySaveFirst, replaySaveDraw,
                                        "Replay Save", sizeof(ReplaySaveWork));
    if (replaySaveScreen) {
        *workOf(replaySaveScreen) = ReplaySaveWork{};
        // Set before the task first runs, as replaySaveFirst does not touch it: 0 would count as
        // an open field, both for drawing and for closeField.
        workOf(replaySaveScreen)->keyInput = -1;
        workOf(replaySaveScreen)->cursor = kNoSaveRow;
        workOf(replaySaveScreen)->answer = Overwrite::closed;
    }
}

void replaySaveUpdate() { runRoot(replaySaveRoot); }

void replaySaveLeave() {
    // Covers leaving while a title is still being typed. The handle lives in the task's work, so
    // the field is closed before closeRoot.
    if (replaySaveScreen) closeField(workOf(replaySaveScreen));
    replaySaveScreen = nullptr;
    closeRoot(replaySaveRoot);
}

}  // namespace screens
