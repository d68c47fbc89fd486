// The craft and creatures inside the rock, each placed on a bare play tree: the descender (type 39) and the
// bouncing dropper (type 40), the homing mines (types 41, 42), the figure-of-eight drifters (types 43, 89), the
// faller (type 44) with its generator (type 45), and the weavers (types 88, 90): where they go, what they fire
// and when, what they create, and when they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy_fixture.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "support/test_support.hpp"
#include "world/play_state.hpp"

namespace {

using enemy::paramsAs;
using enemy_fixture::angleDiff;
using enemy_fixture::frameVolley;
using enemy_fixture::place;
using enemy_fixture::Placed;
using enemy_fixture::playerAt;
using enemy_fixture::Volley;
using play_fixture::PlayTree;

constexpr float kPi = 3.14159265f;
// These are the pictures by which the tests tell shot kinds apart. Kinds 11 and 20 share number
// 326, so the picture alone does not separate those two.
constexpr std::int32_t kActKind3 = 327, kActKind11 = 326, kActKind12 = 325, kActKind19 = 333, kActKind20 = 326;

// The flag is set in the enemy's last frame. The tests still read its position after that, but
// only before they run another frame.
bool erased(const Placed& p) { return (p.e->state & enemy::kStateErase) != 0; }

// The angle from (x, y) to the player.
float aimFromPoint(float x, float y) {
    // Since y grows downward, 0 points right, a positive angle points down and pi points left. The
    // result lies between -pi and pi, so comparisons go through angleDiff or wrapAngle.
    return std::atan2(play::gmPlayState.playerY - y, play::gmPlayState.playerX - x);
}

// The stage map for a test, put back to an empty one afterwards.
struct MapGuard {
    // A test must check ok before it relies on the map. Declare the guard ahead of the PlayTree:
    // locals are destroyed in reverse order, so the tree is gone before the map is emptied.
    explicit MapGuard(const play_fixture::StageData& data) { ok = data.assign(); }
    ~MapGuard() { (void)play_fixture::StageData(4, 4).assign(); }
    bool ok = false;
};

// ---- descender and dropper ----

TEST(RockDrifters, DescenderComesDownToItsHeightStreamsNeedlesLeftThenLeavesRight) {
    struct Case {
        float height;
        float scrollX, scrollY;  // the height is measured on the screen
    };
    // The second case scrolls the world by 1000 and 64, so a height taken in world coordinates
    // would fail it. From -40 at 6 a frame the first case reaches 122 after 27 frames, and the
    // second lands on 260 exactly after 50.
    for (const Case& c : {Case{120, 0, 0}, Case{260, 1000, 64}}) {
        SCOPED_TRACE(c.height);
        PlayTree tree;
        app::randSeed(39);
        stage::scroll.scrollX = c.scrollX;
        stage::scroll.scrollY = c.scrollY;
        playerAt(c.scrollX + 100, c.scrollY + 300);
        Placed d = place(tree, 39, c.scrollX + 500, c.scrollY - 40);
        paramsAs<enemy::DescenderParams>(d.e).height = c.height;
        std::vector<Volley> volleys;
        int stopped = -1, left = -1, clock = 0;
        for (; clock < 2000 && !erased(d); ++clock) {
            // The place is noted before the frame, because both the motion and the muzzle are
            // measured from it.
            const float x0 = d.o->x, y0 = d.o->y;
            Volley v = frameVolley(tree, clock);
            if (!v.shots.empty()) volleys.push_back(v);
            for (const auto& s : v.shots) {
                EXPECT_EQ(s.act, kActKind19);
                // The needles go straight left and are not aimed: the heroine stands below and to
                // the left, which would give another angle.
                EXPECT_NEAR(angleDiff(s.heading, kPi), 0, 1e-5);
                EXPECT_NEAR(s.x, x0 - 40 - 8, 1e-3) << "from its muzzle, one step on";
                EXPECT_NEAR(s.y, y0 - 10, 1e-3);
            }
            // The change of picture marks the stop. The height is reached in steps of 6, so the
            // overshoot is less than one step.
            if (stopped < 0 && d.o->acts[0].actNumber == 1056) {
                stopped = clock;
                EXPECT_GE(d.o->y - c.scrollY, c.height);
                EXPECT_LT(d.o->y - c.scrollY, c.height + 6);
            }
            if (stopped < 0) {
                EXPECT_NEAR(d.o->y - y0, 6, 1e-3) << "descends at 6";
            }
            if (stopped >= 0 && left < 0 && d.o->x != x0) left = clock;
            if (stopped >= 0 && left < 0) {
                EXPECT_NEAR(d.o->y, y0, 1e-3);
            }
            // The frame that erases it is left out, since it need not end with a full step.
            if (left >= 0 && !erased(d)) {
                EXPECT_NEAR(d.o->x - x0, 2, 1e-3) << "leaves right at 2";
                EXPECT_EQ(d.o->acts[0].actNumber, 1055);
            }
        }
        ASSERT_TRUE(erased(d));
        ASSERT_GE(stopped, 0);
        // From screen x 500 in steps of 2 it stands at 740 after 120 frames, which is not yet
        // outside, and at 742 after the next.
        EXPECT_GT(d.o->x - c.scrollX, 740) << "erased once outside its area";
        EXPECT_LT(d.o->x - c.scrollX, 743);
        // Needles every 5 frames from its 150th frame for 600 frames; it sets off when they end.
        ASSERT_EQ(volleys.size(), 120u);
        for (std::size_t i = 0; i < volleys.size(); ++i) {
            EXPECT_EQ(volleys[i].at, 150 + 5 * static_cast<int>(i));
            EXPECT_EQ(volleys[i].shots.size(), 1u);
        }
        EXPECT_EQ(left, 750);
    }
}

TEST(RockDrifters, DropperBouncesToRestThenFiresTwoRoundsOfFanAndStreamAndLeavesRight) {
    PlayTree tree;
    app::randSeed(40);
    playerAt(100, 380);
    Placed d = place(tree, 40, 450, -20);
    const float height = 240;
    paramsAs<enemy::DropperParams>(d.e).height = height;
    int clock = 0, rest = -1, bounces = 0;
    std::vector<Volley> volleys;
    std::vector<float> aims;  // the aim from the muzzle at each volley
    for (; clock < 3000 && !erased(d); ++clock) {
        // In this enemy moveB is the downward speed. It is read before the frame so that a bounce
        // shows as a change of sign across it.
        const float before = d.e->moveB, y0 = d.o->y;
        // The aim is taken from the muzzle, 40 left of the centre and 10 above it, and not from
        // the centre, so it can be compared with the shots' headings directly.
        const float aim = aimFromPoint(d.o->x - 40, d.o->y - 10);
        Volley v = frameVolley(tree, clock);
        if (!v.shots.empty()) {
            volleys.push_back(v);
            aims.push_back(aim);
        }
        if (rest >= 0) continue;
        // The turn comes in the frame after the height was passed: y0 is already at or below it,
        // while y0 - before, the place one frame earlier, was still above. A fall at 5 turns into
        // a rise at 3.
        if (before > 0 && d.e->moveB < 0) {
            ++bounces;
            EXPECT_NEAR(d.e->moveB, before * -0.6f, 1e-5) << "turned back at 0.6 of its speed";
            EXPECT_GE(y0, height) << "at its height";
            EXPECT_LT(y0 - before, height) << "as it passed it";
        } else if (d.e->move == enemy::routineId(enemy::moveStay)) {
            rest = clock;
            EXPECT_FLOAT_EQ(d.e->moveB, 0);
            EXPECT_NEAR(d.o->y, height, 3);
        } else if (d.e->moveB > 0) {
            EXPECT_NEAR(d.e->moveB, before + 0.25f, 1e-5) << "falls accelerating by 0.25";
        }
    }
    ASSERT_TRUE(erased(d));
    ASSERT_GE(rest, 0);
    EXPECT_GE(bounces, 3);
    EXPECT_GT(d.o->x, 740);
    // Each round: one 11-shot fan of kind 20, 41 frames into its 160-frame phase, then single shots of kind 3 every
    // frame from the 31st frame of the 100-frame phase after it.
    std::vector<int> fans, stream;
    for (std::size_t i = 0; i < volleys.size(); ++i) {
        const Volley& v = volleys[i];
        // The number of shots separates the two attacks, as a fan is 11 shots at once and the
        // stream is one a frame. Times are kept relative to the frame of rest, which depends on
        // the bounces.
        if (v.shots.size() == 11) {
            fans.push_back(v.at - rest);
            for (const auto& s : v.shots) EXPECT_EQ(s.act, kActKind20);
            EXPECT_NEAR(angleDiff(v.shots[0].heading, aims[i]), 0, 1e-4) << "aimed";
            // The first shot is the centre of the fan and the others step outward in pairs, so
            // shot 1 is one step of 0.13 away and shot 10, in the fifth pair, is five steps or
            // 0.65 away.
            EXPECT_NEAR(angleDiff(v.shots[1].heading, v.shots[0].heading), 0.13f, 1e-4);
            EXPECT_NEAR(angleDiff(v.shots[10].heading, v.shots[0].heading), 5 * 0.13f, 1e-4);
        } else {
            ASSERT_EQ(v.shots.size(), 1u);
            stream.push_back(v.at - rest);
            EXPECT_EQ(v.shots[0].act, kActKind3);
            EXPECT_LE(angleDiff(v.shots[0].heading, aims[i]), 0.7f + 1e-4) << "aimed within 0.7";
        }
    }
    // A round lasts 160 + 100 = 260 frames, so the second fan comes at 40 + 260 = 300.
    EXPECT_EQ(fans, (std::vector<int>{40, 300}));
    std::vector<int> expected;
    for (int round : {0, 260})
        for (int f = 190; f < 260; ++f) expected.push_back(round + f);
    EXPECT_EQ(stream, expected);
    // The stream's jitter is drawn anew each frame.
    std::vector<float> headings;
    for (const Volley& v : volleys)
        if (v.shots.size() == 1) headings.push_back(v.shots[0].heading);
    std::sort(headings.begin(), headings.end());
    // The dropper and the heroine both stand still while it fires, so the aim is the same
    // throughout and the whole spread comes from the jitter. A spread above 0.7 needs shots on
    // both sides of the aim.
    EXPECT_GT(headings.back() - headings.front(), 0.7f);
}

TEST(RockDrifters, DropperGivenNoUsableHeightSaysSoAndBouncesOnTheScreensMiddle) {
    testing_support::ScratchDir scratch;
    app::setLogPath("AppLog.txt");
    PlayTree tree;
    playerAt(100, 380);
    Placed d = place(tree, 40, 450, -20);
    // Every ordered comparison with NaN is false, so a dropper that used it as it stands would
    // never find its height reached. It has to replace the value and log that it did.
    paramsAs<enemy::DropperParams>(d.e).height = std::nanf("");
    // The loop ends at rest or after 400 frames, so the move is checked again below to tell the
    // two apart.
    for (int clock = 0; clock < 400 && d.e->move != enemy::routineId(enemy::moveStay); ++clock)
        frameVolley(tree, clock);
    EXPECT_EQ(d.e->move, enemy::routineId(enemy::moveStay)) << "it came to rest";
    EXPECT_NEAR(d.o->y, 240, 3);
    EXPECT_NE(testing_support::readText("AppLog.txt").find("enemy 40: no usable height"), std::string::npos);
}

// ---- homing mines ----

TEST(RockDrifters, MinePulsesItsSpeedTurningOnlyAsItSlowsAndFacesItsWay) {
    struct Case {
        std::int32_t type, act;
    };
    // Both types fly alike and differ only in their picture.
    for (const Case& c : {Case{41, 1059}, Case{42, 1036}}) {
        SCOPED_TRACE(c.type);
        PlayTree tree;
        app::randSeed(41);
        playerAt(100, 240);
        Placed m = place(tree, c.type, 500, 240);
        // rate and slowing are the test's own model of the mine's turning. They are updated from
        // the speeds seen and then compared with the real turn.
        float rate = 0;
        bool slowing = false;
        int peaks = 0, troughs = 0, clock = 0;
        // The run stops short of frame 600, when the mine gives up homing and the model no longer
        // holds.
        for (; clock < 590; ++clock) {
            // The heroine wanders, so there is always something to turn toward.
            playerAt(100 + 300 * std::sin(clock * 0.01f), 240 + 200 * std::cos(clock * 0.013f));
            const float speed = m.e->moveA, heading = m.e->moveB;
            const float x0 = m.o->x, y0 = m.o->y;
            // Wrapping gives the shorter way round, so the sign of off says to which side the mine
            // should turn.
            const float off = app::wrapAngle(aimFromPoint(x0, y0) - heading);
            Volley v = frameVolley(tree, clock);
            EXPECT_TRUE(v.shots.empty()) << "it has no gun";
            // The first frame sets the heading straight to the aim with no limit on the turn, so
            // it is checked by itself and kept out of the model.
            if (clock == 0) {
                EXPECT_EQ(m.o->acts[0].actNumber, c.act);
                EXPECT_NEAR(m.e->moveB, aimFromPoint(x0, y0), 1e-5) << "starts heading for the heroine";
                EXPECT_NEAR(m.e->moveA, 0.05f, 1e-6) << "from rest";
                continue;
            }
            // Its speed pulses between 1 and 4 by 0.05 a frame.
            const float step = m.e->moveA - speed;
            // A peak is seen one frame late, at the first drop in speed, so the speed before that
            // step is the one that must be 4. Troughs work the same way at 1.
            if (!slowing && step < 0) {
                slowing = true;
                ++peaks;
                EXPECT_NEAR(speed, 4, 1e-4);
            } else if (slowing && step > 0) {
                slowing = false;
                ++troughs;
                EXPECT_NEAR(speed, 1, 1e-4);
            }
            EXPECT_LE(std::fabs(step), 0.05f + 1e-4);
            // At the limits the step may be cut short, and the first climb from rest starts below
            // 1, so the exact step is required only strictly between them.
            if (m.e->moveA > 1 && m.e->moveA < 4) {
                EXPECT_NEAR(std::fabs(step), 0.05f, 1e-4);
            }
            // It turns toward her by a rate that grows by 0.01 a frame to 0.1 while it slows, and shrinks by 0.001
            // a frame while it speeds up.
            rate = slowing ? std::fmin(rate + 0.01f, 0.1f) : std::fmax(rate - 0.001f, 0.0f);
            const float turn = app::wrapAngle(m.e->moveB - heading);
            // Within 0.1 of the aim it does not turn at all, which keeps it from swinging to and
            // fro across the line.
            if (std::fabs(off) > 0.1f) {
                EXPECT_NEAR(turn, off > 0 ? rate : -rate, 1e-4) << clock;
            } else {
                EXPECT_FLOAT_EQ(turn, 0) << clock;
            }
            // It moves along its new heading at its new speed; heading right it is mirrored.
            EXPECT_NEAR(m.o->x - x0, std::cos(m.e->moveB) * m.e->moveA, 1e-3);
            EXPECT_NEAR(m.o->y - y0, std::sin(m.e->moveB) * m.e->moveA, 1e-3);
            EXPECT_EQ((m.o->attr & play::kAttrMirrorX) != 0, std::cos(m.e->moveB) > 0) << clock;
        }
        EXPECT_GE(peaks, 3);
        EXPECT_GE(troughs, 3);
    }
}

TEST(RockDrifters, MineFliesOnAtFullSpeedAfterTenSecondsOrAtOnceWhileTheHeroineRecovers) {
    struct Case {
        int calmAt;   // the frame calmTimer is raised, or -1
        int flyFrom;  // the first frame it flies straight on at 4
    };
    for (const Case& c : {Case{-1, 600}, Case{30, 30}}) {
        SCOPED_TRACE(c.calmAt);
        PlayTree tree;
        app::randSeed(42);
        playerAt(320, 100);
        Placed m = place(tree, 41, 320, 300);
        int clock = 0;
        for (; clock < 3000 && !erased(m); ++clock) {
            // The timer is raised just once, yet the mine has to fly straight until it is erased:
            // it does not take up homing again.
            if (clock == c.calmAt) play::gmPlayState.calmTimer = 20;
            // The heroine keeps swaying, so a mine that still turned would show it in its heading.
            playerAt(320 + 200 * std::sin(clock * 0.02f), 100);
            const float heading = m.e->moveB;
            frameVolley(tree, clock);
            if (clock >= c.flyFrom && !erased(m)) {
                EXPECT_FLOAT_EQ(m.e->moveA, 4) << clock;
                EXPECT_FLOAT_EQ(m.e->moveB, heading) << "no more turning";
            }
        }
        ASSERT_TRUE(erased(m));
        // This makes sure that the straight flight was reached and its checks were run.
        EXPECT_GT(clock, c.flyFrom);
        EXPECT_FALSE(play::isOnScreen(m.o->x, m.o->y, -64, -64));
        // Negative margins widen the screen. The mine is more than 64 outside but less than 70,
        // which allows for one step of 4.
        EXPECT_TRUE(play::isOnScreen(m.o->x, m.o->y, -70, -70)) << "erased as soon as it left its area";
    }
}

// ---- figure-of-eight drifters ----

TEST(RockDrifters, FigureEightDrifterTracesItsFigureFiringAimedShotsNowAndThen) {
    struct Case {
        std::int32_t type, act;
        float yAmplitude;
    };
    // Both types share the x motion, and the second has half the height. With t growing by 0.025 a
    // frame the speeds add up to swings of 40 pixels each way in x, and of 40 or 20 in y, so the
    // drifter never gets far from its start.
    for (const Case& c : {Case{43, 1037, 1.0f}, Case{89, ids::act::stage3_enemies::figure_eight_flat, 0.5f}}) {
        SCOPED_TRACE(c.type);
        PlayTree tree;
        app::randSeed(43);
        playerAt(100, 400);
        Placed d = place(tree, c.type, 420, 200);
        std::vector<int> volleys;
        float t0 = 0;
        for (int clock = 0; clock < 4000; ++clock) {
            const float x0 = d.o->x, y0 = d.o->y;
            const float aim = aimFromPoint(x0, y0);
            Volley v = frameVolley(tree, clock);
            // After the frame t has already moved on, so the value that drove this frame's motion
            // is 0.025 less. A whole figure takes about 251 frames.
            const float t = paramsAs<enemy::FigureEightParams>(d.e).t;
            if (clock == 0) {
                // The start of the figure is random, so it is worked back from the first frame and
                // only its range is checked.
                t0 = t - 0.025f;
                EXPECT_EQ(d.o->acts[0].actNumber, c.act);
            }
            const float was = t - 0.025f;
            EXPECT_NEAR(d.o->x - x0, 2 * std::cos(2 * was), 1e-3);
            EXPECT_NEAR(d.o->y - y0, c.yAmplitude * std::cos(was), 1e-3);
            if (v.shots.empty()) continue;
            volleys.push_back(clock);
            ASSERT_EQ(v.shots.size(), 1u);
            EXPECT_EQ(v.shots[0].act, kActKind12);
            EXPECT_NEAR(angleDiff(v.shots[0].heading, aim), 0, 1e-4) << "aimed";
        }
        EXPECT_GE(t0, -kPi);
        EXPECT_LT(t0, kPi);
        EXPECT_FALSE(erased(d)) << "the figure keeps it on the screen";
        // Volleys at random intervals of 40 to 79 frames, a quarter of them skipped.
        ASSERT_GE(volleys.size(), 2u);
        EXPECT_GE(volleys[0], 40);
        // A skipped volley merges two intervals into one longer gap, so only the lower bound can
        // be checked.
        for (std::size_t i = 1; i < volleys.size(); ++i) EXPECT_GE(volleys[i] - volleys[i - 1], 41);
        // With whole-number division this is 50 * 3 / 4 - 10 = 27, a loose lower bound for the
        // average rate. The upper bound is 97, as if every interval were the shortest and none
        // were skipped.
        EXPECT_GT(volleys.size(), 4000u / 80 * 3 / 4 - 10);
        EXPECT_LT(volleys.size(), 4000u / 41);
    }
}

TEST(RockDrifters, FigureEightDrifterIsErasedOnlyOutsideItsTallArea) {
    struct Case {
        float screenX, screenY;
        bool erased;
    };
    // The cases come in pairs, one just inside and one just outside each edge, with one screen
    // coordinate held at the middle.
    const Case cases[] = {{-190, 240, false}, {-210, 240, true},  {830, 240, false},  {850, 240, true},
                          {320, -950, false}, {320, -1050, true}, {320, 1420, false}, {320, 1500, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenX << ", " << c.screenY);
        PlayTree tree;
        app::randSeed(89);
        // The drifter stands at scroll plus screen position. If the area were taken in world
        // coordinates, the cases that should survive would be erased, since 2000 lies far outside
        // it.
        Placed d = place(tree, 89, 2000 + c.screenX, 500 + c.screenY);
        stage::scroll.scrollX = 2000;
        stage::scroll.scrollY = 500;
        frameVolley(tree, 0);
        EXPECT_EQ(erased(d), c.erased);
    }
}

// ---- faller and its generator ----

// A block of rock at x 480..639, y 32..159, and a floor at y 416..447.
play_fixture::StageData rockAndFloor() {
    play_fixture::StageData data(40, 15);
    data.defineCode(1, 0xFFFF);
    // Tiles are 32 pixels wide and high, so columns 15 to 19 and rows 1 to 4 give the block, and
    // row 13 gives the floor.
    for (int col = 15; col < 20; ++col)
        for (int row = 1; row < 5; ++row) data.setTile(col, row, 1);
    for (int col = 0; col < 40; ++col) data.setTile(col, 13, 1);
    return data;
}

TEST(RockDrifters, FallerRunsThroughTheRockDropsFiringTowardTheHeroineAndClimbsAwayFromTheFloor) {
    struct Case {
        float playerX;
        bool relative;  // playerX is measured from the faller, frame by frame
        bool mirrored;
        float heading, muzzleX;
    };
    // It faces right only when the heroine is right of its x - 40.
    const Case cases[] = {{100, false, true, kPi, -32},
                          {600, false, false, 0, 32},
                          {-30, true, false, 0, 32},
                          {-50, true, true, kPi, -32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerX);
        MapGuard map(rockAndFloor());
        ASSERT_TRUE(map.ok);
        PlayTree tree;
        app::randSeed(44);
        playerAt(c.playerX, 300);
        Placed f = place(tree, 44, 620, 100);
        // The phase is worked out from the motion seen and only goes forward. It is changed before
        // the switch, so the first frame of a new phase is already held to the new rules.
        enum { kRun, kDrop, kClimb } phase = kRun;
        int volleys = 0, clock = 0;
        bool stillShown = false;
        // This starts at the running speed, so the first frame of the drop is expected at -4 x
        // 0.95 = -3.8.
        float lastDx = -4;
        for (; clock < 2000 && !erased(f); ++clock) {
            const float x0 = f.o->x, y0 = f.o->y;
            // The heroine is moved before each frame so that the distance holds at the moment the
            // faller looks for her.
            if (c.relative) playerAt(x0 + c.playerX, 300);
            Volley v = frameVolley(tree, clock);
            if (erased(f)) break;
            const float dx = f.o->x - x0, dy = f.o->y - y0;
            // From 620 in steps of 4 it reaches 480, still rock, after 35 frames and 476 after the
            // next, so the drop begins there.
            if (phase == kRun && dy != 0) {
                phase = kDrop;
                EXPECT_LT(x0, 480) << "drops where the rock ends";
                EXPECT_GE(x0, 476);
            }
            // From y 100 at 2 a frame the top of the floor at 416 is met exactly, after 158 frames
            // of falling.
            if (phase == kDrop && dy < 0) {
                phase = kClimb;
                EXPECT_GE(y0, 416) << "climbs once it touches the floor";
                EXPECT_LT(y0, 418);
            }
            switch (phase) {
                case kRun:
                    EXPECT_NEAR(dx, -4, 1e-3);
                    EXPECT_TRUE(v.shots.empty());
                    break;
                case kDrop:
                    EXPECT_NEAR(dy, 2, 1e-4);
                    EXPECT_NEAR(dx, lastDx * 0.95f, 1e-4) << "its x speed decays by 5 % a frame";
                    lastDx = dx;
                    // The second picture stays once shown, hence a flag and not a test of the
                    // present speed. From 4, the 5 % decay brings the speed below 0.1 in the 72nd
                    // frame.
                    if (std::fabs(dx) < 0.1f) stillShown = true;
                    EXPECT_EQ(f.o->acts[0].actNumber, stillShown ? 1039 : 1038);
                    EXPECT_EQ((f.o->attr & play::kAttrMirrorX) != 0, c.mirrored);
                    for (const auto& s : v.shots) {
                        ++volleys;
                        EXPECT_EQ(s.act, kActKind11);
                        EXPECT_NEAR(angleDiff(s.heading, c.heading), 0, 1e-5);
                        // The shot has already made one step of 4 when it is seen. The muzzle
                        // moves to the other side with the facing, and its height of 32 above the
                        // centre stays.
                        EXPECT_NEAR(s.x, x0 + c.muzzleX + 4 * std::cos(c.heading), 1e-3) << "from its gun";
                        EXPECT_NEAR(s.y, y0 - 32, 1e-3);
                    }
                    break;
                case kClimb:
                    EXPECT_NEAR(dx, -2, 1e-3);
                    EXPECT_NEAR(dy, -2, 1e-3);
                    EXPECT_EQ(f.o->acts[0].actNumber, 1038);
                    EXPECT_TRUE(v.shots.empty()) << "it no longer fires";
                    break;
            }
        }
        EXPECT_EQ(phase, kClimb);
        EXPECT_TRUE(stillShown);
        EXPECT_GE(volleys, 1);
        ASSERT_TRUE(erased(f));
        EXPECT_FALSE(play::isOnScreen(f.o->x, f.o->y, -192, -160));
        // The faller climbs by 2 along each axis, so the margins widened by 4 are sure to hold it
        // in the frame it is erased.
        EXPECT_TRUE(play::isOnScreen(f.o->x, f.o->y, -196, -164)) << "erased as soon as it left its area";
    }
}

TEST(RockDrifters, FallerGeneratorLetsAFallerGoEveryThirtyFramesUntilTheScrollBringsItToTheMiddle) {
    PlayTree tree;
    app::randSeed(45);
    playerAt(100, 300);
    Placed g = place(tree, 45, 700, 100);
    std::vector<int> made;
    std::size_t known = 0;
    int clock = 0;
    for (; clock < 400 && !erased(g); ++clock) {
        stage::scroll.scrollX = 2.0f * clock;  // the screen moves on, the generator stays in the rock
        frameVolley(tree, clock);
        std::vector<play::gmObjTaskWork*> fallers;
        for (auto& t : tree.main->children)
            if (!t->isMarked() && t.get() != g.task && std::string(t->taskName) == "ENEMY")
                fallers.push_back(play::objOf(t.get()));
        if (fallers.size() > known) {
            made.push_back(clock);
            ASSERT_EQ(fallers.size(), known + 1);
            EXPECT_EQ(fallers.back()->acts[0].actNumber, 1038);
            // The tolerances allow one step of a faller's own motion, 2 down or 4 left, in case it
            // has already moved in the frame it was made.
            EXPECT_NEAR(fallers.back()->y, 100, 2.01f) << "made at the generator";
            EXPECT_NEAR(fallers.back()->x, 700, 4.01f);
            known = fallers.size();
        }
    }
    ASSERT_TRUE(erased(g));
    EXPECT_LT(g.o->x - stage::scroll.scrollX, 400);
    // Its screen x is 700 - 2 * clock. At frame 150 that is exactly 400, which is not below the
    // limit, so a sixth faller is still made there; at 151 it is 398 and the generator goes.
    EXPECT_GE(g.o->x - stage::scroll.scrollX, 398) << "erased when its screen x fell below 400";
    ASSERT_FALSE(made.empty());
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i], 30 * static_cast<int>(i));
    EXPECT_EQ(made.size(), 6u) << "0 to 150, at its screen x 700 to 400";
    // Its fallers live on.
    frameVolley(tree, clock);
    EXPECT_EQ(play::gmPlayState.enemyCount, static_cast<std::int16_t>(known));
}

