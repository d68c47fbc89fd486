// Time for the game: a monotonic millisecond count and the local calendar time.
#include "kit/clock.hpp"

#include <chrono>
#include <ctime>

namespace kit {

namespace {
// While this is set, both readers return the held pair and leave the system clocks alone.
bool clockHeld = false;
std::uint32_t heldTick = 0;
LocalTime heldTime;
}  // namespace

void holdClock(std::uint32_t tick, const LocalTime& time) {
    clockHeld = true;
    heldTick = tick;
    heldTime = time;
}

void releaseClock() { clockHeld = false; }

std::uint32_t tickCount() {
    if (clockHeld) return heldTick;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so measure spans by unsigned subtraction, which survives the
    // wrap: 5 - 4294967290 gives 11.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

LocalTime localTime() {
    if (clockHeld) return heldTime;
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

}  // namespace kit
