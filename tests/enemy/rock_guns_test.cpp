// Stage 3's guns inside the rock, each placed on a bare play tree: the laser turrets (type 46) and their waves
// (type 47), the wall crawler (type 48) on a small terrain fixture with outer and inner corners and its generator
// (type 49), the invincible gun (type 50), the stationary gun (type 51) and the cross-shooters (types 54-56):
// where they go, what they fire and when, what they create, and when they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy_fixture.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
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
constexpr std::int32_t kActKind12 = 325, kActKind19 = 333, kActKind23 = 327, kActKind21 = 1060, kActKind22 = 1061;
namespace act = ids::act::stage3_enemies2;

bool erased(const Placed& p) { return (p.e->state & enemy::kStateErase) || p.o->life < 0 || p.task->isMarked(); }

// The living enemies under the game-main task whose slot-0 act is one of acts.
std::vector<play::gmObjTaskWork*> enemiesShowing(PlayTree& tree, std::initializer_list<std::int32_t> acts) {
    std::vector<play::gmObjTaskWork*> out;
    for (auto& c : tree.main->children) {
        if (c->isMarked() || std::string(c->taskName) != "ENEMY") continue;
        play::gmObjTaskWork* o = play::objOf(c.get());
        if (o->life < 0 || o->acts.empty()) continue;
        if (std::find(acts.begin(), acts.end(), o->acts[0].actNumber) != acts.end()) out.push_back(o);
    }
    return out;
}

play::gmObjTaskWork* effectOf(PlayTree& tree) {
    for (auto& c : tree.main->children)
        if (!c->isMarked() && std::string(c->taskName) == "LASER EFFECT") return play::objOf(c.get());
    return nullptr;
}

// ---- laser turrets ----