// ---- weavers ----

TEST(RockDrifters, WeaverCrossesWeavingAndIsErasedBeyondTheFarEdge) {
    struct Case {
        std::uint8_t right;
        float startX, vx, goneX;
    };
    for (const Case& c : {Case{0, 700, -1, -100}, Case{1, -60, 1, 740}}) {
        SCOPED_TRACE(int(c.right));
        PlayTree tree;
        app::randSeed(88);
        playerAt(320, 240);
        Placed w = place(tree, 88, c.startX, 240);
        paramsAs<enemy::WeaverParams>(w.e).right = c.right;
        int clock = 0;
        for (; clock < 2000 && !erased(w); ++clock) {
            const float x0 = w.o->x, y0 = w.o->y;
            // The phase is read before the frame, because the vertical step is made with it before
            // it moves on. The first frame is not compared, as the weaver has not run yet when t
            // is read.
            const float t = paramsAs<enemy::WeaverParams>(w.e).t;
            Volley v = frameVolley(tree, clock);
            EXPECT_TRUE(v.shots.empty());
            if (erased(w)) break;  // gone before it moved
            EXPECT_NEAR(w.o->x - x0, c.vx, 1e-3);
            if (clock > 0) {
                EXPECT_NEAR(w.o->y - y0, 2 * std::cos(t), 1e-4) << "weaves";
            }
            EXPECT_EQ((w.o->attr & play::kAttrMirrorX) != 0, c.right != 0);
            EXPECT_EQ(w.o->acts[0].actNumber, 1062);
        }
        ASSERT_TRUE(erased(w));
        EXPECT_TRUE(c.right ? w.o->x > c.goneX : w.o->x < c.goneX);
        // The crossing goes at 1 a frame, so it can be at most one pixel beyond the edge when it
        // is erased.
        EXPECT_NEAR(w.o->x, c.goneX, 1.01f) << "erased as soon as it passed it";
    }
}

