// The game's one pseudo-random generator (Marsaglia's xorshift128 with its published start values) and the
// angle helper. Replays store only seeds and input, so every draw of play goes through this state, one step
// per draw, in a fixed order.
#pragma once

#include <array>
#include <cstdint>

namespace app {

struct RandState {
    std::uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;
    bool operator==(const RandState&) const = default;
};

// The generator state; a plain global, replaced at every stage start.
extern RandState randState;

inline constexpr float PI_F = 3.1415927410125732f;
inline constexpr double kPiF = 3.1415927410125732;
inline constexpr double kTwoPiF = 6.2831854820251465;

// One step; returns the new w.
std::uint32_t randNext();
// One step: a + (b - a) * u, u = w / 2^32 rounded to float, arithmetic in double, result rounded to float.
float randFloat(float a, float b);
// One step: lo when hi == lo, else lo + (w & 0x7FFFFFFF) mod (hi - lo) as signed 32-bit division.
std::int32_t randInt(std::int32_t hi, std::int32_t lo);
std::int16_t randShort(std::int16_t hi, std::int16_t lo);
// One step: lo when hi == lo, else lo + w mod (hi - lo) with the whole w and unsigned division.
std::uint16_t randUShort(std::uint16_t hi, std::uint16_t lo);
void randSeed(std::uint32_t seed);

// The five stage seeds of a new game, derived from two tick-count readings.
std::array<std::uint32_t, 5> deriveRunSeeds(std::uint32_t firstTick, std::uint32_t secondTick);
// The same from the clock; leaves the generator in the state deriveRunSeeds leaves it.
std::array<std::uint32_t, 5> newRunSeed();

// Wraps an angle into [-PI_F, PI_F) by whole turns, each subtraction rounded to float.
float wrapAngle(float a);

}  // namespace app
