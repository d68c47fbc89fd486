// libFuzzer target: loading a recording from an in-memory image and playing it back to its end, as the demo
// does with archive entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/log.hpp"
#include "input/key_player.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app::setLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    input::sysKeyPlayer player;
    if (!player.loadRecording(data, size)) return 0;
    if (player.entries().size() > player.record().entryCount) std::abort();
    // Play back a bounded number of frames: a repeat count may stand for years of play.
    for (int frame = 0; frame < 4096; ++frame) (void)player.nextRecordedFrame();
    return 0;
}
