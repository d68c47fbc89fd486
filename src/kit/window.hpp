// The game window: opening it in a screen mode, the back buffer, presenting at 60 Hz and the message pump.
// This is the only window of the program; every function here works on it.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

struct ScreenMode {
    int width = 640;  // back-buffer size; a window is always 640 x 480
    int height = 480;
    bool windowed = true;
    int scale = 1;                   // a window is 640 x 480 times this (full screen ignores it)
    const char* renderer = nullptr;  // "opengl", "software" or nullptr for the best available
};

// The largest whole multiple of 640 x 480 that fits the desktop's work area (at least 1), or 1 when the
// display cannot say.
int largestWindowScale();

// How presentFrame keeps the 60 Hz pace.
enum class Pacing : std::uint8_t {
    unpaced,  // headless: frames run as fast as the machine goes
    vsync,    // the display really refreshes at ~60 Hz: the flip waits for its vertical blank
    timer,    // any other display: a precise timer holds each frame to 1/60 s
};

// Opens the window (or the full-screen mode) with its title and icon, picks the renderer and measures the
// display's refresh to choose the pacing. Returns false when the video system or the window cannot start.
[[nodiscard]] bool openWindow(const char* title, const ScreenMode& mode);

// Switches the open window between a window and full screen (and resizes the window to its scale), keeping the
// renderer and everything loaded. False when the display refused; the window then stays as it was.
[[nodiscard]] bool setScreenMode(const ScreenMode& mode);

// What the desktop asked of the game since the last call, gathered by pumpMessages: Alt+Enter or F11 toggles
// full screen, F12 takes a screenshot, and the window lost the keyboard focus. Held keys do not repeat.
struct WindowRequests {
    bool toggleFullScreen = false;
    bool screenshot = false;
    bool focusLost = false;
};
WindowRequests takeWindowRequests();

// Closes the window and shuts the video system down; safe to call when nothing is open.
void closeWindow();

// True while the window exists and has not been destroyed.
bool isWindowActive();

// Destroys the window at once; the next pumpMessages returns false so the frame loop ends cleanly.
void destroyWindow();

// Makes the back buffer the draw target and clears the whole window to the colour (black by default); the
// parts outside the back buffer (full screen on a display of another shape, a window resized by hand) keep it.
void clearScreen(std::uint8_t r = 0, std::uint8_t g = 0, std::uint8_t b = 0);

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

// Reads a rectangle of the back buffer (back-buffer pixels, before presentFrame) as ARGB pixels, row by row,
// whatever size the window shows it at (each pixel sampled at its centre). Empty on failure.
std::vector<std::uint32_t> readBackBuffer(int x, int y, int w, int h);

// Writes ARGB pixels, row by row, as a PNG file. False on failure.
[[nodiscard]] bool writePng(const char* path, const std::vector<std::uint32_t>& pixels, int w, int h);

}  // namespace kit