TEST(RockGuns, LaserTurretFliesToItsStopLineChargesFiresSweepsAndLeavesTheWayItCame) {
    struct Case {
        std::uint8_t v, j;
        float stopX, stopY;  // screen point where it halts
        float dx, dy;        // its entry direction
        std::int32_t kindAct, turretAct, beamAct;
    };
    const Case cases[] = {
        {0, 0, 600, 400, 0, -1, kActKind21, act::laser_turret_left, act::laser_beam_left},
        {1, 3, 600, 310, 0, 1, kActKind21, act::laser_turret_left, act::laser_beam_left},
        {2, 2, 40, 220, 0, -1, kActKind21, act::laser_turret_right, act::laser_beam_right},
        {3, 4, 40, 400, 0, 1, kActKind21, act::laser_turret_right, act::laser_beam_right},
        {4, 1, 180, 40, 1, 0, kActKind22, act::laser_turret_down, act::laser_beam_down},
        {5, 3, 180, 40, -1, 0, kActKind22, act::laser_turret_down, act::laser_beam_down},
        {6, 0, 40, 400, 1, 0, kActKind22, act::laser_turret_up, act::laser_beam_up},
        {7, 2, 320, 400, -1, 0, kActKind22, act::laser_turret_up, act::laser_beam_up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.v));
        PlayTree tree;
        stage::scroll.scrollX = 1000;
        stage::scroll.scrollY = 50;
        stage::scroll.scrollVX = 1;  // it flies with the screen
        Placed t = place(tree, 46, 0, 0);
        auto& p = enemy::paramsAs<enemy::LaserTurretParams>(t.e);
        p.variant = c.v;
        p.number = c.j;
        std::vector<int> shotAt;
        int stoppedAt = -1, leftAt = -1, clock = 0;
        float standX = 0, standY = 0;
        for (; clock < 600 && !erased(t); ++clock) {
            if (clock == 100) {
                // Hidden while the option holds it; its shots turn to sparkles then.
                t.e->state |= enemy::kStateHeld;
            }
            if (clock == 101) t.e->state &= static_cast<std::uint16_t>(~enemy::kStateHeld);
            Volley v = frameVolley(tree, clock);
            stage::scroll.scrollX += stage::scroll.scrollVX;
            const float sx = t.o->x - stage::scroll.scrollX, sy = t.o->y - stage::scroll.scrollY;
            if (clock == 0) {
                EXPECT_EQ(t.o->acts[0].actNumber, c.turretAct);
            }
            if (stoppedAt < 0 && t.e->move == enemy::routineId(enemy::moveStay)) {
                stoppedAt = clock;
                EXPECT_FLOAT_EQ(sx, c.stopX);
                EXPECT_FLOAT_EQ(sy, c.stopY);
            }
            if (clock == 100) {
                ASSERT_NE(effectOf(tree), nullptr);
                EXPECT_EQ(effectOf(tree)->alpha, 0.0f);
            }
            if (clock == 110) {
                // Charging: the effect at the turret shows the charge glow.
                play::gmObjTaskWork* fx = effectOf(tree);
                ASSERT_NE(fx, nullptr);
                EXPECT_EQ(fx->alpha, 100.0f);
                EXPECT_EQ(fx->x, t.o->x);
                EXPECT_EQ(fx->acts[0].actNumber, c.beamAct - 4);
            }
            if (clock == 200) {
                EXPECT_EQ(effectOf(tree)->acts[0].actNumber, c.beamAct);
            }
            if (clock == 259) {
                EXPECT_EQ(effectOf(tree)->acts[0].actNumber, c.beamAct + 4);
            }
            for (const auto& s : v.shots) {
                EXPECT_EQ(s.act, c.kindAct);
                // At its place before this frame's step.
                EXPECT_NEAR(s.x, t.o->x, 2.5f);
                EXPECT_NEAR(s.y, t.o->y, 2.5f);
                shotAt.push_back(clock);
            }
            if (clock == 249) {
                standX = sx;
                standY = sy;
            }
            if (leftAt < 0 && clock > 250 && t.e->move == enemy::routineId(enemy::moveXY)) leftAt = clock;
        }
        ASSERT_GE(stoppedAt, 0);
        EXPECT_LE(stoppedAt, 90);
        // One flash every frame: 30 standing, 60 sweeping, 30 standing, from 90 + 40 frames on.
        ASSERT_EQ(shotAt.size(), 120u);
        EXPECT_EQ(shotAt.front(), 130);
        EXPECT_EQ(shotAt.back(), 249);
        // The sweep carried it 60 pixels on along its entry.
        EXPECT_NEAR(standX, c.stopX + 60 * c.dx, 1e-3);
        EXPECT_NEAR(standY, c.stopY + 60 * c.dy, 1e-3);
        // 20 frames after the last flash it leaves at its entry speed and is erased outside (-192, -160).
        EXPECT_EQ(leftAt, 270);
        EXPECT_NEAR(t.e->moveA, 8 * c.dx, 1e-6);
        EXPECT_NEAR(t.e->moveB, 8 * c.dy, 1e-6);
        ASSERT_TRUE(erased(t));
        stage::scroll.scrollX -= 1;  // as it stood in the frame it was erased
        EXPECT_FALSE(play::isOnScreen(t.o->x, t.o->y, -192, -160));
        EXPECT_TRUE(play::isOnScreen(t.o->x - 9 * c.dx, t.o->y - 9 * c.dy, -192, -160));
        frame(tree);
        EXPECT_EQ(effectOf(tree), nullptr) << "the effect ends with its turret";
    }
}

TEST(RockGuns, LaserTurretsEffectEndsWhenTheTurretIsDestroyed) {
    PlayTree tree;
    Placed t = place(tree, 46, 0, 0);
    frame(tree);
    ASSERT_NE(effectOf(tree), nullptr);
    t.o->life = -1;
    frame(tree);
    frame(tree);
    EXPECT_EQ(effectOf(tree), nullptr);
}

