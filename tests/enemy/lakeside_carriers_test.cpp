// The lakeside stage's herons (types 20 and 25), the carrier (type 22) with the drifters it drops, the cruiser
// (type 24) that launches herons, and the lotus pod (type 23), which the option makes turn and flee; each placed
// on a bare play tree: where it goes, what it fires and when, what it creates, and when it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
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
using enemy_fixture::frameVolley;
using enemy_fixture::place;
using enemy_fixture::Placed;
using enemy_fixture::playerAt;
using enemy_fixture::runCollect;
using enemy_fixture::Volley;
using play_fixture::PlayTree;

constexpr float kPi = 3.14159265f;
constexpr std::int32_t kActKind1 = 325, kActKind11 = 326, kActKind64 = 326, kActSparkle = 352;

// The living enemies other than the given ones, by type act.
std::vector<play::gmObjTaskWork*> othersThan(PlayTree& tree, std::initializer_list<task::sysTask*> known) {
    std::vector<play::gmObjTaskWork*> out;
    for (auto& c : tree.main->children) {
        if (c->isMarked() || std::string(c->taskName) != "ENEMY") continue;
        if (std::find(known.begin(), known.end(), c.get()) != known.end()) continue;
        out.push_back(play::objOf(c.get()));
    }
    return out;
}

// The volleys of one enemy among many.
std::vector<Volley> firedBy(const std::vector<Volley>& all, task::sysTask* owner) {
    std::vector<Volley> out;
    for (const Volley& v : all) {
        Volley mine{v.at, {}};
        for (const auto& s : v.shots)
            if (s.owner == owner) mine.shots.push_back(s);
        if (!mine.shots.empty()) out.push_back(mine);
    }
    return out;
}

// ---- herons ----

TEST(LakesideCarriers, HeronDivesAtItsSpeedFiringAlongItsDiveAndIsErasedOnceItHasCrossed) {
    for (float s : {0.4f, 0.6f, 1.0f}) {
        SCOPED_TRACE(s);
        PlayTree tree;
        app::randSeed(21);
        playerAt(100, 400);
        Placed h = place(tree, 20, 500, -60);  // above the screen, outside its margins
        enemy::paramsAs<enemy::DiverParams>(h.e).speed = s;
        int clock = 0;
        auto volleys = runCollect(tree, 3000, clock);
        EXPECT_EQ(play::gmPlayState.enemyCount, 0);
        EXPECT_GT(h.o->y, 480 + 32);  // crossed the screen without being erased on the way in
        EXPECT_NEAR((h.o->x - 500) / (h.o->y + 60), -1.0f / 3, 1e-3);
        EXPECT_NEAR(h.e->moveB, 3 * s, 1e-6);
        ASSERT_FALSE(volleys.empty());
        for (const Volley& v : volleys) {
            EXPECT_EQ((v.at - 24) % 25, 0) << v.at;
            EXPECT_EQ(v.shots[0].act, kActKind1);
            EXPECT_NEAR(v.shots[0].heading, 3.0f, 1e-6);
        }
    }
}

// ---- carrier ----

