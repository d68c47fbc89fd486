// The xorshift128 generator, its reductions and seeding, and the angle wrap, bit for bit.
#include "core/random.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

using app::randState;

// Puts the generator in a state whose next step yields w.
void stateYielding(std::uint32_t w) {
    // With x = y = z = 0... the step gives w' = w ^ (w >> 19) ^ t ^ (t >> 8) where t = x ^ (x << 11) = 0,
    // so choose the old w whose xorshift gives the wanted value: invert w ^ (w >> 19).
    std::uint32_t old = w;
    // The first pass already gives the inverse, since two shifts by 19 push out all 32 bits; the
    // second changes nothing. For w = 0x80000007, w >> 19 is 0x1000, so old is 0x80001007, and old
    // ^ (old >> 19) is w again.
    for (int i = 0; i < 2; ++i) old = w ^ (old >> 19);
    randState = {0, 0, 0, old};
    ASSERT_EQ(old ^ (old >> 19), w);
}

// The generator is one global state, so each test starts from the default values and leaves them
// behind.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { randState = app::RandState{}; }
    void TearDown() override { randState = app::RandState{}; }
};

// These values depend on the start state, the shifts and the order of the state words, so a change
// to one of them shows here.
TEST_F(RandomTest, FirstDrawsFromThePublishedStart) {
    EXPECT_EQ(app::randNext(), 3701687786u);
    EXPECT_EQ(app::randNext(), 458299110u);
}

TEST_F(RandomTest, SeedZeroRestoresTheStartValues) {
    app::randNext();
    // A step is taken first, so seed 0 has something to undo.
    app::randSeed(0);
    EXPECT_EQ(randState, app::RandState{});
    app::randSeed(0xFFFFFFFF);
    EXPECT_EQ(randState.x, 0x11111111u + 123456789u);
    EXPECT_EQ(randState.w, 0x88888888u + 88675123u);
}

TEST_F(RandomTest, RandIntStaysInRangeAndAlwaysSteps) {
    for (int i = 0; i < 1000; ++i) {
        const std::int32_t v = app::randInt(85, 75);
        ASSERT_GE(v, 75);
        ASSERT_LE(v, 84);
    }
    // Equal bounds make a range of 0, which must not reach the remainder. The bound itself comes
    // back, yet one step is still taken, so later draws do not depend on the bounds used.
    const app::RandState before = randState;
    EXPECT_EQ(app::randInt(5, 5), 5);
    const app::RandState afterEqualBounds = randState;
    randState = before;
    app::randNext();
    EXPECT_EQ(randState, afterEqualBounds);  // exactly one step
}

// One drawn value with the result each reduction must make of it.
struct ReductionCase {
    std::uint32_t w;
    std::int32_t hi, lo;
    std::int32_t randIntResult;
    std::uint16_t randUShortResult;  // with (hi, lo) as unsigned 16-bit
};

// randInt drops bit 31 before the remainder and randUShort keeps it. For 0x80000007 and a range of
// 10 the first gives 7 % 10 = 7, the second 2147483655 % 10 = 5.
TEST_F(RandomTest, ReductionsOfOneStep) {
    const ReductionCase cases[] = {
        {0x00000007, 5, 0, 2, 2},
        {0x80000007, 10, 0, 7, (0x80000007u % 10)},  // bit 31 set: the two reductions differ
        {0xFFFFFFFF, 10000, 0, static_cast<std::int32_t>(0x7FFFFFFFu % 10000), (0xFFFFFFFFu % 10000)},
        {0x00000003, -5, 5, 5 + 3 % -10, 0},  // hi below lo: signed remainder keeps the dividend's sign
    };
    for (const ReductionCase& c : cases) {
        SCOPED_TRACE(c.w);
        stateYielding(c.w);
        EXPECT_EQ(app::randInt(c.hi, c.lo), c.randIntResult);
        // The row with a negative bound is left out for randUShort, so its last column is not
        // compared.
        if (c.hi >= 0 && c.lo >= 0 && c.hi > c.lo) {
            // randInt has already stepped the generator, so the state is set up again.
            stateYielding(c.w);
            EXPECT_EQ(app::randUShort(static_cast<std::uint16_t>(c.hi), static_cast<std::uint16_t>(c.lo)),
                      c.randUShortResult);
        }
    }
}

