// Stage 5's guards of the queen's domain, second sheet, each placed on a bare play tree: the obsidian turret
// (type 111) waiting for the screen, firing at random intervals and leaving; the warden gun (116) firing turning
// shots down or up and dragged sideways by the option but never right of its post; the herald (117) sinking in,
// firing narrow fans while it sways or shadows the heroine, and sinking away; the cycle gun (118) and its rests;
// the runner gate (120) and the diagonal runners (119) it sends out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "enemy_fixture.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/enemy_params.hpp"
#include "world/event_script_state.hpp"
#include "world/play_state.hpp"

namespace {

using enemy_fixture::aimFrom;
using enemy_fixture::angleDiff;
using enemy_fixture::frame;
using enemy_fixture::frameVolley;
using enemy_fixture::place;
using enemy_fixture::Placed;
using enemy_fixture::playerAt;
using enemy_fixture::Volley;
using play_fixture::PlayTree;

constexpr float kPi = 3.14159265f;
constexpr std::int32_t kActKind10 = 327, kActKind11 = 326, kActKind12 = 325, kActKind23 = 327, kActKind72 = 342;
namespace act = ids::act::stage5_enemies2;

bool gone(const Placed& p) { return (p.e->state & enemy::kStateErase) || p.o->life < 0 || p.task->isMarked(); }

std::int32_t actOn(const play::gmObjTaskWork* o) { return o->acts.empty() ? 0 : o->acts[0].actNumber; }

void resetScroll(float x = 0, float y = 0) {
    stage::scroll.scrollX = x;
    stage::scroll.scrollY = y;
    stage::scroll.scrollVX = 0;
    stage::scroll.scrollVY = 0;
}

void scrollOn() {
    stage::scroll.scrollX += stage::scroll.scrollVX;
    stage::scroll.scrollY += stage::scroll.scrollVY;
}

// The enemies showing one act that live under a task, its children's children included.
void collectWithAct(task::sysTask* parent, std::int32_t actNumber, std::vector<Placed>& out) {
    for (auto& c : parent->children) {
        if (c->isMarked() || std::string(c->taskName) == "ENEMY SHOT") continue;
        play::gmObjTaskWork* o = play::objOf(c.get());
        enemy::gmEnemyWork* e = enemy::enemyOf(o);
        if (e && actOn(o) == actNumber && o->life >= 0) out.push_back({c.get(), o, e});
        collectWithAct(c.get(), actNumber, out);
    }
}

std::vector<Placed> livingWithAct(PlayTree& tree, std::int32_t actNumber) {
    std::vector<Placed> out;
    collectWithAct(tree.main, actNumber, out);
    return out;
}

// One frame and the turning shots (kind 72) it made: they start their frame counter at -10.
std::vector<enemy_fixture::Shot> frameTurners(PlayTree& tree) {
    frame(tree);
    std::vector<enemy_fixture::Shot> out;
    for (auto& c : tree.main->children) {
        if (c->isMarked() || std::string(c->taskName) != "ENEMY SHOT") continue;
        play::gmObjTaskWork* o = play::objOf(c.get());
        if (o->acts[0].actNumber == kActKind72 && o->frame == -9)
            out.push_back({kActKind72, enemy_fixture::headingOf(o), o->x, o->y, o->link.get()});
    }
    return out;
}

// ---- the obsidian turret ----

TEST(DomainGuards, ObsidianTurretWaitsForTheScreenFiresAtTheHeroineAtRandomIntervalsAndLeavesPastTheLeft) {
    struct Case {
        std::uint8_t variant;
        bool mirrored;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.variant);
        PlayTree tree;
        resetScroll();
        stage::scroll.scrollVX = 2;
        playerAt(100, 300);
        app::randSeed(111);
        Placed t = place(tree, 111, 900, 400);
        enemy::paramsAs<enemy::ObsidianTurretParams>(t.e).variant = c.variant;
        std::vector<int> shotAt;
        int clock = 0;
        for (; clock < 1000 && !gone(t); ++clock) {
            Volley v = frameVolley(tree, clock);
            if (clock == 0) {
                EXPECT_EQ(actOn(t.o), act::obsidian_turret);
                EXPECT_EQ((t.o->attr & play::kAttrMirrorX) != 0, c.mirrored);
            }
            scrollOn();
            for (const auto& s : v.shots) {
                EXPECT_EQ(s.act, kActKind12);
                EXPECT_LT(angleDiff(s.heading, aimFrom(t.o, t.e)), 0.05f);
                EXPECT_LE(t.o->x - stage::scroll.scrollX, 640 + 2) << "no shot before it is on the screen";
                shotAt.push_back(clock);
            }
        }
        EXPECT_EQ(t.o->x, 900) << "it stands where it was placed";
        ASSERT_TRUE(gone(t));
        // Past the left edge by its margin of 100: 1000 pixels of scroll at 2 a frame.
        EXPECT_NEAR(clock, 500, 2);
        ASSERT_GE(shotAt.size(), 5u);
        for (std::size_t i = 1; i < shotAt.size(); ++i) {
            EXPECT_GE(shotAt[i] - shotAt[i - 1], 41);
            EXPECT_LE(shotAt[i] - shotAt[i - 1], 80);
        }
    }
}

