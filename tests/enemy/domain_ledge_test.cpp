// The sentinel (type 91) and the ledge crawler with its rocks (types 100, 101), placed on a bare play tree; the
// crawler on a small ledge. Where they go, what they fire and when, what the crawler drops, how the option drags
// it off its ledge, and when they leave.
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
#include "world/event_script_state.hpp"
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

constexpr float kPi = 3.14159265f;

std::int32_t shotAct(std::int32_t kind) { return enemy::gmEneShotData{}.row(kind)->act; }

void resetScroll() {
    stage::scroll.scrollX = 0;
    stage::scroll.scrollY = 0;
    stage::scroll.scrollVX = 0;
    stage::scroll.scrollVY = 0;
}

// The living enemies under the game-main task other than the one given.
std::vector<play::gmObjTaskWork*> othersThan(PlayTree& tree, task::sysTask* known) {
    std::vector<play::gmObjTaskWork*> out;
    for (auto& t : tree.main->children) {
        if (t->isMarked() || std::string(t->taskName) != "ENEMY" || t.get() == known) continue;
        play::gmObjTaskWork* o = play::objOf(t.get());
        if (o->life >= 0 && !(enemy::enemyOf(o)->state & enemy::kStateErase)) out.push_back(o);
    }
    return out;
}

// ---- sentinel ----

TEST(DomainLedge, SentinelGlidesInForItsFramesHaltsFiresOneBoltStraightLeftAndGlidesOn) {
    for (std::int16_t frames : {std::int16_t{0}, std::int16_t{40}, std::int16_t{-5}}) {
        SCOPED_TRACE(frames);
        PlayTree tree;
        resetScroll();
        playerAt(100, 240);
        const int glide = frames < 0 ? 0 : frames;
        Placed s = place(tree, 91, 600 + 2.0f * static_cast<float>(glide), 240);  // it halts at x 600
        paramsAs<enemy::SentinelParams>(s.e).frames = frames;
        std::vector<Volley> volleys;
        std::vector<float> xs;
        for (int clock = 0; clock < 700 && !(s.e->state & enemy::kStateErase); ++clock) {
            Volley v = frameVolley(tree, clock);
            if (!v.shots.empty()) volleys.push_back(v);
            xs.push_back(s.o->x);
        }
        ASSERT_EQ(s.o->acts[0].actNumber, act::sentinel);
        ASSERT_GE(xs.size(), static_cast<std::size_t>(glide + 110));
        // Left at 2 for its frames, still for 100, then left at 2 again.
        for (int f = 1; f < glide; ++f) EXPECT_NEAR(xs[f] - xs[f - 1], -2, 1e-4) << f;
        for (int f = glide + 2; f < glide + 99; ++f) EXPECT_FLOAT_EQ(xs[f], xs[f - 1]) << f;
        // (not in its last frame, in which it is erased where it stands)
        for (int f = glide + 103; f + 1 < static_cast<int>(xs.size()); ++f) EXPECT_NEAR(xs[f] - xs[f - 1], -2, 1e-4) << f;
        ASSERT_EQ(volleys.size(), 1u) << "one bolt only";
        EXPECT_NEAR(volleys[0].at, glide + 30, 2);
        ASSERT_EQ(volleys[0].shots.size(), 1u);
        EXPECT_EQ(volleys[0].shots[0].act, shotAct(62));
        EXPECT_LT(angleDiff(volleys[0].shots[0].heading, kPi), 1e-4);
        // Erased once outside (-192, -160): its last place is left of the screen's edge by about 192.
        EXPECT_TRUE(s.e->state & enemy::kStateErase);
        EXPECT_NEAR(xs.back(), -192, 4);
    }
}

// ---- ledge crawler ----

// A ledge: tile row 10 (y 320..351) solid in columns 10..19 (x 320..639), nothing else.
struct Ledge {
    Ledge() {
        play_fixture::StageData d(30, 16);
        d.defineCode(1, 0xFFFF);
        for (int col = 10; col < 20; ++col) d.setTile(col, 10, 1);
        EXPECT_TRUE(d.assign());
    }
    ~Ledge() { stage::releaseStageMap(); }
};

// Stands at (300, 280): its footing (348, 337) is in the ledge, 28 pixels from its left end.
constexpr float kCrawlerX = 300, kCrawlerY = 280;

