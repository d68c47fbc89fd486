// The screens that close a run: NAME ENTRY, where a run of normal play that earned a place in the ranking
// gets a name, RESULT DISP, which sets the run's stage scores against the stage bests and shows the ranking,
// and REPLAY SAVE, which keeps the last play in a replay slot under a title. Their work is readable by tests.
#pragma once

#include <array>
#include <cstdint>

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

// The "Name Entry", "RESULT DISP", "Replay Save" and "PRACTICE" tasks of the current screens, or nullptr.
task::sysTask* nameEntryTask();
task::sysTask* resultDispTask();
task::sysTask* replaySaveTask();
task::sysTask* practiceTask();

// The digits the name entry shows for a total, ten millions first: leading zeros are kHiddenDigit, the units
// always show.
std::array<std::int8_t, kScoreDigits> scoreDigits(std::uint32_t total);

}  // namespace screens