// ---- the warden gun ----

TEST(DomainGuards, WardenGunFiresTurningShotsDownOrUpEveryNineFramesFromItsHundredTwentiethFrame) {
    struct Case {
        std::uint8_t variant;
        float heading;
    };
    for (const Case c : {Case{0, kPi / 2}, Case{1, -kPi / 2}}) {
        SCOPED_TRACE(c.variant);
        PlayTree tree;
        resetScroll();
        playerAt(100, 240);
        Placed g = place(tree, 116, 400, 240);
        enemy::paramsAs<enemy::WardenGunParams>(g.e).variant = c.variant;
        std::vector<int> shotAt;
        for (int clock = 0; clock < 200; ++clock)
            for (const auto& s : frameTurners(tree)) {
                EXPECT_LT(angleDiff(s.heading, c.heading), 1e-4f);
                shotAt.push_back(clock);
            }
        EXPECT_EQ(actOn(g.o), act::warden_gun);
        ASSERT_GE(shotAt.size(), 5u);
        EXPECT_NEAR(shotAt[0], 120, 1);
        for (std::size_t i = 1; i < shotAt.size(); ++i) EXPECT_EQ(shotAt[i] - shotAt[i - 1], 9);
        EXPECT_EQ(g.o->x, 400) << "it stands while nothing holds it";
        EXPECT_FALSE(gone(g));
    }
}

TEST(DomainGuards, WardenGunFollowsTheHeroineWhileHeldButNeverRightOfItsPostAndLeavesPastTheLeft) {
    PlayTree tree;
    resetScroll();
    Placed g = place(tree, 116, 400, 240);
    frame(tree);
    g.e->state |= enemy::kStateHeld;
    play::gmPlayState.optionX = 300;
    // The heroine to the right: it would go right, but its post holds it.
    playerAt(500, 240);
    for (int i = 0; i < 20; ++i) frame(tree);
    EXPECT_EQ(g.o->x, 400);
    // To the left by 100: 1 % of it, a pixel a frame.
    playerAt(200, 240);
    float x0 = g.o->x;
    for (int i = 0; i < 10; ++i) frame(tree);
    EXPECT_NEAR(x0 - g.o->x, 10, 1.01f);
    // Within 40 of the option it keeps the speed it had.
    playerAt(280, 240);
    x0 = g.o->x;
    for (int i = 0; i < 10; ++i) frame(tree);
    EXPECT_NEAR(x0 - g.o->x, 10, 0.01f);
    // 60 to the left: 0.6 a frame.
    playerAt(240, 240);
    frame(tree);
    x0 = g.o->x;
    for (int i = 0; i < 10; ++i) frame(tree);
    EXPECT_NEAR(x0 - g.o->x, 6, 0.01f);
    // Let go, it stands.
    g.e->state &= static_cast<std::uint16_t>(~enemy::kStateHeld);
    frame(tree);
    x0 = g.o->x;
    for (int i = 0; i < 10; ++i) frame(tree);
    EXPECT_EQ(g.o->x, x0);
    // The screen moves on: gone once it is more than 100 beyond the left edge.
    stage::scroll.scrollX = g.o->x + 100;
    frame(tree);
    EXPECT_FALSE(gone(g));
    stage::scroll.scrollX += 1;
    frame(tree);
    EXPECT_TRUE(gone(g));
}

// ---- the herald ----

