// The game window: opening it in a screen mode, the back buffer, presenting at 60 Hz and the message pump.
// This is the only window of the program; every function here works on it.
#pragma once

#include <cstdint>

namespace kit {

struct ScreenMode {
    int width = 640;  // back-buffer size; a window is always 640 x 480
    int height = 480;
    bool windowed = true;
    const char* renderer = nullptr;  // "opengl", "software" or nullptr for the best available
};

// How presentFrame keeps the 60 Hz pace.
enum class Pacing : std::uint8_t {
    unpaced,  // headless: frames run as fast as the machine goes
    vsync,    // the display really refreshes at ~60 Hz: the flip waits for its vertical blank
    timer,    // any other display: a precise timer holds each frame to 1/60 s
};

// Opens the window (or the full-screen mode) with its title and icon, picks the renderer and measures the
// display's refresh to choose the pacing. Returns false when the video system or the window cannot start.
[[nodiscard]] bool openWindow(const char* title, const ScreenMode& mode);

// Closes the window and shuts the video system down; safe to call when nothing is open.
void closeWindow();

// True while the window exists and has not been destroyed.
bool isWindowActive();

// Destroys the window at once; the next pumpMessages returns false so the frame loop ends cleanly.
void destroyWindow();

// Makes the back buffer the draw target and clears it to black.
void clearScreen();

// Fills a rectangle of the back buffer (back-buffer pixels, no letterbox offset) with an opaque colour.
void fillRect(int x, int y, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Shows the back buffer and waits for the next frame's moment according to the pacing.
void presentFrame();

// Handles window events. Returns false once the window was closed by the user or destroyed.
[[nodiscard]] bool pumpMessages();

Pacing pacing();
bool isHeadless();
const char* rendererName();

// Shows a modal message box with an OK button when a real display is there (not under the offscreen or dummy
// drivers, and not without DISPLAY or WAYLAND_DISPLAY); returns at once otherwise. Works without the window.
void showErrorBox(const char* title, const char* text);

// Reads the back buffer (before presentFrame) and writes it as a PNG file. Returns false on failure.
[[nodiscard]] bool saveScreenshot(const char* path);

}  // namespace kit