TEST(RockDrifters, WeaverHeldByTheOptionFliesAtTheHeroineOnlyWhenSheLiesAhead) {
    struct Case {
        std::uint8_t right;
        float playerX;
        bool rams;
    };
    for (const Case& c : {Case{0, 100, true}, Case{0, 600, false}, Case{1, 600, true}, Case{1, 100, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.right) << " " << c.playerX);
        PlayTree tree;
        app::randSeed(88);
        playerAt(c.playerX, 400);
        Placed w = place(tree, 88, 350, 200);
        paramsAs<enemy::WeaverParams>(w.e).right = c.right;
        frameVolley(tree, 0);
        // The flag is raised once, after a first ordinary frame, and stays up until the test
        // clears it.
        w.e->state |= enemy::kStateHeld;
        for (int clock = 1; clock < 20; ++clock) {
            const float x0 = w.o->x, y0 = w.o->y;
            // The aim is taken anew each frame from where the weaver is, since a held one keeps
            // homing. Nineteen frames at 4 cover 76 pixels, so it neither reaches nor passes her
            // within the loop.
            const float aim = aimFromPoint(x0, y0);
            frameVolley(tree, clock);
            if (c.rams) {
                EXPECT_NEAR(w.o->x - x0, 4 * std::cos(aim), 1e-3);
                EXPECT_NEAR(w.o->y - y0, 4 * std::sin(aim), 1e-3);
            } else {
                EXPECT_NEAR(w.o->x - x0, c.right ? 1.0f : -1.0f, 1e-3);
            }
        }
        // Let go, it weaves on its way again.
        w.e->state &= static_cast<std::uint16_t>(~enemy::kStateHeld);
        const float x0 = w.o->x;
        frameVolley(tree, 20);
        EXPECT_NEAR(w.o->x - x0, c.right ? 1.0f : -1.0f, 1e-3);
    }
}

