// The emplacement (type 106), the watcher (107), the walkers (108, 109) and the walkers' gate (110), placed on a
// bare play tree: where they go, what they fire and when, what the gate makes, and when they leave.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "enemy_fixture.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace {

using enemy::paramsAs;
using enemy_fixture::frameVolley;
using enemy_fixture::place;
using enemy_fixture::Placed;
using enemy_fixture::playerAt;
using enemy_fixture::Volley;
using play_fixture::PlayTree;
namespace act = ids::act::stage5_enemies;

// Only the act number outlives the call: the table is a temporary, and its row is read before the
// expression ends. Tests name a shot by its kind and compare the act found here with the one a
// volley reports.
std::int32_t shotAct(std::int32_t kind) { return enemy::gmEneShotData{}.row(kind)->act; }

// The scroll is global and outlives each play tree, so every case sets it again before placing
// anything. The walker case, for one, ends with scrollY at -141, which would shift the screen
// heights of whatever ran next.
void resetScroll(float y = 0) {
    stage::scroll.scrollX = 0;
    stage::scroll.scrollY = y;
    stage::scroll.scrollVX = 0;
    stage::scroll.scrollVY = 0;
}

bool erased(const Placed& p) { return (p.e->state & enemy::kStateErase) != 0; }

// The pointers are borrowed from the tree's tasks, so callers fetch the list again after running
// frames. It keeps the order of the task's children, and the gate test counts on that when it
// takes back() as the newest walker.
std::vector<play::gmObjTaskWork*> othersThan(PlayTree& tree, task::sysTask* known) {
    std::vector<play::gmObjTaskWork*> out;
    for (auto& t : tree.main->children) {
        // The name is checked before objOf, so only tasks named ENEMY are treated as enemy
        // objects.
        if (t->isMarked() || std::string(t->taskName) != "ENEMY" || t.get() == known) continue;
        play::gmObjTaskWork* o = play::objOf(t.get());
        // A life of 0 still counts as living; only a negative one, such as the -1 a test sets to
        // shoot something down, drops it from the list.
        if (o->life >= 0 && !(enemy::enemyOf(o)->state & enemy::kStateErase)) out.push_back(o);
    }
    return out;
}

// ---- emplacement ----

TEST(DomainWalkers, EmplacementOpensFiresOneRadialBurstAndStaysOpenInTurnOnlyBetweenScreenY50And380) {
    struct Case {
        std::uint8_t variant;
        float muzzleX;
    };
    // The variant picks the facing and the muzzle side together: 0 is unmirrored with its muzzle
    // 100 to the left, 1 is mirrored with it 100 to the right.
    for (const Case& c : {Case{0, -100}, Case{1, 100}}) {
        SCOPED_TRACE(c.variant);
        PlayTree tree;
        app::randSeed(106);
        resetScroll(0);
        playerAt(100, 240);
        Placed m = place(tree, 106, 320, -20);  // above the screen's working band
        paramsAs<enemy::EmplacementParams>(m.e).variant = c.variant;
        for (int clock = 0; clock < 40; ++clock) EXPECT_TRUE(frameVolley(tree, clock).shots.empty());
        EXPECT_EQ(m.o->acts[0].actNumber, act::emplacement_closed);
        EXPECT_EQ((m.o->attr & play::kAttrMirrorX) != 0, c.variant == 1);
        EXPECT_FLOAT_EQ(m.e->shotOffsetX, c.muzzleX);
        // Brought to screen y 100: opening for 16 frames, a burst, open for 60, and again.
        m.o->y = 100;
        std::vector<int> bursts;
        int openedAt = -1;
        for (int clock = 40; clock < 240; ++clock) {
            const Volley v = frameVolley(tree, clock);
            // Only the first opening is kept. The later ones in this loop would spoil the 16
            // frames measured from it to the first burst.
            if (openedAt < 0 && m.o->acts[0].actNumber == act::emplacement_opening) openedAt = clock;
            if (v.shots.empty()) continue;
            bursts.push_back(clock);
            // Four strings of three accelerating shots and a fan of sixteen, all from its muzzle.
            EXPECT_EQ(v.shots.size(), 28u);
            // Only the presence of kind 59 is checked, not how many of the 28 shots carry it.
            std::set<std::int32_t> acts;
            for (const auto& s : v.shots) acts.insert(s.act);
            EXPECT_TRUE(acts.count(shotAct(59)));
            EXPECT_EQ(m.o->acts[0].actNumber, act::emplacement_open);
        }
        // A full cycle is about 77 frames, so the 200 frames run here leave room for at least two
        // bursts, and the indexing below is guarded.
        ASSERT_GE(bursts.size(), 2u);
        EXPECT_NEAR(bursts[0] - openedAt, 16, 1);
        EXPECT_NEAR(bursts[1] - bursts[0], 16 + 60 + 1, 2) << "open for 60, then opening again";
        // Low on the screen it keeps shut, and below 580 it is erased.
        m.o->y = 400;
        // A cycle already under way may still play out. These 100 frames outlast its 77, so the
        // silence counted afterwards is due to the height alone.
        for (int clock = 240; clock < 340; ++clock) frameVolley(tree, clock);
        std::size_t late = 0;
        for (int clock = 340; clock < 500; ++clock) late += frameVolley(tree, clock).shots.size();
        EXPECT_EQ(late, 0u);
        EXPECT_FALSE(erased(m));
        m.o->y = 581;
        frameVolley(tree, 500);
        EXPECT_TRUE(erased(m));
    }
}

