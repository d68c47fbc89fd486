// The sky fleet's fighters, gunships, runners and the column, each placed on a bare play tree: the debris (type
// 62), the sky runner and gunship runner (63, 64), the heavy spinner (65), the brake-and-fire runners (66-68), the
// column leader and its pods (73, 72), the diver (74), the charging gunship (75) and the deck gun (76): where
// they go, what they fire and when, what they create, and when they leave.
#include <gtest/gtest.h>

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
namespace act = ids::act::stage4_enemies;

// Headings are atan2 angles in radians with y growing downwards, so pi points straight left and a
// positive angle below pi points down.
constexpr float kPi = 3.14159265f;
// Kinds share acts: 325 stands for kinds 1 and 12, 326 for kinds 2 and 11. A check of the act
// alone therefore cannot tell the two kinds of such a pair apart.
constexpr std::int32_t kActKind1 = 325, kActKind2 = 326, kActKind11 = 326, kActKind12 = 325, kActKind36 = 345;
// Kinds 37 to 40 all show act 330, which is why the charging gunship test also compares the shots'
// top speeds.
constexpr std::int32_t kActKind35 = 345, kActKind37To40 = 330;

// The loops below stop as soon as this turns true. Placed holds raw pointers that keep nothing
// alive, so an erased enemy may be read right after the frame that erased it but not after later
// ones.
bool erased(const Placed& p) { return (p.e->state & enemy::kStateErase) != 0; }
// Life must be below zero: an enemy at exactly 0 still counts as living, here and in othersThan.
// The tests shoot something down by writing -1.
bool dead(const Placed& p) { return p.o->life < 0; }

// Unlike aimFrom this adds no muzzle offset, so callers with a muzzle away from the centre shift
// the point themselves. From (500, 240) to a heroine at (200, 240) it gives atan2(0, -300), which
// is pi.
float aimFromPoint(float x, float y) {
    return std::atan2(play::gmPlayState.playerY - y, play::gmPlayState.playerX - x);
}

// A slot the enemy does not have reads as 0, the same as a slot showing nothing, so a test can ask
// for an empty slot without first checking how many there are.
std::int32_t actOn(const Placed& p, std::size_t slot = 0) {
    return p.o->acts.size() > slot ? p.o->acts[slot].actNumber : 0;
}

// The living enemies under the game-main task other than those given.
std::vector<play::gmObjTaskWork*> othersThan(PlayTree& tree, std::initializer_list<task::sysTask*> known) {
    // The result keeps the order of the task's children. The column tests depend on that: they
    // take pods[0] as the top pod and pods[4] as the bottom one.
    std::vector<play::gmObjTaskWork*> out;
    for (auto& t : tree.main->children) {
        if (t->isMarked() || std::string(t->taskName) != "ENEMY") continue;
        bool listed = false;
        for (task::sysTask* k : known) listed = listed || k == t.get();
        play::gmObjTaskWork* o = play::objOf(t.get());
        // An enemy that was just shot down can still be among the children, so negative life is
        // filtered out here as well as marked tasks.
        if (!listed && o->life >= 0) out.push_back(o);
    }
    return out;
}

// The fastest speed a shot just made may have had drawn (its kind's top speed): tells apart shot kinds that share
// an act.
std::vector<float> topSpeedsOfNewShots(PlayTree& tree) {
    // Call this after frameVolley and before the next frame. newShots only looks at the tree and
    // picks shots whose frame count is 1, so a second call in the same frame finds the same shots
    // in the same order.
    std::vector<float> out;
    for (auto* s : enemy_fixture::newShots(tree)) out.push_back(s->workAs<enemy::gmEneShotWork>().paramA);
    return out;
}

// ---- debris ----

TEST(FleetFighters, DebrisIsThrownOnARandomArcByTheHeroinesSideTumblesAlongItAndIsErasedBelowTheScreen) {
    // The drawn sideways speed lies in xLo up to but not including xHi. Both ranges are 5 wide,
    // and the one for a heroine on the left reaches further left.
    struct Case {
        float playerScreenX;
        float xLo, xHi;
    };
    // 279 and 280 sit on either side of the border where the range changes, while 100 and 600 are
    // well inside each half.
    for (const Case& c : {Case{100, -4, 1}, Case{279, -4, 1}, Case{280, -3, 2}, Case{600, -3, 2}}) {
        SCOPED_TRACE(c.playerScreenX);
        PlayTree tree;
        app::randSeed(62);
        // A scroll of 1000 makes world x differ from screen x. If the side were chosen by world x,
        // the heroine would stand at 1100 or more in each case and the two left-hand cases would
        // fail.
        stage::scroll.scrollX = 1000;
        playerAt(1000 + c.playerScreenX, 400);
        // Both start outside any allowed speed and on the wrong side, so the first draw replaces
        // each of them.
        float lo = 10, hi = -10;
        for (int i = 0; i < 40; ++i) {
            Placed d = place(tree, 62, 1320, 200);
            frameVolley(tree, i);
            // The first frame has already added one step of falling to moveB, so 0.05 is taken off
            // again to get the speed as drawn.
            const float vx = d.e->moveA, vy0 = d.e->moveB - 0.05f;
            EXPECT_GE(vx, c.xLo);
            EXPECT_LT(vx, c.xHi);
            EXPECT_GE(vy0, -7);
            EXPECT_LT(vy0, -3);
            lo = std::fmin(lo, vx);
            hi = std::fmax(hi, vx);
            d.e->state |= enemy::kStateErase;  // out of the way of the next
            frameVolley(tree, i);
        }
        // Forty draws from a range 5 wide should spread over far more than 3.5. A smaller spread
        // would mean that part of the range is never drawn, which the bounds above cannot show.
        EXPECT_GT(hi - lo, 3.5f) << "drawn over the whole range";
    }
    // One piece followed through its arc.
    PlayTree tree;
    app::randSeed(63);
    playerAt(100, 400);
    Placed d = place(tree, 62, 320, 300);
    int clock = 0;
    float vy = 0;
    // The limit of 600 frames lets a piece that is never erased fail at the assertion below
    // instead of looping forever.
    for (; clock < 600 && !erased(d); ++clock) {
        const float x0 = d.o->x, y0 = d.o->y;
        const Volley v = frameVolley(tree, clock);
        EXPECT_TRUE(v.shots.empty());
        if (erased(d)) break;
        // The upward speed is random, so the value after the first step serves as the base. At
        // clock 20 the expected speed is that base plus 1.
        if (clock == 0) vy = d.e->moveB;
        EXPECT_NEAR(d.e->moveB, vy + 0.05f * static_cast<float>(clock), 1e-4) << "falls by 0.05 a frame";
        EXPECT_NEAR(d.o->x - x0, d.e->moveA, 1e-4);
        // The position moves by the speed as it stands after this frame's fall was added, so the
        // order is first accelerate, then move.
        EXPECT_NEAR(d.o->y - y0, d.e->moveB, 1e-4);
        EXPECT_NE(d.o->attr & play::kAttrAngle, 0u);
        // The sprite's angle runs opposite to the atan2 heading. A piece falling straight down has
        // heading pi/2 and must show angle -pi/2.
        EXPECT_NEAR(angleDiff(d.o->angle, -std::atan2(d.e->moveB, d.e->moveA)), 0, 1e-4) << "turned along its path";
        EXPECT_EQ(actOn(d), act::debris);
    }
    ASSERT_TRUE(erased(d));
    EXPECT_GT(d.o->y, 540);
    // One frame earlier it was still at 540 or above, so it can be past the line by no more than
    // its last step. The extra 0.01 allows for rounding.
    EXPECT_LT(d.o->y, 540 + d.e->moveB + 0.01f) << "erased as soon as it passed screen y 540";
}

