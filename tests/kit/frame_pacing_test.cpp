// The renderer, refresh and wake-up rules the window paces its frames by, tried on made-up displays.
#include "kit/frame_pacing.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

TEST(FramePacing, SoftwareRendererWhereOpenGlWouldBeDrawnInSoftware) {
    struct Case {
        const char* display;
        // Each row fills these flags by position, so reordering the fields of DisplayFacts would
        // change what every row means without a compile error.
        kit::DisplayFacts facts;
        bool software;
    } cases[] = {
        {"Xvfb or a VNC desktop: no direct rendering", {true, false, false}, true},
        {"an X server with a GPU driver", {true, true, false}, false},
        {"a GPU driver, but Mesa told to draw in software", {true, true, true}, true},
        {"Wayland or headless: OpenGL is tried and its driver asked", {false, false, false}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(kit::softwareWithoutTryingOpenGl(c.facts), c.software) << c.display;
}

// The AMD row has LLVM in its name yet is a GPU, and Mesa appears on both sides, so neither word
// alone can decide the answer.
TEST(FramePacing, TellsMesasSoftwareRasterisersFromGpus) {
    struct Case {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(kit::isSoftwareRasteriser(c.renderer), c.software) << c.renderer;
}

TEST(FramePacing, VsyncPacesOnlyDisplaysThatRefreshAtSixtyHertz) {
    struct Case {
        const char* display;
        double hz;
        bool sixty;
    } cases[] = {
        {"60 Hz", 60.0, true},        {"59.94 Hz", 59.94, true}, {"Xvfb's 63 Hz", 63.0, false},
        {"75 Hz", 75.0, false},       {"144 Hz", 144.0, false},  {"50 Hz", 50.0, false},
        {"no vblank at all", 900.0, false},
    };
    for (const Case& c : cases) {
        // At 60 Hz, 22 of the 24 intervals stay at 16.7 ms, with one outlier at each end once
        // sorted. A mean would come to about 17.4 ms, or 57.5 Hz.
        std::vector<double> intervals(24, 1.0 / c.hz);
        // A few stalls (a compositor's hiccup, a page fault) do not move the median.
        intervals[3] = 0.050;
        intervals[17] = 0.001;
        EXPECT_EQ(kit::refreshIsSixtyHz(intervals), c.sixty) << c.display;
    }
    EXPECT_FALSE(kit::refreshIsSixtyHz({})) << "nothing measured";
}

TEST(FramePacing, SpinsOnlyWhileTheSleepsWakeLate) {
    // One object runs through all the phases below, so each expectation depends on the samples
    // added before it and the order matters.
    kit::WakeLateness lateness;
    for (int i = 0; i < 200; ++i) lateness.add(0.00006);
    EXPECT_EQ(lateness.spinMargin(), 0.0) << "punctual sleeps never spin";
    // One wake in sixteen two milliseconds late is not yet enough; one in five is.
    for (int i = 0; i < 64; ++i) lateness.add(i % 16 == 0 ? 0.002 : 0.00006);
    EXPECT_EQ(lateness.spinMargin(), 0.0);
    // Indices 0, 5, up to 60 are late: 13 wakes of 64, against 4 of 64 in the round before.
    for (int i = 0; i < 64; ++i) lateness.add(i % 5 == 0 ? 0.002 : 0.00006);
    EXPECT_GT(lateness.spinMargin(), 0.0);
    // The late wakes overshoot by 2 ms, so the margin must stay below the lateness it answers.
    EXPECT_LT(lateness.spinMargin(), 0.001) << "a spin stays well under a millisecond";
    // These 64 punctual wakes must be enough to outweigh the 13 late ones just added.
    for (int i = 0; i < 64; ++i) lateness.add(0.00006);
    EXPECT_EQ(lateness.spinMargin(), 0.0) << "the spin stops once the sleeps are punctual again";
}

TEST(FramePacing, SleepsToTheMomentAndNeverWakesBeforeIt) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point moment = Clock::now() + std::chrono::milliseconds(5);
    kit::sleepUntil(moment);
    // Only the lower bound is checked, since the scheduler may wake the thread late by any amount.
    EXPECT_GE(Clock::now(), moment);
    const Clock::time_point before = Clock::now();
    // Sleeping for the size of the difference, ignoring its sign, would take at least 50 ms and
    // fail the check below.
    kit::sleepUntil(before - std::chrono::milliseconds(50));
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(50)) << "a moment gone by does not sleep";
}

}  // namespace
