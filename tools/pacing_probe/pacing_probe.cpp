// Opens the game window on the current display, runs the real frame loop for a number of frames and reports
// the frame rate it kept and the pacing the kit chose. Usage: velnor-pacing-probe [frames] [renderer]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/frame_loop.hpp"
#include "core/app_state.hpp"
#include "kit/window.hpp"

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    if (argc > 2) {
        // The renderer is picked through SDL's own hint, read by the kit when it opens the window.
        setenv("SDL_RENDER_DRIVER", argv[2], 1);
    }
    if (!app::startUp()) {
        std::fprintf(stderr, "the window did not open\n");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    int ran = 0;
    while (ran < frames && app::runFrame()) ++ran;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const char* pacing = kit::pacing() == kit::Pacing::vsync   ? "vsync"
                         : kit::pacing() == kit::Pacing::timer ? "timer"
                                                               : "unpaced";
    std::printf("renderer %s, pacing %s: frameCount %d in %.3f s = %.2f frames/s\n", kit::rendererName(), pacing,
                app::sysAppState.frameCount, seconds, ran / seconds);
    app::shutDown();
    return 0;
}
