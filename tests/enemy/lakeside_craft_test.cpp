// The lakeside stage's standing pieces (beacon buoy, water spout), small fliers (chaser, dragonfly) and heavy
// craft (airship, gunboat), each placed alone on a bare play tree: where it goes, what it fires and when, and
// when it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy_fixture.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace {

using enemy_fixture::aimFrom;
using enemy_fixture::angleDiff;
using enemy_fixture::frame;
using enemy_fixture::place;
using enemy_fixture::Placed;
using enemy_fixture::playerAt;
using enemy_fixture::runCollect;
using enemy_fixture::Volley;
using play_fixture::PlayTree;

constexpr float kPi = 3.14159265f;
constexpr std::int32_t kActKind1 = 325, kActKind2 = 326, kActKind9 = 329, kActKind10 = 327, kActKind11 = 326,
                       kActKind12 = 325, kActKind32 = 340;

TEST(Lakeside, EveryTypeOfTheLakeHasABehaviour) {
    for (std::int32_t type : {1, 6, 7, 8, 9, 11, 20, 22, 23, 24, 25}) EXPECT_TRUE(enemy::typeHasBehaviour(type)) << type;
}

// ---- standing pieces ----

TEST(LakesideStanding, BeaconSitsLeftOfItsPlaceRidesWithTheScreenAndTurnsItsGunWithoutFiring) {
    PlayTree tree;
    playerAt(100, 240);
    stage::scroll.scrollVX = 1;
    Placed b = place(tree, 1, 500, 240);
    frame(tree);
    EXPECT_FLOAT_EQ(b.o->x, 500 - 100 + 1);
    const float angle = b.e->shotAngle;
    int clock = 1;
    EXPECT_TRUE(runCollect(tree, 600, clock).empty()) << "it never fires";
    EXPECT_FLOAT_EQ(b.o->x, 500 - 100 + 601);  // carried by the scroll all along
    EXPECT_NEAR(std::remainder(b.e->shotAngle - angle - 600 * 0.01f, 2 * kPi), 0, 1e-3);
    EXPECT_EQ(play::gmPlayState.enemyCount, 1);
}

