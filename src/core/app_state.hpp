// The running program's state: frame count, quit request, back-buffer size and the letterbox of the
// 640 x 480 picture inside it.
#pragma once

#include <cstdint>
#include <string>

#include "core/settings.hpp"

namespace app {

inline constexpr int kScreenWidth = 640;  // the logical screen every frame is composed for
inline constexpr int kScreenHeight = 480;

struct AppState {
    std::int32_t frameCount = 0;  // completed frames
    bool quitRequested = false;   // set by the TERMINATE scene; the loop ends after that frame
    std::int32_t screenWidth = kScreenWidth;
    std::int32_t screenHeight = kScreenHeight;
    bool focusLost = false;  // the window lost the keyboard focus at the end of the last frame (play pauses)
};

extern AppState sysAppState;

// Offset of the 640 x 480 picture inside the back buffer; every draw adds it.
extern std::int32_t letterboxX;
extern std::int32_t letterboxY;
// Colour of the letterbox margins, copied from BACKCOLOR at start-up.
extern std::int32_t backgroundColor[3];

struct BackBuffer {
    std::int32_t width, height;     // back-buffer size
    std::int32_t offsetX, offsetY;  // letterbox offset
};

// Windowed mode is always 640 x 480; full screen takes the settings' size (at least 640 x 480). The offset
// halves the excess with integer division, so an odd excess loses its last pixel on the right or bottom.
BackBuffer chooseBackBuffer(const SettingsRecord& settings);

struct MarginRect {
    std::int32_t x, y, w, h;
};
// The rectangles of the back buffer outside the picture (none when the picture fills it). Returns the count.
int letterboxMargins(const BackBuffer& buffer, MarginRect out[4]);

// Tells the player what went wrong after a fatal error (stderr, a message box); set by the entry point.
using FatalReporter = void (*)(const char* text);
void setFatalReporter(FatalReporter reporter);

// The reaction to a resource a scene cannot load: logs the text and keeps it for fatalErrorText, then destroys
// the window so the frame loop ends after this frame and the program exits with a failure code. With no window,
// reports the text through the fatal reporter and ends the process at once with exit code -1.
void fatalError(const char* text);

// The text of the fatal error that ends this run; empty while none happened.
const std::string& fatalErrorText();

}  // namespace app