TEST(RockGuns, LaserWavesBringRowsOfFiveByTheWaveTableThenEndAndReleaseTheScript) {
    PlayTree tree;
    stage::eventSequencer.scriptHalted = 1;
    Placed w = place(tree, 47, 0, 0);
    const std::uint8_t table[] = {0x01, 0x04, 0x0A, 0xA0, 0x06, 0x09, 0x84, 0x90, 0x89};
    std::vector<int> waveAt;
    std::vector<std::uint8_t> bits;
    std::vector<task::sysTask*> known;
    int clock = 0;
    for (; clock < 3000 && !erased(w); ++clock) {
        frame(tree);
        std::uint8_t seen = 0;
        std::vector<int> numbers(8, 0);
        std::vector<task::sysTask*> now;
        for (auto& c : tree.main->children) {
            if (c->isMarked() || std::string(c->taskName) != "ENEMY" || c.get() == w.task) continue;
            now.push_back(c.get());
            if (std::find(known.begin(), known.end(), c.get()) != known.end()) continue;
            play::gmObjTaskWork* o = play::objOf(c.get());
            auto& p = enemy::paramsAs<enemy::LaserTurretParams>(enemy::enemyOf(o));
            seen = static_cast<std::uint8_t>(seen | (1u << p.variant));
            numbers[p.variant] |= 1 << p.number;
        }
        known = now;
        if (seen) {
            waveAt.push_back(clock);
            bits.push_back(seen);
            for (int v = 0; v < 8; ++v)
                if (seen & (1u << v)) {
                    EXPECT_EQ(numbers[static_cast<std::size_t>(v)], 0x1F) << "numbers 0..4";
                }
        }
        if (clock < 2420) {
            EXPECT_EQ(stage::eventSequencer.scriptHalted, 1) << clock;
        }
    }
    ASSERT_EQ(waveAt.size(), 9u);
    for (std::size_t i = 0; i < waveAt.size(); ++i) {
        EXPECT_EQ(waveAt[i], 80 + 260 * static_cast<int>(i));
        EXPECT_EQ(bits[i], table[i]);
    }
    EXPECT_EQ(clock - 1, 80 + 260 * 9) << "the end mark comes a wave's time after the last";
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 0);
}

// ---- wall crawler ----

// A floor (tile row 8, x 64..319) with a wall on its left end (x 64..95, y 192..255): from the floor a crawler
// walking left meets the wall (an inner corner), climbs it, goes over its top (an outer corner), along the top
// and down its far face (another outer corner).
struct CrawlerTerrain {
    CrawlerTerrain() {
        play_fixture::StageData d(20, 16);
        d.defineCode(1, 0xFFFF);
        for (int col = 2; col < 10; ++col) d.setTile(col, 8, 1);
        d.setTile(2, 6, 1);
        d.setTile(2, 7, 1);
        EXPECT_TRUE(d.assign());
    }
    ~CrawlerTerrain() { stage::releaseStageMap(); }
};

bool rockNear(float x, float y) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (stage::terrainAt(x + static_cast<float>(dx), y + static_cast<float>(dy))) return true;
    return false;
}