TEST(DomainGuards, HeraldSinksInFiresNarrowFansWhileItSwaysOrShadowsTheHeroineThenSinksAway) {
    struct Case {
        std::uint8_t variant;
        std::int32_t act;
    };
    for (const Case c : {Case{0, act::herald_sway}, Case{1, act::herald_shadow}}) {
        SCOPED_TRACE(c.variant);
        PlayTree tree;
        resetScroll(0, 1000);
        stage::scroll.scrollVY = 0.5f;
        app::randSeed(117);
        playerAt(200, 1000 + 400);
        Placed h = place(tree, 117, 320, 1000 - 40);
        enemy::paramsAs<enemy::HeraldParams>(h.e).variant = c.variant;
        std::vector<int> fanAt;
        float lastScreenY = h.o->y - stage::scroll.scrollY, lastX = h.o->x;
        int clock = 0;
        for (; clock < 700 && !gone(h); ++clock) {
            Volley v = frameVolley(tree, clock);
            scrollOn();
            if (gone(h)) break;
            if (clock == 0) {
                EXPECT_EQ(actOn(h.o), c.act);
            }
            const float screenY = h.o->y - stage::scroll.scrollY;
            const float dy = screenY - lastScreenY, dx = h.o->x - lastX;
            lastScreenY = screenY;
            lastX = h.o->x;
            // On the screen it sinks at 2 for 80 frames, keeps its height while it fires, then sinks at 2 again.
            if (clock > 0 && clock < 79) {
                EXPECT_NEAR(dy, 2, 1e-3f) << clock;
            }
            if (clock > 81 && clock < 379) {
                EXPECT_NEAR(dy, 0, 1e-3f) << clock;
                if (c.variant == 0) {
                    EXPECT_LE(std::fabs(dx), 0.5f + 1e-4f) << clock;
                } else {
                    EXPECT_NEAR(std::fabs(dx), 2, 1e-4f) << clock;
                }
            }
            if (clock > 382) {
                EXPECT_NEAR(dy, 2, 1e-3f) << clock;
            }
            if (clock < 79 || clock > 382) {
                EXPECT_EQ(dx, 0) << clock;
            }
            if (!v.shots.empty()) {
                EXPECT_EQ(v.shots.size(), 11u);
                for (const auto& s : v.shots) EXPECT_EQ(s.act, kActKind11);
                float lo = v.shots[0].heading, hi = lo;
                for (const auto& s : v.shots) {
                    lo = std::fmin(lo, s.heading);
                    hi = std::fmax(hi, s.heading);
                }
                EXPECT_NEAR(hi - lo, 10 * 0.025f, 1e-3f) << "a narrow fan";
                fanAt.push_back(clock);
            }
            // The shadowing herald heads the heroine's way.
            if (c.variant == 1 && clock == 150) playerAt(h.o->x + 300, play::gmPlayState.playerY);
        }
        ASSERT_TRUE(gone(h));
        EXPECT_GT(lastScreenY, 578);
        ASSERT_GE(fanAt.size(), 5u);
        EXPECT_GE(fanAt.front(), 79);
        EXPECT_LE(fanAt.front(), 80 + 32);
        EXPECT_LE(fanAt.back(), 382);
        for (std::size_t i = 1; i < fanAt.size(); ++i) EXPECT_EQ(fanAt[i] - fanAt[i - 1], 51);
    }
}

TEST(DomainGuards, ShadowingHeraldPicksItsSidewaysWayTowardTheHeroineAgainEveryTwentyToThirtyNineFrames) {
    PlayTree tree;
    resetScroll();
    app::randSeed(1170);
    playerAt(600, 400);
    Placed h = place(tree, 117, 320, 40);
    enemy::paramsAs<enemy::HeraldParams>(h.e).variant = 1;
    for (int i = 0; i < 82; ++i) frame(tree);
    EXPECT_GT(h.e->moveA, 0) << "toward the heroine on its right";
    // She crosses over; it keeps its way until its next pick, at most 39 frames on.
    playerAt(0, 400);
    int turnedAfter = -1;
    for (int i = 1; i <= 40 && turnedAfter < 0; ++i) {
        frame(tree);
        if (h.e->moveA < 0) turnedAfter = i;
    }
    EXPECT_GE(turnedAfter, 1);
    EXPECT_LE(turnedAfter, 39);
}

// ---- the cycle gun ----