TEST(FleetFighters, DebrisFallsApartWithItsThrowerAndSpitsOneAimedShotOnlyFarFromTheHeroine) {
    struct Case {
        const char* name;
        bool throwerDies;  // else it is shot down itself
        bool tethered;
        float playerDistance;
        bool calm;
        bool shot;
        std::int32_t score;
    };
    const Case cases[] = {
        {"thrower dies, far", true, true, 300, false, true, 0},
        {"thrower dies, near", true, true, 90, false, false, 0},
        {"thrower dies, attack hold", true, true, 300, true, false, 0},
        {"shot down, far", false, true, 150, false, true, 2000},
        {"shot down, near", false, false, 60, false, false, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTree tree;
        app::randSeed(64);
        Placed thrower = place(tree, 0, 500, 240);
        Placed d = place(tree, 62, 500, 240);
        // The link is what ties the debris to its thrower. Cases without it, and the last part of
        // this test, leave the debris on its own.
        if (c.tethered) d.o->link = task::TaskRef(thrower.task);
        // She stands at the debris' own height and to its left, so a shot aimed at her must head
        // exactly pi whatever the distance.
        playerAt(500 - c.playerDistance, 240);
        frameVolley(tree, 0);
        // Keep it in place so the distance holds when it dies.
        d.e->moveA = d.e->moveB = 0;
        d.e->move = 0;
        d.o->x = 500;
        d.o->y = 240;
        // A frame with both alive shows that the debris does not fall apart by itself, so the
        // death checked later has the cause the case names.
        frameVolley(tree, 1);
        EXPECT_FALSE(dead(d)) << "the thrower lives";
        if (c.calm) play::gmPlayState.calmTimer = 10;
        // The gain is compared as a difference, so points counted before this moment do not
        // matter. Only debris that is itself shot down pays, 2000 points; losing the thrower pays
        // nothing.
        const std::int32_t scoreBefore = play::gmPlayState.scoreGain;
        if (c.throwerDies) {
            // Only the thrower's life is written. The debris has to notice through its link, and
            // within the frame that follows.
            thrower.o->life = -1;
        } else {
            d.o->life = -1;
        }
        const Volley v = frameVolley(tree, 2);
        EXPECT_TRUE(dead(d)) << "it dies in the same frame";
        EXPECT_EQ(play::gmPlayState.scoreGain - scoreBefore, c.score);
        if (!c.shot) {
            EXPECT_TRUE(v.shots.empty());
            continue;
        }
        ASSERT_EQ(v.shots.size(), 1u);
        EXPECT_EQ(v.shots[0].act, kActKind1);
        EXPECT_NEAR(angleDiff(v.shots[0].heading, kPi), 0, 1e-4) << "aimed at the heroine";
    }
    // Not thrown by anyone: another enemy's death leaves it flying.
    PlayTree tree;
    Placed other = place(tree, 0, 400, 240);
    Placed d = place(tree, 62, 500, 240);
    frameVolley(tree, 0);
    other.o->life = -1;
    frameVolley(tree, 1);
    frameVolley(tree, 2);
    EXPECT_FALSE(dead(d));
}

// ---- sky runner and gunship runner ----

TEST(FleetFighters, SkyRunnerFliesTheStagesVelocityBendingItByTwoAccelerationsAndFiresOnlyInTheFirst) {
    // The first acceleration pair applies for the given number of frames and the second from then
    // on. The gun works only during the first part.
    struct Case {
        float vx, vy, ax1, ay1, ax2, ay2;
        std::int16_t frames;
        bool mirrored;
    };
    // In the first case vx goes from -3 to -2.4 over 60 frames, then gains -0.05 a frame. In the
    // second it goes from 2 to 1.2 over 40 frames, then grows again. Neither changes sign, so one
    // mirrored value holds for the whole flight.
    const Case cases[] = {{-3, 0.5f, 0.01f, -0.01f, -0.05f, 0.02f, 60, false},
                          {2, -0.5f, -0.02f, 0.005f, 0.04f, -0.03f, 40, true},
                          {0, 0, 0, 0, 0, 0, 3000, false}};  // hovers in place for a long look at its gun
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        PlayTree tree;
        app::randSeed(63);
        playerAt(100, 300);
        // It starts near the edge it flies away from, so it has the width of the screen to cross
        // during both parts of its flight.
        Placed r = place(tree, 63, c.vx > 0 ? 40.0f : 600.0f, 200);
        auto& p = paramsAs<enemy::SkyRunnerParams>(r.e);
        p.vx = c.vx;
        p.vy = c.vy;
        p.ax1 = c.ax1;
        p.ay1 = c.ay1;
        p.ax2 = c.ax2;
        p.ay2 = c.ay2;
        p.frames = c.frames;
        std::vector<int> volleys;
        float vx = c.vx, vy = c.vy;
        int clock = 0;
        for (; clock < 3200 && !erased(r); ++clock) {
            const float x0 = r.o->x, y0 = r.o->y;
            // Taken before the frame runs, because the shot is expected to be aimed from where the
            // runner stood before this frame's move.
            const float aim = aimFromPoint(x0, y0);
            const Volley v = frameVolley(tree, clock);
            if (erased(r)) break;
            const bool firing = clock < c.frames;
            // The acceleration counts before the move: in the first case the runner already moves
            // -2.99 in frame 0, not -3.
            vx += firing ? c.ax1 : c.ax2;
            vy += firing ? c.ay1 : c.ay2;
            EXPECT_NEAR(r.o->x - x0, vx, 1e-3) << clock;
            EXPECT_NEAR(r.o->y - y0, vy, 1e-3) << clock;
            EXPECT_EQ(actOn(r), firing ? act::sky_runner : act::sky_runner_spent) << clock;
            EXPECT_EQ((r.o->attr & play::kAttrMirrorX) != 0, c.mirrored);
            if (v.shots.empty()) continue;
            volleys.push_back(clock);
            ASSERT_EQ(v.shots.size(), 1u);
            EXPECT_EQ(v.shots[0].act, kActKind12);
            EXPECT_NEAR(angleDiff(v.shots[0].heading, aim), 0, 1e-4) << "aimed";
        }
        // Every third frame from its 20th while it fires, one volley in 32.
        for (int at : volleys) {
            // Possible frames are 20, 23, 26 and so on. Whether a volley comes in one of them is
            // random, so the test checks where volleys may fall and not an exact list.
            EXPECT_LT(at, c.frames);
            EXPECT_GE(at, 20);
            EXPECT_EQ((at - 20) % 3, 0) << at;
        }
        if (c.frames == 3000) {
            EXPECT_FALSE(erased(r));
            // Between frames 20 and 2999 there are 994 chances at one in 32, so about 31 volleys
            // are expected. The wide bounds catch a wrong chance without depending on the exact
            // random sequence.
            EXPECT_GT(volleys.size(), 12u);
            EXPECT_LT(volleys.size(), 60u);
            continue;
        }
        ASSERT_TRUE(erased(r));
        // The negative margins widen the area: the runner must be outside the screen grown by 100
        // but still inside the screen grown by 110, so it was erased within 10 pixels of the
        // border.
        EXPECT_FALSE(play::isOnScreen(r.o->x, r.o->y, -100, -100));
        EXPECT_TRUE(play::isOnScreen(r.o->x, r.o->y, -110, -110)) << "erased as soon as it left its area";
    }
}