// ---- watcher ----

TEST(DomainWalkers, WatcherSinksSlidingTowardTheHeroineAtItsRateThenRisesAway) {
    struct Case {
        float playerX;
        float rate;
        int sign;
    };
    // The rates cover both sides of the speed cap. At 0.2 the watcher reaches 3 after 15 frames
    // and stays there; at 0.01 it has only reached 2.4 after all 240.
    for (const Case& c : {Case{100, 0.01f, -1}, Case{600, 0.01f, 1}, Case{600, 0.2f, 1}}) {
        SCOPED_TRACE(c.playerX + c.rate);
        PlayTree tree;
        app::randSeed(107);
        resetScroll();
        playerAt(c.playerX, 400);
        Placed w = place(tree, 107, 320, 40);
        paramsAs<enemy::WatcherParams>(w.e).rate = c.rate;
        std::vector<int> shots;
        float vx = 0;
        for (int clock = 0; clock < 240; ++clock) {
            playerAt(c.playerX, 400);
            w.o->x = 320;  // held in the middle, so it keeps seeing her on the same side
            const float y0 = w.o->y;
            const Volley v = frameVolley(tree, clock);
            EXPECT_NEAR(w.o->y - y0, 0.5f, 1e-4);
            for (const auto& s : v.shots) {
                EXPECT_EQ(s.act, shotAct(12));
                shots.push_back(clock);
            }
            // The speed is read after the frame has run, hence clock + 1: at clock 0 one step of
            // the rate has already been added.
            const float want = std::min(3.0f, c.rate * static_cast<float>(clock + 1));
            EXPECT_NEAR(w.e->moveA, want * static_cast<float>(c.sign), 1e-3) << clock;
            vx = w.e->moveA;
        }
        ASSERT_GE(shots.size(), 3u);
        for (std::size_t i = 1; i < shots.size(); ++i) {
            EXPECT_GE(shots[i] - shots[i - 1], 41);
            EXPECT_LE(shots[i] - shots[i - 1], 60);
        }
        // Then it rises, its y speed falling by 0.02 a frame, and keeps its x speed.
        for (int clock = 240; clock < 250; ++clock) frameVolley(tree, clock);
        // After ten frames the speed is 0.5 - 0.2 = 0.3, so it is still sinking, only slower; it
        // turns upward after 25.
        EXPECT_NEAR(w.e->moveB, 0.5f - 0.02f * 10, 1e-4);
        EXPECT_FLOAT_EQ(w.e->moveA, vx);
        int clock = 250;
        // Its x is no longer put back to 320, so it may leave by the side as well as by the top.
        for (; clock < 2000 && !erased(w); ++clock) frameVolley(tree, clock);
        EXPECT_TRUE(erased(w)) << "erased outside (-100, -100)";
    }
}

// ---- walkers ----

