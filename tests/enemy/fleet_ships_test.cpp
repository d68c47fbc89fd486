// Stage 4's fleet ships of the second sheet, each placed on a bare play tree: the quarter-turning gun (type 77),
// the weaving gunship (78) and the skimmer (79); the large craft's step list and each variant's attack (80, 81,
// 82); the tower (83) dropping its blocks (84) onto a small deck fixture, their stacking and the controller's
// mask and count as blocks are lost; the battleship (85) with its four turrets (86, 87), their bursts and aim
// hold, its drag and sinking; and when each of them leaves or lets the stage script go on.
#include <gtest/gtest.h>

#include <algorithm>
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

using enemy_fixture::angleDiff;
using enemy_fixture::frame;
using enemy_fixture::frameVolley;
using enemy_fixture::place;
using enemy_fixture::Placed;
using enemy_fixture::playerAt;
using enemy_fixture::Volley;
using play_fixture::PlayTree;

constexpr float kPi = 3.14159265f;
// Several kinds share one act number: 54, 56 and 58 all come out as 330. The act check alone can't
// tell those three apart, so the tests that use them also pin the firing interval or the headings.
constexpr std::int32_t kActKind12 = 325, kActKind23 = 327, kActKind54 = 330, kActKind55 = 346, kActKind56 = 330,
                       kActKind57 = 338, kActKind58 = 330, kActKind60 = 334, kActKind61 = 343;
namespace act = ids::act::stage4_enemies2;

// Counts three states as gone: flagged for erasure, killed (life below zero), or its task already
// marked. A killed ship is therefore gone at once, even while its task is still in the tree.
bool gone(const Placed& p) { return (p.e->state & enemy::kStateErase) || p.o->life < 0 || p.task->isMarked(); }

// Returns 0 when the slot does not exist, so callers can read 0 as "nothing drawn there". runCraft
// depends on this to see the gun appear and be stowed again.
std::int32_t actOn(const play::gmObjTaskWork* o, std::size_t slot) {
    return o->acts.size() > slot ? o->acts[slot].actNumber : 0;
}

// Shots of one owner in a volley.
std::vector<enemy_fixture::Shot> shotsOf(const Volley& v, task::sysTask* owner) {
    // Compares owners by task pointer and keeps the order of the volley. The pair checks of the
    // large craft read shots 0 and 1, then 18 and 19, so that order must survive the filtering.
    std::vector<enemy_fixture::Shot> out;
    for (const auto& s : v.shots)
        if (s.owner == owner) out.push_back(s);
    return out;
}

// One frame and the shots it made. A swing shot (kind 61) restarts its frame counter as it flies out and again
// when it stops, so it is told new by its counter at -14 while it is still flying out.
struct FreshShots {
    // The step needs its full name, because inside this member a plain frame would mean the member
    // itself. The tree runs first and is scanned afterwards, so the volley holds what this very
    // frame made, with the link kept as the owner for shotsOf.
    Volley frame(PlayTree& tree, int clock) {
        enemy_fixture::frame(tree);
        Volley v{clock, {}};
        for (auto& c : tree.main->children) {
            if (c->isMarked() || std::string(c->taskName) != "ENEMY SHOT") continue;
            play::gmObjTaskWork* o = play::objOf(c.get());
            const std::int32_t a = o->acts[0].actNumber;
            const bool fresh =
                a == kActKind61 ? o->frame == -14 && o->workAs<enemy::gmEneShotWork>().timer == 0 : o->frame == 1;
            if (fresh) v.shots.push_back({a, enemy_fixture::headingOf(o), o->x, o->y, o->link.get()});
        }
        return v;
    }
};

// The scroll is global and outlives a test's tree, so each test sets it before it places anything.
// Otherwise a scroll left by an earlier test would shift all screen positions.
void resetScroll(float x = 0, float y = 0) {
    stage::scroll.scrollX = x;
    stage::scroll.scrollY = y;
    stage::scroll.scrollVX = 0;
    stage::scroll.scrollVY = 0;
}

// ---- the small craft ----

TEST(FleetShips, QuarterGunTurnsItsStreamAQuarterEvery28FramesAndLeavesBelowTheScreen) {
    PlayTree tree;
    resetScroll();
    playerAt(100, 240);
    Placed g = place(tree, 77, 320, 240);
    std::vector<std::pair<int, float>> shots;
    int clock = 0;
    for (; clock < 120; ++clock)
        for (const auto& s : frameVolley(tree, clock).shots) {
            EXPECT_EQ(s.act, kActKind54);
            shots.emplace_back(clock, s.heading);
        }
    EXPECT_EQ(actOn(g.o, 0), act::quarter_gun);
    ASSERT_GE(shots.size(), 12u);
    // The interval of 8 has to hold over the whole run, across the turns at 28, 56, 84 and 112 as
    // well, so a turn must not restart or delay the firing.
    for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i].first - shots[i - 1].first, 8);
    for (const auto& [at, heading] : shots) {
        // Quarter q of the turn holds from frame 28q on: 0, pi/2, pi, 3pi/2, 0 ...
        const int q = (at / 28) % 4;
        // Comparing through angleDiff avoids trouble where the heading wraps. For a shot at clock
        // 60, 60 / 28 is 2, so the expected heading is pi.
        EXPECT_LT(angleDiff(heading, static_cast<float>(q) * kPi / 2), 1e-4f) << at;
    }
    // Its sprite turns with its gun (drawn along +x, turned by -heading).
    EXPECT_LT(angleDiff(g.o->angle, -g.e->shotAngle), 1e-4f);
    // The screen rises past it: gone once it is more than 512 below the screen's top.
    stage::scroll.scrollY = 240 - 512;
    // The limit itself is still allowed: with the scroll at -272 the gun is 240 + 272 = 512 below
    // the top and stays. One pixel more makes 513 and it goes.
    frame(tree);
    EXPECT_FALSE(gone(g));
    stage::scroll.scrollY -= 1;
    frame(tree);
    EXPECT_TRUE(gone(g));
}