TEST(FleetFighters, GunshipRunnerRunsInBrakesToAStopFiresTwinBurstsAndDriftsAwayUpAndLeft) {
    struct Case {
        float vx, vy;
        std::int16_t frames;
    };
    for (const Case& c : {Case{-3, 0.5f, 40}, Case{-2, -1, 10}}) {
        SCOPED_TRACE(c.frames);
        PlayTree tree;
        app::randSeed(64);
        playerAt(100, 240);
        Placed g = place(tree, 64, 640, 200);
        auto& p = paramsAs<enemy::GunshipRunnerParams>(g.e);
        p.vx = c.vx;
        p.vy = c.vy;
        p.frames = c.frames;
        // With 40 frames of run-in, frame 40 moves 29/30 of the speed, frame 68 moves 1/30, and
        // frame 69 is the first without movement. The times below all count from this frame.
        const int stop = c.frames + 29;  // the frame in which it stands
        std::vector<Volley> volleys;
        // One aim is stored for each frame, so the index is the clock. The check at the end uses
        // this to look up where the heroine was when a burst began.
        std::vector<float> aims;
        float ax = 0, ay = 0;
        int clock = 0;
        for (; clock < 2000 && !erased(g); ++clock) {
            const float x0 = g.o->x, y0 = g.o->y;
            // The heroine wanders; each burst is aimed where she was at its start.
            playerAt(100, 240 + 100 * std::sin(clock * 0.05f));
            aims.push_back(aimFromPoint(x0, y0));
            const Volley v = frameVolley(tree, clock);
            if (!v.shots.empty()) volleys.push_back(v);
            if (erased(g)) break;
            const float dx = g.o->x - x0, dy = g.o->y - y0;
            EXPECT_EQ(actOn(g), act::gunship_runner);
            if (clock < c.frames) {
                EXPECT_NEAR(dx, c.vx, 1e-4);
                EXPECT_NEAR(dy, c.vy, 1e-4);
            } else if (clock < stop) {
                const float left = static_cast<float>(stop - clock) / 30;
                EXPECT_NEAR(dx, c.vx * left, 1e-4) << "slows evenly over 30 frames";
                EXPECT_NEAR(dy, c.vy * left, 1e-4);
            } else if (clock < stop + 238) {
                EXPECT_FLOAT_EQ(dx, 0);
                EXPECT_FLOAT_EQ(dy, 0);
            } else {
                // n is 1 in the first frame of the drift, so the move in frame n is n times the
                // acceleration.
                const int n = clock - (stop + 238) + 1;
                if (n == 1) {
                    // The acceleration is drawn at random. The test reads it from the first
                    // drifting frame, checks its range once and then holds the later frames to it;
                    // the tenth must move ten times as far.
                    ax = dx;
                    ay = dy;
                    EXPECT_GE(ax, -0.06f);
                    EXPECT_LT(ax, -0.035f);
                    EXPECT_GE(ay, -0.05f);
                    EXPECT_LT(ay, 0);
                }
                EXPECT_NEAR(dx, ax * n, 1e-3) << "drifts away accelerating";
                EXPECT_NEAR(dy, ay * n, 1e-3);
            }
        }
        ASSERT_TRUE(erased(g));
        EXPECT_FALSE(play::isOnScreen(g.o->x, g.o->y, -100, -100));
        EXPECT_TRUE(play::isOnScreen(g.o->x, g.o->y, -106, -106)) << "erased as soon as it left its area";
        // Bursts of six twin volleys every 2 frames, 52 frames apart, the first 41 frames after it stopped, all
        // within its 238 frames of fire.
        std::vector<int> expected;
        // With stop at 69 the bursts start at 110, 162, 214 and 266; the next would be 318, past
        // the end of fire at 307. Each gives six volleys, such as 110 to 120 in steps of 2, so 24
        // volleys are expected in all.
        for (int burst = stop + 41; burst < stop + 238; burst += 52)
            for (int i = 0; i < 6 && burst + 2 * i < stop + 238; ++i) expected.push_back(burst + 2 * i);
        std::vector<int> at;
        for (const Volley& v : volleys) at.push_back(v.at);
        EXPECT_EQ(at, expected);
        for (const Volley& v : volleys) {
            ASSERT_EQ(v.shots.size(), 2u) << "twin shots";
            EXPECT_EQ(v.shots[0].act, kActKind2);
            EXPECT_FLOAT_EQ(v.shots[0].heading, v.shots[1].heading);
            EXPECT_NEAR(std::hypot(v.shots[0].x - v.shots[1].x, v.shots[0].y - v.shots[1].y), 6, 1e-3);
            // This rounds a volley's frame down to the start of its burst. With stop at 69, a
            // volley at 114 lies 4 frames into the burst that began at 110, so the aim stored for
            // 110 is used.
            const int burstFirst = v.at - (v.at - (stop + 41)) % 52;
            EXPECT_NEAR(angleDiff(v.shots[0].heading, aims[static_cast<std::size_t>(burstFirst)]), 0, 1e-3)
                << "aimed once a burst, at its first volley";
        }
    }
}

