// Fuzz target: a stage script run for a minute of frames in a play tree. Records that do not fit must stop the
// script instead of looping or reading past it; enemies it creates with arbitrary types and parameter bytes
// must be refused or created without harm.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/log.hpp"
#include "play/event_sequencer.hpp"
#include "play/play_fixture.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app::setLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    play_fixture::PlayTree tree;
    stage::setEventScript(std::vector<std::uint8_t>(data, data + size));
    for (int frame = 0; frame < 3600; ++frame) stage::runEventScript(nullptr);
    stage::setEventScript({});
    return 0;
}