TEST(LakesideCarriers, CarrierCrossesDroppingDriftersFiringFansThenHaltsAndSinksAway) {
    PlayTree tree;
    app::randSeed(22);
    playerAt(300, 400);
    Placed c = place(tree, 22, -100, 120);
    std::vector<Volley> all;
    std::vector<int> drops;
    std::size_t known = 0;
    int clock = 0, halted = -1;
    for (; clock < 2000 && !c.task->isMarked() && c.o->life >= 0 && !(c.e->state & enemy::kStateErase); ++clock) {
        Volley v = frameVolley(tree, clock);
        if (!v.shots.empty()) all.push_back(v);
        auto drifters = othersThan(tree, {c.task});
        if (drifters.size() > known) {
            drops.push_back(clock);
            EXPECT_NEAR(drifters.back()->x, c.o->x - 1, 1e-3);  // made before it moved this frame
            EXPECT_GT(drifters.back()->y, c.o->y);
            known = drifters.size();
        }
        if (halted < 0 && c.e->move == enemy::routineId(enemy::moveStay)) {
            halted = clock;
            EXPECT_GE(c.o->x, 580);
            EXPECT_LT(c.o->x, 581);
            EXPECT_EQ(c.o->acts[1].actNumber, 1072);
        }
        if (halted < 0) {
            EXPECT_NEAR(c.o->x, -100 + clock + 1, 1e-3) << "right at 1";
            EXPECT_EQ(c.o->acts[1].actNumber, 1071);
        }
    }
    ASSERT_GE(halted, 0);
    EXPECT_GT(c.o->y, 480 + 160) << "sank out of its area";
    // The sinking starts 180 frames after the halt: the carrier is that much lower than it stood.
    EXPECT_NEAR(c.o->y - 120, clock - 1 - (halted + 180), 2);
    // A type-21 drifter 120 frames in, then every 91 until it sinks.
    ASSERT_GE(drops.size(), 5u);
    EXPECT_EQ(drops[0], 120);
    for (std::size_t d = 1; d < drops.size(); ++d) EXPECT_EQ(drops[d] - drops[d - 1], 91);
    EXPECT_LE(drops.back(), halted + 180);
    // 7-shot aimed fans of kind 11, every 61 frames from frame 60 (the first is not made: it is still off screen).
    auto mine = firedBy(all, c.task);
    ASSERT_GE(mine.size(), 5u);
    for (std::size_t v = 0; v < mine.size(); ++v) {
        EXPECT_EQ(mine[v].at, 121 + 61 * static_cast<int>(v));
        ASSERT_EQ(mine[v].shots.size(), 7u);
        EXPECT_EQ(mine[v].shots[0].act, kActKind11);
        EXPECT_NEAR(angleDiff(mine[v].shots[1].heading, mine[v].shots[0].heading), 0.2f, 1e-4);
    }
}

// ---- cruiser and its herons ----

TEST(LakesideCarriers, CruiserStandsLaunchesHeronsThatWaitForItsNextHaltAndShufflesRightThenLeft) {
    PlayTree tree;
    app::randSeed(24);
    playerAt(100, 200);
    Placed c = place(tree, 24, 400, 400);
    int clock = 0;
    std::vector<Volley> all;
    for (; clock < 80; ++clock) {
        Volley v = frameVolley(tree, clock);
        if (!v.shots.empty()) all.push_back(v);
        EXPECT_FLOAT_EQ(c.o->x, 400);
        EXPECT_EQ(c.o->acts[0].actNumber, 1068);
    }
    EXPECT_TRUE(othersThan(tree, {c.task}).empty());
    // Each launch: act 1067, a heron 20 left of and 30 above it, which hangs until the cruiser halts again.
    struct Move {
        int frames;
        float dx;
    };
    std::vector<Move> moves;
    for (int launch = 0; launch < 6; ++launch) {
        for (int wait = 0; wait < 3 && c.o->acts[0].actNumber != 1067; ++wait) {
            Volley v = frameVolley(tree, clock++);
            if (!v.shots.empty()) all.push_back(v);
        }
        EXPECT_EQ(c.o->acts[0].actNumber, 1067) << launch;
        // The newest heron is the last enemy made (earlier ones may have gone and their tasks been reused).
        auto herons = othersThan(tree, {c.task});
        ASSERT_FALSE(herons.empty()) << launch;
        play::gmObjTaskWork* heron = herons.back();
        EXPECT_FLOAT_EQ(heron->x, c.o->x - 20);
        EXPECT_FLOAT_EQ(heron->y, c.o->y - 30);
        const float hx = heron->x, hy = heron->y, from = c.o->x;
        int frames = 0;
        while (c.o->acts[0].actNumber == 1067 && frames < 100) {
            Volley w = frameVolley(tree, clock++);
            if (!w.shots.empty()) all.push_back(w);
            ++frames;
            if (c.o->acts[0].actNumber == 1067) {
                EXPECT_FLOAT_EQ(heron->x, hx) << "hangs while its cruiser moves";
                EXPECT_FLOAT_EQ(heron->y, hy);
            }
        }
        EXPECT_GE(frames, 20);
        EXPECT_LE(frames, 51);
        moves.push_back({frames, c.o->x - from});
        // Halted for 30 frames; the heron dives at s from [0.4, 0.6).
        const float haltX = c.o->x;
        for (int i = 0; i < 29; ++i) {
            EXPECT_EQ(c.o->acts[0].actNumber, 1068);
            EXPECT_FLOAT_EQ(c.o->x, haltX);
            Volley w = frameVolley(tree, clock++);
            if (!w.shots.empty()) all.push_back(w);
        }
        const float s = enemy::paramsAs<enemy::DiverParams>(enemy::enemyOf(heron)).speed;
        EXPECT_GE(s, 0.4f);
        EXPECT_LT(s, 0.6f);
        EXPECT_GT(heron->y, hy) << "dives once its cruiser halts";
        EXPECT_LT(heron->x, hx);
    }
    // Right for its first 100 frames of moving, then left for 100, and so on, at 2 a frame.
    int moved = 0;
    for (const Move& m : moves) {
        float expected = 0;
        // The last frame counted is the one it halted in.
        for (int f = 0; f < m.frames - 1; ++f, ++moved) expected += (moved / 100) % 2 == 0 ? 2.0f : -2.0f;
        EXPECT_NEAR(m.dx, expected, 1e-3);
    }
    // 7-shot aimed fans of kind 11, spread 0.05, every 41 frames throughout.
    auto mine = firedBy(all, c.task);
    ASSERT_GE(mine.size(), 5u);
    for (std::size_t v = 0; v < mine.size(); ++v) {
        EXPECT_EQ(mine[v].at, 40 + 41 * static_cast<int>(v));
        ASSERT_EQ(mine[v].shots.size(), 7u);
        EXPECT_NEAR(angleDiff(mine[v].shots[1].heading, mine[v].shots[0].heading), 0.05f, 1e-4);
    }
    // Erased 80 pixels beyond the left edge.
    stage::scroll.scrollX = c.o->x + 79;
    frame(tree);
    EXPECT_FALSE(c.e->state & enemy::kStateErase);
    stage::scroll.scrollX = c.o->x + 81;
    frame(tree);
    frame(tree);
    // Its task may be swept away by now: look for it among the living without touching it.
    bool present = false;
    for (auto& child : tree.main->children) present = present || (child.get() == c.task && !child->isMarked());
    EXPECT_FALSE(present);
}