TEST(FleetFighters, RunnersAndTheColumnGivenNoUsableNumberSaySoAndFlyOnWithout) {
    struct Case {
        std::int32_t type;
        void (*spoil)(enemy::gmEnemyWork* e);
        const char* log;
    };
    const Case cases[] = {
        {63, [](enemy::gmEnemyWork* e) { paramsAs<enemy::SkyRunnerParams>(e).vx = std::nanf(""); },
         "enemy 63: no usable vx"},
        {63, [](enemy::gmEnemyWork* e) { paramsAs<enemy::SkyRunnerParams>(e).ay2 = INFINITY; },
         "enemy 63: no usable ay2"},
        {64, [](enemy::gmEnemyWork* e) { paramsAs<enemy::GunshipRunnerParams>(e).vy = std::nanf(""); },
         "enemy 64: no usable vy"},
        {73, [](enemy::gmEnemyWork* e) { paramsAs<enemy::ColumnLeaderParams>(e).surge = std::nanf(""); },
         "enemy 73: no usable surge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        testing_support::ScratchDir scratch;
        // The log name is set before the enemy runs, and the same name is read back below to look
        // for the complaint.
        app::setLogPath("AppLog.txt");
        PlayTree tree;
        playerAt(100, 300);
        Placed p = place(tree, c.type, 400, 100);
        // The number is spoiled before the first frame, so the enemy has not yet taken a step with
        // a good one.
        c.spoil(p.e);
        for (int clock = 0; clock < 120; ++clock) frameVolley(tree, clock);
        // A NaN or an infinity that got into the movement would stay in the position from then on,
        // so one look after 120 frames is enough.
        EXPECT_TRUE(std::isfinite(p.o->x) && std::isfinite(p.o->y));
        EXPECT_NE(testing_support::readText("AppLog.txt").find(c.log), std::string::npos);
    }
}

// ---- heavy spinner ----

TEST(FleetFighters, HeavySpinnerBrakesOpeningThenWheelsRoundItsEllipseFiringATurningRingAndLeavesRight) {
    struct Case {
        std::uint8_t variant;
        float scrollVX;  // the ellipse's centre is carried by the scroll
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0.75f}}) {
        SCOPED_TRACE(int(c.variant));
        PlayTree tree;
        app::randSeed(65);
        playerAt(100, 240);
        stage::scroll.scrollVX = c.scrollVX;
        Placed s = place(tree, 65, 700, 240);
        paramsAs<enemy::HeavySpinnerParams>(s.e).variant = c.variant;
        // Frames 0 to 9 move -4, frame 10 moves -3.95, and frame 89 moves -4 + 0.05 * 80 = 0, the
        // first frame without movement.
        const int stop = 89;  // 10 frames at 4, then 80 of braking by 0.05
        // Pi/45 is 4 degrees a frame, so one round takes 90 frames and the 450 frames of circling
        // make five whole rounds. Variant 1 goes round the other way.
        const float turn = c.variant == 0 ? kPi / 45 : -kPi / 45;
        float cx = 0, cy = 0;  // the centre on the screen
        std::vector<int> rings;
        int clock = 0;
        for (; clock < 2000 && !erased(s); ++clock) {
            const float sx0 = s.o->x - stage::scroll.scrollX;
            // The test advances the scroll by hand before the frame, and movement is measured on
            // the screen. The second case therefore passes only if the spinner's world x also
            // gains the 0.75 a frame.
            stage::scroll.scrollX += c.scrollVX;
            const Volley v = frameVolley(tree, clock);
            if (erased(s)) break;
            const float sx = s.o->x - stage::scroll.scrollX, sy = s.o->y;
            if (clock < 10) {
                EXPECT_NEAR(sx - sx0, -4, 1e-3);
                EXPECT_EQ(actOn(s), act::heavy_spinner_closed);
            } else if (clock < stop) {
                EXPECT_NEAR(sx - sx0, -4 + 0.05f * static_cast<float>(clock - 9), 1e-3);
                EXPECT_EQ(actOn(s), act::heavy_spinner_opening);
            } else if (clock == stop) {
                EXPECT_NEAR(sx - sx0, 0, 1e-3);
                // The spinner stops at the right end of its ellipse, so the centre is one
                // horizontal radius of 50 to its left and at the same height.
                cx = sx - 50;
                cy = sy;
            } else if (clock <= stop + 450) {
                // The angle is 0 at the stop. For variant 0, 45 frames later it is pi, which puts
                // the spinner 100 pixels left of where it stopped.
                const float t = turn * static_cast<float>(clock - stop);
                EXPECT_NEAR(sx, cx + 50 * std::cos(t), 0.05f) << clock;
                EXPECT_NEAR(sy, cy + 100 * std::sin(t), 0.05f) << clock;
                if (clock < stop + 450) {
                    // The sprite turns by 3 degrees a frame while the spinner circles by 4, and it
                    // turns the same way in both variants. The two motions are separate and must
                    // not be derived from one another.
                    EXPECT_NEAR(angleDiff(s.o->angle, kPi / 60 * static_cast<float>(clock - stop)), 0, 1e-3);
                }
            } else if (clock < stop + 450 + 29) {
                EXPECT_EQ(actOn(s), act::heavy_spinner_closing);
                EXPECT_NEAR(sx - sx0, 0, 1e-3);
            } else {
                EXPECT_EQ(actOn(s), act::heavy_spinner_closed);
                EXPECT_NEAR(sx - sx0, 1, 1e-3) << "leaves right at 1";
            }
            // After 20 frames it is 80 degrees round, about 98 pixels above or below the centre,
            // so the sign of the difference is beyond doubt.
            if (clock == stop + 20) {
                // Clockwise on the screen: below the centre's right after a quarter turn's start.
                EXPECT_EQ(sy > cy, c.variant == 0);
            }
            if (v.shots.empty()) continue;
            rings.push_back(clock);
            ASSERT_EQ(v.shots.size(), 8u);
            // Four pairs at +-pi/8, +-3pi/8 ... round the negative of the sprite's angle.
            const float g = -s.o->angle;
            for (std::size_t i = 0; i < 8; ++i) {
                EXPECT_EQ(v.shots[i].act, kActKind2);
                // Shots come in pairs, plus before minus: i = 0 and 1 give +-pi/8, i = 4 and 5
                // give +-5pi/8. Together the eight are 45 degrees apart all the way round.
                const float off = static_cast<float>(2 * (i / 2) + 1) * kPi / 8 * (i % 2 ? -1.0f : 1.0f);
                EXPECT_NEAR(angleDiff(v.shots[i].heading, g + off), 0, 1e-4) << "the ring turns against the sprite";
            }
        }
        ASSERT_TRUE(erased(s));
        EXPECT_GT(s.o->x - stage::scroll.scrollX, 740);
        EXPECT_LT(s.o->x - stage::scroll.scrollX, 742);
        // Rings every 16 frames from 10 frames after it stopped, while it circles.
        ASSERT_FALSE(rings.empty());
        // Rings come at 99, 115, 131 and so on. The last that fits before circling ends at 539 is
        // at 531, which the two checks below allow for.
        for (std::size_t i = 0; i < rings.size(); ++i) EXPECT_EQ(rings[i], stop + 10 + 16 * static_cast<int>(i));
        EXPECT_LT(rings.back(), stop + 450);
        EXPECT_GE(rings.back(), stop + 450 - 16);
        // The scroll is shared by all tests in the program, so the speed is put back to zero for
        // whichever runs next.
        stage::scroll.scrollVX = 0;
    }
}