TEST(FleetShips, WeavingGunshipBrakesInHoversWeavingWhileItStreamsLeftThenBacksAwayRight) {
    struct Case {
        float y;
        float firstStep;  // the sign of its weave's first move
    };
    // The two heights expect opposite first moves: placed at y 120 it starts downward, at y 360
    // upward, since y grows down the screen.
    for (const Case c : {Case{120, 1}, Case{360, -1}}) {
        SCOPED_TRACE(c.y);
        PlayTree tree;
        resetScroll();
        app::randSeed(78);
        Placed s = place(tree, 78, 700, c.y);
        float lastX = 700;
        std::vector<int> shotAt;
        float widest = 0;
        int clock = 0;
        for (; clock < 100; ++clock) {
            frameVolley(tree, clock);
            const float vx = s.o->x - lastX;
            lastX = s.o->x;
            // Its speed starts at -3.95, reaches 0 at clock 79 and is +1 at clock 99, so it
            // already drifts back right for the last 20 frames. The cap of 2 is not reached within
            // these 100 frames.
            EXPECT_NEAR(vx, std::min(-4 + 0.05f * static_cast<float>(clock + 1), 2.0f), 1e-3f) << clock;
        }
        EXPECT_EQ(s.o->y, c.y) << "level while it brakes";
        const float hoverX = s.o->x;
        for (; clock < 600; ++clock) {
            const float y0 = s.o->y;
            Volley v = frameVolley(tree, clock);
            // The change of routine is seen at clock 100, but the height is compared one frame
            // later, at clock 101, when the first weave step must show.
            if (clock == 100) {
                EXPECT_EQ(s.e->move, enemy::routineId(enemy::moveY));
            }
            if (clock == 101) {
                EXPECT_EQ(c.firstStep > 0, s.o->y > y0);
            }
            for (const auto& shot : v.shots) {
                EXPECT_EQ(shot.act, kActKind55);
                const float jitter = angleDiff(shot.heading, kPi);
                // The permitted spread round straight left grows by 0.001 radians a frame: 0.001
                // at clock 100, about 0.5 at clock 597. The lower check on the widest jitter,
                // after the loop, makes sure it really opens up.
                EXPECT_LE(jitter, 0.001f * static_cast<float>(clock - 99) + 1e-4f);
                widest = std::max(widest, jitter);
                shotAt.push_back(clock);
            }
            // 2 * 2.5 / 0.04 is 125, the distance a sine-shaped speed with a peak of 2.5 and 0.04
            // radians a frame would cover in half a turn. One more pixel is allowed as slack.
            EXPECT_NEAR(s.o->y, c.y, 2 * 2.5f / 0.04f + 1);
        }
        EXPECT_EQ(s.o->x, hoverX) << "it hovers in place";
        ASSERT_FALSE(shotAt.empty());
        EXPECT_EQ(shotAt.front(), 100);
        for (std::size_t i = 1; i < shotAt.size(); ++i) EXPECT_EQ(shotAt[i] - shotAt[i - 1], 7);
        // 100 + 7 * 71 is 597, the 72nd shot. The next would be due at clock 604, and the loop
        // below demands that no shot comes from clock 600 on, so the stream must end with the
        // hover.
        EXPECT_EQ(shotAt.back(), 100 + 7 * 71);
        EXPECT_GT(widest, 0.2f) << "the stream widens";
        // Then it backs away right, faster every frame, and goes beyond screen x 700.
        int leftAt = -1;
        for (; clock < 1000 && !gone(s); ++clock) {
            EXPECT_TRUE(frameVolley(tree, clock).shots.empty());
            if (gone(s)) leftAt = clock;
        }
        ASSERT_GE(leftAt, 0);
        EXPECT_GT(s.o->x, 700);
        // Taking the last step (moveA) back off gives the position one frame earlier. That must
        // still be within 700, which proves it went in the first frame beyond the limit and not
        // some frames late.
        EXPECT_LT(s.o->x - s.e->moveA, 700 + 0.02f);
    }
}

TEST(FleetShips, SkimmerRunsLeftAtItsScreenHeightFiringAtTheHeroineAndGoesPastTheLeftEdge) {
    PlayTree tree;
    resetScroll(1000, 0);
    stage::scroll.scrollVX = 1;
    stage::scroll.scrollVY = 0.5f;
    playerAt(1100, 400);
    app::randSeed(79);
    // With the scroll at 1000 this is screen x 600. A scroll that isn't zero shows up any mix-up
    // of world and screen positions.
    Placed s = place(tree, 79, 1000 + 600, 200);
    std::vector<int> shotAt;
    int clock = 0;
    float screenY = 0;
    for (; clock < 400 && !gone(s); ++clock) {
        Volley v = frameVolley(tree, clock);
        // The test advances the scroll by hand after the frame, so every screen position below is
        // measured against the scroll already moved on.
        stage::scroll.scrollX += stage::scroll.scrollVX;
        stage::scroll.scrollY += stage::scroll.scrollVY;
        // The reference height is taken after the first frame and its scroll step, not from the y
        // it was placed at, so only drift from then on counts as an error.
        if (clock == 0) screenY = s.o->y - stage::scroll.scrollY;
        if (!gone(s)) {
            EXPECT_NEAR(s.o->y - stage::scroll.scrollY, screenY, 1e-3f) << "keeps its height on the screen";
        }
        for (const auto& shot : v.shots) {
            EXPECT_EQ(shot.act, kActKind12);
            shotAt.push_back(clock);
        }
    }
    ASSERT_TRUE(gone(s));
    // The scroll has moved on by 1 since the frame in which the skimmer left. Adding that 1 back
    // gives the screen x at the moment it was judged.
    EXPECT_LT(s.o->x - stage::scroll.scrollX + 1, -60 + 1e-3f);
    // 664 pixels at 3 a frame on the screen.
    EXPECT_NEAR(clock, 222, 2);
    ASSERT_GE(shotAt.size(), 2u);
    for (std::size_t i = 1; i < shotAt.size(); ++i) {
        // The wait between shots is not a fixed number, so only its range is checked, from 31 to
        // 90 frames. The seed above makes each run the same.
        EXPECT_GE(shotAt[i] - shotAt[i - 1], 31);
        EXPECT_LE(shotAt[i] - shotAt[i - 1], 90);
    }
}