TEST(LakesideCarriers, AHeronWhoseCruiserDiesDivesAtOnce) {
    PlayTree tree;
    app::randSeed(25);
    playerAt(100, 200);
    Placed c = place(tree, 24, 400, 400);
    for (int i = 0; i < 82; ++i) frame(tree);
    auto herons = othersThan(tree, {c.task});
    ASSERT_EQ(herons.size(), 1u);
    const float hy = herons[0]->y;
    frame(tree);
    EXPECT_FLOAT_EQ(herons[0]->y, hy);
    c.o->life = -1;
    frame(tree);
    frame(tree);
    EXPECT_GT(herons[0]->y, hy);
}

// ---- lotus pod ----

TEST(LakesideCarriers, LotusPodFliesAsToldStopsToFireAlternatingFansAndLeavesRight) {
    struct Case {
        float speed, heading;  // heading in units of pi
        std::int16_t frames;
    };
    for (const Case& k : {Case{3, 1, 60}, Case{2, 0.75f, 90}, Case{4, -0.8f, 40}}) {
        SCOPED_TRACE(k.frames);
        PlayTree tree;
        app::randSeed(23);
        playerAt(100, 240);
        Placed p = place(tree, 23, 600, 240);
        auto& params = enemy::paramsAs<enemy::LotusPodParams>(p.e);
        params.speed = k.speed;
        params.heading = k.heading;
        params.flightFrames = k.frames;
        int clock = 0;
        auto flying = runCollect(tree, k.frames, clock);
        EXPECT_TRUE(flying.empty());
        EXPECT_NEAR(p.o->x, 600 + k.frames * k.speed * std::cos(k.heading * kPi), 0.05f);
        EXPECT_NEAR(p.o->y, 240 + k.frames * k.speed * std::sin(k.heading * kPi), 0.05f);
        const float stopX = p.o->x;
        auto firing = runCollect(tree, 120, clock);
        EXPECT_NEAR(p.o->x, stopX, 1e-3);
        EXPECT_EQ(p.o->acts[0].actNumber, 1075);
        ASSERT_EQ(firing.size(), 4u) << "every 31 frames for 120";
        std::vector<std::size_t> counts;
        for (const Volley& v : firing) {
            counts.push_back(v.shots.size());
            EXPECT_EQ(v.shots[0].act, kActKind11);
            if (v.shots.size() == 3) {
                EXPECT_LT(angleDiff(v.shots[0].heading, aimFrom(p.o, p.e)), 1e-3);
            }
        }
        std::sort(counts.begin(), counts.end());
        EXPECT_EQ(counts.front(), 2u);
        EXPECT_EQ(counts.back(), 3u);
        auto leaving = runCollect(tree, 2000, clock);
        EXPECT_TRUE(leaving.empty());
        EXPECT_EQ(play::gmPlayState.enemyCount, 0);
        EXPECT_GT(p.o->x, 640 + 100);
        EXPECT_EQ(p.e->moveA, 2);
    }
}