TEST(RockGuns, WallCrawlerDropsOntoTheRockAndCrawlsRoundInnerAndOuterCornersWithItsSpriteOnTheSurface) {
    PlayTree tree;
    CrawlerTerrain terrain;
    app::randSeed(48);
    playerAt(600, 100);
    Placed c = place(tree, 48, 200, 100);  // side 0 (down), way 0 (left)
    frame(tree);
    EXPECT_FLOAT_EQ(c.o->y, 255) << "on the last free pixel above the floor";
    EXPECT_NEAR(c.o->angle, 0, 1e-5);
    EXPECT_EQ(c.o->acts[0].actNumber, act::wall_crawler);
    struct Turn {
        int start, frames;
        float x, y;     // where it turned
        float heading;  // after the turn
        float sprite;   // its sprite's angle after the turn
    };
    std::vector<Turn> turns;
    float lastHeading = enemy::paramsAs<enemy::WallCrawlerParams>(c.e).heading;
    int turning = -1;
    std::vector<Volley> volleys;
    for (int clock = 1; clock < 700 && !erased(c); ++clock) {
        Volley v = frameVolley(tree, clock);
        if (!v.shots.empty()) {
            volleys.push_back(v);
            EXPECT_LT(angleDiff(v.shots[0].heading, aimFrom(c.o, c.e)), 0.02f) << "aimed";
        }
        const auto& p = enemy::paramsAs<enemy::WallCrawlerParams>(c.e);
        ASSERT_FALSE(stage::terrainAt(c.o->x, c.o->y)) << clock << " never inside the rock";
        ASSERT_TRUE(rockNear(c.o->x, c.o->y)) << clock << " always on it";
        if (p.turning != 0 && turning < 0) turning = clock;
        if (p.turning == 0 && turning >= 0) {
            turns.push_back({turning, clock - turning + 1, c.o->x, c.o->y, p.heading, c.o->angle});
            turning = -1;
        }
        if (p.turning != 0) {
            // A quarter circle in steps of pi/40, the sprite turning with it.
            EXPECT_NEAR(angleDiff(p.heading, lastHeading), kPi / 40, 1e-4) << clock;
        }
        lastHeading = p.heading;
    }
    ASSERT_GE(turns.size(), 3u);
    // Inner corner at the wall's foot: it turns up, standing at x 96 right of the wall.
    EXPECT_EQ(turns[0].frames, 20);
    EXPECT_FLOAT_EQ(turns[0].x, 96);
    EXPECT_FLOAT_EQ(turns[0].y, 255);
    EXPECT_NEAR(angleDiff(turns[0].heading, -kPi / 2), 0, 1e-5);
    EXPECT_EQ(turns[0].start, 200 - 96) << "it walks at 1 a frame";
    // Outer corner at the wall's top: one step over the edge, then it turns left along the top.
    EXPECT_EQ(turns[1].frames, 20);
    EXPECT_FLOAT_EQ(turns[1].x, 96);
    EXPECT_FLOAT_EQ(turns[1].y, 191);
    EXPECT_NEAR(angleDiff(turns[1].heading, kPi), 0, 1e-5);
    // Outer corner at the far end of the top: down the wall's left face.
    EXPECT_FLOAT_EQ(turns[2].x, 63);
    EXPECT_FLOAT_EQ(turns[2].y, 191);
    EXPECT_NEAR(angleDiff(turns[2].heading, kPi / 2), 0, 1e-5);
    // Its sprite stands on the surface: upright on the wall's face, on its back going down the far face.
    EXPECT_NEAR(angleDiff(turns[0].sprite, -kPi / 2), 0, 1e-4);
    EXPECT_NEAR(angleDiff(turns[1].sprite, 0), 0, 1e-4);
    EXPECT_NEAR(angleDiff(turns[2].sprite, kPi / 2), 0, 1e-4);
    // Aimed kind 12 at random intervals of 40..79 frames, three volleys in four, the first 20 frames in.
    ASSERT_GE(volleys.size(), 3u);
    EXPECT_GE(volleys[0].at, 20);
    for (std::size_t i = 0; i < volleys.size(); ++i) {
        ASSERT_EQ(volleys[i].shots.size(), 1u);
        EXPECT_EQ(volleys[i].shots[0].act, kActKind12);
        if (i > 0) {
            EXPECT_GE(volleys[i].at - volleys[i - 1].at, 41);
        }
    }
}

TEST(RockGuns, WallCrawlerOnACeilingAndOnAWallFindsTheRockTheOtherWays) {
    struct Case {
        std::uint8_t side, way;
        float x, y;     // start
        float fx, fy;   // where it finds the rock
        float heading;  // its first heading
    };
    const Case cases[] = {
        {1, 0, 200, 400, 200, 288, kPi},      // up to the floor tile's underside, walking left
        {2, 1, 200, 230, 96, 230, -kPi / 2},  // left to the wall's right face, walking up
        {3, 0, 30, 220, 63, 220, kPi / 2},    // right to the wall's left face, walking down
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.side));
        PlayTree tree;
        CrawlerTerrain terrain;
        Placed c = place(tree, 48, k.x, k.y);
        auto& p = enemy::paramsAs<enemy::WallCrawlerParams>(c.e);
        p.side = k.side;
        p.way = k.way;
        frame(tree);
        // Where it found the rock, and one step on in its first frame.
        EXPECT_FLOAT_EQ(c.o->x, k.fx + std::round(std::cos(k.heading)));
        EXPECT_FLOAT_EQ(c.o->y, k.fy + std::round(std::sin(k.heading)));
        EXPECT_NEAR(angleDiff(p.heading, k.heading), 0, 1e-5);
    }
}