// ---- the large craft ----

struct CraftRun {
    // One entry in volleys for each frame in which the craft itself fired. The marks below are
    // clocks of the run, each the first frame its event was seen, and stay -1 if it was not seen.
    std::vector<Volley> volleys;
    int stopAt = -1, attackAt = -1, stowAt = -1, leaveAt = -1, releasedAt = -1, goneAt = -1;
};

CraftRun runCraft(PlayTree& tree, Placed& c, int frames) {
    CraftRun r;
    // The halt is set by the test so that the craft's own release can be seen: releasedAt is the
    // first frame that finds the flag back at 0.
    stage::eventSequencer.scriptHalted = 1;
    std::int32_t hull = actOn(c.o, 1);
    for (int clock = 0; clock < frames && !gone(c); ++clock) {
        Volley v = frameVolley(tree, clock);
        v.shots = shotsOf(v, c.task);  // not the splitters' own shots
        if (!v.shots.empty()) r.volleys.push_back(v);
        // The stopped hull shows twice, before and after the attack. Asking for the change from
        // the entering hull, and only while stopAt is unset, picks the first stop.
        if (r.stopAt < 0 && actOn(c.o, 1) == act::craft_hull_stopped && hull == act::craft_hull) r.stopAt = clock;
        if (r.attackAt < 0 && actOn(c.o, 0) != 0) r.attackAt = clock;
        // The gun slot is empty while the craft comes in as well, so an empty slot means stowed
        // only once the gun has been seen.
        if (r.attackAt >= 0 && r.stowAt < 0 && actOn(c.o, 0) == 0) r.stowAt = clock;
        if (r.leaveAt < 0 && actOn(c.o, 1) == act::craft_hull_leaving) r.leaveAt = clock;
        if (r.releasedAt < 0 && stage::eventSequencer.scriptHalted == 0) r.releasedAt = clock;
        if (gone(c)) r.goneAt = clock;
        hull = actOn(c.o, 1);
    }
    return r;
}

TEST(FleetShips, LargeCraftRunEnterStopAttackStopLeaveWithEachVariantsGun) {
    struct Case {
        std::int32_t type;
        std::int32_t gunAct;
        std::uint8_t up;
    };
    // Type 82 runs twice, since its up parameter turns the shots' tilt from below to above level.
    // The trace number keeps the runs apart: 820 and 821.
    const Case cases[] = {{80, act::craft_gun_spinning, 0},
                          {81, act::craft_gun_pair, 0},
                          {82, act::craft_gun_splitter, 0},
                          {82, act::craft_gun_splitter, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type * 10 + k.up);
        PlayTree tree;
        resetScroll();
        playerAt(100, 300);
        app::randSeed(static_cast<std::uint32_t>(k.type));
        Placed c = place(tree, k.type, 700, 240);
        // Set between placing and the first frame, so the craft has its direction before it runs
        // at all.
        enemy::paramsAs<enemy::LargeCraftParams>(c.e).up = k.up;
        frame(tree);
        EXPECT_EQ(actOn(c.o, 1), act::craft_hull) << "the hull on slot 1";
        EXPECT_EQ(actOn(c.o, 0), 0) << "no gun while it comes in";
        CraftRun r = runCraft(tree, c, 3000);
        // Enter 280 frames at 1 a frame leftward (it has run one frame before the run).
        EXPECT_EQ(r.stopAt + 1, 280);
        // Adding 1 turns the run's clock into the craft's own, as one frame ran before. The steps
        // are 280 frames in, 60 standing, 800 attacking and 60 standing, which gives 280, 340,
        // 1140 and 1200.
        EXPECT_EQ(r.attackAt + 1, 340);
        EXPECT_EQ(r.stowAt + 1, 1140);
        EXPECT_EQ(r.leaveAt + 1, 1200);
        // The 1000 frames count from the gun's appearing: 800 of attack, the 60 of the second stop
        // and 140 of leaving. The script is thus let go while the craft is still on its way out.
        EXPECT_EQ(r.releasedAt + 1, 340 + 1000) << "the script goes on in its 1000th frame of attacking and leaving";
        ASSERT_GE(r.goneAt, 0);
        EXPECT_GT(c.o->x - stage::scroll.scrollX, 840);
        EXPECT_NEAR(c.o->x - stage::scroll.scrollX, 841, 1);
        ASSERT_FALSE(r.volleys.empty());
        // Every shot comes in the attack step, the first 40 frames into it, from the muzzle (-100, -30).
        EXPECT_EQ(r.volleys.front().at + 1, 380);
        EXPECT_LT(r.volleys.back().at + 1, 1140);
        const float mx = 700 - 280 - 100, my = 240 - 30;
        std::vector<int> gaps;
        // gaps[i] lies between volleys i and i + 1, so it is one shorter than the list of volleys
        // and belongs to the later of the two.
        for (std::size_t i = 1; i < r.volleys.size(); ++i) gaps.push_back(r.volleys[i].at - r.volleys[i - 1].at);
        if (k.type == 80) {
            for (std::size_t i = 0; i < r.volleys.size(); ++i) {
                ASSERT_EQ(r.volleys[i].shots.size(), 1u);
                EXPECT_EQ(r.volleys[i].shots[0].act, kActKind57);
                if (i > 0) {
                    EXPECT_EQ(gaps[i - 1], 2);
                }
                if (i > 0) {
                    // The gun turned 0.09 a frame between the volleys.
                    const float d =
                        std::remainder(r.volleys[i].shots[0].heading - r.volleys[i - 1].shots[0].heading, 2 * kPi);
                    EXPECT_NEAR(d, 0.18f, 1e-3f);
                }
            }
            // From frame 380 every 2 frames up to 1138, the last before the attack ends at 1140:
            // 380 volleys.
            EXPECT_EQ(r.volleys.size(), 380u);
        } else if (k.type == 81) {
            for (int g : gaps) EXPECT_EQ(g, 61);
            // Frame 380 plus 12 * 61 is 1112. The next would come at 1173, after the gun has been
            // stowed, so 13 volleys fit.
            EXPECT_EQ(r.volleys.size(), 13u);
            for (const Volley& v : r.volleys) {
                ASSERT_EQ(v.shots.size(), 20u);
                // Pairs round an aim at the heroine turned by up to 0.5: the first pair 0.2 either side.
                const float aim = std::atan2(300 - my, 100 - mx);
                // The middle of the first pair recovers the direction the whole volley was turned
                // to. It can be held against the true aim without knowing the random turn.
                const float g = (v.shots[0].heading + v.shots[1].heading) / 2;
                EXPECT_LE(angleDiff(g, aim), 0.5f + 1e-3f);
                EXPECT_NEAR(angleDiff(v.shots[0].heading, v.shots[1].heading), 0.4f, 1e-3f);
                // Each of the ten pairs opens 0.06 further on either side than the one before, so
                // the tenth is 0.4 + 2 * 9 * 0.06 = 1.48 across.
                EXPECT_NEAR(angleDiff(v.shots[18].heading, v.shots[19].heading), 0.4f + 2 * 9 * 0.06f, 1e-3f);
                for (const auto& s : v.shots) EXPECT_EQ(s.act, kActKind56);
            }
        } else {
            // Every 11 frames, from the step's 400th frame every 9, from its 600th every 7.
            for (std::size_t i = 0; i < gaps.size(); ++i) {
                // Counts the later volley of the gap in frames of the attack step. The first
                // volley is 40 in, so the first gap ends at 51.
                const int into = r.volleys[i + 1].at + 1 - 340;
                // Near the two changes of pace a gap may go either way, so there want simply takes
                // the measured value. Only gaps ending before 400 or after 620 are held to 11 and
                // 7, and the second check covers the 9 in between.
                const int want = into <= 400 + 9 ? (into <= 400 ? 11 : gaps[i]) : (into <= 600 + 7 ? gaps[i] : 7);
                if (into < 400 || into > 620) {
                    EXPECT_EQ(gaps[i], want) << into;
                }
                if (into > 420 && into < 590) {
                    EXPECT_EQ(gaps[i], 9) << into;
                }
            }
            for (const Volley& v : r.volleys) {
                ASSERT_EQ(v.shots.size(), 1u);
                EXPECT_EQ(v.shots[0].act, kActKind58);
                const float tilt = std::remainder(v.shots[0].heading - kPi, 2 * kPi);
                // Upward is a negative y speed: heading pi + tilt.
                EXPECT_GE(std::fabs(tilt), 0.1f - 1e-4f);
                EXPECT_LT(std::fabs(tilt), 0.2f + 1e-4f);
                EXPECT_EQ(tilt > 0, k.up != 0);
            }
        }
        // The flag is global, so it is put back to 0 after each case, even one that failed, and
        // can't hold up whatever runs next.
        stage::eventSequencer.scriptHalted = 0;
    }
}

