/*
 * Steps one shared generator state and maps its output to ranges, seeds and angles. The range
 * functions each take exactly one step through randNext, so the order of calls decides the values
 * that follow. randSeed replaces the whole state, and deriveRunSeeds builds on both.
 */
#include "core/random.hpp"

#include <cmath>

#include "kit/clock.hpp"

namespace app {

RandState randState;

std::uint32_t randNext() {
    RandState& s = randState;
    const std::uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

float randFloat(float a, float b) {
    // Rounding to float can lift the largest draws to exactly 1, so b itself can come out.
    const float u = static_cast<float>(static_cast<double>(randNext()) / 4294967296.0);
    return static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * u);
}

std::int32_t randInt(std::int32_t hi, std::int32_t lo) {
    // Drawn before the equality test, so an empty range still advances the state by one step.
    const std::uint32_t w = randNext();
    if (hi == lo) return lo;
    // Unsigned arithmetic wraps where a signed subtraction could overflow.
    const auto span = static_cast<std::int32_t>(static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo));
    const auto remainder = static_cast<std::int32_t>(w & 0x7FFFFFFF) % span;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(lo) + static_cast<std::uint32_t>(remainder));
}

std::int16_t randShort(std::int16_t hi, std::int16_t lo) { return static_cast<std::int16_t>(randInt(hi, lo)); }

std::uint16_t randUShort(std::uint16_t hi, std::uint16_t lo) {
    const std::uint32_t w = randNext();
    if (hi == lo) return lo;
    const auto span = static_cast<std::uint32_t>(static_cast<int>(hi) - static_cast<int>(lo));
    return static_cast<std::uint16_t>(lo + w % span);
}

void randSeed(std::uint32_t seed) {
    // The four masks share no bit and together cover the whole seed. Seed 0 restores the default
    // start values.
    randState.x = (seed & 0x11111111u) + 123456789u;
    randState.y = (seed & 0x22222222u) + 362436069u;
    randState.z = (seed & 0x44444444u) + 521288629u;
    randState.w = (seed & 0x88888888u) + 88675123u;
}

std::array<std::uint32_t, 5> deriveRunSeeds(std::uint32_t firstTick, std::uint32_t secondTick) {
    std::array<std::uint32_t, 5> seeds{};
    // Ticks 3 and 5 give the seed 196613; the upper 16 bits of firstTick are shifted out.
    randSeed((firstTick << 16) + secondTick);
    randNext();
    seeds[0] = randNext();
    // Reseeding with seeds[0] makes the other four seeds depend on it alone.
    randSeed(seeds[0]);
    for (int i = 1; i < 5; ++i) seeds[i] = randNext();
    return seeds;
}

std::array<std::uint32_t, 5> newRunSeed() {
    // Separate statements fix which reading comes first.
    const std::uint32_t first = kit::tickCount();
    const std::uint32_t second = kit::tickCount();
    return deriveRunSeeds(first, second);
}

float wrapAngle(float a) {
    // Infinities cannot be wrapped, and beyond ~2^24 a float subtraction of a turn no longer changes the
    // value; both would loop forever, so they are reduced at once instead.
    if (std::isinf(a)) return 0.0f;
    if (std::fabs(a) > 1.0e6f) a = static_cast<float>(std::remainder(static_cast<double>(a), kTwoPiF));
    // 4.0 loses one turn and becomes about -2.283. A NaN fails every comparison and is returned
    // unchanged.
    if (a >= 0) {
        while (static_cast<double>(a) >= kPiF) a = static_cast<float>(a - kTwoPiF);
    } else {
        while (static_cast<double>(a) < -kPiF) a = static_cast<float>(a + kTwoPiF);
    }
    return a;
}

}  // namespace app