TEST(LakesideStanding, SpoutJetsAtItsVariantsAngleFromOffScreenAndIsErasedOnceItHasLeft) {
    struct Case {
        std::uint8_t variant;
        std::int32_t act;
        float angle;
    };
    const Case cases[] = {{0, 1077, -kPi / 2}, {1, 1078, kPi / 2}, {2, 1077, -3 * kPi / 4}, {3, 1078, 3 * kPi / 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        PlayTree tree;
        playerAt(100, 240);
        Placed s = place(tree, 11, 700, 240);  // outside its margins (-16): the screen reaches 656
        enemy::paramsAs<enemy::SpoutParams>(s.e).variant = c.variant;
        int clock = 0;
        auto jets = runCollect(tree, 40, clock);
        EXPECT_EQ(s.o->acts[0].actNumber, c.act);
        ASSERT_EQ(jets.size(), 10u) << "every 4 frames, the first after 3, while still off screen";
        for (std::size_t v = 0; v < jets.size(); ++v) {
            EXPECT_EQ(jets[v].at, 3 + 4 * static_cast<int>(v));
            ASSERT_EQ(jets[v].shots.size(), 1u);
            EXPECT_EQ(jets[v].shots[0].act, kActKind9);
            EXPECT_NEAR(angleDiff(jets[v].shots[0].heading, c.angle), 0, 1e-5);
        }
        EXPECT_EQ(play::gmPlayState.enemyCount, 1) << "erased before it came on screen";
        s.o->life -= 5000;  // invincible
        stage::scroll.scrollX = 200;
        frame(tree);
        frame(tree);
        EXPECT_EQ(s.o->life, enemy::kLifeMax);
        stage::scroll.scrollX = 1000;
        frame(tree);
        EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    }
}

// ---- small fliers ----

TEST(LakesideFliers, ChaserTurnsAfterTheHeroineBrakesWaitsAndBacksAway) {
    PlayTree tree;
    app::randSeed(11);
    playerAt(150, 380);
    Placed c = place(tree, 6, 620, 150);
    int clock = 1;
    std::vector<Volley> volleys;
    frame(tree);
    EXPECT_EQ(c.e->shotChance, 16);
    c.e->shotChance = 0;  // so that every volley of its beat shows
    float lastHeading = c.e->moveB;
    for (int i = 1; i < 80; ++i, ++clock) {
        Volley v = enemy_fixture::frameVolley(tree, clock);
        if (!v.shots.empty()) volleys.push_back(v);
        EXPECT_LE(angleDiff(c.e->moveB, lastHeading), 0.02f + 1e-4);
        lastHeading = c.e->moveB;
        EXPECT_FLOAT_EQ(c.e->moveA, 4);
    }
    EXPECT_LT(angleDiff(c.e->moveB, std::atan2(380 - c.o->y, 150 - c.o->x)), 0.05f) << "heads for her";
    // Brakes by 0.03 a frame, then stands for 60 frames.
    for (int i = 0; i < 3 && c.e->moveA == 4; ++i, ++clock) frame(tree);
    float speed = c.e->moveA;
    int braking = 0;
    while (c.e->moveA > 0 && braking < 200 && c.e->move != enemy::routineId(enemy::moveStay)) {
        auto got = runCollect(tree, 1, clock);
        volleys.insert(volleys.end(), got.begin(), got.end());
        EXPECT_NEAR(speed - c.e->moveA, 0.03f, 1e-4);
        speed = c.e->moveA;
        ++braking;
    }
    EXPECT_GT(braking, 20);
    frame(tree);
    ++clock;
    const float stopX = c.o->x, stopY = c.o->y;
    for (int i = 0; i < 58; ++i, ++clock) frame(tree);
    EXPECT_FLOAT_EQ(c.o->x, stopX);
    EXPECT_FLOAT_EQ(c.o->y, stopY);
    // Backs away to the right, speeding up to 2.5, and is erased once out.
    auto leaving = runCollect(tree, 2000, clock);
    volleys.insert(volleys.end(), leaving.begin(), leaving.end());
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    EXPECT_GT(c.o->x, 640 + 96);
    EXPECT_NEAR(c.o->y, stopY, 1e-3);
    EXPECT_FLOAT_EQ(c.e->moveA, 2.5f);
    // Aimed shots of kind 12 on the 9-frame beat that starts at frame 20.
    ASSERT_GT(volleys.size(), 10u);
    for (std::size_t v = 0; v < volleys.size(); ++v) {
        EXPECT_EQ((volleys[v].at - 20) % 9, 0) << volleys[v].at;
        if (v == 0) {
            EXPECT_EQ(volleys[v].at, 20);
        }
        EXPECT_EQ(volleys[v].shots[0].act, kActKind12);
    }
}

TEST(LakesideFliers, DragonflyFliesInThenCurvesTowardHerSideWhileSpeedingUp) {
    struct Case {
        const char* what;
        float playerX, playerY;
        float limit;     // the heading it may not pass
        bool atLimit;    // she lies beyond it: it curves all the way to the limit
    };
    const Case cases[] = {
        {"below, beyond the curve", 500, 470, 5 * kPi / 8, true},
        {"above, beyond the curve", 500, 10, 11 * kPi / 8, true},
        {"a little below", 60, 300, 5 * kPi / 8, false},
        {"a little above", 60, 180, 11 * kPi / 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayTree tree;
        app::randSeed(12);
        playerAt(c.playerX, c.playerY);
        Placed d = place(tree, 9, 650, 240);
        int clock = 0;
        frame(tree);
        ++clock;
        EXPECT_GE(d.e->shotChance, 64);
        EXPECT_LT(d.e->shotChance, 128);
        auto straight = runCollect(tree, 59, clock);
        EXPECT_NEAR(d.o->x, 650 - 2 * 60, 1e-3);
        EXPECT_FLOAT_EQ(d.o->y, 240);
        // It curves until it heads at her or reaches its limit, then flies straight, still speeding up.
        float heading = d.e->moveB;
        for (int i = 0; i < 200 && play::gmPlayState.enemyCount > 0; ++i, ++clock) {
            const float speed = d.e->moveA;
            frame(tree);
            EXPECT_NEAR(d.e->moveA - speed, 0.01f, 1e-4);
            EXPECT_LE(std::fabs(d.e->moveB - heading), 0.01f + 1e-5);
            heading = d.e->moveB;
        }
        if (c.atLimit) {
            EXPECT_NEAR(heading, c.limit, 1e-4);
        } else {
            EXPECT_LT(std::fabs(heading - c.limit), std::fabs(kPi - c.limit));
            EXPECT_NE(heading, c.limit);
        }
        auto later = runCollect(tree, 2000, clock);
        EXPECT_EQ(play::gmPlayState.enemyCount, 0);
        EXPECT_NEAR(d.e->moveB, heading, 1e-6) << "straight after the curve";
        straight.insert(straight.end(), later.begin(), later.end());
        for (const Volley& v : straight) {
            EXPECT_EQ(v.at % 31, 0) << "on the 31-frame beat that starts at once";
            EXPECT_EQ(v.shots[0].act, kActKind12);
        }
    }
}

// ---- heavy craft ----

TEST(LakesideHeavyCraft, AirshipRisesDriftsToAStopRunsTwoGunRoundsAndLeavesFiring) {
    PlayTree tree;
    playerAt(100, 240);
    Placed a = place(tree, 7, 400, 560);
    int clock = 0;
    frame(tree);
    ++clock;
    EXPECT_EQ(a.o->acts[1].actNumber, 1054);
    while (a.o->y >= 300 && clock < 200) {
        frame(tree);
        ++clock;
    }
    EXPECT_NEAR(a.o->y, 298, 2);
    EXPECT_NEAR(a.o->x, 400 + 0.5f * 130, 1);
    // Drifts 200 frames, its x speed falling by 0.01 a frame to -1, then stops.
    auto quiet = runCollect(tree, 200, clock);
    EXPECT_TRUE(quiet.empty());
    EXPECT_NEAR(a.e->moveA, -1, 1e-4);
    const float stopY = a.o->y;
    // Stops, opens its gun ports and fires the first bolt in the same frame.
    auto rounds = runCollect(tree, 1, clock);
    EXPECT_EQ(a.o->acts[1].actNumber, 1055);
    EXPECT_EQ(a.o->acts[0].actNumber, 1056);
    const float stopX = a.o->x;
    // Two rounds: four single bolts 60 frames apart at stepping heights, a silent step, 100 frames of pairs every
    // 17 frames spaced 20 and 60 by turns, 60 frames of rest.
    auto more = runCollect(tree, 2 * 460 - 1, clock);
    rounds.insert(rounds.end(), more.begin(), more.end());
    EXPECT_FLOAT_EQ(a.o->x, stopX);
    std::vector<Volley> singles, pairs;
    for (const Volley& v : rounds) {
        for (const auto& s : v.shots) {
            EXPECT_EQ(s.act, kActKind32);
            EXPECT_NEAR(angleDiff(s.heading, kPi), 0, 1e-6);
        }
        (v.shots.size() == 1 ? singles : pairs).push_back(v);
    }
    ASSERT_EQ(singles.size(), 8u);
    ASSERT_EQ(pairs.size(), 10u);
    for (int r = 0; r < 2; ++r) {
        for (int k = 1; k < 4; ++k) EXPECT_EQ(singles[4 * r + k].at - singles[4 * r + k - 1].at, 60);
        std::vector<float> heights;
        for (int k = 0; k < 4; ++k) heights.push_back(singles[4 * r + k].shots[0].y - stopY);
        EXPECT_GT(*std::max_element(heights.begin(), heights.end()) - *std::min_element(heights.begin(), heights.end()),
                  20);
        EXPECT_EQ(pairs[5 * r].at - singles[4 * r].at, 300 + 20);
        for (int k = 0; k < 5; ++k) {
            const Volley& p = pairs[5 * r + k];
            if (k > 0) {
                EXPECT_EQ(p.at - pairs[5 * r + k - 1].at, 17);
            }
            EXPECT_NEAR(std::fabs(p.shots[0].y - p.shots[1].y), k % 2 == 0 ? 20 : 60, 1e-3);
        }
    }
    EXPECT_EQ(singles[4].at - singles[0].at, 460);
    // Leaves right, speeding up to 1, a bolt every 61 frames (the first after 90) for 300 frames; then erased.
    const int leave = singles[4].at + 460;  // after the second round's rest
    auto out = runCollect(tree, 3000, clock);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    EXPECT_GT(a.o->x, 640 + 96);
    ASSERT_EQ(out.size(), 4u);
    std::vector<float> heights;
    for (std::size_t v = 0; v < out.size(); ++v) {
        ASSERT_EQ(out[v].shots.size(), 1u);
        if (v > 0) {
            EXPECT_EQ(out[v].at - out[v - 1].at, 61);
        }
        heights.push_back(out[v].shots[0].y - stopY);
    }
    EXPECT_EQ(out[0].at - leave, 90);
    EXPECT_GT(*std::max_element(heights.begin(), heights.end()) - *std::min_element(heights.begin(), heights.end()), 20);
}

TEST(LakesideHeavyCraft, GunboatBurstsInStandsFiringAlternatingFansLeftwardAndClimbsAway) {
    PlayTree tree;
    app::randSeed(13);
    playerAt(100, 300);
    Placed g = place(tree, 8, 700, 200);
    int clock = 0;
    std::vector<Volley> coming, fans;
    while (g.e->move != enemy::routineId(enemy::moveStay) && clock < 600) {
        EXPECT_NEAR(g.o->x, 700 - 1.5f * clock, 1e-2);
        auto got = runCollect(tree, 1, clock);
        // The frame it stops in fires the first fan.
        auto& into = g.e->move == enemy::routineId(enemy::moveStay) ? fans : coming;
        into.insert(into.end(), got.begin(), got.end());
    }
    EXPECT_LT(g.o->x, 420);
    EXPECT_GT(g.o->x, 420 - 1.5f);
    // Bursts of kind 2: only in the last 20 frames of every 61.
    ASSERT_FALSE(coming.empty());
    for (const Volley& v : coming) {
        EXPECT_EQ(v.shots[0].act, kActKind2);
        EXPECT_GE(v.at % 61, 40) << v.at;
    }
    const float stopX = g.o->x;
    auto standing = runCollect(tree, 109, clock);
    fans.insert(fans.end(), standing.begin(), standing.end());
    EXPECT_FLOAT_EQ(g.o->x, stopX);
    ASSERT_GE(fans.size(), 13u);
    for (std::size_t v = 0; v < fans.size(); ++v) {
        const bool odd = v % 2 == 1;
        ASSERT_EQ(fans[v].shots.size(), odd ? 4u : 3u) << v;
        EXPECT_EQ(fans[v].shots[0].act, odd ? kActKind10 : kActKind11);
        if (v > 0) {
            EXPECT_EQ(fans[v].at - fans[v - 1].at, 8);
        }
        for (const auto& s : fans[v].shots) {
            float h = s.heading < 0 ? s.heading + 2 * kPi : s.heading;
            EXPECT_GE(h, kPi / 2 - 0.61f);  // the centre is kept in [pi/2, 3pi/2), the fan spreads from it
            EXPECT_LE(h, 3 * kPi / 2 + 0.61f);
        }
    }
    // Leaves up and to the right on a heading drawn from [-0.7, -0.3), speeding up to 3, bursts again.
    auto away = runCollect(tree, 2000, clock);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    EXPECT_GE(g.e->moveB, -0.7f);
    EXPECT_LT(g.e->moveB, -0.3f);
    EXPECT_GT(g.e->moveA, 1);
    EXPECT_LE(g.e->moveA, 3);
    EXPECT_GT(g.o->x, stopX);
    for (const Volley& v : away) EXPECT_EQ(v.shots[0].act, kActKind2);
}

}  // namespace