TEST(DomainGuards, CycleGunSpraysRightEveryOtherFrameRestingAtTheStartOfEveryCycleAndLeavesBelowTheScreen) {
    PlayTree tree;
    resetScroll();
    app::randSeed(118);
    Placed g = place(tree, 118, 200, 240);
    std::vector<int> shotAt;
    for (int clock = 0; clock < 400; ++clock)
        for (const auto& s : frameVolley(tree, clock).shots) {
            EXPECT_EQ(s.act, kActKind10);
            EXPECT_GE(s.heading, -0.45f - 1e-4f);
            EXPECT_LT(s.heading, 0.25f + 1e-4f);
            shotAt.push_back(clock);
        }
    EXPECT_EQ(actOn(g.o), act::cycle_gun);
    ASSERT_GE(shotAt.size(), 20u);
    EXPECT_NEAR(shotAt[0], 30, 1);
    // Every other frame, but for one longer rest in each 61 frames.
    int rests = 0;
    for (std::size_t i = 1; i < shotAt.size(); ++i) {
        const int gap = shotAt[i] - shotAt[i - 1];
        if (gap == 2) continue;
        ++rests;
        EXPECT_GE(gap, 25);
        EXPECT_LE(gap, 27);
    }
    EXPECT_GE(rests, 5);
    EXPECT_LE(rests, 7);
    // Shots in one 61-frame cycle: it fires for 36 of them, every other frame.
    int inCycle = 0;
    for (int at : shotAt)
        if (at >= 61 * 3 && at < 61 * 4) ++inCycle;
    EXPECT_NEAR(inCycle, 18, 1);
    stage::scroll.scrollY = 240 - 580;
    frame(tree);
    EXPECT_FALSE(gone(g));
    stage::scroll.scrollY -= 1;
    frame(tree);
    EXPECT_TRUE(gone(g));
}

// ---- the runner gate and its runners ----

TEST(DomainGuards, RunnerGateSendsDiagonalRunnersFromItsPlaceEvery51FramesAndGoesPastTheLeftWhileTheyStay) {
    PlayTree tree;
    resetScroll();
    playerAt(600, 400);
    app::randSeed(120);
    Placed gate = place(tree, 120, 300, 60);
    std::vector<int> madeAt;
    std::size_t seen = 0;
    for (int clock = 0; clock < 200; ++clock) {
        frame(tree);
        std::vector<Placed> runners = livingWithAct(tree, act::diagonal_runner);
        if (runners.size() > seen) {
            madeAt.push_back(clock);
            for (const Placed& r : runners)
                if (r.o->frame <= 1) {
                    EXPECT_NEAR(r.o->x, 300 + 2, 2.01f);
                    EXPECT_NEAR(r.o->y, 60 + 2, 2.01f);
                }
        }
        seen = runners.size();
    }
    ASSERT_EQ(madeAt.size(), 3u);
    EXPECT_NEAR(madeAt[0], 50, 1);
    EXPECT_EQ(madeAt[1] - madeAt[0], 51);
    EXPECT_EQ(madeAt[2] - madeAt[1], 51);
    // The screen moves on; the gate goes 120 pixels beyond the left edge and its runners stay.
    stage::scroll.scrollX = 300 + 120;
    frame(tree);
    EXPECT_FALSE(gone(gate));
    stage::scroll.scrollX += 1;
    frame(tree);
    EXPECT_TRUE(gone(gate));
    EXPECT_EQ(livingWithAct(tree, act::diagonal_runner).size(), 3u);
}

TEST(DomainGuards, DiagonalRunnerRunsDownRightMirroredFiringAtTheHeroineAndLeavesBelowTheScreen) {
    PlayTree tree;
    resetScroll();
    playerAt(100, 100);
    app::randSeed(119);
    Placed r = place(tree, 119, 100, 0);
    std::vector<int> shotAt;
    float x = 100, y = 0;
    int clock = 0;
    for (; clock < 400 && !gone(r); ++clock) {
        Volley v = frameVolley(tree, clock);
        if (gone(r)) break;
        if (clock == 0) {
            EXPECT_EQ(actOn(r.o), act::diagonal_runner);
            EXPECT_NE(r.o->attr & play::kAttrMirrorX, 0u);
        }
        EXPECT_NEAR(r.o->x - x, 2, 1e-4f);
        EXPECT_NEAR(r.o->y - y, 2, 1e-4f);
        x = r.o->x;
        y = r.o->y;
        for (const auto& s : v.shots) {
            EXPECT_EQ(s.act, kActKind12);
            EXPECT_LT(angleDiff(s.heading, aimFrom(r.o, r.e)), 0.05f);
            shotAt.push_back(clock);
        }
    }
    ASSERT_TRUE(gone(r));
    EXPECT_NEAR(y, 580, 2.01f);
    ASSERT_GE(shotAt.size(), 8u);
    for (std::size_t i = 1; i < shotAt.size(); ++i) {
        EXPECT_GE(shotAt[i] - shotAt[i - 1], 16);
        EXPECT_LE(shotAt[i] - shotAt[i - 1], 40);
    }
}

