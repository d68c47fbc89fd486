// The stage script: a byte stream of records (command, length, operands) that, frame by frame, moves the
// scroll, places the player's entry point, creates enemies, changes music and opens conversations, and waits
// for frames or for events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "task/task.hpp"
#include "world/event_script_state.hpp"

namespace stage {

inline constexpr std::int32_t kScriptEntryFirst = 54;

// Takes a script and resets the state.
void setEventScript(std::vector<std::uint8_t> bytes);
// Reads the stage's script entry and resets the state. False when the entry cannot be read.
[[nodiscard]] bool loadEventScript(std::int32_t stage);
void resetEventSequencer();
// The EVTSEQ task's update.
void runEventScript(task::sysTask* task);

}  // namespace stage
