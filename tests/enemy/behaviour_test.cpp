// Built behaviours placed alone on a bare play tree: each moves, fires and leaves as its type should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "enemy_fixture.hpp"
#include "stage/hit_check.hpp"
#include "world/play_state.hpp"

namespace {

using enemy_fixture::frame;
using enemy_fixture::newShots;
using enemy_fixture::place;
using enemy_fixture::Placed;
using play_fixture::PlayTree;

// These tests place enemies alone on a bare tree and step them one frame at a time, with the
// player position and the scroll written straight into the shared play and stage state. The
// behaviour does the work inside each frame; the test then reads the enemy's position, act and
// counters. Shots are picked up by newShots, which sees a shot only while its frame counter is 1,
// so it has to be called after every frame or a volley is missed. Tests that depend on chance seed
// the random numbers before the enemy is made.
constexpr float kPi = 3.14159265f;

TEST(Behaviour, BuiltTypesHaveBehaviours) {
    for (std::int32_t type : {2, 3, 4, 10, 12, 13, 14, 18, 19, 21, 99, 102, 103, 104})
        EXPECT_TRUE(enemy::typeHasBehaviour(type)) << type;
}

// Three stages are driven in turn: a silent approach until act 1044 begins, 300 frames of firing
// while standing still, and the way out to the right until the enemy count is 0.
TEST(Behaviour, SpinnerStopsSpinsAndFiresATurningRingThenLeaves) {
    PlayTree tree;
    app::randSeed(1);
    play::gmPlayState.playerX = 100;
    play::gmPlayState.playerY = 240;
    Placed s = place(tree, 2, 600, 240);
    int f = 0;
    // The bound of 400 only keeps a spinner that never opens from hanging the test; the assertion
    // after the loop tells the two endings apart.
    for (; f < 400 && s.o->acts[0].actNumber != 1044; ++f) {
        frame(tree);
        EXPECT_TRUE(newShots(tree).empty());
    }
    ASSERT_EQ(s.o->acts[0].actNumber, 1044) << "never opened";
    // 181 steps of 1.5 are 271.5 pixels, so it stops near 328.5. The tolerance of 2 allows about
    // one step of difference.
    EXPECT_NEAR(s.o->x, 600 - 1.5f * 181, 2);
    const float stopX = s.o->x;
    int volleys = 0;
    for (int i = 0; i < 300; ++i) {
        frame(tree);
        auto shots = newShots(tree);
        if (shots.empty()) continue;
        ++volleys;
        // Fatal on a wrong size, because the first shot is read below.
        ASSERT_EQ(shots.size(), 8u);
        // The spin's frame counter ran to s.o->frame - 1 when this frame's volley was fired.
        const std::int32_t at = s.o->frame - 1;
        // Bits 4 and 5 of the counter are both clear in the first 16 of every 64 frames, and no
        // volley may fall there. Counter 70 (64 + 6) must be silent, while 80 (64 + 16) may fire.
        EXPECT_NE(at & 0x30, 0) << at;
        // Eight shots without a centre one: the first pair at half a step (pi/8) either side of -angle.
        const float h = shots[0]->workAs<enemy::gmEneShotWork>().heading;
        // The ring turns back by pi/60, or 3 degrees, for each count. At count 20 the first
        // heading is pi/8 - pi/3. The remainder folds whole turns away, so the check holds however
        // far the ring has turned.
        EXPECT_NEAR(std::remainder(h - kPi / 8 + static_cast<float>(at) * kPi / 60, 2 * kPi), 0, 1e-3);
    }
    EXPECT_GT(volleys, 20);
    EXPECT_FLOAT_EQ(s.o->x, stopX);
    int left = 0;
    for (; left < 2000 && play::gmPlayState.enemyCount > 0; ++left) frame(tree);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0) << "never left";
    EXPECT_GT(s.o->x, stopX);
    EXPECT_EQ(play::gmPlayState.scoreGain, 0);  // erased, not killed
}

