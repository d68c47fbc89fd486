// The rules the window follows to keep 60 frames a second cheaply: which renderer to use on the display at hand,
// whether the display's own refresh can pace the game, and how long before a frame's moment to stop sleeping.
// Kept apart from SDL so that they can be tried on made-up displays.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>
#include <vector>

namespace kit {

// What the display offers for drawing, as far as it can be known before any OpenGL driver is loaded.
struct DisplayFacts {
    bool x11 = false;              // an X display (not Wayland, not headless)
    bool directRendering = false;  // the X server offers DRI2, DRI3 or NVIDIA's GLX: a GPU driver draws
    bool softwareGlForced = false;  // LIBGL_ALWAYS_SOFTWARE asks Mesa to draw in software
};

// OpenGL is worth it only where a GPU draws. Where Mesa would draw it in software (an X server without direct
// rendering, such as Xvfb or a VNC desktop), SDL's own software renderer costs less per frame and starts
// sooner, and the large OpenGL driver is never loaded.
[[nodiscard]] bool softwareWithoutTryingOpenGl(const DisplayFacts& facts);

// True for the OpenGL renderer strings of Mesa's software rasterisers (llvmpipe, softpipe, swrast).
[[nodiscard]] bool isSoftwareRasteriser(std::string_view glRenderer);

// Frames measured before the display's refresh is judged; the first few are skipped while drivers settle.
inline constexpr int kRefreshSampleFrames = 30;
inline constexpr int kRefreshSkipFrames = 6;

// Whether presents that wait for the vertical blank came at ~60 Hz (the median interval, in seconds).
[[nodiscard]] bool refreshIsSixtyHz(std::vector<double> intervals);

// How late the sleeps wake up after the moment they slept to. Sleeping to an absolute moment does not drift, so a little
// lateness costs nothing; only when the last frames woke more than a millisecond late at the 90th percentile
// does the pacer stop sleeping a little early and spin the rest, and then for half a millisecond.
class WakeLateness {
public:
    static constexpr std::size_t kWindow = 64;
    static constexpr double kTolerated = 0.001;
    static constexpr double kSpin = 0.0005;
    void add(double lateSeconds);
    [[nodiscard]] double spinMargin() const { return spin_; }

private:
    std::vector<double> recent_;
    std::size_t next_ = 0;
    double spin_ = 0;
};

// Sleeps until the moment on the steady clock, without drifting: the moment is absolute, so a sleep that an
// interruption cut short goes on to the same moment.
void sleepUntil(std::chrono::steady_clock::time_point moment);

}  // namespace kit
