// A hash of the state of play: the generator, the scroll, the stage script, the running game's numbers and
// every play object. Recordings keep it per key-stream entry, so a replay that goes another way than its
// recording can be found at the first frame where the hashes part.
#pragma once

#include <cstdint>

namespace play {

// The hash of the current play state (objects under the GAME MAIN task; 0 objects outside play).
std::uint32_t playStateHash();

}  // namespace play