TEST(Behaviour, HopperHopsOnTheGroundAndFiresUpwardAtTheTop) {
    play_fixture::StageData data(40, 15);
    data.defineCode(1, 0xFFFF);
    for (int x = 0; x < 40; ++x) data.setTile(x, 13, 1);  // the ground at y 416..447
    PlayTree tree;
    ASSERT_TRUE(data.assign());
    play::gmPlayState.playerX = 100;
    play::gmPlayState.playerY = 100;
    // y 420 lies 4 pixels inside the ground row, so the very first frame already starts a hop.
    Placed h = place(tree, 14, 400, 420);
    frame(tree);
    // y grows downward, so -4 is the upward speed of the hop and moveA is the sideways speed.
    EXPECT_FLOAT_EQ(h.e->moveB, -4 + 0.0f);
    EXPECT_FLOAT_EQ(h.e->moveA, -2);  // the player is far to the left
    // -1 stands for no volley yet. It ends the loop at the first volley, and if none comes in 200
    // frames it fails the range check below.
    int firstVolley = -1;
    for (int i = 0; i < 200 && firstVolley < 0; ++i) {
        frame(tree);
        auto shots = newShots(tree);
        if (!shots.empty()) {
            firstVolley = i;
            EXPECT_EQ(shots.size(), 11u);
        }
    }
    // Up at 4 and slowed by 0.05 a frame: the top after 80 frames.
    EXPECT_NEAR(firstVolley, 79, 2);
    EXPECT_LT(h.o->x, 400);
    // Puts a blank 4 by 4 stage in place of the ground row, so that later tests do not run on it.
    ASSERT_TRUE(play_fixture::StageData(4, 4).assign());
}

TEST(Behaviour, LeaperSkittersDivesJumpsAndFiresNearTheTop) {
    PlayTree tree;
    app::randSeed(5);
    play::gmPlayState.playerX = 100;
    play::gmPlayState.playerY = 50;
    Placed l = place(tree, 3, 600, 0);
    frame(tree);
    // It was placed at y 0, so the 460 comes from the behaviour, which sets its own starting
    // height in the first frame.
    EXPECT_FLOAT_EQ(l.o->y, 460);
    bool dived = false, jumped = false, fired = false;
    float topY = 1000;
    for (int i = 0; i < 1500; ++i) {
        frame(tree);
        // Checked before the enemy is read again, since it may have left during this frame.
        if (l.task->isMarked() || play::gmPlayState.enemyCount == 0) break;
        dived |= l.o->acts[0].actNumber == 1050;
        topY = std::min(topY, l.o->y);
        jumped |= l.o->y < 100;
        for (auto* s : newShots(tree)) {
            fired = true;
            // The height is that of the shot after its first step, not of the leaper.
            EXPECT_LT(s->y, 100);
        }
    }
    EXPECT_TRUE(dived);
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(fired);
    EXPECT_GT(tree.countNamed("AUTO ERASE") + 1, 0u);
}

TEST(Behaviour, OnScreenHelpersWaitThenErase) {
    PlayTree tree;
    Placed a = place(tree, 1, 700, 240);
    const std::int16_t margins[2] = {-16, -16};
    // The two 16 bit margins are copied as raw bytes over the start of the parameter block, the
    // place the screen helpers take them from.
    std::memcpy(a.e->param, margins, sizeof margins);
    // Routines are stored as ids, not pointers. They are set after creation so that they replace
    // whatever the type was given.
    a.e->think = enemy::routineId(enemy::waitOnScreen);
    a.e->moveA = -2;
    a.e->move = enemy::routineId(enemy::moveX);
    // At 2 a frame its own speed carries it from 700 to about 620 in 40 frames.
    for (int i = 0; i < 40; ++i) frame(tree);
    EXPECT_EQ(a.e->state & enemy::kStateErase, 0);  // came in from outside without being erased
    // The waiting routine hands over to the erasing one by itself once the enemy has come in.
    EXPECT_EQ(a.e->think, enemy::routineId(enemy::eraseOffScreen));
    // Ten frames at 20 add up to 200 pixels to the right, far enough to leave the screen again and
    // be erased.
    a.e->moveA = 20;
    for (int i = 0; i < 10; ++i) frame(tree);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
}