TEST_F(RandomTest, RandShortCutsToSixteenBits) {
    stateYielding(0x12345);
    // 0x12345 is 74565, and 74565 % 600 = 165, so the result is -135.
    EXPECT_EQ(app::randShort(300, -300), static_cast<std::int16_t>(-300 + 0x12345 % 600));
    stateYielding(9);
    // 3 - 65533 wraps to a huge unsigned range, which leaves 9 as it is; 65533 + 9 = 65542 is then
    // cut to 6.
    EXPECT_EQ(app::randUShort(3, 65533), static_cast<std::uint16_t>(65533 + 9 % static_cast<std::uint32_t>(3 - 65533)));
}

TEST_F(RandomTest, RandFloatScalesExactly) {
    stateYielding(0xFFFFFFFF);
    EXPECT_EQ(app::randFloat(1, 2), 2.0f);
    // As a float this value lies halfway between two neighbours and rounds up to 2 to the 32nd, so
    // the upper bound itself can be returned.
    stateYielding(0xFFFFFF80);
    EXPECT_EQ(app::randFloat(0, 1), 1.0f);
    stateYielding(0x80000000);
    EXPECT_EQ(app::randFloat(2, -2), 0.0f);  // a may exceed b
    stateYielding(0);
    EXPECT_EQ(app::randFloat(-3, 5), -3.0f);
}

// The two readings join into the seed 0x12345678. One draw is thrown away, the next is the first
// run seed, and that seeds the generator again for the other four.
TEST_F(RandomTest, RunSeedsChainFromTheTickReadings) {
    const auto seeds = app::deriveRunSeeds(0x1234, 0x5678);
    app::randSeed((0x1234u << 16) + 0x5678u);
    app::randNext();
    EXPECT_EQ(seeds[0], app::randNext());
    app::randSeed(seeds[0]);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(seeds[i], app::randNext());
    const app::RandState after = randState;
    app::deriveRunSeeds(0x1234, 0x5678);
    EXPECT_EQ(randState, after);
    // The newest draw is stored in w, so the generator is left holding the last seed.
    EXPECT_EQ(randState.w, seeds[4]);
}

// The result lies from -pi up to but not including pi, which is why pi itself turns into -pi.
TEST_F(RandomTest, WrapAngle) {
    const std::pair<float, float> cases[] = {
        {app::PI_F, -app::PI_F},
        {-app::PI_F, -app::PI_F},
        {7.0f, 0.7168145f},
        {0.0f, 0.0f},
        {-7.0f, static_cast<float>(-7.0f + app::kTwoPiF)},
        {100.0f, std::bit_cast<float>(std::bit_cast<std::uint32_t>([] {
             // The expected value is built by repeated subtraction, rounded to float at each of
             // its 16 steps; a single remainder could differ in the last bits.
             float a = 100.0f;
             while (a >= app::kPiF) a = static_cast<float>(a - app::kTwoPiF);
             return a;
         }()))},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(app::wrapAngle(in), out);
    }
}

TEST_F(RandomTest, WrapAngleEndsOnHugeAndInfiniteAngles) {
    // At 1e30 neighbouring floats lie much further apart than a full turn, so subtracting one
    // changes nothing and a plain loop would not end. Infinity behaves the same way.
    for (const float a : {1e30f, -1e30f, 3e7f, INFINITY, -INFINITY}) {
        SCOPED_TRACE(a);
        const float r = app::wrapAngle(a);
        EXPECT_GE(r, -app::PI_F);
        EXPECT_LT(r, app::PI_F);
    }
    EXPECT_TRUE(std::isnan(app::wrapAngle(NAN)));
}

}  // namespace
