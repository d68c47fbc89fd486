// Time: a millisecond tick count and the local date and time.
#pragma once

#include <cstdint>

namespace kit {

// Milliseconds since an arbitrary start, wrapping at 2^32.
std::uint32_t tickCount();

struct LocalTime {
    int year = 0, month = 0, day = 0;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
};

LocalTime localTime();

// A held clock, for headless runs that must come out the same every time (a whole game recorded by the play
// bot and the test that plays it again): while held, tickCount and localTime return the held values.
void holdClock(std::uint32_t tick, const LocalTime& time);
void releaseClock();

}  // namespace kit