TEST(RockGuns, WallCrawlerIsErasedOnlyOnLeavingTheAreaAfterItHasBeenOnScreen) {
    PlayTree tree;
    CrawlerTerrain terrain;
    stage::scroll.scrollX = -800;  // the crawler starts off screen, to the right
    Placed c = place(tree, 48, 200, 100);
    for (int i = 0; i < 5; ++i) frame(tree);
    EXPECT_FALSE(erased(c));
    stage::scroll.scrollX = 0;
    frame(tree);
    EXPECT_FALSE(erased(c));
    stage::scroll.scrollX = 200 + 101 + 1;  // more than 100 pixels beyond the left edge
    frame(tree);
    EXPECT_TRUE(erased(c));
}

TEST(RockGuns, CrawlerGeneratorMakesItsCountEveryTwentyFramesPassingItsBytesOn) {
    struct Case {
        std::int16_t count;
        std::size_t made;
    };
    for (const Case& k : {Case{3, 3}, Case{0, 1}, Case{1, 1}}) {
        SCOPED_TRACE(k.count);
        PlayTree tree;
        CrawlerTerrain terrain;
        Placed g = place(tree, 49, 200, 100);
        auto& p = enemy::paramsAs<enemy::CrawlerGeneratorParams>(g.e);
        p.side = 0;
        p.way = 1;
        p.count = k.count;
        std::vector<int> madeAt;
        int clock = 0;
        for (; clock < 200 && !erased(g); ++clock) {
            frame(tree);
            for (play::gmObjTaskWork* o : enemiesShowing(tree, {act::wall_crawler}))
                if (o->frame == 1) {
                    madeAt.push_back(clock);
                    const auto& cp = enemy::paramsAs<enemy::WallCrawlerParams>(enemy::enemyOf(o));
                    EXPECT_EQ(cp.side, 0);
                    EXPECT_EQ(cp.way, 1);
                    EXPECT_FLOAT_EQ(o->y, 255) << "it found the floor below the generator";
                }
        }
        ASSERT_EQ(madeAt.size(), k.made);
        for (std::size_t i = 0; i < madeAt.size(); ++i) {
            EXPECT_EQ(madeAt[i], 20 * static_cast<int>(i));
        }
        EXPECT_TRUE(erased(g));
        EXPECT_EQ(clock - 1, madeAt.back()) << "it goes with its last crawler";
    }
}

// ---- invincible gun ----

