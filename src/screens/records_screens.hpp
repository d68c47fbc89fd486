// The screens that close a run: NAME ENTRY, where a run of normal play that earned a place in the ranking
// gets a name, RESULT DISP, which sets the run's stage scores against the stage bests and shows the ranking,
// and REPLAY SAVE, which keeps the last play in a replay slot under a title; and the screens that use the
// records: PRACTICE and REPLAY MENU. Their work is readable by tests.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "persist/bundle.hpp"
#include "persist/records.hpp"
#include "task/task.hpp"

namespace screens {

inline constexpr int kScoreDigits = 8;
inline constexpr std::int8_t kHiddenDigit = -1;

// Work of the "Name Entry" task.
struct NameEntryWork {
    std::int32_t countdown;
    std::int32_t keyInput;               // the text-entry field, -1 when there is none
    char name[persist::kNameBytes + 1];  // CP932 bytes, terminated
    std::uint32_t total;                 // the run's capped total
    std::int32_t position;               // 0 first .. 4 fifth
};

// Work of the "RESULT DISP" task.
struct ResultDispWork {
    std::int32_t timer;
};

inline constexpr std::int32_t kNoSaveRow = persist::kReplaySlots;  // the replay save's "保存しない" row
inline constexpr std::size_t kTitleInputBytes = 50;                // a title as typed, in CP932 bytes

// The overwrite question of the replay save.
enum class Overwrite : std::int8_t { closed = -1, yes = 0, no = 1 };

// Work of the "Replay Save" task.
struct ReplaySaveWork {
    std::int32_t countdown;  // frames of the fade in progress
    std::int32_t keyInput;   // the title's text-entry field, -1 when there is none
    std::uint32_t total;     // the run's capped total
    std::int32_t cursor;     // slot 0..9, or kNoSaveRow
    Overwrite answer;
    bool inputOpen;
    bool save;  // the finish saves the last play into the cursor's slot
};

// Work of the "PRACTICE" task: item 0 is the way back, item k stage k.
struct PracticeWork {
    std::int32_t cursor;
    std::int32_t stages;   // stages that may be practised: the stage bests present from stage 1 on
    std::int32_t leaving;  // frames of the fade-out left; 0 while choosing
    std::array<std::int8_t, kScoreDigits> digits;  // the best score of the item's stage, ten millions first
    std::array<float, kScoreDigits> digitX;        // where each digit is on its way in from the right
};

// The replay menu's pages, and the rows each page has: its runs, then the way back ("戻る"). The slot page
// has the last play ("最新プレイ") between the ten slots and the way back.
enum ReplayPage : std::int32_t { kRankingPage = 0, kSlotPage = 1, kStageBestPage = 2, kReplayPages = 3 };
inline constexpr std::int32_t kLastPlayRow = persist::kReplaySlots;
inline constexpr std::array<std::int32_t, kReplayPages> kReplayBackRow = {
    persist::kRankingEntries, persist::kReplaySlots + 1, persist::kRecordStages};

// The items of the replay menu's submenu (bit n of ReplayMenuState::submenuItems offers item n).
enum ReplayItem : std::int32_t {
    kItemPlayAll = 0,
    kItemStage1 = 1,  // items 1..5: the stages
    kItemDelete = 6,
    kItemExport = 7,
    kItemImport = 8,
    kItemBack = 9,
    kReplayItems = 10,
};
inline constexpr std::int32_t kSubmenuClosed = -1;

// The picture the replay menu shows over everything until a button is pressed (or, while working, for a frame).
enum class ReplayMessage : std::int8_t { none, working, imported, importFailed, otherVersion };

// The import list: ten bundles a page and the way back on row 10.
inline constexpr std::int32_t kImportRowsPerPage = 10;
inline constexpr std::int32_t kImportBackRow = kImportRowsPerPage;

// Version words a replay plays back: this program's major and minor with any revision.
inline constexpr std::uint32_t kPlayableVersionFirst = 0x00010000;
inline constexpr std::uint32_t kPlayableVersionLast = 0x000100FF;

// The replay menu's state. It outlives the screen: a playback chosen here comes back to the same page, row
// and submenu item; entering from the title builds it afresh from the records.
struct ReplayMenuState {
    std::int32_t page = kRankingPage;
    std::array<std::int32_t, kReplayPages> cursor = kReplayBackRow;
    std::array<std::uint16_t, kReplayPages> present{};  // bit per row holding a run; the way back always set
    std::array<std::uint32_t, persist::kRankingEntries> rankingVersion{};
    std::array<std::uint32_t, persist::kReplaySlots + 1> slotVersion{};  // the last play at kLastPlayRow
    std::array<std::uint32_t, persist::kRecordStages> stageBestVersion{};
    std::int32_t submenu = kSubmenuClosed;  // the submenu's cursor, an item
    std::uint16_t submenuItems = 0;
    bool deleteOpen = false;
    bool deleteYes = false;  // the delete question's answer
    bool exportOpen = false;
    bool importOpen = false;
    ReplayMessage message = ReplayMessage::none;
    std::uint32_t messageVersion = 0;  // the refused record's version word
    std::vector<persist::ImportEntry> importFiles;
    std::int32_t importPage = 0;
    std::int32_t importRow = kImportBackRow;
    std::int32_t keyInput = -1;        // the export comment's text field, -1 when there is none
    std::int32_t slideFrom = -1;       // the page sliding out, -1 when none slides
    float slideX = 0;                  // where the new page is on its way in (0 when in place)
    std::int32_t countdown = 0;        // frames of the fade in progress
    bool resumeAfterPlayback = false;  // the screen was left for a playback
};

extern ReplayMenuState replayMenu;

// The "Name Entry", "RESULT DISP", "Replay Save", "PRACTICE" and "REPLAY" tasks of the current screens, or
// nullptr.
task::sysTask* nameEntryTask();
task::sysTask* resultDispTask();
task::sysTask* replaySaveTask();
task::sysTask* practiceTask();
task::sysTask* replayMenuTask();

// The digits the name entry shows for a total, ten millions first: leading zeros are kHiddenDigit, the units
// always show.
std::array<std::int8_t, kScoreDigits> scoreDigits(std::uint32_t total);

}  // namespace screens
