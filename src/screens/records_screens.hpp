// The two screens that close a run of normal play: NAME ENTRY, where a run that earned a place in the ranking
// gets a name, and RESULT DISP, which sets the run's stage scores against the stage bests and shows the
// ranking. Their work is readable by tests.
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

// The "Name Entry" and "RESULT DISP" tasks of the current screens, or nullptr.
task::sysTask* nameEntryTask();
task::sysTask* resultDispTask();

// The digits the name entry shows for a total, ten millions first: leading zeros are kHiddenDigit, the units
// always show.
std::array<std::int8_t, kScoreDigits> scoreDigits(std::uint32_t total);

}  // namespace screens
