// REPLAY MENU: the stored runs on three pages (the ranking, the ten replay slots with the last play, the stage
// bests). A row opens a submenu that plays the whole run or one stage, deletes a slot, exports the run as a
// bundle under a typed comment, or imports a bundle into an empty slot. The screen's state outlives it: a
// playback comes back to the same page, row and submenu item; only an entry from the title starts afresh.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/version.hpp"
#include "ids/cells.hpp"
#include "ids/sound_effects.hpp"
#include "input/game_input.hpp"
#include "kit/text.hpp"
#include "persist/bundle.hpp"
#include "persist/cp932.hpp"
#include "persist/records.hpp"
#include "render/act.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "screens/records_screens.hpp"
#include "screens/screen_common.hpp"
#include "screens/screen_scenes.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace screens {

// Holds the whole state of the menu outside the task's own memory, so closing the task tree leaves
// it intact. The screen is a chain of update handlers: one runs per frame, reads the buttons or
// the text field, changes this state and picks its successor by storing it in task->update.
// replayDraw works from the same state and the stored records, so a handler shows or hides a
// dialog just by setting a flag here. A null update ends the chain once the next scene has been
// requested.
ReplayMenuState replayMenu;

namespace {
task::sysTask_p replayRoot;
// Null until replayMenuEnter has created the task, and null again after replayMenuLeave or when
// the screen's media failed to load.
task::sysTask* replayScreen = nullptr;

namespace cell = ids::cell::replaymenu;
using render::queueCell;

constexpr std::int32_t kFadeFrames = 30;
// At 40 pixels a frame the 640 of a page take 16 frames.
constexpr float kPageWidth = 640, kSlideStep = 40;
constexpr std::uint8_t kNoRunPosition = 255;
// The menus' refusal is effect 19 of the set, the low boom the stages also give a boss's blast.
constexpr std::int32_t kRefusal = ids::se::blast;

// Depths: the lists, then the dialogs over them, the import list, and the message over everything.
constexpr float kPlateDepth = 0.7f, kCursorDepth = 0.65f, kTextDepth = 0.6f;
// A smaller depth lies nearer the viewer. Within a dialog the order is panel, picture, marker,
// text, so nothing hides the text.
constexpr float kDialogPanelDepth = 0.3f, kDialogPictureDepth = 0.25f, kDialogMarkDepth = 0.2f;
constexpr float kDialogTextDepth = 0.15f;
constexpr float kMessageDepth = 0.12f, kMessageTextDepth = 0.1f;
constexpr std::uint32_t kDarkRow = 0x004040, kQuestion = 0xFFE080, kFieldWell = 0x0C0820;
constexpr std::uint8_t kCursorStrong = 255, kCursorWeak = 96;

// The pages' rows.
constexpr float kWideRowY = 61, kWideRowStep = 56;  // ranking and stage-best pages
// Twelve rows have to fit on the slot page: the last one, the way back, sits at 37 + 33 * 11 =
// 400.
constexpr float kSlotRowY = 37, kSlotRowStep = 33;
constexpr float kHeadingX = 192, kHeadingY = 2;
// The details of the row under the cursor; items 6..9 are the submenu's own (EXPORT and IMPORT share a row).
constexpr float kItemY[kReplayItems] = {64, 100, 136, 172, 208, 244, 280, 316, 316, 352};
constexpr float kDetailsWideX = 431, kDetailsSlotX = 489, kDetailsPlateLeft = 12, kDetailsPlateY = 48;
// The dialogs.
constexpr float kDialogX = 80, kDialogY = 144, kDialogTitleX = 112, kDialogTitleY = 168;
constexpr float kDialogDateX = 192, kDialogDateY = 200, kQuestionY = 248;
constexpr float kAnswerX = 232, kAnswerNoX = 328, kAnswerY = 288, kFieldX = 104, kFieldY = 304;
constexpr float kLabelRankingX = 260, kLabelStageX = 265;
// The import list.
constexpr float kImportFrameX = 24, kImportFrameY = 28, kImportRowX = 50, kImportRowY = 50, kImportRowStep = 30;
constexpr float kImportNameX = 100, kImportNameDown = 8;
constexpr float kMessageX = 320, kMessageY = 240, kVersionX = 280, kVersionY = 250;

// Indexed by the zero-based row of the ranking or stage-best page, so row 0 reads as one. The way
// back must not be used as an index.
const char* const kFullWidthDigits[] = {"１", "２", "３", "４", "５"};

ReplayMenuState& state() { return replayMenu; }

// The way back is the last row of its page, so this number plus one is also the page's row count.
std::int32_t backRow(std::int32_t page) { return kReplayBackRow[static_cast<std::size_t>(page)]; }
// The cursor of the current page; the other pages keep theirs while they are out of sight.
std::int32_t row() { return state().cursor[static_cast<std::size_t>(state().page)]; }
bool present(std::int32_t page, std::int32_t r) { return (state().present[static_cast<std::size_t>(page)] >> r) & 1u; }
bool offered(std::int32_t item) { return (state().submenuItems >> item) & 1u; }
// True for the ten slots that can be deleted from or imported into; the last play shares their
// page but is no slot.
bool isSlot(std::int32_t page, std::int32_t r) { return page == kSlotPage && r < kLastPlayRow; }

// The summary a row shows: a ranking entry, a slot, the last play, or the stage bests.
const persist::resultSummary& summaryOf(std::int32_t page, std::int32_t r) {
    // r must be a row that stands for a run, since the way back has no summary. On the stage-best
    // page r is ignored: its rows share one summary, and callers pick the stage out of its
    // per-stage arrays.
    const persist::gmResult& records = persist::results;
    switch (page) {
        case kRankingPage:
            return records.rankings[static_cast<std::size_t>(r)];
        case kSlotPage:
            return r == kLastPlayRow ? records.lastPlay : records.replays[static_cast<std::size_t>(r)];
        default:
            return records.stageBest;
    }
}

// The version word of a row's records, as taken when the screen was built.
std::uint32_t versionOf(std::int32_t page, std::int32_t r) {
    const ReplayMenuState& m = state();
    switch (page) {
        case kRankingPage:
            return m.rankingVersion[static_cast<std::size_t>(r)];
        case kSlotPage:
            // The array has one entry more than there are slots, so the last play's row 10 indexes
            // it directly.
            return m.slotVersion[static_cast<std::size_t>(r)];
        default:
            return m.stageBestVersion[static_cast<std::size_t>(r)];
    }
}

// Masks and versions from the records' summaries; cursors on the way back, page 0, nothing open.
void rebuild() {
    ReplayMenuState& m = state();
    // The defaults put the cursors on the way back and close the submenu. This also overwrites
    // keyInput without deleting the field behind it, so an open field must have been closed
    // before; replayMenuLeave does that.
    m = ReplayMenuState{};
    const persist::gmResult& records = persist::results;
    for (int p = 0; p < persist::kRankingEntries; ++p) {
        const persist::resultSummary& s = records.rankings[static_cast<std::size_t>(p)];
        // Bit p stands for row p, so a ranking with only its first and third places filled gives
        // binary 101 before the way back is added.
        if (!s.empty()) m.present[kRankingPage] |= static_cast<std::uint16_t>(1u << p);
        m.rankingVersion[static_cast<std::size_t>(p)] = s.version;
    }
    for (int slot = 0; slot < persist::kReplaySlots; ++slot) {
        const persist::resultSummary& s = records.replays[static_cast<std::size_t>(slot)];
        if (!s.empty()) m.present[kSlotPage] |= static_cast<std::uint16_t>(1u << slot);
        m.slotVersion[static_cast<std::size_t>(slot)] = s.version;
    }
    // The last play takes bit 10, right after the slots' bits 0 to 9; the way back then takes bit
    // 11, which still fits the 16-bit mask.
    if (!records.lastPlay.empty()) m.present[kSlotPage] |= static_cast<std::uint16_t>(1u << kLastPlayRow);
    m.slotVersion[static_cast<std::size_t>(kLastPlayRow)] = records.lastPlay.version;
    for (int k = 0; k < persist::kRecordStages; ++k) {
        // The stage bests live in one summary, so a row counts as filled by its stage and not by
        // the summary being non-empty.
        if (records.stageBest.has(k)) m.present[kStageBestPage] |= static_cast<std::uint16_t>(1u << k);
        m.stageBestVersion[static_cast<std::size_t>(k)] = records.stageBest.stageVersion[static_cast<std::size_t>(k)];
    }
    for (int page = 0; page < kReplayPages; ++page)
        m.present[static_cast<std::size_t>(page)] |= static_cast<std::uint16_t>(1u << backRow(page));
}

// A row may open its submenu: every slot (an empty one to import), the other rows when they hold a run.
bool mayOpen(std::int32_t page, std::int32_t r) { return isSlot(page, r) || present(page, r); }

// Builds the bit mask that offered() reads. An empty slot gives back and IMPORT, 0x200 | 0x100 =
// 0x300. A filled slot with stages 1 and 2 gives back, EXPORT, delete, both stages and PLAY ALL:
// 0x200 + 0x80 + 0x40 + 0x6 + 0x1 = 0x2C7. r must not be the way back.
std::uint16_t itemsFor(std::int32_t page, std::int32_t r) {
    std::uint32_t items = 1u << kItemBack;
    // IMPORT is offered here and nowhere else, so choosing it cannot overwrite a stored run.
    if (isSlot(page, r) && !present(page, r)) return static_cast<std::uint16_t>(items | 1u << kItemImport);
    items |= 1u << kItemPlayAll;
    // A stage-best row is a single stage, so it gets no stage items; PLAY ALL plays that stage, as
    // setUpPlayback arranges.
    if (page == kStageBestPage) return static_cast<std::uint16_t>(items | 1u << kItemExport);
    const persist::resultSummary& s = summaryOf(page, r);
    for (int k = 0; k < persist::kRecordStages; ++k)
        if (s.has(k)) items |= 1u << (kItemStage1 + k);
    if (isSlot(page, r)) items |= 1u << kItemDelete;
    // The last play gets neither delete nor EXPORT, which lets exportPaths treat a row of the slot
    // page as a slot number.
    if (r != kLastPlayRow) items |= 1u << kItemExport;
    return static_cast<std::uint16_t>(items);
}

// The offered item nearest from in direction step (+1 down, -1 up), wrapping between the first and the last.
std::int32_t nearestItem(std::int32_t from, std::int32_t step) {
    // Steps through all ten item numbers and skips those not offered. With only 8 and 9 offered,
    // going down from 9 passes 0 to 7 and stops at 8.
    std::int32_t item = from;
    for (int n = 0; n < kReplayItems; ++n) {
        // Adding kReplayItems keeps the remainder from going negative: up from item 0 is (0 - 1 +
        // 10) % 10 = 9.
        item = (item + step + kReplayItems) % kReplayItems;
        if (offered(item)) return item;
    }
    return from;
}

std::int32_t importPages() {
    const auto files = static_cast<std::int32_t>(state().importFiles.size());
    // Rounds up, so 23 files make (23 + 9) / 10 = 3 pages. An empty folder still counts as one
    // page, which keeps the page modulo in replayImporting from dividing by zero.
    return std::max<std::int32_t>(1, (files + kImportRowsPerPage - 1) / kImportRowsPerPage);
}

// May be called with no field open. Resetting the handle to -1 keeps a second call, such as the
// one on leaving the screen, from deleting the same field twice.
void closeField() {
    ReplayMenuState& m = state();
    if (m.keyInput >= 0) kit::deleteKeyInput(m.keyInput);
    m.keyInput = -1;
    m.exportOpen = false;
}

void replayOpening(task::sysTask* task);
void replayList(task::sysTask* task);
void replaySliding(task::sysTask* task);
void replaySubmenu(task::sysTask* task);
void replayDeleting(task::sysTask* task);
void replayExporting(task::sysTask* task);
void replayExportWorking(task::sysTask* task);
void replayImporting(task::sysTask* task);
void replayImportWorking(task::sysTask* task);
void replayMessageShown(task::sysTask* task);
void replayLeaving(task::sysTask* task);
void replayStarting(task::sysTask* task);

// Runs once as the task's first update. It leaves page, cursors and submenu alone, since they may
// have been kept from before a playback.
void replayFirst(task::sysTask* task) {
    createMenuBackground(task, kBackgroundDepth);
    fadeIn(task, kFadeFrames, kBlack);
    state().countdown = kFadeFrames;
    task->update = replayOpening;
}

void replayOpening(task::sysTask* task) {
    if (--state().countdown > 0) return;
    // The submenu is still open after a playback chosen from it, so input resumes there instead of
    // in the list.
    task->update = state().submenu == kSubmenuClosed ? replayList : replaySubmenu;
}

// The handler passed as then must count the countdown down itself and act when it reaches zero. As
// it replaces the current handler at once, no button is read during the fade.
void fadeAway(task::sysTask* task, task::TaskFn then) {
    fadeOut(task, kFadeFrames, kBlack);
    state().countdown = kFadeFrames;
    task->update = then;
}

// The caller must have checked the row with mayOpen and ruled out the way back. The cursor starts
// on the way back because that item is in any mask itemsFor returns.
void openSubmenu(task::sysTask* task) {
    ReplayMenuState& m = state();
    m.submenuItems = itemsFor(m.page, row());
    m.submenu = kItemBack;
    task->update = replaySubmenu;
}

// Takes one action a frame, in the order page change, row change, leaving, opening. Up and down
// use the repeated buttons, the others only fresh presses.
void replayList(task::sysTask* task) {
    ReplayMenuState& m = state();
    const std::uint32_t pressed = pressedButtons();
    const std::uint32_t repeat = repeatedButtons();
    if (pressed & (input::kBtnLeft | input::kBtnRight)) {
        const bool right = pressed & input::kBtnRight;
        // The old page has to be noted before page changes, as replayDraw needs both during the
        // slide.
        m.slideFrom = m.page;
        // Going left adds 2 instead of subtracting 1, so page 0 leads to (0 + 2) % 3 = 2 without a
        // negative remainder. If both directions are pressed, right wins.
        m.page = (m.page + (right ? 1 : kReplayPages - 1)) % kReplayPages;
        m.slideX = right ? kPageWidth : -kPageWidth;
        render::playSe(ids::se::cursor);
        task->update = replaySliding;
    } else if (repeat & (input::kBtnUp | input::kBtnDown)) {
        // The way back is part of the cycle: on the slot page, up from row 0 gives (0 + 11) % 12 =
        // 11.
        const std::int32_t rows = backRow(m.page) + 1;
        std::int32_t& cursor = m.cursor[static_cast<std::size_t>(m.page)];
        cursor = (cursor + ((repeat & input::kBtnUp) ? rows - 1 : 1)) % rows;
        render::playSe(ids::se::cursor);
    } else if ((pressed & input::kBtnNo) || ((pressed & input::kBtnYes) && row() == backRow(m.page))) {
        render::playSe(ids::se::cancel);
        fadeAway(task, replayLeaving);
    } else if (pressed & input::kBtnYes) {
        // YES on the way back was taken by the branch above and must stay there: its present bit
        // is set, so mayOpen would accept the row and itemsFor would look for a summary it does
        // not have.
        if (mayOpen(m.page, row())) {
            render::playSe(ids::se::decide);
            openSubmenu(task);
        } else {
            render::playSe(kRefusal);
        }
    }
}

// The new page slides in from the side; input waits until it is in place.
void replaySliding(task::sysTask* task) {
    ReplayMenuState& m = state();
    // Moves towards zero from either side and stops exactly there, which is what makes the
    // comparison with 0 below reliable even for a step that does not divide the width.
    m.slideX = m.slideX > 0 ? std::max(0.0f, m.slideX - kSlideStep) : std::min(0.0f, m.slideX + kSlideStep);
    if (m.slideX != 0) return;
    // Without this replayDraw would go on drawing the old page a full width to the side.
    m.slideFrom = -1;
    task->update = replayList;
}

// The item mask is left as it is, since openSubmenu computes it anew before it is used again.
void closeSubmenu(task::sysTask* task) {
    state().submenu = kSubmenuClosed;
    task->update = replayList;
}

void openExport(task::sysTask* task) {
    ReplayMenuState& m = state();
    // The limit is in CP932 bytes, which cp932Length measures, and not in characters; the export
    // later fetches the text under the same limit.
    m.keyInput = kit::makeKeyInput(persist::kExportCommentBytes, true, cp932Length);
    kit::setActiveKeyInput(m.keyInput);
    // A slot's title serves as the first draft of the comment. It is stored as CP932 and the field
    // is given UTF-8. For ranking and stage-best rows the field gets no draft.
    if (isSlot(m.page, row())) {
        const persist::resultSummary& s = summaryOf(m.page, row());
        kit::setKeyInputString(m.keyInput, persist::cp932ToUtf8(s.title.data(), persist::kTitleBytes));
    }
    m.exportOpen = true;
    task->update = replayExporting;
}

void openImport(task::sysTask* task) {
    ReplayMenuState& m = state();
    // The folder is read again each time the list opens, so files added since then appear. The
    // cursor starts on the way back, so a hasty YES closes the list instead of importing.
    m.importFiles = persist::scanImportFolder();
    m.importPage = 0;
    m.importRow = kImportBackRow;
    m.importOpen = true;
    task->update = replayImporting;
}

// Replaces whatever handler the caller had set, so it has to come after calls such as closeImport
// that set one too.
void showMessage(task::sysTask* task, ReplayMessage message) {
    state().message = message;
    task->update = replayMessageShown;
}

// PLAY ALL or a stage: a run of this program's version plays; another is refused with its version.
void choosePlay(task::sysTask* task) {
    ReplayMenuState& m = state();
    // This is the version noted in the menu's state, not a fresh look at the records, so whatever
    // changes a slot's run must update slotVersion as well.
    const std::uint32_t version = versionOf(m.page, row());
    // The low byte is free: 0x00010003 plays, while 0x00010100 is refused.
    if (version < kPlayableVersionFirst || version > kPlayableVersionLast) {
        render::playSe(kRefusal);
        // drawMessage prints this word, so it is stored before the message is shown.
        m.messageVersion = version;
        showMessage(task, ReplayMessage::otherVersion);
        return;
    }
    render::playSe(ids::se::decide);
    // The submenu stays open through the fade: setUpPlayback reads the chosen item from it, and
    // the screen comes back to it.
    fadeAway(task, replayStarting);
}

void replaySubmenu(task::sysTask* task) {
    ReplayMenuState& m = state();
    const std::uint32_t pressed = pressedButtons();
    if (pressed & (input::kBtnUp | input::kBtnDown)) {
        // Stores an item number and not a position in the visible list; nearestItem makes sure the
        // cursor lands on an offered item.
        m.submenu = nearestItem(m.submenu, (pressed & input::kBtnUp) ? -1 : 1);
        render::playSe(ids::se::cursor);
    } else if (pressed & input::kBtnNo) {
        render::playSe(ids::se::cancel);
        closeSubmenu(task);
    } else if (pressed & input::kBtnYes) {
        switch (m.submenu) {
            case kItemBack:
                render::playSe(ids::se::cancel);
                closeSubmenu(task);
                break;
            case kItemDelete:
                render::playSe(ids::se::decide);
                m.deleteOpen = true;
                m.deleteYes = false;
                task->update = replayDeleting;
                break;
            case kItemExport:
                render::playSe(ids::se::decide);
                openExport(task);
                break;
            case kItemImport:
                render::playSe(ids::se::decide);
                openImport(task);
                break;
            default:
                // What remains are PLAY ALL and the stages, items 0 to 5. Which of them it was is
                // worked out only after the fade, in setUpPlayback.
                choosePlay(task);
                break;
        }
    }
}

// The delete question; it opens on "no".
void replayDeleting(task::sysTask* task) {
    ReplayMenuState& m = state();
    const std::uint32_t pressed = pressedButtons();
    if (pressed & (input::kBtnLeft | input::kBtnRight)) {
        // With two answers, left and right both simply switch to the other one.
        m.deleteYes = !m.deleteYes;
        render::playSe(ids::se::cursor);
    } else if (pressed & input::kBtnNo) {
        render::playSe(ids::se::cancel);
        m.deleteOpen = false;
        task->update = replaySubmenu;
    } else if (pressed & input::kBtnYes) {
        render::playSe(ids::se::decide);
        m.deleteOpen = false;
        if (!m.deleteYes) {
            task->update = replaySubmenu;
            return;
        }
        persist::results.deleteReplay(row());
        // The masks are a copy taken when the screen was built, so the deletion has to be repeated
        // here; otherwise the row would still be treated as filled. The old slotVersion may stay,
        // as an empty slot offers nothing to play and an import writes it anew.
        m.present[kSlotPage] = static_cast<std::uint16_t>(m.present[kSlotPage] & ~(1u << row()));
        // The open submenu was built for a filled slot. Closing it forces openSubmenu to compute
        // the items again, now with IMPORT.
        closeSubmenu(task);
    }
}

// The comment field takes the keyboard: Return finishes it, Escape cancels it. The game buttons are left alone
// here, as their keys type letters into the comment.
void replayExporting(task::sysTask* task) {
    switch (kit::checkKeyInput(state().keyInput)) {
        case kit::KeyInputState::editing:
            return;
        case kit::KeyInputState::finished:
            render::playSe(ids::se::decide);
            state().message = ReplayMessage::working;  // shown for the one frame before the export
            // The field stays open for now because replayExportWorking still reads the comment
            // from it.
            task->update = replayExportWorking;
            return;
        case kit::KeyInputState::cancelled:
            render::playSe(ids::se::cancel);
            // Also clears exportOpen; the submenu is still on EXPORT when it takes over again.
            closeField();
            task->update = replaySubmenu;
            return;
    }
}

// r is the zero-based row, passed on unchanged as ranking place, slot or stage.
persist::BundlePaths exportPaths(std::int32_t page, std::int32_t r) {
    switch (page) {
        case kRankingPage:
            return persist::rankingBundlePaths(r);
        case kSlotPage:
            return persist::replayBundlePaths(r);
        default:
            return persist::stageBestBundlePaths(r);
    }
}

// The export reports nothing to the player; a bundle that cannot be written is in the log.
void replayExportWorking(task::sysTask* task) {
    ReplayMenuState& m = state();
    // The text must be fetched before closeField deletes the field that holds it.
    const std::string comment = fieldCp932(m.keyInput, persist::kExportCommentBytes);
    (void)persist::exportBundle(exportPaths(m.page, row()), comment);
    closeField();
    m.message = ReplayMessage::none;
    task->update = replaySubmenu;
}

void closeImport(task::sysTask* task) {
    ReplayMenuState& m = state();
    m.importOpen = false;
    // Empties the list, so anything needed from an entry has to be copied out before this call.
    m.importFiles.clear();
    task->update = replaySubmenu;
}

void replayImporting(task::sysTask* task) {
    ReplayMenuState& m = state();
    const std::uint32_t pressed = pressedButtons();
    const std::uint32_t repeat = repeatedButtons();
    if (repeat & (input::kBtnUp | input::kBtnDown)) {
        constexpr std::int32_t rows = kImportBackRow + 1;
        // The same eleven rows are walked on any page, including those without a file on a partly
        // filled page.
        m.importRow = (m.importRow + ((repeat & input::kBtnUp) ? rows - 1 : 1)) % rows;
        render::playSe(ids::se::cursor);
    } else if (pressed & (input::kBtnLeft | input::kBtnRight)) {
        const std::int32_t pages = importPages();
        // Left from the first of three pages gives (0 + 2) % 3 = 2; with a single page the result
        // stays 0. The row is kept across pages.
        m.importPage = (m.importPage + ((pressed & input::kBtnLeft) ? pages - 1 : 1)) % pages;
        render::playSe(ids::se::cursor);
    } else if ((pressed & input::kBtnNo) || ((pressed & input::kBtnYes) && m.importRow == kImportBackRow)) {
        render::playSe(ids::se::cancel);
        closeImport(task);
    } else if (pressed & input::kBtnYes) {
        // Row 3 on the third page is file 2 * 10 + 3 = 23, counted from zero.
        const std::size_t file = static_cast<std::size_t>(m.importPage * kImportRowsPerPage + m.importRow);
        // Covers the unused rows of the last page and an empty folder, where file 0 is already out
        // of range. The list stays open after the refusal.
        if (file >= m.importFiles.size()) {
            render::playSe(kRefusal);
            return;
        }
        render::playSe(ids::se::decide);
        m.message = ReplayMessage::working;  // shown for the one frame before the import
        task->update = replayImportWorking;
    }
}

void replayImportWorking(task::sysTask* task) {
    ReplayMenuState& m = state();
    const std::int32_t slot = row();
    // A copy and not a reference: closeImport below clears the vector the path comes from.
    const std::string path =
        m.importFiles[static_cast<std::size_t>(m.importPage * kImportRowsPerPage + m.importRow)].path;
    closeImport(task);
    // On failure the mask and the items stay those of an empty slot, so the submenu offers IMPORT
    // again after the message.
    if (!persist::importBundle(persist::results, path, slot)) {
        showMessage(task, ReplayMessage::importFailed);
        return;
    }
    const persist::resultSummary& s = persist::results.replays[static_cast<std::size_t>(slot)];
    if (!s.empty()) {
        // The bit must be set before itemsFor runs, which would otherwise still see an empty slot
        // and return only back and IMPORT.
        m.present[kSlotPage] = static_cast<std::uint16_t>(m.present[kSlotPage] | 1u << slot);
        m.slotVersion[static_cast<std::size_t>(slot)] = s.version;
        m.submenuItems = itemsFor(m.page, slot);
        // IMPORT is no longer offered, so the cursor cannot stay on it. EXPORT is drawn at the
        // same height, so the cursor does not move on screen.
        m.submenu = kItemExport;
    }
    showMessage(task, ReplayMessage::imported);
}

// A message stays until any button; then the submenu again.
void replayMessageShown(task::sysTask* task) {
    // The button only closes the message; the submenu handler starts with the next update, so it
    // does not act on this call's press.
    if (!pressedButtons()) return;
    state().message = ReplayMessage::none;
    task->update = replaySubmenu;
}

void replayLeaving(task::sysTask* task) {
    if (--state().countdown > 0) return;
    // With the flag cleared the next entry calls rebuild, whatever play mode is set by then.
    state().resumeAfterPlayback = false;
    scene::requestScene(scene::MENU);
    task->update = nullptr;
}

// The first stage a run's records hold.
std::int32_t firstStage(const persist::resultSummary& s) {
    for (int k = 0; k < persist::kRecordStages; ++k)
        if (s.has(k)) return k;
    // Reached when the run holds no stage; 0 keeps stageNo a valid index.
    return 0;
}

// The run state of the chosen playback: its source and row, the stage and the mode.
void setUpPlayback() {
    const ReplayMenuState& m = state();
    const std::int32_t r = row();
    play::PlayState& s = play::gmPlayState;
    // Clears the scores an earlier run left in the play state, so that the playback does not start
    // on top of them.
    s.stageScores = {};
    s.scoreGain = 0;
    play::runState.rankingPosition = kNoRunPosition;
    // The source numbers are 0 for the ranking, 1 for a slot, 2 for a stage best and 3 for the
    // last play.
    switch (m.page) {
        case kRankingPage:
            s.replaySource = 0;
            break;
        case kSlotPage:
            s.replaySource = r == kLastPlayRow ? 3 : 1;
            break;
        default:
            s.replaySource = 2;
            break;
    }
    // The row is stored for all sources, so the last play stores 10 and a stage best its
    // zero-based stage.
    s.replaySlot = static_cast<std::int8_t>(r);
    // Items 1 to 5 map to stages 0 to 4: item 3 gives stageNo 2 and plays that stage alone.
    if (m.submenu >= kItemStage1 && m.submenu < kItemStage1 + persist::kRecordStages) {
        s.stageNo = static_cast<std::int8_t>(m.submenu - kItemStage1);
        s.playMode = play::kPlayStageReplay;
    } else if (m.page == kStageBestPage) {
        // PLAY ALL on a stage best: the row itself is the stage, and the mode is that of a single
        // stage.
        s.stageNo = static_cast<std::int8_t>(r);
        s.playMode = play::kPlayStageReplay;
    } else {
        // A run need not begin with stage 1. One that holds only stage 4 starts at stageNo 3.
        s.stageNo = static_cast<std::int8_t>(firstStage(summaryOf(m.page, r)));
        s.playMode = play::kPlayRunReplay;
    }
}

void replayStarting(task::sysTask* task) {
    if (--state().countdown > 0) return;
    setUpPlayback();
    // replayMenuEnter resumes only if this flag and a replay play mode are both found, so
    // setUpPlayback and this line belong together.
    state().resumeAfterPlayback = true;
    scene::requestScene(scene::STAGE_1ST_INIT);
    task->update = nullptr;
}

// ---- drawing ----
std::int32_t shown(std::uint32_t score) { return static_cast<std::int32_t>(score); }

std::string titleOf(const persist::resultSummary& s) {
    return persist::cp932ToUtf8(s.title.data(), persist::kTitleBytes);
}

// Shared by the rows and the cursor pictures, which keeps them aligned. Slot row 10 gives 37 + 330
// = 367, ranking row 5 gives 61 + 280 = 341.
float rowY(std::int32_t page, std::int32_t r) {
    return page == kSlotPage ? kSlotRowY + kSlotRowStep * static_cast<float>(r)
                             : kWideRowY + kWideRowStep * static_cast<float>(r);
}

// dx shifts the whole page during a slide. The colour comes from a function because the page
// sliding out must not be coloured by the current page's cursor.
void drawRankingRows(float dx, std::uint32_t (*color)(std::int32_t)) {
    for (std::int32_t p = 0; p < persist::kRankingEntries; ++p) {
        const float y = rowY(kRankingPage, p);
        const std::uint32_t c = color(p);
        queueText(66 + dx, y, kTextDepth, c, "%d", p + 1);
        if (!present(kRankingPage, p)) {
            queueText(234 + dx, y + 30, kTextDepth, c, "--------");
            continue;
        }
        const persist::resultSummary& s = summaryOf(kRankingPage, p);
        queueText(114 + dx, y + 8, kTextDepth, c, "%8d", shown(s.total));
        queueText(154 + dx, y + 30, kTextDepth, c, "%4d/%2d/%2d  %s", s.year, s.month, s.day,
                  persist::cp932ToUtf8(s.name.data(), persist::kNameBytes).c_str());
    }
    queueText(134 + dx, rowY(kRankingPage, backRow(kRankingPage)), kTextDepth, color(backRow(kRankingPage)), "戻る");
}

void drawSlotRows(float dx, std::uint32_t (*color)(std::int32_t)) {
    for (std::int32_t slot = 0; slot < persist::kReplaySlots; ++slot) {
        const float y = rowY(kSlotPage, slot);
        const std::uint32_t c = color(slot);
        queueText(22 + dx, y, kTextDepth, c, "%2d", slot + 1);
        if (!present(kSlotPage, slot)) {
            queueText(72 + dx, y, kTextDepth, c, "--------");
            continue;
        }
        const persist::resultSummary& s = summaryOf(kSlotPage, slot);
        // The string titleOf returns is a temporary that lives until the end of this statement, so
        // its c_str() must not be kept for later.
        queueText(46 + dx, y + 1, kTextDepth, c, "%s", titleOf(s).c_str());
        queueText(172 + dx, y + 16, kTextDepth, c, "%4d/%2d/%2d           %8d", s.year, s.month, s.day, shown(s.total));
    }
    // Drawn whether or not a last play exists; the details beside the list show dashes when there
    // is none.
    queueText(92 + dx, rowY(kSlotPage, kLastPlayRow), kTextDepth, color(kLastPlayRow), "最新プレイ");
    queueText(92 + dx, rowY(kSlotPage, backRow(kSlotPage)), kTextDepth, color(backRow(kSlotPage)), "戻る");
}

void drawStageBestRows(float dx, std::uint32_t (*color)(std::int32_t)) {
    // The one summary serves all rows, so date and score come from its per-stage arrays. Row 0 is
    // passed only because a row is required.
    const persist::resultSummary& s = summaryOf(kStageBestPage, 0);
    for (std::int32_t k = 0; k < persist::kRecordStages; ++k) {
        const float y = rowY(kStageBestPage, k);
        const std::uint32_t c = color(k);
        const auto i = static_cast<std::size_t>(k);
        queueText(114 + dx, y, kTextDepth, c, "STAGE %d", k + 1);
        if (present(kStageBestPage, k))
            queueText(194 + dx, y + 30, kTextDepth, c, "%4d/%2d/%2d    %8d", s.stageYear[i], s.stageMonth[i],
                      s.stageDay[i], shown(s.stageScore[i]));
        else
            queueText(234 + dx, y + 30, kTextDepth, c, "--------");
    }
    queueText(134 + dx, rowY(kStageBestPage, backRow(kStageBestPage)), kTextDepth, color(backRow(kStageBestPage)),
              "戻る");
}

// Rows are white; while the submenu is open every row but the chosen one is dark.
std::uint32_t rowColorOfCurrentPage(std::int32_t r) {
    return state().submenu == kSubmenuClosed || r == row() ? kWhite : kDarkRow;
}
// Has the same signature as rowColorOfCurrentPage so that drawPage can choose between them by
// pointer.
std::uint32_t rowColorPlain(std::int32_t) { return kWhite; }

// The row under the cursor: its stages and scores, and while the submenu is open its items.
void drawDetails(std::int32_t page, float dx) {
    const ReplayMenuState& m = state();
    const std::int32_t r = m.cursor[static_cast<std::size_t>(page)];
    // Only the current page can have the submenu, so a page sliding out is drawn as closed.
    const bool open = page == m.page && m.submenu != kSubmenuClosed;
    // The way back has no summary to show. A stage-best row already carries its date and score, so
    // its plate appears only to hold the submenu.
    if (r == backRow(page) || (page == kStageBestPage && !open)) return;
    const float x = (page == kSlotPage ? kDetailsSlotX : kDetailsWideX) + dx;
    queueCell(cell::details_plate, x - kDetailsPlateLeft, kDetailsPlateY, kPlateDepth);
    auto item = [&](std::int32_t n, const char* label) { queueText(x, kItemY[n], kTextDepth, kWhite, "%s", label); };
    if (open && offered(kItemPlayAll)) item(kItemPlayAll, "PLAY ALL");
    if (page != kStageBestPage) {
        const persist::resultSummary& s = summaryOf(page, r);
        for (int k = 0; k < persist::kRecordStages; ++k) {
            const float y = kItemY[kItemStage1 + k];
            queueText(x, y, kTextDepth, kWhite, "STAGE %d", k + 1);
            // On the slot page the mask is asked as well, so a slot the menu counts as empty shows
            // dashes whatever its summary still holds.
            if (s.has(k) && (page != kSlotPage || present(kSlotPage, r)))
                queueText(x + 20, y + 18, kTextDepth, kWhite, "%8d", shown(s.stageScore[static_cast<std::size_t>(k)]));
            else
                queueText(x + 20, y + 18, kTextDepth, kWhite, "--------");
        }
    }
    if (!open) return;
    if (offered(kItemDelete)) item(kItemDelete, "削除");
    if (offered(kItemExport)) item(kItemExport, "EXPORT");
    if (offered(kItemImport)) item(kItemImport, "IMPORT");
    item(kItemBack, "戻る");
    // Indexed by item number, so items that are not offered leave gaps that the cursor jumps over.
    queueCell(cell::submenu_cursor, x - 8, kItemY[m.submenu] - 6, kCursorDepth);
}

void drawPage(std::int32_t page, float dx) {
    static constexpr std::int32_t kHeadings[kReplayPages] = {cell::heading_ranking, cell::heading_replay,
                                                             cell::heading_stage_best};
    const ReplayMenuState& m = state();
    const bool current = page == m.page;
    const std::int32_t r = m.cursor[static_cast<std::size_t>(page)];
    // The list's cursor is drawn weakly while the submenu has the input, which shows where the
    // buttons act.
    const std::uint8_t cursorOpacity = current && m.submenu != kSubmenuClosed ? kCursorWeak : kCursorStrong;
    queueCell(kHeadings[page], kHeadingX + dx, kHeadingY, kTextDepth);
    std::uint32_t (*color)(std::int32_t) = current ? rowColorOfCurrentPage : rowColorPlain;
    if (page == kSlotPage) {
        queueCell(cell::slot_plate, 8 + dx, 30, kPlateDepth);
        queueCell(cell::slot_cursor, 14 + dx, rowY(page, r) - 2, kCursorDepth, cursorOpacity);
        drawSlotRows(dx, color);
    } else {
        queueCell(cell::list_plate, 44 + dx, 50, kPlateDepth);
        queueCell(cell::row_cursor, 52 + dx, rowY(page, r) - 6, kCursorDepth, cursorOpacity);
        if (page == kRankingPage)
            drawRankingRows(dx, color);
        else
            drawStageBestRows(dx, color);
    }
    drawDetails(page, dx);
}

// The date and total a dialog shows for the row: a stage best shows its own date and score.
void queueDialogDate(std::int32_t page, std::int32_t r) {
    const persist::resultSummary& s = summaryOf(page, r);
    // Used only for a stage best. On the other pages the row can exceed the number of stages, so
    // it must not index the stage arrays there.
    const auto k = static_cast<std::size_t>(r);
    if (page == kStageBestPage)
        queueText(kDialogDateX, kDialogDateY, kDialogTextDepth, kWhite, "%4d/%2d/%2d         %8d", s.stageYear[k],
                  s.stageMonth[k], s.stageDay[k], shown(s.stageScore[k]));
    else
        queueText(kDialogDateX, kDialogDateY, kDialogTextDepth, kWhite, "%4d/%2d/%2d         %8d", s.year, s.month,
                  s.day, shown(s.total));
}

void drawDeleteQuestion() {
    const ReplayMenuState& m = state();
    queueCell(cell::dialog_panel, kDialogX, kDialogY, kDialogPanelDepth);
    queueText(kDialogTitleX, kDialogTitleY, kDialogTextDepth, kWhite, "%s", titleOf(summaryOf(m.page, row())).c_str());
    queueDialogDate(m.page, row());
    queueText(kAnswerX, kQuestionY, kDialogTextDepth, kQuestion, "削除しますか？");
    queueCell(cell::yes_no, kAnswerX, kAnswerY, kDialogPictureDepth);
    queueCell(cell::answer_marker, m.deleteYes ? kAnswerX : kAnswerNoX, kAnswerY, kDialogMarkDepth);
}

void drawExportInput() {
    const ReplayMenuState& m = state();
    const std::int32_t r = row();
    queueCell(cell::dialog_panel, kDialogX, kDialogY, kDialogPanelDepth);
    switch (m.page) {
        case kRankingPage:
            // The ranking has no title to show, so its zero-based row is turned into a place: row
            // 0 prints the first digit of the table.
            queueText(kLabelRankingX, kDialogTitleY, kDialogTextDepth, kWhite, "ランキング%s位", kFullWidthDigits[r]);
            break;
        case kSlotPage:
            queueText(kDialogTitleX, kDialogTitleY, kDialogTextDepth, kWhite, "%s",
                      titleOf(summaryOf(m.page, r)).c_str());
            break;
        default:
            queueText(kLabelStageX, kDialogTitleY, kDialogTextDepth, kWhite, "ステージ%s", kFullWidthDigits[r]);
            break;
    }
    queueDialogDate(m.page, r);
    queueText(kFieldX, kQuestionY, kDialogTextDepth, kQuestion, "コメント");
    render::queueBox(0, 255, kFieldX - 6, kFieldY - 4, kDialogPictureDepth, 444, 24, kFieldWell);
    queueKeyInput(kFieldX, kFieldY, kDialogTextDepth, m.keyInput);
}

void drawImportList() {
    const ReplayMenuState& m = state();
    render::queueBox(0, 160, 0, 0, kDialogPanelDepth, 640, 480, kBlack);
    queueCell(cell::import_frame, kImportFrameX, kImportFrameY, kDialogPictureDepth);
    for (std::int32_t r = 0; r <= kImportBackRow; ++r) {
        const float y = kImportRowY + kImportRowStep * static_cast<float>(r);
        queueCell(r == m.importRow ? cell::import_row_lit : cell::import_row, kImportRowX, y, kDialogMarkDepth);
        // For the way back this gives the first file of the next page: row 10 on page 0 is file
        // 10. That is why the row is tested before the file number.
        const std::size_t file = static_cast<std::size_t>(m.importPage * kImportRowsPerPage + r);
        if (r == kImportBackRow)
            queueText(kImportNameX, y + kImportNameDown, kDialogTextDepth, kWhite, "戻る");
        else if (file < m.importFiles.size())
            queueText(kImportNameX, y + kImportNameDown, kDialogTextDepth, kWhite, "%s",
                      m.importFiles[file].name.c_str());
    }
    queueText(520, kImportRowY + kImportRowStep * kImportBackRow + kImportNameDown, kDialogTextDepth, kQuestion,
              "%d/%d", m.importPage + 1, importPages());
}

void drawMessage() {
    const ReplayMenuState& m = state();
    // Indexed by the value of ReplayMessage, so the order must follow the enum. The 0 stands for
    // none, which replayDraw does not pass on to here.
    static constexpr std::int32_t kPictures[] = {0, cell::working, cell::imported, cell::import_failed,
                                                 cell::other_version};
    queueCell(kPictures[static_cast<int>(m.message)], kMessageX, kMessageY, kMessageDepth);
    if (m.message == ReplayMessage::otherVersion)
        queueText(kVersionX, kVersionY, kMessageTextDepth, kWhite, "%s", app::versionText(m.messageVersion).c_str());
}

void replayDraw(task::sysTask*) {
    const ReplayMenuState& m = state();
    drawPage(m.page, m.slideX);
    // The old page is drawn one width behind the new one, so the two stay edge to edge: with
    // slideX at 600 it lies at -40, with -600 at 40.
    if (m.slideFrom >= 0) drawPage(m.slideFrom, m.slideX > 0 ? m.slideX - kPageWidth : m.slideX + kPageWidth);
    if (m.deleteOpen) drawDeleteQuestion();
    // The handle is tested too, so the dialog is not drawn for a field that does not exist.
    if (m.exportOpen && m.keyInput >= 0) drawExportInput();
    if (m.importOpen) drawImportList();
    if (m.message != ReplayMessage::none) drawMessage();
}
}  // namespace

