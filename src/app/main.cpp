// The entry point of velnor: fills in the frame hooks of the subsystems and runs the program.
// The command line is ignored.
#include "app/frame_loop.hpp"

namespace {

// Every subsystem's per-frame step, in one place.
void registerFrameHooks() {
    [[maybe_unused]] app::FrameHooks& hooks = app::frameHooks();
}

}  // namespace

int main() {
    registerFrameHooks();
    return app::runProgram();
}