// ---- brake-and-fire runners ----

TEST(FleetFighters, BrakeRunnersBrakeDriftBackStopAndFireTheirOwnGunThenSpeedAwayLeft) {
    // Each inner list is one volley with its shots in the order they are made, and the outer list
    // is repeated from the start when it runs out.
    struct Case {
        std::int32_t type, act, shotAct;
        int every;
        // The headings of the volleys in turn (a cycle).
        std::vector<std::vector<float>> cycle;
    };
    // Straight left. The guns fire at fixed offsets from this and do not aim, so the heroine's
    // place plays no part in the headings.
    const float l = kPi;
    // The sweep of type 67 fires each end twice in a row, at -0.72 when it turns round and at
    // +0.72 when the cycle starts again. Type 68 draws a shape from volleys of two, two, one, two
    // and two shots.
    const Case cases[] = {
        {66, act::brake_runner_fan, kActKind35, 26, {{l, l + 0.24f, l - 0.24f, l + 0.48f, l - 0.48f}}},
        {67,
         act::brake_runner_sweep,
         kActKind36,
         4,
         {{l + 0.72f},
          {l + 0.36f},
          {l},
          {l - 0.36f},
          {l - 0.72f},
          {l - 0.72f},
          {l - 0.36f},
          {l},
          {l + 0.36f},
          {l + 0.72f}}},
        {68,
         act::brake_runner_shape,
         kActKind36,
         7,
         {{l + 0.72f, l - 0.72f}, {l + 0.36f, l - 0.36f}, {l}, {l + 0.72f, l - 0.72f}, {l + 1.08f, l - 1.08f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PlayTree tree;
        app::randSeed(66);
        playerAt(100, 240);
        Placed r = place(tree, c.type, 680, 240);
        // It starts at -5 and gains 0.05 before each move, so frame 0 moves -4.95 and frame 119
        // moves -5 + 0.05 * 120 = 1. Frame 119 is already the first of the 10 frames at that
        // speed.
        const int reached = 119;  // its 120th frame of braking brings it to +1
        const int stop = reached + 10;
        std::vector<Volley> volleys;
        float vx = -5;
        int clock = 0;
        for (; clock < 2000 && !erased(r); ++clock) {
            const float x0 = r.o->x;
            const Volley v = frameVolley(tree, clock);
            if (!v.shots.empty()) volleys.push_back(v);
            if (erased(r)) break;
            const float dx = r.o->x - x0;
            EXPECT_EQ(actOn(r), c.act);
            if (clock < reached) {
                vx += 0.05f;
                EXPECT_NEAR(dx, vx, 1e-3) << clock;
            } else if (clock < stop) {
                EXPECT_NEAR(dx, 1, 1e-4) << "drifts back at 1 for 10 frames";
            } else if (clock < stop + 124) {
                EXPECT_FLOAT_EQ(dx, 0);
            } else {
                EXPECT_NEAR(dx, -0.05f * static_cast<float>(clock - (stop + 124) + 1), 1e-3) << "speeds away";
            }
        }
        ASSERT_TRUE(erased(r));
        EXPECT_LT(r.o->x, -100);
        // It has sped up from a standstill at about x 452 and is moving by roughly 7.5 a frame
        // when it crosses -100, so 10 pixels cover the last step.
        EXPECT_GT(r.o->x, -100 - 10) << "erased as soon as it was 100 pixels beyond the left edge";
        // Volleys from its muzzle (-40, 0), the first 50 frames after it stopped, while it stands.
        ASSERT_FALSE(volleys.empty());
        std::size_t step = 0;
        for (std::size_t i = 0; i < volleys.size(); ++i) {
            const Volley& v = volleys[i];
            // With stop at 129 the first volley comes at 179 and the runner stands until 252. Type
            // 66 gets three volleys into that time, type 68 eleven and type 67 nineteen.
            EXPECT_EQ(v.at, stop + 50 + c.every * static_cast<int>(i));
            const std::vector<float>& want = c.cycle[step];
            // The step carries over from volley to volley and wraps, so a gun that restarted its
            // pattern early or skipped a volley would fail from there on.
            step = (step + 1) % c.cycle.size();
            ASSERT_EQ(v.shots.size(), want.size()) << v.at;
            for (std::size_t k = 0; k < want.size(); ++k) {
                EXPECT_EQ(v.shots[k].act, c.shotAct);
                EXPECT_NEAR(angleDiff(v.shots[k].heading, want[k]), 0, 1e-4) << v.at << " shot " << k;
            }
        }
        EXPECT_LT(volleys.back().at, stop + 124);
        EXPECT_GE(volleys.back().at + c.every, stop + 124) << "fires throughout its 124 frames";
        if (c.type == 67) {
            EXPECT_GT(volleys.size(), c.cycle.size()) << "the sweep comes round again";
        }
    }
}

// ---- the column ----

TEST(FleetFighters, ColumnLeaderMakesFivePodsBelowItSurgesRightAndSinksOrRisesByThePodsLeft) {
    PlayTree tree;
    app::randSeed(73);
    playerAt(100, 400);
    Placed leader = place(tree, 73, 200, -100);
    paramsAs<enemy::ColumnLeaderParams>(leader.e).surge = 1.5f;
    frameVolley(tree, 0);
    std::vector<play::gmObjTaskWork*> pods = othersThan(tree, {leader.task});
    ASSERT_EQ(pods.size(), 5u);
    EXPECT_EQ(play::gmPlayState.enemyCount, 6);
    // The pods are raw pointers that may outlive their tasks once some are shot down. These
    // references tell whether a pod is still there, and must be asked before its pointer is used.
    std::vector<task::TaskRef> refs;
    for (auto* p : pods) refs.emplace_back(p->task);
    for (int clock = 1; clock < 300; ++clock) {
        const float x0 = leader.o->x, y0 = leader.o->y;
        // Read before the frame, because the surge goes by the leader's own frame count as it
        // stood at the start of its step, not by the test's clock.
        const int frame = leader.o->frame;
        if (clock == 150) pods[4]->life = -1;  // the bottom pod is shot down
        if (clock == 200) {
            pods[0]->life = -1;
            pods[1]->life = -1;
            pods[2]->life = -1;
        }
        const Volley v = frameVolley(tree, clock);
        for (const auto& s : v.shots) EXPECT_EQ(s.act, kActKind12);
        // A pod killed before frame 150 still counts as alive in that frame, so the leader's speed
        // changes from frame 151. The same holds for the three killed at 200.
        const int alive = clock <= 150 ? 5 : clock <= 200 ? 4 : 1;
        // This is half a sine wave repeated every 120 frames. It is never negative, so with a
        // positive surge the leader moves right or stands, with 1.5 pixels at frame 60 and none at
        // 0 and 120.
        EXPECT_NEAR(leader.o->x - x0, 1.5f * std::sin(kPi * static_cast<float>(frame % 120) / 120), 1e-4) << clock;
        // Five pods give 0.25 * 2.5 = 0.625 down a frame, four give 0.375 down, and a single one
        // gives 0.375 up. The balance lies between two and three pods.
        EXPECT_NEAR(leader.o->y - y0, 0.25f * (static_cast<float>(alive) - 2.5f), 1e-4) << clock;
        for (int i = 0; i < 5; ++i) {
            // The order of the two conditions matters: the life may be read only once the
            // reference says that the pod still exists.
            if (!refs[static_cast<std::size_t>(i)].live() || pods[static_cast<std::size_t>(i)]->life < 0) continue;
            EXPECT_FLOAT_EQ(pods[static_cast<std::size_t>(i)]->x, leader.o->x + 24) << "keeps its place";
            EXPECT_FLOAT_EQ(pods[static_cast<std::size_t>(i)]->y, leader.o->y + 96 + 48 * static_cast<float>(i));
        }
    }
}

TEST(FleetFighters, ColumnPodsFireAimedAtTheirOwnPace) {
    PlayTree tree;
    app::randSeed(72);
    playerAt(100, 300);
    Placed leader = place(tree, 73, 300, -60);
    frameVolley(tree, 0);
    std::vector<play::gmObjTaskWork*> pods = othersThan(tree, {leader.task});
    ASSERT_EQ(pods.size(), 5u);
    // Pin the column in place so it stays on the screen.
    std::vector<std::vector<int>> at(5);
    for (int clock = 1; clock < 1500; ++clock) {
        // With five pods the leader sinks 0.625 a frame, over 900 pixels in this loop. Putting it
        // back each time keeps the pods at about y 36 to 228.
        leader.o->y = -60;
        const Volley v = frameVolley(tree, clock);
        for (const auto& s : v.shots) {
            EXPECT_EQ(s.act, kActKind12);
            // All the pods fire the same act, so the shot's owner is what tells whose pace it
            // belongs to.
            for (std::size_t i = 0; i < 5; ++i)
                if (s.owner == pods[i]->task) at[i].push_back(clock);
        }
    }
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Even a pod that starts at frame 64 and waits 120 frames each time fires 12 shots in this
        // loop, so ten leaves a margin.
        ASSERT_GE(at[i].size(), 10u);
        EXPECT_LE(at[i][0], 64) << "the first after 0 to 63 frames";
        for (std::size_t k = 1; k < at[i].size(); ++k) {
            EXPECT_GE(at[i][k] - at[i][k - 1], 61);
            EXPECT_LE(at[i][k] - at[i][k - 1], 120);
        }
    }
}

TEST(FleetFighters, ColumnPodsHoldTheirPlaceForTheirDelaysWhenTheLeaderFallsThenDropAndGo) {
    PlayTree tree;
    app::randSeed(74);
    playerAt(100, 100);
    Placed leader = place(tree, 73, 300, -60);
    frameVolley(tree, 0);
    std::vector<play::gmObjTaskWork*> pods = othersThan(tree, {leader.task});
    ASSERT_EQ(pods.size(), 5u);
    std::vector<task::TaskRef> refs;
    for (auto* p : pods) refs.emplace_back(p->task);
    frameVolley(tree, 1);
    leader.o->life = -1;
    const int died = 2;
    // -1 means that it has not happened yet. Once gone is set, the pod is not looked at again.
    std::vector<int> dropped(5, -1), gone(5, -1);
    std::vector<float> vy(5, 0);
    for (int clock = died; clock < 600; ++clock) {
        // The heights are taken before the frame so that each pod's own step can be measured, and
        // only for pods that still exist.
        std::vector<float> y0(5, 0);
        for (std::size_t i = 0; i < 5; ++i)
            if (refs[i].live()) y0[i] = pods[i]->y;
        frameVolley(tree, clock);
        for (std::size_t i = 0; i < 5; ++i) {
            if (!refs[i].live() || gone[i] >= 0) continue;
            enemy::gmEnemyWork* e = enemy::enemyOf(pods[i]);
            // Erasing is checked before the fall, so vy still holds the speed of the frame before.
            // The last step is 0.1 faster than that, which together with 0.01 for rounding gives
            // the 0.11 below.
            if (e->state & enemy::kStateErase) {
                gone[i] = clock;
                EXPECT_GT(pods[i]->y, 580);
                EXPECT_LT(pods[i]->y, 580 + vy[i] + 0.11f) << "erased as soon as it fell past screen y 580";
                continue;
            }
            const float dy = pods[i]->y - y0[i];
            // While a pod waits its height does not change at all, so the first difference marks
            // the drop. That first step is 0.1 and the tenth is 1.
            if (dropped[i] < 0 && dy != 0) dropped[i] = clock;
            if (dropped[i] >= 0) {
                vy[i] += 0.1f;
                EXPECT_NEAR(dy, vy[i], 1e-3) << "falls faster by 0.1 a frame";
            }
        }
    }
    // Top to bottom, one after another.
    const int delays[] = {6, 18, 30, 42, 54};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Pod i waits 6 + 12 * i frames. With the leader dying in frame 2, the drops come at 8,
        // 20, 32, 44 and 56.
        EXPECT_EQ(dropped[i], died + delays[i]);
        EXPECT_GT(gone[i], dropped[i]);
    }
}

TEST(FleetFighters, ColumnPodsGoWithTheirLeaderWhenItLeavesTheSky) {
    struct Case {
        float screenY, surge;
        int killed;  // pods shot down first (so it rises)
    };
    // The first leader sinks 0.625 a frame with its five pods and passes 580 after a few frames.
    // The second has two pods left and rises by 0.125 a frame, so it needs some 90 frames to pass
    // -480, well within the 200 allowed.
    for (const Case& c : {Case{575, 0, 0}, Case{-470, 0, 3}}) {
        SCOPED_TRACE(c.screenY);
        PlayTree tree;
        app::randSeed(75);
        playerAt(100, 100);
        Placed leader = place(tree, 73, 300, c.screenY);
        paramsAs<enemy::ColumnLeaderParams>(leader.e).surge = c.surge;
        frameVolley(tree, 0);
        std::vector<play::gmObjTaskWork*> pods = othersThan(tree, {leader.task});
        ASSERT_EQ(pods.size(), 5u);
        // The pods do not exist until the first frame has run, so they can be shot down only now.
        for (int i = 0; i < c.killed; ++i) pods[static_cast<std::size_t>(i)]->life = -1;
        int clock = 1;
        for (; clock < 200 && !erased(leader); ++clock) frameVolley(tree, clock);
        ASSERT_TRUE(erased(leader));
        const float sy = leader.o->y;
        EXPECT_TRUE(sy > 580 || sy < -480);
        // The loop starts after the pods that were shot down, whose pointers may no longer be
        // valid. The others are read straight after the frame that erased the leader.
        for (int i = c.killed; i < 5; ++i) {
            EXPECT_NE(enemy::enemyOf(pods[static_cast<std::size_t>(i)])->state & enemy::kStateErase, 0)
                << "erased with its leader, in the same frame";
        }
    }
}

// ---- diver ----

TEST(FleetFighters, DiverHeadsForTheMiddleStopsLevelWithTheHeroineLashesHerWithTwinBurstsAndRunsLeft) {
    // climb is the expected change of y in each frame until it stops: 3 moves down the screen and
    // -3 up, towards the heroine's height.
    struct Case {
        float startY, playerY, climb;
    };
    for (const Case& c : {Case{-20, 300, 3}, Case{500, 150, -3}, Case{200, 400, 3}}) {
        SCOPED_TRACE(c.startY);
        PlayTree tree;
        app::randSeed(74);
        playerAt(100, c.playerY);
        Placed d = place(tree, 74, 500, c.startY);
        int stop = -1, clock = 0;
        std::vector<Volley> twins;
        for (; clock < 2000 && !erased(d); ++clock) {
            const float x0 = d.o->x, y0 = d.o->y;
            const float aim = aimFromPoint(x0, y0);
            const Volley v = frameVolley(tree, clock);
            if (erased(d)) break;
            // The stop is found by watching for the first frame in which y stays the same, so the
            // test needs no stop frame of its own for each starting height.
            if (stop < 0 && d.o->y == y0) {
                stop = clock;
                EXPECT_LT(std::fabs(y0 - c.playerY), 60);
                // y0 - climb is where it was one step earlier, still 60 or more away. Starting at
                // -20 towards 300 it passes 238, which is 62 away, and stops at 241, which is 59
                // away.
                EXPECT_GE(std::fabs(y0 - c.climb - c.playerY), 60) << "stops as soon as it comes within 60";
            }
            if (stop < 0) {
                EXPECT_NEAR(d.o->y - y0, c.climb, 1e-4);
                EXPECT_FLOAT_EQ(d.o->x, x0);
                EXPECT_EQ(actOn(d), act::diver);
            } else if (clock < stop + 30) {
                EXPECT_EQ(actOn(d), act::diver_stopped);
                if (!v.shots.empty()) twins.push_back(v);
            } else {
                EXPECT_NEAR(d.o->x - x0, -3, 1e-4);
                EXPECT_EQ(actOn(d), act::diver);
            }
            // While stopped it fires the twin volleys, which are checked after the loop. The shots
            // checked here are the aimed ones it makes on the way in and on the way out.
            if (stop >= 0 && clock < stop + 30) continue;
            for (const auto& s : v.shots) {
                EXPECT_EQ(s.act, kActKind12);
                EXPECT_NEAR(angleDiff(s.heading, aim), 0, 1e-4) << "aimed";
            }
        }
        ASSERT_GE(stop, 0);
        ASSERT_TRUE(erased(d));
        EXPECT_FALSE(play::isOnScreen(d.o->x, d.o->y, -60, -60));
        // It leaves at 3 a frame, so it can be at most 3 pixels past the 60 when it is erased, and
        // 64 is just enough.
        EXPECT_TRUE(play::isOnScreen(d.o->x, d.o->y, -64, -64)) << "erased as soon as it was 60 beyond the edge";
        // Twin volleys every 2 frames in the last 10 frames of each 22.
        std::vector<int> at;
        for (const Volley& v : twins) {
            at.push_back(v.at - stop);
            ASSERT_EQ(v.shots.size(), 2u);
            EXPECT_EQ(v.shots[0].act, kActKind2);
            EXPECT_FLOAT_EQ(v.shots[0].heading, v.shots[1].heading);
        }
        // One burst fits. The next would start 22 frames later, at 33, when the 30 frames of
        // standing are already over.
        EXPECT_EQ(at, (std::vector<int>{11, 13, 15, 17, 19, 21}));
    }
}

// ---- charging gunship ----

TEST(FleetFighters, ChargingGunshipChargesThroughFourStagesAndItsChargeChoosesItsMainGun) {
    struct Case {
        int holdAt;  // frames after it stopped that the option clings to it (for one frame), or -1
        float topSpeed;
        int every;
        float jitter;
    };
    // By the charge acts shown when the main gun starts: none, 1, 2, 3, and all four.
    const Case cases[] = {
        {50, 4, 11, 0.2f}, {150, 4, 8, 0.25f}, {250, 5, 6, 0.3f}, {350, 7, 4, 0.35f}, {-1, 8, 2, 0.4f}};
    // In the order they appear on slot 0, so charges[shown - 1] is the act after that many steps
    // of 101 frames.
    const std::int32_t charges[] = {act::gunship_charge1, act::gunship_charge2, act::gunship_charge3,
                                    act::gunship_charge4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holdAt);
        PlayTree tree;
        app::randSeed(75);
        playerAt(100, 300);
        Placed g = place(tree, 75, 660, 200);
        const int stop = 79;  // 80 frames braking from 4 by 0.05
        // Left alone it charges for 5 * 101 = 505 frames, the last 101 of them with the fourth
        // charge act. Held at 250 it has got through 250 / 101 = 2 steps, so the third row expects
        // the gun of level 2.
        const int mainAt = c.holdAt < 0 ? stop + 5 * 101 : stop + c.holdAt;
        std::vector<int> fans, stream;
        int clock = 0, leftAt = -1;
        float vx = -4;
        for (; clock < 3000 && !erased(g); ++clock) {
            // The flag is set just before frame mainAt and taken off before the next, so the
            // gunship sees it for a single frame. That alone must end the charging for good.
            if (c.holdAt >= 0 && clock == mainAt) g.e->state |= enemy::kStateHeld;
            if (c.holdAt >= 0 && clock == mainAt + 1) g.e->state &= static_cast<std::uint16_t>(~enemy::kStateHeld);
            const bool held = (g.e->state & enemy::kStateHeld) != 0;
            const float x0 = g.o->x, y0 = g.o->y;
            // The muzzle is 30 pixels left of the gunship's position, and the position is the one
            // before this frame's move.
            const float aim = aimFromPoint(x0 - 30, y0);
            const Volley v = frameVolley(tree, clock);
            // Read right away, since the next frame raises the shots' frame counts and newShots
            // would no longer find them.
            const std::vector<float> tops = topSpeedsOfNewShots(tree);
            if (erased(g)) break;
            EXPECT_EQ(actOn(g, 1), act::charging_gunship) << "the hull on slot 1";
            EXPECT_FLOAT_EQ(g.o->y, y0) << "keeps its height";
            if (clock < stop) {
                vx += 0.05f;
                EXPECT_NEAR(g.o->x - x0, vx, 1e-3);
            } else if (clock < mainAt + 240) {
                EXPECT_FLOAT_EQ(g.o->x, x0) << "holds its place";
            } else {
                // Set once, in the first frame of backing away. The narrowing of the stream
                // further down is counted from it, and the end of the test checks its value.
                if (leftAt < 0) leftAt = clock;
                EXPECT_NEAR(g.o->x - x0, 1, 1e-4) << "backs away right at 1";
            }
            // The charge acts on slot 0, one every 101 frames while it charges; cleared when the main gun fires.
            if (clock >= stop && clock < mainAt) {
                // Whole steps of 101 frames since the stop: 100 frames give 0 and an empty slot,
                // 101 give 1 and the first charge act, and 404 give the fourth.
                const int shown = (clock - stop) / 101;
                EXPECT_EQ(actOn(g, 0), shown == 0 ? 0 : charges[shown - 1]) << clock;
            } else if (clock >= mainAt) {
                EXPECT_EQ(actOn(g, 0), 0);
            }
            if (v.shots.empty()) continue;
            if (clock < mainAt) {
                fans.push_back(clock);
                ASSERT_EQ(v.shots.size(), 5u);
                EXPECT_EQ(v.shots[0].act, kActKind11);
                EXPECT_NEAR(angleDiff(v.shots[0].heading, aim), 0, 1e-4) << "aimed from 30 pixels ahead";
                EXPECT_NEAR(angleDiff(v.shots[1].heading, v.shots[0].heading), 0.2f, 1e-4);
                continue;
            }
            stream.push_back(clock);
            ASSERT_EQ(v.shots.size(), 1u);
            // The volley's frame is recorded before this, so the held frame still counts for the
            // stream's timing while its shot is not checked for act or heading.
            if (held) continue;  // the option turns what it fires into sparkles
            EXPECT_EQ(v.shots[0].act, kActKind37To40);
            ASSERT_EQ(tops.size(), 1u);
            // The act is the same for all levels, so the top speed tells the kinds apart. The
            // first two rows share a top speed of 4 and differ only in pace and jitter.
            EXPECT_FLOAT_EQ(tops[0], c.topSpeed) << "the kind of its charge level";
            float reach = c.jitter;
            // From the moment it leaves, the spread shrinks by 2 percent a frame: the full jitter
            // in the first frame, about half of it after 34 frames.
            if (leftAt >= 0) reach *= std::pow(0.98f, static_cast<float>(clock - leftAt));
            EXPECT_LE(angleDiff(v.shots[0].heading, kPi), reach + 1e-4) << clock;
        }
        ASSERT_TRUE(erased(g));
        EXPECT_GT(g.o->x, 740);
        EXPECT_LT(g.o->x, 742);
        // Fans every 61 frames from its first frame until the main gun.
        ASSERT_FALSE(fans.empty());
        for (std::size_t i = 0; i < fans.size(); ++i) EXPECT_EQ(fans[i], 61 * static_cast<int>(i));
        // One more interval after the last fan would reach the main gun's first frame or go past
        // it, so no fan is missing at the end. Held at 50, the fans are at 0, 61 and 122 and the
        // main gun starts at 129.
        EXPECT_GT(fans.back() + 61, mainAt - 1);
        // The main gun from the switch on, at its level's pace, until it leaves the screen.
        ASSERT_GE(stream.size(), 10u);
        EXPECT_EQ(stream[0], mainAt);
        for (std::size_t i = 1; i < stream.size(); ++i) EXPECT_EQ(stream[i] - stream[i - 1], c.every);
        EXPECT_EQ(leftAt, mainAt + 240);
    }
}