TEST(RockDrifters, DartingWeaverWeavesInCreepsThenDashesAtAPointNearTheHeroine) {
    struct Case {
        std::uint8_t right;
        std::int16_t creep;
        float playerY;   // relative to where it dashes from
        float eLo, eHi;  // it dashes at (player x, player y - e), e drawn from [eLo, eHi)
    };
    // The range of e depends on where she is. When she is 120 below, e from -100 to 40 puts the
    // point between 100 below her and 40 above; when she is 120 above, the range is mirrored. Near
    // its own height it is 50 either way.
    const Case cases[] = {{0, 40, 120, -100, 40}, {0, 10, -120, -40, 100}, {1, 60, 20, -50, 50}, {1, 0, -30, -50, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.right) << " " << c.creep << " " << c.playerY);
        PlayTree tree;
        app::randSeed(90 + c.creep);
        const float startX = c.right ? 40.0f : 600.0f;
        const float playerX = c.right ? 600.0f : 40.0f;
        playerAt(playerX, 240);
        Placed d = place(tree, 90, startX, 240);
        auto& p = paramsAs<enemy::DartingWeaverParams>(d.e);
        p.creepFrames = c.creep;
        p.right = c.right;
        const float way = c.right ? 1.0f : -1.0f;
        int clock = 0;
        float t = 0;
        // It comes in for 100 frames at 1.5, which is 150 pixels, and then creeps at 0.15: 40
        // frames of that add only 6. With creepFrames at 0 the dash follows the entry directly.
        for (; clock < 100 + c.creep; ++clock) {
            const float x0 = d.o->x, y0 = d.o->y;
            // Keep the heroine where the case puts her relative to it when it dashes.
            playerAt(playerX, y0 + c.playerY);
            frameVolley(tree, clock);
            EXPECT_NEAR(d.o->x - x0, way * (clock < 100 ? 1.5f : 0.15f), 1e-3) << clock;
            if (clock > 0) {
                EXPECT_NEAR(d.o->y - y0, 2 * std::cos(t), 1e-4) << "weaves";
            }
            // The phase left by this frame drives the next frame's weaving, so it is kept for the
            // comparison there.
            t = paramsAs<enemy::DartingWeaverParams>(d.e).t;
            EXPECT_EQ((d.o->attr & play::kAttrMirrorX) != 0, c.right != 0);
            EXPECT_EQ(d.o->acts[0].actNumber, ids::act::stage3_enemies::darting_weaver);
        }
        const float x0 = d.o->x, y0 = d.o->y;
        playerAt(playerX, y0 + c.playerY);
        frameVolley(tree, clock++);
        // Dashing at 6 along a heading toward the point.
        const float dx = d.o->x - x0, dy = d.o->y - y0;
        EXPECT_NEAR(std::hypot(dx, dy), 6, 1e-3);
        // The point itself is not visible, so the line of flight is extended to the heroine's x.
        // From x 444 toward x 40, a step of (-5.81, 1.5) gives a point about 104 lower; with her
        // 120 below, e is about 16.
        const float targetY = y0 + (playerX - x0) * dy / dx;
        const float e = play::gmPlayState.playerY - targetY;
        // The line is extended over hundreds of pixels from one step of 6, which magnifies
        // rounding, hence the small allowance on both ends.
        EXPECT_GE(e, c.eLo - 0.01f);
        EXPECT_LT(e, c.eHi + 0.01f);
        for (; clock < 1000 && !erased(d); ++clock) {
            const float x1 = d.o->x, y1 = d.o->y;
            frameVolley(tree, clock);
            if (!erased(d)) {
                // The heading is fixed at the start of the dash, so each later step must equal the
                // first.
                EXPECT_NEAR(d.o->x - x1, dx, 1e-3) << "straight on";
                EXPECT_NEAR(d.o->y - y1, dy, 1e-3);
            }
        }
        ASSERT_TRUE(erased(d));
        EXPECT_FALSE(play::isOnScreen(d.o->x, d.o->y, -64, -64));
        // One step of 6 past the margin of 64 gives at most 70, which the margin of 72 still
        // holds.
        EXPECT_TRUE(play::isOnScreen(d.o->x, d.o->y, -72, -72)) << "erased as soon as it left its area";
    }
}

}  // namespace
