// The queen's swarm, placed on a bare play tree: the controller (type 95) and the dart, lancer and stinger it keeps
// in the air (types 92, 93, 94): how many it keeps and where they come in, where they fly, what they fire and
// when, and how the swarm ends.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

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
namespace act = ids::act::stage5_enemies;

std::int32_t shotAct(std::int32_t kind) { return enemy::gmEneShotData{}.row(kind)->act; }

// The living fliers of each type under the game-main task, the controller left out.
std::map<std::int32_t, std::vector<play::gmObjTaskWork*>> fliersByType(PlayTree& tree, task::sysTask* controller) {
    std::map<std::int32_t, std::vector<play::gmObjTaskWork*>> out;
    for (auto& t : tree.main->children) {
        if (t->isMarked() || std::string(t->taskName) != "ENEMY" || t.get() == controller) continue;
        play::gmObjTaskWork* o = play::objOf(t.get());
        if (o->life < 0 || (enemy::enemyOf(o)->state & enemy::kStateErase) || o->acts.empty()) continue;
        // Each flier shows its own act: that tells its type.
        const std::int32_t a = o->acts[0].actNumber;
        out[a == act::swarm_dart ? 92 : a == act::swarm_lancer ? 93 : a == act::swarm_stinger ? 94 : -1].push_back(o);
    }
    return out;
}

TEST(DomainSwarm, ControllerKeepsTenDartsFourLancersAndTwoStingersInPlayMakingOneOfEachAFrameFromTheLeft) {
    PlayTree tree;
    app::randSeed(95);
    stage::scroll.scrollX = 2000;
    stage::scroll.scrollY = 100;
    playerAt(2400, 340);
    Placed c = place(tree, 95, 2300, 340);
    struct Count {
        int frames;
        std::size_t darts, lancers, stingers;
    };
    // One of each a frame while any is missing: the stingers are full after 2 frames, the lancers after 4.
    int clock = 0;
    for (const Count& want : {Count{1, 1, 1, 1}, Count{2, 2, 2, 2}, Count{4, 4, 4, 2}, Count{10, 10, 4, 2}}) {
        while (clock < want.frames) frameVolley(tree, clock++);
        auto by = fliersByType(tree, c.task);
        EXPECT_EQ(by[92].size(), want.darts) << clock;
        EXPECT_EQ(by[93].size(), want.lancers) << clock;
        EXPECT_EQ(by[94].size(), want.stingers) << clock;
    }
    auto by = fliersByType(tree, c.task);
    EXPECT_EQ(by[92][0]->acts[0].actNumber, act::swarm_dart);
    EXPECT_EQ(by[93][0]->acts[0].actNumber, act::swarm_lancer);
    EXPECT_EQ(by[94][0]->acts[0].actNumber, act::swarm_stinger);
    // The newest dart came in 100 left of the screen at mid-height and has only begun to steer.
    EXPECT_NEAR(by[92].back()->x, 2000 - 100, 0.2f);
    EXPECT_NEAR(by[92].back()->y, 100 + 240, 0.2f);
    // Shot down, a missing one is replaced in the next frame, and only that one.
    by[92][3]->life = -1;
    by[93][1]->life = -1;
    frameVolley(tree, clock++);
    frameVolley(tree, clock++);
    by = fliersByType(tree, c.task);
    EXPECT_EQ(by[92].size(), 10u);
    EXPECT_EQ(by[93].size(), 4u);
    EXPECT_EQ(by[94].size(), 2u);
}

TEST(DomainSwarm, FliersBuzzAboutTheirPointNearTheLeftEdgeAndTheHeroinesHeightAtMostTwoAFrame) {
    struct Case {
        std::int32_t type;
        float homeX;
    };
    for (const Case& k : {Case{92, 60}, Case{93, 60}, Case{94, 120}}) {
        SCOPED_TRACE(k.type);
        PlayTree tree;
        app::randSeed(static_cast<std::uint32_t>(k.type));
        stage::scroll.scrollX = 0;
        stage::scroll.scrollY = 0;
        playerAt(500, 300);
        Placed f = place(tree, k.type, -100, 240);
        f.o->life = 100000;  // its own shots are not what this follows
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (int clock = 0; clock < 1500; ++clock) {
            const float x0 = f.o->x, y0 = f.o->y;
            frameVolley(tree, clock);
            ASSERT_FALSE(f.e->state & enemy::kStateErase) << clock;
            EXPECT_LE(std::fabs(f.o->x - x0), 2.0001f);
            EXPECT_LE(std::fabs(f.o->y - y0), 2.0001f);
            if (clock < 400) continue;  // settled
            minX = std::min(minX, f.o->x);
            maxX = std::max(maxX, f.o->x);
            minY = std::min(minY, f.o->y);
            maxY = std::max(maxY, f.o->y);
        }
        // Steering at 0.05 a frame up to 2 it overshoots its point by at most 40 either way.
        EXPECT_GT(minX, k.homeX - 20 - 45);
        EXPECT_LT(maxX, k.homeX + 20 + 45);
        EXPECT_GT(minY, 300 - 40 - 45);
        EXPECT_LT(maxY, 300 + 40 + 45);
        EXPECT_LT(maxX - minX, 130);
        EXPECT_GT(maxX - minX, 10) << "it keeps buzzing";
    }
}