TEST(LakesideCarriers, LotusPodTheOptionClingsToTurnsItsGunTheLongWayRoundSprayingAndFleesAway) {
    struct Case {
        float playerX, playerY;
        int clingAt;             // frames after it was placed
        float clingX, clingY;    // where she is when the option clings
    };
    // Clung to in flight (its gun still points left) and while it fires (its gun aimed where she was).
    const Case cases[] = {{100, 100, 20, 100, 100}, {100, 420, 20, 100, 420}, {600, 60, 20, 600, 60},
                          {100, 240, 70, 250, 40}, {500, 420, 130, 80, 300}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.clingAt);
        PlayTree tree;
        app::randSeed(26);
        playerAt(k.playerX, k.playerY);
        Placed p = place(tree, 23, 400, 240);
        auto& params = enemy::paramsAs<enemy::LotusPodParams>(p.e);
        params.speed = 1;
        params.heading = 1;
        params.flightFrames = 50;
        int clock = 0;
        runCollect(tree, k.clingAt, clock);
        playerAt(k.clingX, k.clingY);
        const float gun = p.e->shotAngle;
        const float away = std::atan2(p.o->y - k.clingY, p.o->x - k.clingX);
        const float shortWay = std::remainder(away - gun, 2 * kPi);
        // The option clings for a frame (its shots turn to sparkles) and lets go.
        p.e->state |= enemy::kStateHeld;
        Volley held = frameVolley(tree, clock++);
        p.e->state &= ~enemy::kStateHeld;
        EXPECT_EQ(p.o->acts[0].actNumber, 1076);
        for (const auto& s : held.shots) EXPECT_EQ(s.act, kActSparkle);
        const float stopX = p.o->x, stopY = p.o->y;
        float turned = std::remainder(p.e->shotAngle - gun, 2 * kPi);
        std::vector<Volley> sprays;
        while (p.e->move == enemy::routineId(enemy::moveStay) && clock < 2000) {
            const float before = p.e->shotAngle;
            Volley v = frameVolley(tree, clock++);
            if (!v.shots.empty()) {
                sprays.push_back(v);
                EXPECT_EQ(v.shots[0].act, kActKind64);
                EXPECT_NEAR(angleDiff(v.shots[0].heading, before), 0, 0.011f) << "along the gun";
            }
            turned += std::remainder(p.e->shotAngle - before, 2 * kPi);
            if (p.e->move == enemy::routineId(enemy::moveStay)) {
                EXPECT_FLOAT_EQ(p.o->x, stopX);
                EXPECT_FLOAT_EQ(p.o->y, stopY);
            }
        }
        // The long way: against the short way, by 2pi less the short way.
        EXPECT_LT(turned * shortWay, 0);
        EXPECT_NEAR(std::fabs(turned), 2 * kPi - std::fabs(shortWay), 0.05f);
        ASSERT_GT(sprays.size(), 20u);
        for (std::size_t v = 1; v < sprays.size(); ++v) EXPECT_EQ(sprays[v].at - sprays[v - 1].at, 3);
        EXPECT_LT(angleDiff(p.e->shotAngle, away), 0.05f);
        // Flees along the gun at 6 and is erased once out.
        EXPECT_EQ(p.e->moveA, 6);
        EXPECT_NEAR(angleDiff(p.e->moveB, away), 0, 0.05f);
        runCollect(tree, 500, clock);
        EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    }
}

}  // namespace