TEST(FleetShips, LargeCraftKilledLetsTheScriptGoOnAtOnce) {
    PlayTree tree;
    resetScroll();
    Placed c = place(tree, 81, 700, 240);
    stage::eventSequencer.scriptHalted = 1;
    // After 100 frames the craft is still coming in, so the release must come from its death and
    // not from the timer of its attack.
    for (int i = 0; i < 100; ++i) frame(tree);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 1);
    c.o->life = -1;
    frame(tree);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 0);
}

// ---- the tower ----

// A flat deck: tile row 14 (y 448..479) solid all across 30 tiles, so a block's foot meets it at y 448.
struct DeckTerrain {
    // The map is built in the constructor and released in the destructor. Tests declare the deck
    // after the tree, so it is released before the tree is torn down.
    DeckTerrain() {
        play_fixture::StageData d(30, 16);
        d.defineCode(1, 0xFFFF);
        for (int col = 0; col < 30; ++col) d.setTile(col, 14, 1);
        EXPECT_TRUE(d.assign());
    }
    // The map is global. Left in place, it would catch the blocks in the test that needs them to
    // fall through with no deck.
    ~DeckTerrain() { stage::releaseStageMap(); }
};

struct Block {
    task::sysTask* task;
    play::gmObjTaskWork* o;
    enemy::gmEnemyWork* e;
    // The number is the block's identity and does not change when blocks under it are lost, unlike
    // its index in blocksOf.
    std::uint8_t number() const { return enemy::paramsAs<enemy::TowerBlockParams>(e).number; }
};

// A fresh list of the living blocks, from the deck up. A block killed but not yet removed is left
// out. After a loss the indexes shift, so callers take a new list and find a certain block by its
// number.
std::vector<Block> blocksOf(const Placed& tower) {
    std::vector<Block> out;
    for (auto& c : tower.task->children) {
        if (c->isMarked() || std::string(c->taskName) != "ENEMY") continue;
        play::gmObjTaskWork* o = play::objOf(c.get());
        if (o->life < 0) continue;
        out.push_back({c.get(), o, enemy::enemyOf(o)});
    }
    std::sort(out.begin(), out.end(), [](const Block& a, const Block& b) { return a.number() < b.number(); });
    return out;
}

enemy::TowerParams& towerOf(const Placed& t) { return enemy::paramsAs<enemy::TowerParams>(t.e); }