// ---- the turret ring ----

struct Ring {
    Placed controller;
    std::vector<Placed> turrets;  // in the order the controller made them
};

Ring placeRing(PlayTree& tree) {
    Ring r{place(tree, 114, 320, 240), {}};
    frame(tree);  // it makes its turrets in its first frame; they start in the next
    for (auto& c : tree.main->children) {
        if (c->isMarked() || c.get() == r.controller.task || std::string(c->taskName) == "ENEMY SHOT") continue;
        play::gmObjTaskWork* o = play::objOf(c.get());
        if (enemy::gmEnemyWork* e = enemy::enemyOf(o)) r.turrets.push_back({c.get(), o, e});
    }
    return r;
}

TEST(DomainGuards, TurretRingCallsSixTurretsToTheirPostsInTwentyFrames) {
    PlayTree tree;
    resetScroll(1000, 200);
    stage::scroll.scrollVX = 1;
    playerAt(1000 + 320, 200 + 240);
    app::randSeed(114);
    Ring r = placeRing(tree);
    ASSERT_EQ(r.turrets.size(), 6u);
    struct Post {
        float fromX, fromY, toX, toY;
        std::int32_t act;
        bool mirrored;
    };
    const Post posts[] = {
        {700, 240, 580, 240, act::ring_heavy_turret, false}, {-60, 240, 60, 240, act::ring_heavy_turret, true},
        {700, -60, 580, 60, act::ring_fan_turret, false},    {-60, -60, 60, 60, act::ring_fan_turret, true},
        {700, 540, 580, 420, act::ring_fan_turret, false},   {-60, 540, 60, 420, act::ring_fan_turret, true}};
    scrollOn();
    // Made in the controller's first frame, they took their first step in it: a twentieth of the way.
    for (std::size_t i = 0; i < 6; ++i) {
        const Post& q = posts[i];
        EXPECT_NEAR(r.turrets[i].o->x - stage::scroll.scrollX, q.fromX + (q.toX - q.fromX) / 20, 1e-3f) << i;
        EXPECT_NEAR(r.turrets[i].o->y - stage::scroll.scrollY, q.fromY + (q.toY - q.fromY) / 20, 1e-3f) << i;
    }
    for (int i = 0; i < 19; ++i) {
        frame(tree);
        scrollOn();
    }
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actOn(r.turrets[i].o), posts[i].act);
        EXPECT_EQ((r.turrets[i].o->attr & play::kAttrMirrorX) != 0, posts[i].mirrored);
        EXPECT_NEAR(r.turrets[i].o->x - stage::scroll.scrollX, posts[i].toX, 1e-3f);
        EXPECT_NEAR(r.turrets[i].o->y - stage::scroll.scrollY, posts[i].toY, 1e-3f);
    }
    // The fan turrets stand on the screen from then on.
    const float sx = r.turrets[2].o->x - stage::scroll.scrollX;
    for (int i = 0; i < 30; ++i) {
        frame(tree);
        scrollOn();
    }
    EXPECT_NEAR(r.turrets[2].o->x - stage::scroll.scrollX, sx, 1e-3f);
}