TEST(RockGuns, InvincibleGunStreamsKind19StraightToItsSideAndATwinFiresTheOtherWay) {
    struct Case {
        std::uint8_t variant;
        std::vector<float> headings;  // of the shots of one volley, in the order made
        std::int32_t act;
    };
    const Case cases[] = {
        {0, {0}, act::rock_gun_right},
        {1, {kPi}, act::rock_gun_left},
        {2, {0, kPi}, act::rock_gun_right},
        {3, {kPi, 0}, act::rock_gun_left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        PlayTree tree;
        Placed g = place(tree, 50, 300, 200);
        enemy::paramsAs<enemy::InvincibleGunParams>(g.e).variant = c.variant;
        std::vector<Volley> volleys;
        for (int clock = 0; clock < 200; ++clock) {
            Volley v = frameVolley(tree, clock);
            if (!v.shots.empty()) volleys.push_back(v);
        }
        EXPECT_EQ(g.o->acts[0].actNumber, c.act);
        EXPECT_EQ(g.o->life, enemy::kLifeMax);
        EXPECT_EQ(play::gmPlayState.enemyCount, static_cast<std::int16_t>(c.headings.size()));
        ASSERT_FALSE(volleys.empty());
        EXPECT_EQ(volleys[0].at, 60);
        for (std::size_t i = 0; i < volleys.size(); ++i) {
            if (i > 0) {
                EXPECT_EQ(volleys[i].at - volleys[i - 1].at, 5);
            }
            ASSERT_EQ(volleys[i].shots.size(), c.headings.size());
            for (std::size_t s = 0; s < c.headings.size(); ++s) {
                EXPECT_EQ(volleys[i].shots[s].act, kActKind19);
                EXPECT_NEAR(angleDiff(volleys[i].shots[s].heading, c.headings[s]), 0, 1e-5);
                // Made 4 pixels to the side it fires to, then one step of 8 along.
                const float dir = std::cos(c.headings[s]) > 0 ? 1.0f : -1.0f;
                EXPECT_NEAR(volleys[i].shots[s].x, 300 + dir * (4 + 8), 1e-3);
            }
        }
    }
}

TEST(RockGuns, InvincibleGunIsErasedOnceItHasScrolledPastTheLeftEdge) {
    PlayTree tree;
    Placed g = place(tree, 50, 300, 200);
    frame(tree);
    stage::scroll.scrollX = 300 + 99;
    frame(tree);
    EXPECT_FALSE(erased(g));
    stage::scroll.scrollX = 300 + 101;
    frame(tree);
    EXPECT_TRUE(erased(g));
}

// ---- stationary gun ----

TEST(RockGuns, StationaryGunSpraysItsQuarterEveryOtherFramePausingHalfOfEvery200) {
    const float bases[] = {0, -0.5f, 1, 0.5f};
    const std::int32_t acts[] = {act::spray_gun_down_right, act::spray_gun_up_right, act::spray_gun_up_left,
                                 act::spray_gun_down_left};
    for (std::uint8_t v = 0; v < 4; ++v) {
        SCOPED_TRACE(static_cast<int>(v));
        PlayTree tree;
        app::randSeed(51 + v);
        Placed g = place(tree, 51, 320, 240);
        enemy::paramsAs<enemy::StationaryGunParams>(g.e).variant = v;
        std::vector<int> at;
        for (int clock = 0; clock < 700; ++clock) {
            Volley vol = frameVolley(tree, clock);
            if (clock == 0) {
                EXPECT_EQ(g.o->acts[0].actNumber, acts[v]);
            }
            for (const auto& s : vol.shots) {
                EXPECT_EQ(s.act, kActKind23);
                // Inside the quarter from base(v) pi on.
                float off = s.heading - bases[v] * kPi;
                while (off < -1e-4f) off += 2 * kPi;
                while (off >= 2 * kPi - 1e-4f) off -= 2 * kPi;
                EXPECT_LT(off, kPi / 2 + 1e-4f) << s.heading;
                at.push_back(clock);
            }
        }
        ASSERT_FALSE(at.empty());
        EXPECT_EQ(at[0], 60);
        auto firedAt = [&](int c) { return std::find(at.begin(), at.end(), c) != at.end(); };
        // Every other frame from its 60th, silent for 100 frames from its 200th, and so on in every 200.
        EXPECT_TRUE(firedAt(62));
        EXPECT_TRUE(firedAt(198));
        for (int c = 199; c <= 298; ++c) {
            EXPECT_FALSE(firedAt(c)) << c;
        }
        EXPECT_TRUE(firedAt(299));
        EXPECT_TRUE(firedAt(397));
        for (int c = 399; c <= 498; ++c) {
            EXPECT_FALSE(firedAt(c)) << c;
        }
        EXPECT_TRUE(firedAt(499));
        EXPECT_GE(std::count_if(at.begin(), at.end(), [](int c) { return c > 500 && c < 600; }), 45);
    }
}

TEST(RockGuns, StationaryGunIsErasedOnlyAfterReachingTheLeftEdgeAndPassingIt100Pixels) {
    PlayTree tree;
    stage::scroll.scrollX = 400;  // it starts 200 pixels left of the screen: it has not reached it yet
    Placed g = place(tree, 51, 200, 240);
    for (int i = 0; i < 3; ++i) frame(tree);
    EXPECT_FALSE(erased(g));
    stage::scroll.scrollX = 150;  // on screen, at screen x 50
    frame(tree);
    stage::scroll.scrollX = 200;  // screen x 0: reached
    frame(tree);
    stage::scroll.scrollX = 299;
    frame(tree);
    EXPECT_FALSE(erased(g));
    stage::scroll.scrollX = 301;
    frame(tree);
    EXPECT_TRUE(erased(g));
}

// ---- cross-shooters ----

void expectCross(const Volley& v) {
    ASSERT_EQ(v.shots.size(), 4u);
    const float want[] = {kPi / 4, -kPi / 4, 3 * kPi / 4, -3 * kPi / 4};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(v.shots[i].act, kActKind12);
        EXPECT_NEAR(angleDiff(v.shots[i].heading, want[i]), 0, 1e-5);
    }
}