TEST(FleetShips, TowerDropsFiveBlocksThatLandOnTheDeckAndStack64Apart) {
    PlayTree tree;
    DeckTerrain deck;
    resetScroll(0, 0);
    Placed t = place(tree, 83, 0, 0);
    frame(tree);
    std::vector<Block> b = blocksOf(t);
    ASSERT_EQ(b.size(), 5u);
    const std::int32_t acts[] = {act::tower_block_0, act::tower_block_1, act::tower_block_2, act::tower_block_3,
                                 act::tower_block_4};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(b[i].number(), i);
        EXPECT_EQ(b[i].o->x, 672);
        EXPECT_EQ(actOn(b[i].o, 0), acts[i]);
    }
    // Bit n of the mask stands for block number n, so five blocks give 0x1F.
    EXPECT_EQ(towerOf(t).mask, 0x1F);
    EXPECT_EQ(towerOf(t).count, 5);
    // One frame of falling has already passed, so the allowance starts at 0.1. The first step
    // measured may then be up to 0.2.
    float lastY = b[0].o->y, lastV = 0.1f;
    for (int i = 0; i < 120; ++i) {
        frame(tree);
        const float v = b[0].o->y - lastY;
        lastY = b[0].o->y;
        EXPECT_LE(v, 4.0f + 1e-4f);
        EXPECT_LE(v, lastV + 0.1f + 1e-4f) << "its fall quickens by 0.1 a frame";
        lastV = v;
    }
    // Its foot (x + 28, y + 32) on the first free pixel above the deck; each block 64 above the one below.
    EXPECT_FALSE(stage::terrainAt(b[0].o->x + 28, b[0].o->y + 32));
    EXPECT_TRUE(stage::terrainAt(b[0].o->x + 28, b[0].o->y + 33));
    // The foot is expected at y 447, the pixel above the deck, which puts the block at 415. One
    // pixel of slack makes the limit 414.
    EXPECT_GE(b[0].o->y, 447 - 32 - 1);
    for (std::size_t i = 1; i < 5; ++i) EXPECT_FLOAT_EQ(b[i].o->y, b[i - 1].o->y - 64);
    const float rest = b[0].o->y;
    for (int i = 0; i < 30; ++i) frame(tree);
    EXPECT_FLOAT_EQ(b[0].o->y, rest) << "it stands still on the deck";
}

TEST(FleetShips, TowerKeepsItsMaskAndCountAsBlocksGoAndRetimesTheRestAndTheBlocksAboveDrop) {
    PlayTree tree;
    DeckTerrain deck;
    resetScroll(0, 0);
    stage::eventSequencer.scriptHalted = 1;
    Placed t = place(tree, 83, 0, 0);
    // Lets the tower land and come to rest first, so floorY is the true resting height that later
    // stacks are compared with.
    for (int i = 0; i < 150; ++i) frame(tree);
    std::vector<Block> b = blocksOf(t);
    ASSERT_EQ(b.size(), 5u);
    const float floorY = b[0].o->y;
    struct Step {
        std::uint8_t kill;
        std::uint8_t mask, count;
        std::int16_t period, pause;  // of every block left; 0, 0: the first timings
    };
    // The blocks go from the bottom, the middle and the top, and number 2 is left. The mask loses
    // one bit each time: 0x1E less bit 3 is 0x16, less bit 1 is 0x14, less bit 4 is 0x04. Four
    // blocks left keep their first timings; from three down all that stand share new, shorter
    // ones.
    const Step steps[] = {{0, 0x1E, 4, 0, 0}, {3, 0x16, 3, 400, 200}, {1, 0x14, 2, 300, 100}, {4, 0x04, 1, 200, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.kill));
        for (const Block& k : blocksOf(t))
            if (k.number() == s.kill) k.o->life = -1;
        // A block above a gap has 64 pixels to fall, about 36 frames when its fall quickens by 0.1
        // a frame. 120 frames leave ample time for the stack to settle again.
        for (int i = 0; i < 120; ++i) frame(tree);
        EXPECT_EQ(towerOf(t).mask, s.mask);
        EXPECT_EQ(towerOf(t).count, s.count);
        std::vector<Block> left = blocksOf(t);
        ASSERT_EQ(left.size(), s.count);
        for (std::size_t i = 0; i < left.size(); ++i) {
            // What stood above a lost block has dropped: the tower is whole again from the deck up.
            // (Lifted out of the deck pixel by pixel, the bottom one rests within a pixel of where the first did.)
            EXPECT_NEAR(left[i].o->y, floorY - 64 * static_cast<float>(i), 1.0f);
            if (i > 0) {
                EXPECT_FLOAT_EQ(left[i].o->y, left[i - 1].o->y - 64);
            }
            if (s.period != 0) {
                EXPECT_EQ(left[i].e->burstPeriod, s.period);
                EXPECT_EQ(left[i].e->burstPause, s.pause);
            }
        }
        if (s.period == 0) {
            // The first timings differ by place: block 2 starts with a period of 400 and the
            // others with 600.
            for (const Block& k : left) EXPECT_EQ(k.e->burstPeriod, k.number() == 2 ? 400 : 600);
        }
        EXPECT_EQ(stage::eventSequencer.scriptHalted, 1);
    }
    // The last one lost: the script goes on and the controller goes once the last blast has faded.
    blocksOf(t)[0].o->life = -1;
    frame(tree);
    frame(tree);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 0);
    EXPECT_EQ(towerOf(t).count, 0);
    for (int i = 0; i < 40 && !gone(t); ++i) frame(tree);
    EXPECT_TRUE(gone(t));
}

TEST(FleetShips, TowerAfter3000FramesBlowsUpWhatStandsForAQuarterOfItsScore) {
    PlayTree tree;
    DeckTerrain deck;
    resetScroll(0, 0);
    stage::eventSequencer.scriptHalted = 1;
    Placed t = place(tree, 83, 0, 0);
    // All five blocks must still stand after exactly 3000 frames. The single frame run after that
    // is the one that ends the fight.
    for (int i = 0; i < 3000; ++i) frame(tree);
    ASSERT_EQ(blocksOf(t).size(), 5u);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 1);
    const std::int32_t before = play::gmPlayState.scoreGain;
    frame(tree);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 0);
    EXPECT_TRUE(blocksOf(t).empty());
    // A block is worth 5000, so the five bring 5 * 1250 = 6250. Only the gain over that one frame
    // is measured, as scoreGain keeps adding up.
    EXPECT_EQ(play::gmPlayState.scoreGain - before, 5 * (5000 / 4));
}