TEST(DomainSwarm, EachFlierFiresItsOwnGun) {
    struct Case {
        std::int32_t type;
        std::int32_t kind;
        bool aimed;       // else straight right
        int shortestGap;  // frames between volleys
        int longestBurst; // frames of consecutive fire
    };
    for (const Case& k : {Case{92, 12, true, 31, 1}, Case{93, 63, false, 31, 1}, Case{94, 3, true, 1, 30}}) {
        SCOPED_TRACE(k.type);
        PlayTree tree;
        app::randSeed(static_cast<std::uint32_t>(k.type) + 7);
        stage::scroll.scrollX = 0;
        stage::scroll.scrollY = 0;
        playerAt(500, 100);
        Placed f = place(tree, k.type, 60, 240);
        f.o->life = 100000;
        std::vector<int> at;
        float minDy = 1e9f, maxDy = -1e9f;
        for (int clock = 0; clock < 2000; ++clock) {
            const Volley v = frameVolley(tree, clock);
            if (v.shots.empty()) continue;
            ASSERT_EQ(v.shots.size(), 1u);
            EXPECT_EQ(v.shots[0].act, shotAct(k.kind));
            if (!k.aimed) {
                EXPECT_NEAR(v.shots[0].heading, 0, 1e-5);
            }
            // Aimed ones head up and right, toward her (the stinger aims once a burst, so loosely).
            if (k.aimed) {
                EXPECT_LT(angleDiff(v.shots[0].heading, std::atan2(100 - f.o->y, 500 - f.o->x)), 0.6f);
            }
            minDy = std::min(minDy, v.shots[0].y - f.o->y);
            maxDy = std::max(maxDy, v.shots[0].y - f.o->y);
            at.push_back(clock);
        }
        ASSERT_GE(at.size(), 5u);
        int gapMin = 1 << 30, run = 1, runMax = 1;
        for (std::size_t i = 1; i < at.size(); ++i) {
            const int gap = at[i] - at[i - 1];
            gapMin = std::min(gapMin, gap);
            run = gap == 1 ? run + 1 : 1;
            runMax = std::max(runMax, run);
            if (k.type != 94) {
                EXPECT_EQ(gap % 31, 0) << "every 31 frames, one volley in four";
            }
            if (k.type == 94 && gap > 1) {
                EXPECT_EQ(gap + runMax - 1, 191) << "a burst in every 191 frames";
            }
        }
        EXPECT_EQ(gapMin, k.shortestGap);
        // The shared emitter's burst window (pause to period) holds both its ends.
        EXPECT_NEAR(runMax, k.longestBurst, 1);
        if (k.type != 94) {
            // One in four: of about 64 chances, well fewer than all fire.
            EXPECT_LT(at.size(), 35u);
        } else {
            EXPECT_GT(maxDy - minDy, 30) << "the stinger's shots leave from along its front";
            EXPECT_LT(maxDy - minDy, 64);
        }
    }
}

TEST(DomainSwarm, WhenTheSwarmsTimeIsUpTheFliersLeaveLeftAndTheControllerGoesWithTheLast) {
    PlayTree tree;
    app::randSeed(9);
    stage::scroll.scrollX = 0;
    stage::scroll.scrollY = 0;
    playerAt(400, 240);
    Placed c = place(tree, 95, 300, 240);
    task::TaskRef controller(c.task);
    int clock = 0;
    for (; clock < 1990; ++clock) {
        playerAt(400, 240);
        frameVolley(tree, clock);
        for (auto& [type, fl] : fliersByType(tree, c.task))
            for (auto* o : fl) o->life = 100000;  // the heroine is not shooting
    }
    auto by = fliersByType(tree, c.task);
    ASSERT_EQ(by[92].size() + by[93].size() + by[94].size(), 16u);
    // They all turn together: by 30 frames after the end every one flies left.
    for (; clock < 2040; ++clock) frameVolley(tree, clock);
    ASSERT_TRUE(controller.live());
    by = fliersByType(tree, c.task);
    for (auto& [type, fl] : by)
        for (auto* o : fl) EXPECT_LT(enemy::enemyOf(o)->moveA, 0) << type;
    // No new ones come once it is over; the controller stays until the last has gone off the left edge.
    int lastGone = -1;
    for (; clock < 2600 && controller.live(); ++clock) {
        frameVolley(tree, clock);
        by = fliersByType(tree, c.task);
        const std::size_t n = by[92].size() + by[93].size() + by[94].size();
        for (auto& [type, fl] : by)
            for (auto* o : fl) EXPECT_GT(o->x, -100 - 16) << "erased once outside (-100, -100)";
        if (n == 0 && lastGone < 0) lastGone = clock;
    }
    EXPECT_FALSE(controller.live()) << "the controller erases itself when its last flier is gone";
    EXPECT_GE(lastGone, 0);
    EXPECT_LE(clock - lastGone, 3);
}

}  // namespace