task::sysTask* replayMenuTask() { return replayScreen; }

void replayMenuEnter() {
    // Cleared first so that replayMenuTask returns null if loading the media fails below.
    replayScreen = nullptr;
    render::stopMusic();
    if (!loadScreenMedia(10, "Replay", kNoMusicSet, nullptr)) return;
    ReplayMenuState& m = state();
    const std::int32_t mode = play::gmPlayState.playMode;
    // Back from a playback chosen here the screen resumes; from the title it starts afresh.
    if (!(m.resumeAfterPlayback && (mode == play::kPlayStageReplay || mode == play::kPlayRunReplay))) rebuild();
    // The flag counts for one entry. Unless another playback sets it again, the next visit
    // rebuilds the state.
    m.resumeAfterPlayback = false;
    closeField();
    // Dialogs, the import list and messages do not survive a playback, but page, cursors, submenu,
    // masks and versions are kept when resuming.
    m.deleteOpen = m.importOpen = false;
    m.importFiles.clear();
    m.message = ReplayMessage::none;
    m.slideFrom = -1;
    m.slideX = 0;
    task::sysTask* root = openRoot(replayRoot, "ROOT:REPLAY");
    // No work is attached to the task because its state lives in replayMenu.
    replayScreen = play::createObjTask(root, 0, task::kGroupNeverPaused, replayFirst, replayDraw, "REPLAY");
}

void replayMenuUpdate() { runRoot(replayRoot); }

void replayMenuLeave() {
    // Covers leaving in the middle of typing. The rest of replayMenu is kept on purpose for a
    // return from a playback.
    closeField();
    replayScreen = nullptr;
    closeRoot(replayRoot);
}

}  // namespace screens