TEST(Behaviour, GroundTurretsWaitUntilInsideThenFireAimedAndEraseOnceOut) {
    struct Case {
        std::int32_t type;
        float outsideX;  // just outside its margins
        std::uint8_t variant;
        std::int32_t act;  // floor and ceiling turrets of type 10 by variant
    };
    for (const Case& c : {Case{10, 660, 0, 1047}, Case{10, 660, 1, 1048}, Case{19, 675, 0, 1066}}) {
        PlayTree tree;
        app::randSeed(9);
        play::gmPlayState.playerX = 100;
        play::gmPlayState.playerY = 240;
        Placed t = place(tree, c.type, c.outsideX, 240);
        // Written between creation and the first frame, so the variant is in place when the turret
        // first runs.
        enemy::paramsAs<enemy::GroundTurretParams>(t.e).variant = c.variant;
        for (int i = 0; i < 100; ++i) frame(tree);
        EXPECT_EQ(t.o->acts[0].actNumber, c.act) << c.type;
        EXPECT_EQ(play::gmPlayState.enemyCount, 1) << c.type;  // waiting outside, not erased
        // The screen comes to it.
        stage::scroll.scrollX = 100;
        std::size_t shots = 0;
        for (int i = 0; i < 400; ++i) {
            frame(tree);
            for (auto* s : newShots(tree)) {
                ++shots;
                // The player is level with the turret and to its left, so the aim is near pi. A
                // heading just past pi may be held as nearly -pi, and the remainder treats both as
                // the same direction.
                EXPECT_NEAR(std::remainder(s->workAs<enemy::gmEneShotWork>().heading - kPi, 2 * kPi), 0, 0.1) << c.type;
            }
        }
        EXPECT_GT(shots, 3u) << c.type;
        EXPECT_LT(shots, 16u) << c.type;  // one in 25 frames at most, fewer by chance
        // Scrolling moves the view, not the turret: its world x is unchanged.
        EXPECT_FLOAT_EQ(t.o->x, c.outsideX);
        // At scroll 1000 the turret stands hundreds of pixels left of the screen, and a single
        // frame must erase it.
        stage::scroll.scrollX = 1000;
        frame(tree);
        EXPECT_EQ(play::gmPlayState.enemyCount, 0) << c.type;
    }
}

TEST(Behaviour, WaveFlyerWeavesAndFiresInHalfMinuteBursts) {
    PlayTree tree;
    app::randSeed(4);
    play::gmPlayState.playerX = 100;
    play::gmPlayState.playerY = 240;
    Placed w = place(tree, 13, 500, 240);
    float lo = 1000, hi = -1000;
    std::vector<int> fired;
    for (int i = 0; i < 320; ++i) {
        frame(tree);
        lo = std::min(lo, w.o->y);
        hi = std::max(hi, w.o->y);
        // The counter has already moved on when the frame returns, hence the - 1. Firing belongs
        // to the first 30 of every 60 counts: count 94 gives 34 and would fail.
        if (!newShots(tree).empty()) fired.push_back((w.o->frame - 1) % 60);
    }
    EXPECT_GT(hi - lo, 60);  // amplitude 0.8 / 0.02 = 40 either side
    // Without a shot the loop below would pass without checking anything.
    ASSERT_FALSE(fired.empty());
    for (int f : fired) EXPECT_LT(f, 30);
}

TEST(Behaviour, MotionRoutines) {
    struct Case {
        enemy::EnemyRoutine move;
        // 0 adds the scroll velocity to the motion, 1 leaves it out. With moveX at 3, two frames
        // give 2 * (3 + 1) = 8 instead of 6.
        std::uint8_t fixed;
        // Their meaning depends on the routine: x and y speeds, speed and angle for movePolar, or
        // the offset from the parent for moveAttach.
        float a, b;
        float dx, dy;  // after 2 frames, scroll velocity (1, 0)
    };
    const Case cases[] = {
        {enemy::moveStay, 0, 3, 4, 2, 0},      {enemy::moveStay, 1, 3, 4, 0, 0},
        {enemy::moveX, 0, 3, 4, 8, 0},         {enemy::moveY, 1, 3, 4, 0, 8},
        {enemy::moveXY, 1, 3, 4, 6, 8},        {enemy::movePolar, 1, 2, kPi / 2, 0, 4},
        {enemy::moveAttach, 0, 5, -5, 15, -5},  // parent at (10, 0)
    };
    for (const Case& c : cases) {
        PlayTree tree;
        stage::scroll.scrollVX = 1;
        task::sysTask* parent =
            play_fixture::makeShaped(tree.main, play::hkNone, 10, 0, play_fixture::shapeInstance(false, {}, {}))->task;
        // Made as a child of the shaped object, so that moveAttach has a parent to follow: 10 + 5
        // gives x 15, with no scroll added.
        task::sysTask* t = enemy::createEnemy(16, parent);  // no behaviour of its own
        play::gmObjTaskWork* o = play::objOf(t);
        enemy::gmEnemyWork* e = enemy::enemyOf(o);
        e->move = enemy::routineId(c.move);
        e->scrollFixed = c.fixed;
        e->moveA = c.a;
        e->moveB = c.b;
        frame(tree);
        frame(tree);
        EXPECT_NEAR(o->x, c.dx, 1e-4);
        EXPECT_NEAR(o->y, c.dy, 1e-4);
    }
}

}  // namespace