TEST(DomainGuards, RingTurretsFireTheirShotsAndTheHeavyOnesSlideTowardTheHeroine) {
    PlayTree tree;
    resetScroll();
    playerAt(320, 400);
    app::randSeed(115);
    Ring r = placeRing(tree);
    ASSERT_EQ(r.turrets.size(), 6u);
    constexpr std::int32_t kActHeavy = 340, kActKind64 = 326;
    std::vector<std::vector<enemy_fixture::Shot>> shots(6);
    std::vector<std::vector<int>> shotAt(6);
    for (int clock = 0; clock < 200; ++clock) {
        Volley v = frameVolley(tree, clock);
        for (const auto& s : v.shots)
            for (std::size_t i = 0; i < 6; ++i)
                if (s.owner == r.turrets[i].task) {
                    shots[i].push_back(s);
                    shotAt[i].push_back(clock);
                }
    }
    // The heavy turrets: bolts straight left from the right, straight right from the left, the first after 30.
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(shots[i].size(), 2u);
        EXPECT_GE(shotAt[i][0], 29);
        for (const auto& s : shots[i]) {
            EXPECT_EQ(s.act, kActHeavy);
            EXPECT_LT(angleDiff(s.heading, i == 0 ? kPi : 0), 1e-4f);
        }
        for (std::size_t k = 1; k < shotAt[i].size(); ++k) {
            EXPECT_GE(shotAt[i][k] - shotAt[i][k - 1], i == 0 ? 21 : 31);
            EXPECT_LE(shotAt[i][k] - shotAt[i][k - 1], i == 0 ? 80 : 70);
        }
        // They slid down from screen y 240 toward the heroine at 400, a pixel a frame once at their posts.
        EXPECT_GT(r.turrets[i].o->y, 240 + 100);
        EXPECT_LE(r.turrets[i].o->y, 240 + 181);
    }
    // The fan turrets: pairs of kind 64 every 4 frames, their spread between 0.9 and 1.3.
    for (std::size_t i = 2; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(shots[i].size(), 40u);
        for (const auto& s : shots[i]) EXPECT_EQ(s.act, kActKind64);
        for (std::size_t k = 0; k + 1 < shots[i].size(); k += 2) {
            EXPECT_EQ(shotAt[i][k], shotAt[i][k + 1]);
            const float spread = angleDiff(shots[i][k].heading, shots[i][k + 1].heading);
            EXPECT_GE(spread, 0.9f - 1e-3f);
            EXPECT_LE(spread, 1.3f + 1e-3f);
            if (k >= 2) {
                EXPECT_EQ(shotAt[i][k] - shotAt[i][k - 2], 4);
            }
        }
    }
}

TEST(DomainGuards, RingControllerTakesItsTurretsDamageAndTheyAllDieWithIt) {
    PlayTree tree;
    resetScroll();
    playerAt(320, 400);
    app::randSeed(1150);
    Ring r = placeRing(tree);
    ASSERT_EQ(r.turrets.size(), 6u);
    for (int i = 0; i < 25; ++i) frame(tree);
    const std::int32_t life = r.controller.o->life;
    r.turrets[3].o->life -= 700;
    frame(tree);
    EXPECT_EQ(r.turrets[3].o->life, r.turrets[3].e->maxLife) << "a turret keeps its life whole";
    EXPECT_EQ(r.controller.o->life, life - 700);
    // A blow past what the controller has left: every turret dies with it.
    r.turrets[0].o->life -= r.controller.o->life + 1;
    frame(tree);
    frame(tree);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_LT(r.turrets[i].o->life, 0) << i;
}

TEST(DomainGuards, RingControllerGoesAfter2700FramesAndItsTurretsVanishTwentyFramesLater) {
    PlayTree tree;
    resetScroll();
    playerAt(320, 400);
    app::randSeed(1151);
    Ring r = placeRing(tree);
    ASSERT_EQ(r.turrets.size(), 6u);
    int clock = 1;
    for (; clock < 3000 && !gone(r.controller); ++clock) frame(tree);
    EXPECT_NEAR(clock, 2700, 1);
    for (const Placed& t : r.turrets) EXPECT_FALSE(gone(t));
    int vanishedAfter = 0;
    for (; vanishedAfter < 40 && !gone(r.turrets[0]); ++vanishedAfter) frame(tree);
    EXPECT_NEAR(vanishedAfter, 20, 1);
    for (const Placed& t : r.turrets) EXPECT_TRUE(gone(t));
}

TEST(DomainGuards, RingControllerSteersItsAimPointAPixelAFrameAndTurnsItBackFromTheEdges) {
    PlayTree tree;
    resetScroll();
    playerAt(50, 50);  // in the top-left corner: 'left' and 'above' are turned back inward
    app::randSeed(1140);
    Ring r = placeRing(tree);
    auto& p = enemy::paramsAs<enemy::TurretRingParams>(r.controller.e);
    float x = p.aimX, y = p.aimY;
    EXPECT_NEAR(x, 50, 1.01f);
    EXPECT_NEAR(y, 50, 1.01f);
    for (int i = 0; i < 2000; ++i) {
        frame(tree);
        EXPECT_LE(std::fabs(p.aimX - x), 1 + 1e-4f);
        EXPECT_LE(std::fabs(p.aimY - y), 1 + 1e-4f);
        x = p.aimX;
        y = p.aimY;
        // It never goes left of or above the heroine by more than its step.
        EXPECT_GE(x, 50 - 1 - 1e-3f);
        EXPECT_GE(y, 50 - 1 - 1e-3f);
        EXPECT_LE(x, 50 + 50 + 1e-3f);
        EXPECT_LE(y, 50 + 50 + 1e-3f);
    }
}

