// The renderer, refresh and wake-up rules of the window.
#include "kit/frame_pacing.hpp"

#include <time.h>

#include <algorithm>
#include <cerrno>

namespace kit {

bool softwareWithoutTryingOpenGl(const DisplayFacts& facts) {
    return facts.x11 && (!facts.directRendering || facts.softwareGlForced);
}

bool isSoftwareRasteriser(std::string_view glRenderer) {
    // A substring match, because the driver's string can carry more than the name, such as version
    // details; case matters.
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (glRenderer.find(name) != std::string_view::npos) return true;
    return false;
}

bool refreshIsSixtyHz(std::vector<double> intervals) {
    if (intervals.empty()) return false;
    // Taken by value because this reorders the samples. With 30 of them it selects index 15, and a
    // few stalled frames hardly move that median.
    std::nth_element(intervals.begin(), intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2),
                     intervals.end());
    const double median = intervals[intervals.size() / 2];
    if (median <= 0) return false;
    const double hz = 1.0 / median;
    // Accepts median intervals of about 16.26 to 17.09 ms.
    return hz >= 58.5 && hz <= 61.5;
}

void WakeLateness::add(double lateSeconds) {
    if (recent_.size() < kWindow) {
        recent_.push_back(lateSeconds);
    } else {
        // next_ stays 0 while the window fills, so it points at the oldest sample here.
        recent_[next_] = lateSeconds;
        next_ = (next_ + 1) % kWindow;
    }
    if (recent_.size() < kWindow) return;
    std::vector<double> sorted = recent_;
    // Index 57 of 64: the margin turns on when at least seven samples exceed kTolerated.
    const auto p90 = sorted.begin() + static_cast<std::ptrdiff_t>(kWindow * 9 / 10);
    std::nth_element(sorted.begin(), p90, sorted.end());
    spin_ = *p90 > kTolerated ? kSpin : 0;
}

void sleepUntil(std::chrono::steady_clock::time_point moment) {
    // The steady clock is CLOCK_MONOTONIC on Linux.
    const auto since = moment.time_since_epoch();
    if (since.count() <= 0) return;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    timespec at{};
    at.tv_sec = static_cast<time_t>(seconds.count());
    // tv_nsec must stay below one second, so only the remainder goes here: 2.5 s gives 2 and
    // 500000000.
    at.tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
    // The error comes back as the result, not in errno; any other than EINTR ends the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

}  // namespace kit