TEST(DomainLedge, LedgeCrawlerSpitsOnARisingScheduleThenLetsTheScriptGoAndDropsRocksLeftOfIt) {
    Ledge ledge;
    PlayTree tree;
    resetScroll();
    app::randSeed(100);
    playerAt(560, 120);
    play::gmPlayState.optionX = 600;
    stage::eventSequencer.scriptHalted = 1;
    Placed c = place(tree, 100, kCrawlerX, kCrawlerY);
    std::vector<int> at;
    int releasedAt = -1;
    std::vector<int> rocksAt;
    std::size_t rocksBefore = 0;
    for (int clock = 1; clock <= 700; ++clock) {
        const Volley v = frameVolley(tree, clock);
        for (const auto& s : v.shots) {
            EXPECT_EQ(s.act, shotAct(23));
            if (s.owner != c.task) continue;
            EXPECT_LT(angleDiff(s.heading, std::atan2(120 - (kCrawlerY - 10), 560 - (kCrawlerX - 20))), 0.3f + 1e-3f) << "aimed, its aim wandering within 0.3";
            at.push_back(clock);
        }
        if (releasedAt < 0 && stage::eventSequencer.scriptHalted == 0) releasedAt = clock;
        std::vector<play::gmObjTaskWork*> rocks = othersThan(tree, c.task);
        if (rocks.size() > rocksBefore) {
            rocksAt.push_back(clock);
            play::gmObjTaskWork* r = rocks.back();
            EXPECT_GE(r->x, 0);
            EXPECT_LE(r->x, kCrawlerX - 64);
            EXPECT_LT(r->y, -20) << "dropped from 30 above the screen";
            const std::int32_t a = r->acts[0].actNumber;
            EXPECT_TRUE(a == act::ledge_rock_a || a == act::ledge_rock_b);
        }
        rocksBefore = rocks.size();
        EXPECT_FLOAT_EQ(c.o->x, kCrawlerX) << "unheld, it stays on its ledge";
    }
    EXPECT_GE(c.o->life, 0) << "invincible";
    ASSERT_GE(at.size(), 20u);
    EXPECT_GE(at[0], 99);
    EXPECT_LE(at[0], 102);
    struct Gap {
        int from, to, gap;
    };
    for (const Gap& g : {Gap{102, 150, 26}, Gap{160, 180, 21}, Gap{195, 210, 13}, Gap{230, 700, 4}}) {
        for (std::size_t i = 1; i < at.size(); ++i) {
            if (at[i - 1] >= g.from && at[i] <= g.to) {
                EXPECT_EQ(at[i] - at[i - 1], g.gap) << at[i];
            }
        }
    }
    EXPECT_NEAR(releasedAt, 600, 2);
    ASSERT_GE(rocksAt.size(), 5u);
    EXPECT_GE(rocksAt[0], releasedAt);
    for (std::size_t i = 1; i < rocksAt.size(); ++i) EXPECT_EQ(rocksAt[i] - rocksAt[i - 1], 16);
}

TEST(DomainLedge, TheOptionsHoldLetsTheScriptGoAtOnceAndDragsTheCrawlerOffItsLedgeOnlyWhileRightOfTheHeroine) {
    Ledge ledge;
    PlayTree tree;
    resetScroll();
    app::randSeed(101);
    playerAt(500, 120);
    stage::eventSequencer.scriptHalted = 1;
    Placed c = place(tree, 100, kCrawlerX, kCrawlerY);
    for (int clock = 1; clock < 50; ++clock) frameVolley(tree, clock);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 1);
    // Held with the option left of her: no drag, but the script goes on.
    play::gmPlayState.optionX = 400;
    c.e->state |= enemy::kStateHeld;
    for (int clock = 50; clock < 60; ++clock) frameVolley(tree, clock);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 0);
    EXPECT_FLOAT_EQ(c.o->x, kCrawlerX);
    // Right of her: dragged left at 0.25 a frame until its footing is gone (x + 48 < 320), then it dies.
    play::gmPlayState.optionX = 560;
    int diedAt = -1;
    for (int clock = 60; clock < 300 && diedAt < 0; ++clock) {
        const float x0 = c.o->x;
        frameVolley(tree, clock);
        if (c.o->life < 0) {
            diedAt = clock;
            break;
        }
        EXPECT_NEAR(c.o->x - x0, -0.25f, 1e-4);
    }
    ASSERT_GE(diedAt, 0);
    EXPECT_LT(c.o->x + 48, 320);
    EXPECT_GT(c.o->x + 48, 319);
    EXPECT_FALSE(c.o->attr & enemy::eaInvincible) << "it can die of its fall";
}

TEST(DomainLedge, LetGoByTheOptionTheCrawlersScheduleStartsOverAtEvery26Frames) {
    Ledge ledge;
    PlayTree tree;
    resetScroll();
    app::randSeed(102);
    playerAt(560, 120);
    play::gmPlayState.optionX = 500;  // left of her: it stays on its ledge
    Placed c = place(tree, 100, kCrawlerX, kCrawlerY);
    for (int clock = 1; clock < 300; ++clock) frameVolley(tree, clock);  // spitting every 4 by now
    c.e->state |= enemy::kStateHeld;
    frameVolley(tree, 300);
    c.e->state = static_cast<std::uint16_t>((c.e->state & ~enemy::kStateHeld) | enemy::kStateWasHeld);
    std::vector<int> at;
    for (int clock = 301; clock < 360; ++clock) {
        const Volley v = frameVolley(tree, clock);
        c.e->state &= static_cast<std::uint16_t>(~enemy::kStateWasHeld);
        for (const auto& s : v.shots)
            if (s.owner == c.task) at.push_back(clock);
    }
    ASSERT_GE(at.size(), 2u);
    EXPECT_LE(at[0], 302) << "the first at once";
    EXPECT_EQ(at[1] - at[0], 26);
}

TEST(DomainLedge, RockFallsAtItsOwnSpeedAndIsErasedOnceBelowTheScreen) {
    PlayTree tree;
    resetScroll();
    playerAt(100, 100);
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        app::randSeed(seed);
        Placed r = place(tree, 101, 200, -30);
        frameVolley(tree, 0);
        const float v = r.o->y + 30;
        EXPECT_GE(v, 4);
        EXPECT_LT(v, 5);
        int clock = 1;
        for (; clock < 400 && !(r.e->state & enemy::kStateErase); ++clock) frameVolley(tree, clock);
        EXPECT_TRUE(r.e->state & enemy::kStateErase);
        EXPECT_GT(r.o->y, 480);
        EXPECT_LT(r.o->y, 480 + 6);
    }
}

}  // namespace
