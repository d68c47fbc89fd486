// The stage script: a byte stream of records (command, length, operands) that, frame by frame, moves the
// scroll, places the player's entry point, creates enemies, changes music and opens conversations, and waits
// for frames or for events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "task/task.hpp"

namespace stage {

inline constexpr std::int32_t kScriptEntryFirst = 54;

class gmEventSequencer {
public:
    virtual ~gmEventSequencer() = default;
    std::vector<std::uint8_t> script;
    std::uint32_t scriptPos = 0;        // byte offset of the next record
    std::uint32_t scriptFrame = 0;      // counted frames
    std::uint32_t scriptWaitUntil = 0;  // compared unsigned
    std::uint8_t scriptHalted = 0;      // cleared by enemy behaviours to let the script go on
};
extern gmEventSequencer eventSequencer;

// Takes a script and resets the state.
void setEventScript(std::vector<std::uint8_t> bytes);
// Reads the stage's script entry and resets the state. False when the entry cannot be read.
[[nodiscard]] bool loadEventScript(std::int32_t stage);
void resetEventSequencer();
// The EVTSEQ task's update.
void runEventScript(task::sysTask* task);

}  // namespace stage