TEST(DomainWalkers, WalkerPacesAtTwoBetweenItsMarksInEitherOrderFiresAimedAndIsErasedBelow540) {
    struct Case {
        float left, right;
    };
    for (const Case& c : {Case{200, 300}, Case{300, 200}}) {
        SCOPED_TRACE(c.left);
        PlayTree tree;
        app::randSeed(108);
        resetScroll();
        playerAt(100, 100);
        Placed w = place(tree, 108, 250, 400);
        paramsAs<enemy::WalkerParams>(w.e).left = c.left;
        paramsAs<enemy::WalkerParams>(w.e).right = c.right;
        float minX = 1e9f, maxX = -1e9f;
        std::vector<int> shots;
        for (int clock = 0; clock < 600; ++clock) {
            const float x0 = w.o->x;
            const Volley v = frameVolley(tree, clock);
            // From the second frame on, each step must be exactly 2, even in the frames where it
            // turns.
            if (clock > 0) {
                EXPECT_NEAR(std::fabs(w.o->x - x0), 2, 1e-4);
            }
            minX = std::min(minX, w.o->x);
            maxX = std::max(maxX, w.o->x);
            EXPECT_EQ((w.o->attr & play::kAttrMirrorX) != 0, w.e->moveA > 0);
            for (const auto& s : v.shots) {
                EXPECT_EQ(s.act, shotAct(12));
                shots.push_back(clock);
            }
        }
        // The marks are 100 apart, a crossing of about 50 frames, so 600 frames reach both many
        // times. The tolerance allows one step of 2 past a mark.
        EXPECT_NEAR(minX, 200, 2.01f);
        EXPECT_NEAR(maxX, 300, 2.01f);
        ASSERT_GE(shots.size(), 4u);
        for (std::size_t i = 1; i < shots.size(); ++i) {
            EXPECT_GE(shots[i] - shots[i - 1], 31);
            EXPECT_LE(shots[i] - shots[i - 1], 90);
        }
        const std::int32_t a = w.o->acts[0].actNumber;
        EXPECT_TRUE(a == act::walker_a || a == act::walker_b || a == act::walker_c || a == act::walker_d);
        // The screen is moved instead of the walker: 400 - (-141) puts it at screen y 541, one
        // past the limit.
        stage::scroll.scrollY = 400 - 541;
        frameVolley(tree, 600);
        EXPECT_TRUE(erased(w));
    }
}

TEST(DomainWalkers, WalkersLookDifferent) {
    std::set<std::int32_t> looks;
    PlayTree tree;
    resetScroll();
    // Seeded once, outside the loop, so that each walker draws further along the same random
    // sequence. Seeding inside would give all forty the same look.
    app::randSeed(3);
    for (int i = 0; i < 40; ++i) {
        Placed w = place(tree, 108, 250, 400);
        frameVolley(tree, 0);
        looks.insert(w.o->acts[0].actNumber);
    }
    EXPECT_EQ(looks.size(), 4u);
}

TEST(DomainWalkers, GateLetsOutAWalkerEvery26FramesUpToSixWithItsMarksAndGoesAfterTheLastOnceLow) {
    PlayTree tree;
    app::randSeed(110);
    resetScroll();
    playerAt(100, 100);
    Placed g = place(tree, 110, 400, 300);
    paramsAs<enemy::WalkerGateParams>(g.e).left = 350;
    paramsAs<enemy::WalkerGateParams>(g.e).right = 450;
    // The reference can still be asked whether the gate lives after its task has gone, as the last
    // check does.
    task::TaskRef gate(g.task);
    std::vector<int> madeAt;
    std::size_t before = 0;
    // The clock starts at 1 so that it equals the number of frames run, which makes the first
    // walker's 31 a plain frame count.
    for (int clock = 1; clock < 400; ++clock) {
        frameVolley(tree, clock);
        std::vector<play::gmObjTaskWork*> ws = othersThan(tree, g.task);
        // A new walker shows only as growth of the count, which works because nothing is shot down
        // during this loop.
        if (ws.size() > before) {
            madeAt.push_back(clock);
            EXPECT_FLOAT_EQ(ws.back()->y, 300);
        }
        before = ws.size();
        for (auto* w : ws) {
            EXPECT_GE(w->x, 348);
            EXPECT_LE(w->x, 452);
        }
    }
    // Six walkers from frame 31 at 26 apart are all out by about 161, so the rest of the 400
    // frames show that no seventh follows.
    ASSERT_EQ(madeAt.size(), 6u) << "never more than six";
    EXPECT_NEAR(madeAt[0], 31, 1);
    for (std::size_t i = 1; i < madeAt.size(); ++i) EXPECT_EQ(madeAt[i] - madeAt[i - 1], 26);
    // One shot down: another comes out.
    othersThan(tree, g.task)[2]->life = -1;
    int clock = 400;
    // Forty frames are longer than both the 26 between walkers and the 31 before the first, so the
    // replacement has time to appear.
    for (; clock < 440; ++clock) frameVolley(tree, clock);
    EXPECT_EQ(othersThan(tree, g.task).size(), 6u);
    // Carried low: no more come, and the gate goes with the last of them (erased below 540).
    stage::scroll.scrollY = 300 - 481;
    // The gate now stands at screen y 481, and so do its walkers, still above their own limit of
    // 540. That is why all six remain and the gate waits for them.
    for (; clock < 480; ++clock) frameVolley(tree, clock);
    EXPECT_TRUE(gate.live());
    EXPECT_EQ(othersThan(tree, g.task).size(), 6u);
    stage::scroll.scrollY = 300 - 541;
    // At screen y 541 the walkers are erased, and ten frames give the gate time to see that none
    // is left and go too.
    for (; clock < 490; ++clock) frameVolley(tree, clock);
    EXPECT_EQ(othersThan(tree, g.task).size(), 0u);
    EXPECT_FALSE(gate.live());
}

}  // namespace
