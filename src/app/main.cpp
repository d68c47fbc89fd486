// The entry point of velnor: fills in the frame hooks of the subsystems and runs the program.
// The command line is ignored.
#include "app/frame_loop.hpp"
#include "input/game_input.hpp"

namespace {

// Every subsystem's per-frame step, in one place.
void registerFrameHooks() {
    [[maybe_unused]] app::FrameHooks& hooks = app::frameHooks();
    hooks.startInput = input::startInput;
    hooks.updateInput = input::updateInput;
}

}  // namespace

int main() {
    registerFrameHooks();
    return app::runProgram();
}
