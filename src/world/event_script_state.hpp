// Where the stage script stands: its bytes, its position and frame, and whether an enemy holds it. The
// sequencer (play/event_sequencer) runs it; enemies that hold the script release it here.
#pragma once

#include <cstdint>
#include <vector>

namespace stage {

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

}  // namespace stage