TEST(FleetShips, TowerBlocksFireByPlaceAndTheHeavyGunHoldsItsAimThroughABurst) {
    PlayTree tree;
    DeckTerrain deck;
    resetScroll(0, 0);
    app::randSeed(84);
    Placed t = place(tree, 83, 0, 0);
    frame(tree);
    stage::scroll.scrollX = 300;  // the tower on the screen (screen x 372)
    std::vector<Block> b = blocksOf(t);
    ASSERT_EQ(b.size(), 5u);
    struct Seen {
        std::vector<int> at;
        std::vector<Volley> volleys;
    };
    std::vector<Seen> seen(5);
    float aimBefore = 0;
    FreshShots fresh;
    // Starts at 1 because one frame has already run, which keeps the clock equal to the blocks'
    // age. It ends well before the 3000 frames after which the tower blows itself up.
    for (int clock = 1; clock < 1400; ++clock) {
        // The heroine moves about; the heavy guns follow her only until their burst fires.
        playerAt(100 + static_cast<float>(clock % 200), 100 + static_cast<float>((clock * 7) % 300));
        // Read before frame 400 runs, so it is the aim that frame 399 left. The first burst must
        // carry exactly this heading although the heroine keeps moving.
        if (clock == 400) aimBefore = b[0].e->shotAngle;
        Volley v = fresh.frame(tree, clock);
        for (std::size_t i = 0; i < 5; ++i) {
            auto s = shotsOf(v, b[i].task);
            if (s.empty()) continue;
            seen[i].at.push_back(clock);
            seen[i].volleys.push_back({clock, s});
        }
    }
    // Blocks 0 and 4: kind 60 every 4 frames, 200 frames in every 601 after a pause of 400, the first at once.
    for (std::size_t i : {0u, 4u}) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(seen[i].at.empty());
        EXPECT_NEAR(seen[i].at.front(), 401, 1);
        int inFirst = 0;
        for (std::size_t k = 0; k < seen[i].volleys.size(); ++k) {
            const Volley& v = seen[i].volleys[k];
            ASSERT_EQ(v.shots.size(), 1u);
            EXPECT_EQ(v.shots[0].act, kActKind60);
            EXPECT_LE(std::fabs(v.shots[0].y - (b[i].o->y + 7.0f * 0)), 25 + 8);
            if (v.at < 602) {
                ++inFirst;
                EXPECT_FLOAT_EQ(v.shots[0].heading, seen[i].volleys[0].shots[0].heading) << "held through the burst";
            }
        }
        // 200 frames at one shot every 4, with both ends counted, make 51.
        EXPECT_EQ(inFirst, 51) << "from its 401st frame to its 601st";
        // Index inFirst is the first shot after that burst. A full cycle takes 601 frames, so it
        // is due at 401 + 601 = 1002.
        EXPECT_NEAR(seen[i].at[static_cast<std::size_t>(inFirst)], 401 + 601, 1);
    }
    EXPECT_FLOAT_EQ(seen[0].volleys[0].shots[0].heading, aimBefore);
    // Blocks 1 and 3: aimed swing volleys of 5, every 31 frames, the first burst starting after 201 frames.
    for (std::size_t i : {1u, 3u}) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(seen[i].volleys.empty());
        EXPECT_NEAR(seen[i].at.front(), 201 + 400, 2);
        for (const Volley& v : seen[i].volleys) {
            ASSERT_EQ(v.shots.size(), 5u);
            for (const auto& s : v.shots) EXPECT_EQ(s.act, kActKind61);
        }
        // Stops at clock 802, about 200 frames after the burst began at 601, so the long pause
        // before the next burst is not taken for a gap.
        for (std::size_t k = 1; k < seen[i].at.size() && seen[i].at[k] < 802; ++k)
            EXPECT_EQ(seen[i].at[k] - seen[i].at[k - 1], 31);
    }
    // Block 2: an aimed stream of kind 23 every 10 frames, the first burst starting after 701 frames.
    ASSERT_FALSE(seen[2].at.empty());
    EXPECT_NEAR(seen[2].at.front(), 701 + 300, 2);
    // Every gap can be checked here: with a period of 400 the next burst would start about 401
    // frames after the one at 1001, beyond the last clock of 1399.
    for (std::size_t k = 1; k < seen[2].at.size(); ++k) EXPECT_EQ(seen[2].at[k] - seen[2].at[k - 1], 10);
    for (const Volley& v : seen[2].volleys) EXPECT_EQ(v.shots[0].act, kActKind23);
}

TEST(FleetShips, HeldTowerBlockIsPushedTowardTheHeroineOnlyWhenSheIsLeftAndNotIntoAnotherBlock) {
    PlayTree tree;
    DeckTerrain deck;
    resetScroll(0, 0);
    Placed t = place(tree, 83, 0, 0);
    for (int i = 0; i < 150; ++i) frame(tree);
    std::vector<Block> b = blocksOf(t);
    ASSERT_EQ(b.size(), 5u);
    struct Case {
        float playerX;
        bool besideLeft;  // another block stands just left of it
        float dx;
        bool fires;
    };
    // The blocked case has to come last, because it moves block 4 beside block 2 and doesn't put
    // it back.
    for (const Case c : {Case{100, false, -0.2f, true}, Case{900, false, 0, false}, Case{100, true, 0, false}}) {
        SCOPED_TRACE(c.playerX + (c.besideLeft ? 1 : 0));
        playerAt(c.playerX, 240);
        const Block& k = b[2];
        if (c.besideLeft) {
            // At 56.1 apart, a push of 0.2 would leave 55.9 between the two. The test expects the
            // whole push to be refused, not shortened, and the attack to stay off too.
            b[4].o->x = k.o->x - 56.1f;
            b[4].o->y = k.o->y;
        }
        // The flag is set by hand for a single frame and cleared afterwards, so the measured shift
        // is one frame's push.
        k.e->state |= enemy::kStateHeld;
        const float x0 = k.o->x;
        frame(tree);
        k.e->state &= static_cast<std::uint16_t>(~enemy::kStateHeld);
        EXPECT_NEAR(k.o->x - x0, c.dx, 1e-4f);
        EXPECT_EQ(k.e->attack != 0, c.fires);
    }
}