// ---- the heavy crawler and its drones ----

// A ledge of rock: tile rows 13 and 14 (y 416..479) solid from column 8 (x 256) to the right edge of 30 columns.
struct LedgeTerrain {
    LedgeTerrain() {
        play_fixture::StageData d(30, 16);
        d.defineCode(1, 0xFFFF);
        for (int col = 8; col < 30; ++col) {
            d.setTile(col, 13, 1);
            d.setTile(col, 14, 1);
        }
        EXPECT_TRUE(d.assign());
    }
    ~LedgeTerrain() { stage::releaseStageMap(); }
};

constexpr float kLedgeX = 256, kCrawlerY = 400;  // its test point (x + 48, y + 57) lies in row 14

TEST(DomainGuards, HeavyCrawlerWaitsThenAlternatesAimedFansAndJitteringStreams) {
    LedgeTerrain ledge;
    PlayTree tree;
    resetScroll();
    playerAt(100, 200);
    app::randSeed(112);
    Placed c = place(tree, 112, 400, kCrawlerY);
    std::vector<Volley> fans, streams;
    for (int clock = 0; clock < 1240; ++clock) {
        Volley v = frameVolley(tree, clock);
        if (clock == 0) {
            EXPECT_EQ(actOn(c.o), act::heavy_crawler);
        }
        if (v.shots.empty()) continue;
        if (v.shots[0].act == kActKind11)
            fans.push_back(v);
        else
            streams.push_back(v);
    }
    EXPECT_EQ(c.o->x, 400) << "it stands while nothing holds it";
    EXPECT_FALSE(gone(c));
    // 120 frames, then 100 silent: the first fan at 220; fans for 200 frames, streams for 300, and again.
    ASSERT_GE(fans.size(), 8u);
    EXPECT_NEAR(fans.front().at, 220, 2);
    for (const Volley& v : fans) {
        SCOPED_TRACE(v.at);
        const bool inFans = (v.at >= 219 && v.at < 421) || (v.at >= 719 && v.at < 921) || v.at >= 1219;
        EXPECT_TRUE(inFans);
        ASSERT_EQ(v.shots.size(), 5u);
        float lo = v.shots[0].heading, hi = lo;
        for (const auto& s : v.shots) {
            EXPECT_EQ(s.act, kActKind11);
            lo = std::fmin(lo, s.heading);
            hi = std::fmax(hi, s.heading);
        }
        EXPECT_NEAR(hi - lo, 4 * 0.3f, 1e-3f);
        EXPECT_LT(angleDiff((lo + hi) / 2, aimFrom(c.o, c.e)), 0.01f) << "centred on the heroine";
    }
    for (std::size_t i = 1; i < fans.size(); ++i)
        if (fans[i].at - fans[i - 1].at < 200) {
            EXPECT_EQ(fans[i].at - fans[i - 1].at, 41);
        }
    ASSERT_GE(streams.size(), 60u);
    int longRuns = 0;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const Volley& v = streams[i];
        SCOPED_TRACE(v.at);
        EXPECT_TRUE((v.at >= 420 && v.at < 721) || (v.at >= 920 && v.at < 1221));
        ASSERT_EQ(v.shots.size(), 1u);
        EXPECT_EQ(v.shots[0].act, kActKind23);
        // Aimed at the burst's start, each within 0.2 of that aim.
        EXPECT_LT(angleDiff(v.shots[0].heading, aimFrom(c.o, c.e)), 0.2f + 1e-3f);
        if (i > 0 && v.at - streams[i - 1].at == 1) ++longRuns;
    }
    EXPECT_GT(longRuns, 50) << "a shot every frame within a burst";
}