// ---- deck gun ----

TEST(FleetFighters, DeckGunFiresAimedAtItsPaceIsMannedAgainWhenShotDownAndGoesWithItsShip) {
    PlayTree tree;
    app::randSeed(76);
    playerAt(100, 100);
    Placed g = place(tree, 76, 300, 400);
    std::vector<int> volleys;
    int clock = 0;
    for (; clock < 1000; ++clock) {
        const Volley v = frameVolley(tree, clock);
        if (v.shots.empty()) continue;
        volleys.push_back(clock);
        ASSERT_EQ(v.shots.size(), 1u);
        EXPECT_EQ(v.shots[0].act, kActKind12);
        EXPECT_NEAR(angleDiff(v.shots[0].heading, aimFromPoint(300, 400)), 0, 1e-4) << "aimed";
    }
    // At the slowest, a first volley at 79 and gaps of 90 still give 11 volleys in 1000 frames.
    ASSERT_GE(volleys.size(), 10u);
    EXPECT_GE(volleys[0], 40);
    EXPECT_LE(volleys[0], 79);
    for (std::size_t i = 1; i < volleys.size(); ++i) {
        EXPECT_GE(volleys[i] - volleys[i - 1], 31);
        EXPECT_LE(volleys[i] - volleys[i - 1], 90);
    }
    // Shot down twice: each time a fresh gun stands in its place at once.
    task::sysTask* current = g.task;
    // The second round shoots down the replacement, so it also shows that a replacement is itself
    // replaced.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        play::objOf(current)->life = -1;
        frameVolley(tree, clock++);
        // Nothing is excluded by name here. The gun just shot down is left out because its life is
        // negative, so exactly one living gun must remain.
        const std::vector<play::gmObjTaskWork*> guns = othersThan(tree, {});
        ASSERT_EQ(guns.size(), 1u);
        EXPECT_NE(guns[0]->task, current);
        EXPECT_FLOAT_EQ(guns[0]->x, 300);
        EXPECT_FLOAT_EQ(guns[0]->y, 400);
        EXPECT_EQ(guns[0]->life, 200);
        EXPECT_EQ(guns[0]->acts[0].actNumber, act::deck_gun);
        // The old gun's end and the new gun's start must balance in the count, or it would drift
        // with each replacement.
        EXPECT_EQ(play::gmPlayState.enemyCount, 1);
        current = guns[0]->task;
    }
    // Its ship scrolls away: erased beyond screen y 544, and no new gun.
    stage::scroll.scrollY = 400 - 545;
    // With the scroll at -145 the gun at world y 400 stands at screen y 545, one pixel past the
    // limit. The second frame gives a replacement, if one were wrongly made, time to show up.
    frameVolley(tree, clock++);
    frameVolley(tree, clock++);
    EXPECT_TRUE(othersThan(tree, {}).empty());
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
}

}  // namespace