TEST(FleetShips, TowerBlockFallingBelowTheScreenIsLostAndOneMadeAloneGoes) {
    PlayTree tree;
    resetScroll(0, 0);  // no deck: they fall through
    Placed t = place(tree, 83, 0, 0);
    int clock = 0;
    for (; clock < 400 && towerOf(t).count != 4; ++clock) frame(tree);
    EXPECT_EQ(towerOf(t).count, 4);
    EXPECT_EQ(towerOf(t).mask, 0x1E);
    // With block 0 lost, the first in the list is block 1, which rode 64 above it. Its height
    // shows that block 0 had come to about y 630 when it was given up.
    EXPECT_GT(blocksOf(t)[0].o->y, 630 - 64);
    // A block placed by itself has no tower above it in the tree, and one frame is enough for it
    // to go.
    Placed lone = place(tree, 84, 300, 300);
    frame(tree);
    EXPECT_TRUE(gone(lone));
}

// ---- the battleship ----

struct Fleet {
    PlayTree tree;
    Placed ship;
    // The ship stands at screen x 520 with the script halted. The one frame run here lets it make
    // its turrets, so turrets() has something to find as soon as a test begins.
    Fleet() {
        resetScroll(3400, 0);
        app::randSeed(85);
        stage::eventSequencer.scriptHalted = 1;
        ship = place(tree, 85, 3400 + 520, 240);
        frame(tree);
    }
    // Skips tasks marked for removal but, unlike blocksOf, keeps turrets whose life is below zero.
    // The sinking test looks for exactly those.
    std::vector<play::gmObjTaskWork*> turrets() const {
        std::vector<play::gmObjTaskWork*> out;
        for (auto& c : ship.task->children)
            if (!c->isMarked() && std::string(c->taskName) == "ENEMY") out.push_back(play::objOf(c.get()));
        return out;
    }
};

TEST(FleetShips, BattleshipCarriesItsFourTurretsAtTheirOffsetsAndTheyBurstAndHoldTheirAim) {
    Fleet f;
    std::vector<play::gmObjTaskWork*> t = f.turrets();
    ASSERT_EQ(t.size(), 4u);
    const struct {
        float dx, dy;
        std::int32_t act;
    } want[] = {{-32, -152, act::battleship_gun},
                {-32, -88, act::swing_turret},
                {-32, 88, act::swing_turret},
                {-32, 152, act::battleship_gun}};
    stage::scroll.scrollVX = 1;
    for (int i = 0; i < 10; ++i) {
        frame(f.tree);
        stage::scroll.scrollX += 1;
    }
    EXPECT_NEAR(f.ship.o->x - stage::scroll.scrollX, 520, 1e-3f) << "it drifts with the scroll";
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(t[i]->x, f.ship.o->x + want[i].dx);
        EXPECT_FLOAT_EQ(t[i]->y, f.ship.o->y + want[i].dy);
        EXPECT_EQ(actOn(t[i], 0), want[i].act);
        EXPECT_EQ(t[i]->life, enemy::kLifeMax) << "invincible";
        EXPECT_LT(t[i]->z, f.ship.o->z) << "drawn on the hull";
    }
    stage::scroll.scrollVX = 0;
    std::vector<std::vector<Volley>> seen(5);
    // Entry 0 is the ship and entries 1 to 4 are its turrets in the order of the list, so seen[i +
    // 1] belongs to t[i]. Shots can only be sorted by owning task, hence the search for each
    // turret's task.
    task::sysTask* owners[5] = {f.ship.task, nullptr, nullptr, nullptr, nullptr};
    for (std::size_t i = 0; i < 4; ++i)
        for (auto& c : f.ship.task->children)
            if (play::objOf(c.get()) == t[i]) owners[i + 1] = c.get();
    float aimBefore = 0;
    FreshShots fresh;
    // One frame ran while the fleet was set up and ten more in the drift check, so 11 keeps the
    // clock equal to the ship's age in frames before this one.
    for (int clock = 11; clock < 1300; ++clock) {
        playerAt(3400 + 60 + static_cast<float>(clock % 150), 60 + static_cast<float>((clock * 13) % 360));
        if (clock == 400) aimBefore = enemy::enemyOf(t[0])->shotAngle;
        Volley v = fresh.frame(f.tree, clock);
        for (std::size_t i = 0; i < 5; ++i) {
            auto s = shotsOf(v, owners[i]);
            if (!s.empty()) seen[i].push_back({clock, s});
        }
    }
    // The guns: kind 60 every 4 frames after a pause of 400, the aim taken up to the burst and held through it.
    for (std::size_t i : {1u, 4u}) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(seen[i].empty());
        EXPECT_NEAR(seen[i].front().at, 401, 1);
        int inFirst = 0;
        for (const Volley& v : seen[i]) {
            ASSERT_EQ(v.shots.size(), 1u);
            EXPECT_EQ(v.shots[0].act, kActKind60);
            if (v.at < 602) {
                ++inFirst;
                EXPECT_FLOAT_EQ(v.shots[0].heading, seen[i].front().shots[0].heading);
            }
        }
        EXPECT_EQ(inFirst, 51);
    }
    EXPECT_FLOAT_EQ(seen[1].front().shots[0].heading, aimBefore);
    // The swing turrets: five-shot swing volleys every 41 frames, the first burst starting after 201 frames.
    for (std::size_t i : {2u, 3u}) {
        SCOPED_TRACE(i);
        ASSERT_GE(seen[i].size(), 5u);
        EXPECT_NEAR(seen[i].front().at, 201 + 400, 2);
        // Five volleys fit into the first burst: 601, 642, 683, 724 and 765. A sixth would be due
        // at 806, after the burst's 200 frames.
        for (std::size_t k = 1; k < 5; ++k) EXPECT_EQ(seen[i][k].at - seen[i][k - 1].at, 41);
        EXPECT_GT(seen[i][5].at, 201 + 601) << "a new burst";
        for (const Volley& v : seen[i]) {
            ASSERT_EQ(v.shots.size(), 5u);
            for (const auto& s : v.shots) EXPECT_EQ(s.act, kActKind61);
        }
    }
    // The ship itself: aimed kind 23 from its 100th frame, quickening (26, 21, 13, 4), silent from 300 to 700.
    ASSERT_FALSE(seen[0].empty());
    EXPECT_NEAR(seen[0].front().at, 100, 1);
    for (std::size_t k = 1; k < seen[0].size(); ++k) {
        const int at = seen[0][k].at, gap = at - seen[0][k - 1].at;
        // Both the silence and the return are tested: no shot may fall between the two limits, and
        // the check after the loop demands one at clock 699.
        EXPECT_TRUE(at < 301 || at >= 699) << at;  // (its age is the clock + 1)
        // Only the slowest and the fastest pace are pinned. Between clocks 150 and 215 the
        // interval is still changing, so nothing is demanded of it there.
        if (at < 150) {
            EXPECT_EQ(gap, 26);
        }
        if (at > 215 && at < 300) {
            EXPECT_EQ(gap, 4);
        }
        for (const auto& s : seen[0][k].shots) EXPECT_EQ(s.act, kActKind23);
    }
    EXPECT_TRUE(std::any_of(seen[0].begin(), seen[0].end(), [](const Volley& v) { return v.at == 699; }));
}