TEST(RockGuns, LoopingCrossShooterFiresCrossesEvery90FramesAndWrapsRoundItsLoop) {
    struct Case {
        float speed, x;
        float wrapFrom, wrapTo;  // screen x before and after the jump
    };
    for (const Case& k : {Case{-4, 100, -192, -192 + 1024}, Case{4, 500, 832, 832 - 1024}}) {
        SCOPED_TRACE(k.speed);
        PlayTree tree;
        Placed s = place(tree, 54, k.x, 200);
        enemy::paramsAs<enemy::CrossShooterParams>(s.e).speed = k.speed;
        std::vector<Volley> volleys;
        bool wrapped = false;
        float last = k.x;
        for (int clock = 0; clock < 400; ++clock) {
            Volley v = frameVolley(tree, clock);
            if (!v.shots.empty()) volleys.push_back(v);
            if (std::fabs(s.o->x - last) > 100) {
                wrapped = true;
                EXPECT_NEAR(s.o->x - last, (k.wrapTo - k.wrapFrom) + k.speed, 1e-3);
            }
            last = s.o->x;
        }
        EXPECT_TRUE(wrapped);
        EXPECT_EQ(s.o->life, enemy::kLifeMax);
        ASSERT_GE(volleys.size(), 2u);
        EXPECT_EQ(volleys[0].at, 0) << "the first at once";
        expectCross(volleys[0]);
        for (std::size_t i = 1; i < volleys.size(); ++i) {
            EXPECT_EQ((volleys[i].at - volleys[0].at) % 90, 0);
        }
        // It is erased once the screen has gone down past it.
        stage::scroll.scrollY = 261;
        frame(tree);
        EXPECT_TRUE(erased(s));
    }
}

TEST(RockGuns, CrossPairStandsApartAndTheOptionDragsOneWhileTheOtherKeeps512Pixels) {
    PlayTree tree;
    Placed left = place(tree, 55, 100, 200);
    Volley first = frameVolley(tree, 0);
    auto partners = enemiesShowing(tree, {act::cross_pair});
    ASSERT_EQ(partners.size(), 2u);
    play::gmObjTaskWork* right = partners[0] == left.o ? partners[1] : partners[0];
    enemy::gmEnemyWork* re = enemy::enemyOf(right);
    EXPECT_FLOAT_EQ(right->x, 612);
    EXPECT_FLOAT_EQ(right->y, 200);
    ASSERT_EQ(first.shots.size(), 8u) << "both fire their crosses at once";
    // Held, each is dragged at 1 % of the option's lag behind the heroine, at most 3, the lag renewed only while
    // above 40 pixels; the other follows at exactly 512.
    struct Step {
        bool holdLeft;
        float lag;  // player x - option x
        float speed;
    };
    const Step steps[] = {{true, 200, 2},  {true, 30, 2},  {true, -500, -3},
                          {false, 100, 1}, {false, 20, 1}, {false, 1000, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.lag);
        play::gmObjTaskWork* held = s.holdLeft ? left.o : right;
        enemy::gmEnemyWork* he = s.holdLeft ? left.e : re;
        enemy::gmEnemyWork* other = s.holdLeft ? re : left.e;
        he->state |= enemy::kStateHeld;
        other->state &= static_cast<std::uint16_t>(~enemy::kStateHeld);
        play::gmPlayState.optionX = 300;
        play::gmPlayState.playerX = 300 + s.lag;
        const float before = held->x;
        frame(tree);
        EXPECT_NEAR(held->x - before, s.speed, 1e-4);
        EXPECT_FLOAT_EQ(right->x - left.o->x, 512);
    }
    // Let go, both stand.
    left.e->state = 0;
    re->state = 0;
    const float lx = left.o->x, rx = right->x;
    frame(tree);
    EXPECT_EQ(left.o->x, lx);
    EXPECT_EQ(right->x, rx);
    // Both leave once the screen has gone down past them.
    stage::scroll.scrollY = 261;
    frame(tree);
    EXPECT_TRUE(erased(left));
    EXPECT_TRUE((re->state & enemy::kStateErase) || right->life < 0);
}

TEST(RockGuns, CrossPartnerMadeWithoutItsPairErasesItself) {
    PlayTree tree;
    Placed lone = place(tree, 56, 300, 200);
    frame(tree);
    EXPECT_TRUE(erased(lone));
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
}

}  // namespace