TEST(DomainGuards, HeavyCrawlerDraggedByTheOptionReleasesSevenDronesAndDiesOffTheLedgeLettingTheScriptGoOn) {
    LedgeTerrain ledge;
    PlayTree tree;
    resetScroll();
    playerAt(100, 200);
    app::randSeed(1120);
    // 100 pixels of ledge under its test point: 1000 frames of dragging at 0.1.
    const float x0 = kLedgeX - 48 + 100;
    Placed c = place(tree, 112, x0, kCrawlerY);
    stage::eventSequencer.scriptHalted = 1;
    frame(tree);
    EXPECT_TRUE(livingWithAct(tree, act::crawler_drone).empty()) << "no drones before it is held";
    c.e->state |= enemy::kStateHeld;
    std::vector<int> droneAt;
    std::size_t seen = 0;
    int clock = 0, diedAt = -1;
    std::vector<Placed> drones;
    for (; clock < 1200; ++clock) {
        frame(tree);
        if (c.o->life < 0) {
            diedAt = clock;
            break;
        }
        EXPECT_NEAR(c.o->x, x0 - 0.1f * static_cast<float>(clock + 1), 1e-2f) << clock;
        drones = livingWithAct(tree, act::crawler_drone);
        if (drones.size() > seen) droneAt.push_back(clock);
        seen = drones.size();
    }
    ASSERT_EQ(droneAt.size(), 7u);
    EXPECT_NEAR(droneAt[0], 60, 1);
    for (std::size_t i = 1; i < droneAt.size(); ++i) EXPECT_EQ(droneAt[i] - droneAt[i - 1], 121);
    // Off the ledge once its test point has left the rock.
    EXPECT_NEAR(diedAt, 1000, 2);
    EXPECT_LT(c.o->x + 48, kLedgeX + 0.2f);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 0);
    // Its drones die with it.
    ASSERT_EQ(drones.size(), 7u);
    frame(tree);
    frame(tree);
    for (const Placed& d : drones) EXPECT_LT(d.o->life, 0);
}

TEST(DomainGuards, CrawlerDroneCirclesThenDashesAtTheHeroineAndAShotSlowsItBack) {
    LedgeTerrain ledge;
    PlayTree tree;
    resetScroll();
    playerAt(100, 300);
    app::randSeed(1130);
    Placed c = place(tree, 112, 400, kCrawlerY);
    frame(tree);
    c.e->state |= enemy::kStateHeld;
    std::vector<Placed> drones;
    for (int i = 0; i < 80 && drones.empty(); ++i) {
        frame(tree);
        drones = livingWithAct(tree, act::crawler_drone);
    }
    ASSERT_EQ(drones.size(), 1u);
    c.e->state &= static_cast<std::uint16_t>(~enemy::kStateHeld);
    Placed d = drones[0];
    EXPECT_EQ(d.e->move, enemy::routineId(enemy::movePolar));
    // Speeds over 400 frames: 2 while it circles (at least 25 frames), up by 0.1 to 6, held, down by 0.1 to 2.
    std::vector<float> speed;
    float heading = d.e->moveB;
    for (int i = 0; i < 400; ++i) {
        frame(tree);
        speed.push_back(d.e->moveA);
        EXPECT_NEAR(std::fabs(std::remainder(d.e->moveB - heading, 2 * kPi)), 0.03f, 1e-4f) << "it always turns";
        heading = d.e->moveB;
    }
    int dashes = 0, firstRise = -1;
    for (std::size_t i = 1; i < speed.size(); ++i) {
        const float dv = speed[i] - speed[i - 1];
        EXPECT_TRUE(std::fabs(dv) < 1e-4f || std::fabs(std::fabs(dv) - 0.1f) < 1e-3f) << i;
        EXPECT_GE(speed[i], 2 - 1e-4f);
        EXPECT_LE(speed[i], 6 + 1e-4f);
        if (dv > 0.05f && speed[i - 1] < 2 + 1e-4f) {
            ++dashes;
            if (firstRise < 0) firstRise = static_cast<int>(i);
        }
    }
    EXPECT_GE(dashes, 1);
    EXPECT_GE(firstRise, 24) << "it circles at least 25 frames first";
    // Its top speed is held for 1 to 7 frames.
    int held = 0, longest = 0;
    for (float v : speed) {
        held = v > 6 - 1e-4f ? held + 1 : 0;
        longest = std::max(longest, held);
    }
    EXPECT_GE(longest, 1);
    EXPECT_LE(longest, 8);
    // At speed, a shot of the heroine's puts it back to 2.
    for (int i = 0; i < 400 && d.e->moveA < 3; ++i) frame(tree);
    ASSERT_GE(d.e->moveA, 3);
    d.o->hurtFlags |= 0x800;
    enemy_fixture::frame(tree);
    EXPECT_NEAR(d.e->moveA, 2, 1e-4f);
    EXPECT_GE(d.o->life, 0) << "it cannot be hurt";
}

}  // namespace