TEST(FleetShips, BattleshipIsDraggedByTheOptionSinksPastItsDeckAndDiesWithItsTurrets) {
    Fleet f;
    struct Drag {
        float playerX, optionX;
        float speed;
    };
    // Only the side counts, not the distance: 200 or 30 apart with the heroine left of the option
    // gives -0.1, and 200 or 5 apart with her on its right gives 0.1.
    for (const Drag d : {Drag{100, 300, -0.1f}, Drag{400, 430, -0.1f}, Drag{500, 300, 0.1f}, Drag{500, 495, 0.1f}}) {
        play::gmPlayState.playerX = d.playerX;
        play::gmPlayState.optionX = d.optionX;
        f.ship.e->state |= enemy::kStateHeld;
        frame(f.tree);
        EXPECT_FLOAT_EQ(f.ship.e->moveA, d.speed) << d.playerX - d.optionX;
    }
    // The held flag stayed set through all the drags. Once it is cleared, the speed must fall back
    // to 0 in the next frame, with nothing carried over.
    f.ship.e->state &= static_cast<std::uint16_t>(~enemy::kStateHeld);
    frame(f.tree);
    EXPECT_EQ(f.ship.e->moveA, 0);
    // Dragged back past world x 3625: 30 frames later it sinks, faster every frame.
    f.ship.o->x = 3624;
    frame(f.tree);
    const float y0 = f.ship.o->y;
    for (int i = 0; i < 30; ++i) frame(f.tree);
    EXPECT_FLOAT_EQ(f.ship.o->y, y0);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 1);
    int clock = 0;
    for (; clock < 200 && f.ship.o->y - stage::scroll.scrollY < 680; ++clock) frame(f.tree);
    // Sinking by 0.2 more each frame covers 0.1 * n * (n + 1) pixels. 65 frames give 429 and 66
    // give 442.2, the first to pass the 440 from y 240 to 680.
    EXPECT_EQ(clock, 66);  // 440 pixels at 0.2 more a frame
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 1);
    // Reaching 680 does not release the script by itself; the flag is still set there and clears
    // in the frame that follows.
    frame(f.tree);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 0) << "sunk out of sight";
    const std::int32_t before = play::gmPlayState.scoreGain;
    for (int i = 0; i < 2; ++i) frame(f.tree);
    EXPECT_LT(f.ship.o->life, 0) << "no longer invincible, it dies";
    // The ship brings 30000 and each of the four turrets 2500, 40000 in all, so the turrets must
    // be killed for score and not just erased with it.
    EXPECT_EQ(play::gmPlayState.scoreGain - before, 30000 + 2 * 2500 + 2 * 2500);
    for (play::gmObjTaskWork* t : f.turrets()) EXPECT_LT(t->life, 0);
}

TEST(FleetShips, BattleshipLetsTheScriptGoOnAfter2200FramesAndTurretsGoWithAnErasedShip) {
    Fleet f;
    // The fleet has run one frame already and this loop adds 2198, which makes 2199. The next
    // frame is the 2200th, the one that lets the script go on.
    for (int i = 1; i < 2199; ++i) frame(f.tree);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 1);
    frame(f.tree);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 0);
    EXPECT_FALSE(gone(f.ship)) << "it stays";
    // The list is taken before the ship is erased, because turrets() would leave out tasks already
    // marked.
    std::vector<play::gmObjTaskWork*> t = f.turrets();
    ASSERT_EQ(t.size(), 4u);
    f.ship.e->state |= enemy::kStateErase;
    const std::int32_t before = play::gmPlayState.scoreGain;
    frame(f.tree);
    // Erased in the same frame (the ship's task and theirs go in the next).
    for (auto* o : t) EXPECT_TRUE(o->life < 0 || (enemy::enemyOf(o)->state & enemy::kStateErase));
    frame(f.tree);
    frame(f.tree);
    // The same score before and after tells erasing from killing: the sinking test earns points
    // for the turrets, this one must not.
    EXPECT_EQ(play::gmPlayState.scoreGain, before) << "erased, not killed";
    EXPECT_EQ(std::count_if(f.tree.main->children.begin(), f.tree.main->children.end(),
                            [](const auto& c) { return !c->isMarked() && std::string(c->taskName) == "ENEMY"; }),
              0);
    // Placed straight into the tree with no battleship to carry it, the turret must go in its
    // first frame.
    Placed lone = place(f.tree, 86, 300, 300);
    frame(f.tree);
    EXPECT_TRUE(gone(lone)) << "a turret without its battleship goes";
}

}  // namespace
