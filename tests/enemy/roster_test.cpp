// The rest of the first stage's roster placed alone on a bare play tree (with a strip of ground where they walk):
// the braking flyer, the ground gun, the drifter, the ground runner, the road runner and its spawner, the bomber.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/random.hpp"
#include "enemy_fixture.hpp"
#include "world/play_state.hpp"

namespace {

using enemy_fixture::aimFrom;
using enemy_fixture::angleDiff;
using enemy_fixture::frame;
using enemy_fixture::newShots;
using enemy_fixture::place;
using enemy_fixture::Placed;
using enemy_fixture::playerAt;
using enemy_fixture::runCollect;
using enemy_fixture::Shot;
using enemy_fixture::Volley;
using play_fixture::PlayTree;

constexpr float kPi = 3.14159265f;
// Shots are told apart by the act they show, not by a kind number. Act 327 is also what the
// lakeside fliers test lists for kind 3, so a check against it cannot separate those two kinds.
constexpr std::int32_t kActKind10 = 327, kActKind11 = 326, kActKind12 = 325;

// One scene is run for each variant in three phases that share a single clock: braking, standing
// and leaving. The times noted at the ends of the phases, stop and leave, are what the volley
// times are measured from, so every frame run must also advance the clock.
TEST(Roster, BrakingFlyerBrakesToAStopFiresItsFansThenLeaves) {
    struct Case {
        std::uint8_t variant;
        std::size_t perVolley;
        int interval;
        bool leavesUp;
    };
    // In this table the odd variants fire three-shot fans every 10 frames and the even ones
    // five-shot fans every 26. Variants 0 and 1 leave to the right, 2 and 3 upward.
    for (const Case& c : {Case{0, 5, 26, false}, Case{1, 3, 10, false}, Case{2, 5, 26, true}, Case{3, 3, 10, true}}) {
        SCOPED_TRACE(c.variant);
        PlayTree tree;
        app::randSeed(2);
        playerAt(100, 300);
        Placed f = place(tree, 12, 700, 200);
        auto& params = enemy::paramsAs<enemy::BrakingFlyerParams>(f.e);
        params.speed = -4;
        params.variant = c.variant;
        int clock = 0;
        frame(tree);
        ++clock;
        EXPECT_EQ(f.o->acts[0].actNumber, 1046);
        // After one frame the speed has gone from -4 to -3.96, and -3.96 / -6 gives a tilt of
        // 0.66.
        EXPECT_NEAR(f.o->angle, (-4 + 0.04f) / -6, 1e-4);  // tilted by its speed
        // moveA stays nonzero while it brakes. The limit of 300 ends the loop if it never stops,
        // and the check on the stop frame then fails.
        while (f.e->moveA != 0 && clock < 300) {
            EXPECT_TRUE(newShots(tree).empty());
            frame(tree);
            ++clock;
        }
        // The clock has already moved past the last frame run, hence the 1 taken off. Losing 0.04
        // a frame from a speed of 4 takes 100 frames.
        const int stop = clock - 1;  // the frame it stopped in
        EXPECT_NEAR(stop, 100, 1);
        EXPECT_FLOAT_EQ(f.o->angle, 0);
        const float stopX = f.o->x;
        // The speed falls evenly from 4 to 0, so it averages 2 over 100 frames and covers 200
        // pixels, ending near x 500. Braking in whole-frame steps shifts the sum by about 2, which
        // the tolerance of 4 takes in.
        EXPECT_NEAR(stopX, 700 - 4 * 100 / 2, 4);
        // 150 frames (with the stop) of fans of kind 11, the first 20 frames after the stop.
        auto volleys = runCollect(tree, 149, clock);
        ASSERT_FALSE(volleys.empty());
        EXPECT_EQ(volleys[0].at, stop + 20);
        std::vector<float> spreads;
        for (std::size_t v = 0; v < volleys.size(); ++v) {
            ASSERT_EQ(volleys[v].shots.size(), c.perVolley);
            for (const Shot& s : volleys[v].shots) EXPECT_EQ(s.act, kActKind11);
            if (v > 0) {
                EXPECT_EQ(volleys[v].at - volleys[v - 1].at, c.interval);
            }
            // The centre shot has to be the first one listed in a volley, because the spread is
            // measured from it to the second shot.
            const float centre = volleys[v].shots[0].heading;
            spreads.push_back(angleDiff(volleys[v].shots[1].heading, centre));
            if (c.perVolley == 5) {
                EXPECT_NEAR(spreads.back(), 0.5f, 1e-4);
            }
            // Aimed: the centre shot heads for the player (the sweeping fan was aimed once, when it stopped).
            EXPECT_LT(angleDiff(centre, aimFrom(f.o, f.e)), 1e-3);
        }
        EXPECT_FLOAT_EQ(f.o->x, stopX);
        if (c.perVolley == 3) {  // the sweeping fan opens from almost nothing
            EXPECT_LT(spreads.front(), 0.7f);
            EXPECT_GT(*std::max_element(spreads.begin(), spreads.end()) - spreads.front(), 0.2f);
        }
        // It leaves, firing kind 10 after a 30-frame pause at the start of every 61 frames, and is erased.
        const int leave = clock;
        const float leaveY = f.o->y;
        auto leaving = runCollect(tree, 2000, clock);
        EXPECT_EQ(play::gmPlayState.enemyCount, 0);
        EXPECT_EQ(play::gmPlayState.scoreGain, 0);
        ASSERT_FALSE(leaving.empty());
        for (const Volley& v : leaving) {
            EXPECT_EQ(v.shots[0].act, kActKind10);
            // Offsets 0 to 29 of each 61-frame round are the pause. A shot 95 frames after leaving
            // is at offset 34 of the second round and passes; one at 70 would be at offset 9 and
            // fail.
            EXPECT_GE((v.at - leave) % 61, 30) << v.at - leave;
        }
        if (c.leavesUp) {
            EXPECT_FLOAT_EQ(f.o->x, stopX);
            EXPECT_LT(f.o->y, -96);
        } else {
            EXPECT_FLOAT_EQ(f.o->y, leaveY);
            // 736 is the 640-pixel screen width plus a margin of 96, the same margin as at the top
            // edge in the other branch.
            EXPECT_GT(f.o->x, 736);
        }
    }
}

TEST(Roster, GroundGunWaitsThenFiresInBurstsAndWithoutPauseWhenHurt) {
    PlayTree tree;
    app::randSeed(3);
    playerAt(100, 300);
    Placed g = place(tree, 18, 500, 400);
    int clock = 0;
    auto quiet = runCollect(tree, 60, clock);
    EXPECT_TRUE(quiet.empty()) << "fired before its 60 frames were up";
    auto volleys = runCollect(tree, 240, clock);
    ASSERT_GT(volleys.size(), 20u);
    // The gaps mix two things, the 4 frames between shots of a burst and the pauses between
    // bursts, so the smallest shows the first and the largest must reach a pause.
    int shortest = 1000, longest = 0;
    for (std::size_t v = 1; v < volleys.size(); ++v) {
        const int gap = volleys[v].at - volleys[v - 1].at;
        shortest = std::min(shortest, gap);
        longest = std::max(longest, gap);
    }
    EXPECT_EQ(shortest, 4);
    EXPECT_GE(longest, 30);  // the pauses between bursts
    for (const Volley& v : volleys) {
        ASSERT_EQ(v.shots.size(), 1u);
        EXPECT_EQ(v.shots[0].act, kActKind10);
        // Each shot may stray up to 0.2 radians to either side of the aim; the extra 1e-3 is for
        // rounding.
        EXPECT_LT(angleDiff(v.shots[0].heading, aimFrom(g.o, g.e)), 0.2f + 1e-3);
    }
    g.o->life = 299;
    auto hurt = runCollect(tree, 80, clock);
    for (std::size_t v = 1; v < hurt.size(); ++v) EXPECT_EQ(hurt[v].at - hurt[v - 1].at, 2);
    // One volley every 2 frames gives about 40 in 80 frames. Two are allowed to be missing around
    // the change of pace.
    EXPECT_GE(hurt.size(), 38u);
    // Near the top edge of the screen it falls silent, and it is erased once far outside.
    stage::scroll.scrollY = 400 - 15;
    // With this scroll the gun at y 400 stands at screen y 15, where it is silent but still
    // counted as alive.
    EXPECT_TRUE(runCollect(tree, 60, clock).empty());
    EXPECT_EQ(play::gmPlayState.enemyCount, 1);
    // Now the gun is at screen y -600, and a single frame is enough to erase it.
    stage::scroll.scrollY = 1000;
    frame(tree);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
}

TEST(Roster, DrifterSinksThroughTheScreenFiringAimedShotsByChance) {
    PlayTree tree;
    app::randSeed(4);
    playerAt(100, 240);
    Placed d = place(tree, 21, 300, -100);
    int clock = 0;
    std::vector<Volley> volleys;
    float lastY = d.o->y;
    while (play::gmPlayState.enemyCount > 0 && clock < 1000) {
        // One frame is run at a time so that the step of 1 pixel and the aim can be checked
        // against the position in the very frame of the shot.
        auto got = runCollect(tree, 1, clock);
        if (play::gmPlayState.enemyCount == 0) break;
        EXPECT_FLOAT_EQ(d.o->y - lastY, 1);
        lastY = d.o->y;
        for (auto& v : got) {
            EXPECT_EQ(v.shots[0].act, kActKind12);
            EXPECT_LT(angleDiff(v.shots[0].heading, aimFrom(d.o, d.e)), 0.01f);
            volleys.push_back(v);
        }
    }
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    EXPECT_NEAR(d.o->y, 480 + 64, 2);  // came in from above without being erased, erased below
    ASSERT_GE(volleys.size(), 2u);
    // Falling from -100 to about 544 takes some 644 frames, which is about 25 chances to fire. A
    // quarter of them is around 6, so the bounds of 2 and 11 leave room for luck.
    EXPECT_LT(volleys.size(), 12u);  // one volley in four of about 25
    // A chance that fails skips a volley without moving the beat, so gaps of 25, 50 or 75 are all
    // right.
    for (std::size_t v = 1; v < volleys.size(); ++v) EXPECT_EQ((volleys[v].at - volleys[v - 1].at) % 25, 0);
}

TEST(Roster, GroundRunnerKeepsToTheGroundTurnsAtWallsAndFiresFiveShotBursts) {
    play_fixture::StageData data(40, 15);
    data.defineCode(1, 0xFFFF);
    // Tiles are 32 pixels square, so row 13 begins at y 416. The wall fills rows 10 to 12 and
    // stands directly on this ground.
    for (int x = 0; x < 40; ++x) data.setTile(x, 13, 1);  // the ground at y 416..447
    for (int y = 10; y < 13; ++y) data.setTile(5, y, 1);  // a wall at x 160..191
    PlayTree tree;
    ASSERT_TRUE(data.assign());
    app::randSeed(6);
    playerAt(100, 240);
    Placed r = place(tree, 99, 400, 380);
    int clock = 0;
    for (int i = 0; i < 20; ++i, ++clock) frame(tree);
    EXPECT_GE(r.o->y, 408);
    EXPECT_LT(r.o->y, 416);                   // fell onto the ground and stands on it
    EXPECT_NEAR(r.o->x, 400 - 3 * 20, 0.01);  // toward the player's side
    float leftmost = r.o->x;
    std::vector<Volley> volleys;
    // With the 20 frames already run this reaches frame 610, past the 600 in which it may fire, so
    // the 200 frames checked at the end must be silent.
    for (int i = 0; i < 590; ++i) {
        auto got = runCollect(tree, 1, clock);
        volleys.insert(volleys.end(), got.begin(), got.end());
        leftmost = std::min(leftmost, r.o->x);
        EXPECT_GE(r.o->y, 408);
        EXPECT_LT(r.o->y, 416);
    }
    EXPECT_GT(leftmost, 191) << "walked into the wall";
    EXPECT_LT(leftmost, 240) << "never reached the wall";
    // Bursts of five, one shot every 3 frames, 50 to 89 frames apart.
    std::vector<std::vector<Volley>> bursts;
    for (const Volley& v : volleys) {
        ASSERT_EQ(v.shots.size(), 1u);
        EXPECT_EQ(v.shots[0].act, kActKind12);
        // Shots no more than 3 frames apart belong to one burst. A slower shot would open a burst
        // of its own, and the count of five below would then fail.
        if (bursts.empty() || v.at - bursts.back().back().at > 3) bursts.emplace_back();
        bursts.back().push_back(v);
    }
    ASSERT_GE(bursts.size(), 5u);
    for (std::size_t b = 0; b < bursts.size(); ++b) {
        EXPECT_EQ(bursts[b].size(), 5u) << b;
        if (b > 0) {
            // This is measured from first shot to first shot, so it includes the 12 frames a burst
            // itself lasts.
            const int apart = bursts[b][0].at - bursts[b - 1][0].at;
            EXPECT_GE(apart, 50);
            EXPECT_LT(apart, 90);
        }
        float lo = 10, hi = -10;
        for (const Volley& v : bursts[b]) {
            // Firing left puts headings around pi, where the angle jumps to -pi. The remainder
            // brings 3.1 and -3.1 to about 0.08 apart instead of 6.2.
            const float h = std::remainder(v.shots[0].heading - bursts[b][0].shots[0].heading, 2 * kPi);
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
        // Shots stray by at most 0.2 to either side of one shared direction, so the two furthest
        // apart differ by 0.4.
        EXPECT_LE(hi - lo, 0.4f + 1e-4) << b;
    }
    // The first burst goes along its way (left), not at the player above it.
    EXPECT_LT(angleDiff(bursts[0][0].shots[0].heading, kPi), 0.2f + 1e-3);
    // After its 600 frames it fires no more and is erased once outside.
    EXPECT_TRUE(runCollect(tree, 200, clock).empty());
    stage::scroll.scrollX = 2000;
    frame(tree);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    // The assigned stage is not tied to this play tree, so a small one with no tiles set takes the
    // place of the ground and wall before other tests run.
    ASSERT_TRUE(play_fixture::StageData(4, 4).assign());
}

TEST(Roster, RoadRunnerGoesLeftTurnsAndComesBackFiringAimedShots) {
    PlayTree tree;
    app::randSeed(7);
    playerAt(100, 100);
    Placed r = place(tree, 102, 500, 300);
    int clock = 0;
    EXPECT_TRUE(runCollect(tree, 90, clock).empty());
    EXPECT_NEAR(r.o->x, 500 - 2 * 90, 0.01);
    // The 91st frame is the turn: the act and the depth change in it, and the firing times below
    // count from the clock just after it.
    frame(tree);
    ++clock;
    EXPECT_EQ(r.o->acts[0].actNumber, 1098);
    EXPECT_FLOAT_EQ(r.o->z, 0.472f);
    const int turned = clock;
    const float turnX = r.o->x;
    auto volleys = runCollect(tree, 1000, clock);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    EXPECT_GT(r.o->x, 640 + 48);
    EXPECT_GT(r.o->x, turnX);
    ASSERT_GE(volleys.size(), 2u);
    EXPECT_GE(volleys[0].at - turned, 19);
    EXPECT_LE(volleys[0].at - turned, 34);
    for (std::size_t v = 0; v < volleys.size(); ++v) {
        EXPECT_EQ(volleys[v].shots[0].act, kActKind10);
        if (v == 0) continue;
        EXPECT_GE(volleys[v].at - volleys[v - 1].at, 61);
        EXPECT_LE(volleys[v].at - volleys[v - 1].at, 120);
    }
}

TEST(Roster, SpawnerMakesARoadRunnerEveryNPlusOneFramesAndLeavesThemWhenItGoes) {
    PlayTree tree;
    app::randSeed(8);
    playerAt(100, 100);
    Placed s = place(tree, 103, 300, 200);
    enemy::paramsAs<enemy::RoadSpawnerParams>(s.e).n = 9;
    for (int i = 0; i < 50; ++i) frame(tree);
    // With n at 9 a runner is made every 10 frames, so 50 frames give five, plus the spawner
    // itself.
    EXPECT_EQ(play::gmPlayState.enemyCount, 1 + 5);
    std::size_t runners = 0;
    for (auto& c : tree.main->children) {
        // The spawner is an ENEMY task as well and must be left out of the count of runners.
        if (c->isMarked() || c.get() == s.task || std::string(c->taskName) != "ENEMY") continue;
        ++runners;
        EXPECT_FLOAT_EQ(play::objOf(c.get())->y, 200);  // made where the spawner stands
    }
    EXPECT_EQ(runners, 5u);
    stage::scroll.scrollY = -300;  // the spawner's screen y passes 480
    frame(tree);
    // The runners share the spawner's height and are also at screen y 500 now, yet only the
    // spawner goes.
    EXPECT_EQ(play::gmPlayState.enemyCount, 5);
}

TEST(Roster, BomberStopsAimsOnceThenAcceleratesAwayDroppingBombs) {
    PlayTree tree;
    app::randSeed(9);
    playerAt(100, 400);
    Placed b = place(tree, 104, 660, 150);
    int clock = 0;
    auto early = runCollect(tree, 40, clock);
    EXPECT_NEAR(b.o->x, 660 - 3 * 40, 0.01);
    auto hover = runCollect(tree, 90, clock);
    EXPECT_NEAR(b.o->x, 660 - 3 * 40, 0.01);
    // The single shot comes at a random time from 19 to 49, which may fall before or after frame
    // 40, so both stretches are joined before counting.
    early.insert(early.end(), hover.begin(), hover.end());
    ASSERT_EQ(early.size(), 1u) << "one aimed shot while it comes in and hovers";
    EXPECT_GE(early[0].at, 19);
    EXPECT_LE(early[0].at, 49);
    EXPECT_EQ(early[0].shots[0].act, kActKind12);
    auto bombs = runCollect(tree, 1000, clock);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    EXPECT_LT(b.o->x, -48);
    ASSERT_GE(bombs.size(), 5u);
    for (std::size_t v = 0; v < bombs.size(); ++v) {
        EXPECT_EQ(bombs[v].shots[0].act, kActKind10);
        // Screen y grows downward, so a heading of pi / 2 is straight down.
        EXPECT_NEAR(bombs[v].shots[0].heading, kPi / 2, 1e-5);
        if (v == 0) continue;
        EXPECT_GE(bombs[v].at - bombs[v - 1].at, 7);
        EXPECT_LE(bombs[v].at - bombs[v - 1].at, 14);
    }
}

}  // namespace
