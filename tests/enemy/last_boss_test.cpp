// The last boss placed alone: its script rows, the barrier and its strength worn down only by the clinging
// option with magic left, the waves of minions of its first form, the break (or the first row running out) that
// turns it to its second form with the flash and the change of music, the bolts and gunners of that form, and
// its time limit with the warning and the quartered score.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/random.hpp"
#include "enemy/boss_057_061_121_last_boss.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy_fixture.hpp"
#include "ids/acts.hpp"
#include "play/player.hpp"
#include "world/enemy_params.hpp"
#include "world/game_main_task.hpp"
#include "world/kind_work.hpp"
#include "world/play_state.hpp"

namespace {

using enemy_fixture::frame;
using enemy_fixture::PlayTree;
namespace act = ids::act::stage5_boss;

// An object without any picture yields 0, so the comparisons below fail on it instead of reading
// past an empty list.
std::int32_t actOn(const play::gmObjTaskWork* o) { return o->acts.empty() ? 0 : o->acts[0].actNumber; }

// SetUp places a boss with no time limit, and each test then drives it frame by frame with step().
// The three raw pointers belong to the boss placed last; calling place() again points them at the
// new one.
struct LastBoss : ::testing::Test {
    PlayTree tree;
    task::sysTask* core = nullptr;
    play::gmObjTaskWork* o = nullptr;
    enemy::gmEnemyWork* e = nullptr;
    // The random seed is set first so that a run repeats. The limit is written between creating
    // the boss and its first frame, because that frame already turns a limit of 0 into the
    // default.
    void place(std::int16_t limit) {
        app::randSeed(5);
        enemy_fixture::playerAt(80, 240);
        play::gmPlayState.life = 100;
        play::gmPlayState.magicGauge = 16384;
        enemy_fixture::Placed p = enemy_fixture::place(tree, 57, 520, 200);
        core = p.task;
        o = p.o;
        e = p.e;
        c().timeLimit = limit;
        step();
    }
    void SetUp() override { place(0); }
    void step() { frame(tree); }
    // This is a reference into the boss's live parameters, so tests also write through it: setting
    // barrier to -1 forces the break without an option.
    enemy::LastBossParams& c() { return enemy::paramsAs<enemy::LastBossParams>(e); }
    // The core's living children of one maximum life (10000 a minion, 2000 a gunner).
    std::vector<play::gmObjTaskWork*> children(std::int32_t maxLife) {
        std::vector<play::gmObjTaskWork*> out;
        for (auto& t : core->children) {
            // Marked tasks are on their way out, and children such as effects carry no enemy data,
            // so both are dropped before objOf and enemyOf are used.
            if (t->isMarked() || std::string(t->taskName) != "ENEMY") continue;
            play::gmObjTaskWork* po = play::objOf(t.get());
            if (po->life >= 0 && enemy::enemyOf(po)->maxLife == maxLife) out.push_back(po);
        }
        return out;
    }
    // The barrier: the child the option clings to (it is invincible, so its life reads as unbounded).
    play::gmObjTaskWork* barrier() {
        for (auto& t : core->children) {
            if (t->isMarked() || std::string(t->taskName) != "ENEMY") continue;
            play::gmObjTaskWork* po = play::objOf(t.get());
            if (po->life >= 0 && (po->attr & enemy::eaClingAlt)) return po;
        }
        return nullptr;
    }
    // Runs until the core is in phase p (at most n frames); the frames it took.
    int runToPhase(std::uint8_t p, int n = 20000) {
        // It also stops at the frame cap or when the boss dies, so the phase is not certain on
        // return. It gives 0 when the boss is already in phase p.
        int f = 0;
        while (c().phase != p && f < n && o->life >= 0) {
            step();
            ++f;
        }
        return f;
    }
};

TEST(LastBossScript, RowsHoldTheFirstFormsRoundsAndTheSecondFormsAlternation) {
    std::vector<int> row0;
    // A 0 ends a row, so the loop collects the entries up to it.
    for (int p = 0; enemy::lastBossScript(0, p) != 0; ++p) row0.push_back(enemy::lastBossScript(0, p));
    std::vector<int> want{1, 2};
    // Positive entries are phases and negative ones are waits of 60 frames a unit: -5 waits 300
    // frames, -10 waits 600 and -3 waits 180. The frame total in RowZeroRunningOutErasesTheBarrier
    // rests on this.
    for (int r = 0; r < 4; ++r) want.insert(want.end(), {5, -5, 4, -10, 3, -3});
    EXPECT_EQ(row0, want);
    EXPECT_EQ(enemy::lastBossScript(1, 0), 6);
    // The forty pairs fill positions 1 to 80, which is why the closing entries are looked up at 81
    // and 82.
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(enemy::lastBossScript(1, 1 + 2 * i), 7);
        EXPECT_EQ(enemy::lastBossScript(1, 2 + 2 * i), 8);
    }
    EXPECT_EQ(enemy::lastBossScript(1, 81), 9);
    EXPECT_EQ(enemy::lastBossScript(1, 82), 10);
    EXPECT_EQ(enemy::lastBossScript(1, 83), 0);
    EXPECT_EQ(enemy::lastBossScript(2, 0), 0) << "outside the rows reads as the end";
    // Row 0 has 26 entries, 2 openers and 4 rounds of 6, so position 100 lies past its end and
    // must read as 0 too.
    EXPECT_EQ(enemy::lastBossScript(0, 100), 0);
}

TEST_F(LastBoss, ItRaisesItsBarrierAndShowsTheGaugeInPhaseTwo) {
    ASSERT_NE(barrier(), nullptr);
    EXPECT_FLOAT_EQ(barrier()->x, 520 + enemy::kBarrierOffsetX);
    EXPECT_FLOAT_EQ(barrier()->y, 200 + enemy::kBarrierOffsetY);
    EXPECT_TRUE(barrier()->attr & enemy::eaInvincible);
    EXPECT_EQ(c().barrier, enemy::kBarrierStrength);
    EXPECT_EQ(c().phase, 2);
    EXPECT_EQ(c().timer, enemy::kLastBossDefaultLimit) << "no time limit from the stage takes the default";
    // These 49 frames, the one after them and the 150 counted at the end make up the 200 frames
    // that pass before the first wave.
    for (int f = 0; f < 49; ++f) step();
    EXPECT_EQ(tree.countNamed("BOSS LIFE"), 0u);
    step();
    EXPECT_EQ(tree.countNamed("BOSS LIFE"), 1u) << "the gauge 50 frames into phase 2";
    EXPECT_EQ(runToPhase(5), 150);
}

TEST_F(LastBoss, TheFirstRoundSendsItsThreeWavesWithTheirIntervalsAndCaps) {
    runToPhase(5);
    struct Wave {
        std::uint8_t phase;
        int frames, every, count;
    };
    int made = 0;
    // In each wave the interval times the count equals the length of the phase: 15 x 20 = 300, 20
    // x 20 = 400 and 40 x 10 = 400. A change to one of the three numbers needs a change to
    // another.
    for (const Wave w : {Wave{5, 300, 15, 20}, Wave{4, 400, 20, 20}, Wave{3, 400, 40, 10}}) {
        ASSERT_EQ(c().phase, w.phase);
        const int before = static_cast<int>(children(10000).size());
        int f = 0, first = -1, spawnedAt = 0;
        for (; c().phase == w.phase; ++f) {
            const int n = c().spawned;
            step();
            // The count is compared across one step, and only while the phase still holds, so
            // whatever the closing frame does to the counter is not taken for a spawn. Intervals
            // are measured from the first spawn, whose own frame is left open.
            if (c().phase == w.phase && c().spawned != n) {
                if (first < 0) first = f;
                EXPECT_EQ((f - first) % w.every, 0) << "phase " << int(w.phase);
                spawnedAt = c().spawned;
            }
        }
        (void)before;
        EXPECT_EQ(f, w.frames) << "phase " << int(w.phase);
        EXPECT_EQ(spawnedAt, w.count) << "phase " << int(w.phase);
        made += w.count;
        ASSERT_EQ(c().phase, 0) << "a wait follows";
        // The wait is run through to the next wave in script order: 5, 4, 3, then 5 again as the
        // second round begins.
        runToPhase(w.phase == 5 ? 4 : (w.phase == 4 ? 3 : 5));
    }
    EXPECT_GT(made, 0);
}

// Each piece shows its own picture of the boss's sheet, not its type row's number.
TEST_F(LastBoss, EveryPieceStartsItsOwnPicture) {
    EXPECT_EQ(actOn(o), act::last_boss);
    ASSERT_NE(barrier(), nullptr);
    EXPECT_EQ(actOn(barrier()), act::barrier);
    // The shimmer hangs under the barrier, which hangs under the core, so it is found two levels
    // down.
    for (auto& t : core->children)
        for (auto& g : t->children)
            if (std::string(g->taskName) == "EFFECT BARRIER") {
                EXPECT_EQ(actOn(play::objOf(g.get())), act::barrier_shimmer);
            }
    // the first round's waves: sentries (61), homers (60), swoopers (59)
    const std::pair<int, std::int32_t> waves[] = {{5, act::minion_c}, {4, act::minion_b}, {3, act::minion_a}};
    for (auto [phase, minion] : waves) {
        runToPhase(static_cast<std::uint8_t>(phase));
        // Fifty frames are enough even for the slowest wave: ten spawns 40 frames apart fit into
        // 400 frames only if the first comes within the first 40.
        for (int f = 0; f < 50; ++f) step();
        int shown = 0;
        // Minions of an earlier wave may still be alive with another picture, so one match is
        // enough.
        for (play::gmObjTaskWork* m : children(10000)) shown += actOn(m) == minion;
        EXPECT_GT(shown, 0) << "phase " << phase;
    }
    c().barrier = -1;
    runToPhase(7);
    EXPECT_EQ(actOn(o), act::last_boss_lit) << "the second form blazes";
    runToPhase(8);
    step();
    ASSERT_FALSE(children(2000).empty());
    for (play::gmObjTaskWork* g : children(2000)) EXPECT_EQ(actOn(g), act::gunner);
}

TEST_F(LastBoss, TheBarrierWearsDownOnlyWhileHeldWithMagicLeft) {
    play::gmObjTaskWork* b = barrier();
    ASSERT_NE(b, nullptr);
    enemy::gmEnemyWork* be = enemy::enemyOf(b);
    for (int f = 0; f < 10; ++f) step();
    EXPECT_EQ(c().barrier, enemy::kBarrierStrength) << "not held";
    play::gmPlayState.magicGauge = 0;
    for (int f = 0; f < 10; ++f) {
        // The test raises the held flag itself before each step, in place of an option that clings
        // to the barrier.
        be->state |= enemy::kStateHeld;
        step();
    }
    EXPECT_EQ(c().barrier, enemy::kBarrierStrength) << "held, but the magic is gone";
    play::gmPlayState.magicGauge = 16384;
    for (int f = 0; f < 10; ++f) {
        be->state |= enemy::kStateHeld;
        // The gauge is refilled every frame so that the magic cannot run out part way, which would
        // stop the wear and spoil the exact count of ten drains.
        play::gmPlayState.magicGauge = 16384;
        step();
    }
    EXPECT_EQ(c().barrier, enemy::kBarrierStrength - 10 * enemy::kBarrierDrain);
}

TEST_F(LastBoss, TheBarriersShimmerFollowsItAndFadesWithItsStrength) {
    ASSERT_EQ(tree.countNamed("EFFECT BARRIER"), 1u);
    play::gmObjTaskWork* fx = nullptr;
    for (auto& t : core->children)
        for (auto& g : t->children)
            if (std::string(g->taskName) == "EFFECT BARRIER") fx = play::objOf(g.get());
    ASSERT_NE(fx, nullptr);
    step();
    EXPECT_FLOAT_EQ(fx->x, barrier()->x);
    EXPECT_EQ(fx->shade[0], 250);
    EXPECT_EQ(fx->shade[1], 245);
    // The expected value is a byte, so the negative number wraps: -216 becomes 40 here, and -136
    // at half strength becomes 120.
    EXPECT_EQ(fx->shade[2], static_cast<std::uint8_t>(-216));
    c().barrier = enemy::kBarrierStrength / 2;
    step();
    EXPECT_EQ(fx->shade[0], 135);
    EXPECT_EQ(fx->shade[2], static_cast<std::uint8_t>(-136));
    c().barrier = -1;
    // The break takes three frames to reach the barrier: the form changes, then phase 6 begins,
    // then the barrier dies and takes the shimmer along. fx must not be read after that.
    step();
    step();
    step();
    EXPECT_EQ(tree.countNamed("EFFECT BARRIER"), 0u) << "it goes with the barrier";
}

TEST_F(LastBoss, TheBreakTurnsItToTheSecondFormAndTheMinionsFall) {
    runToPhase(5);
    for (int f = 0; f < 60; ++f) step();
    ASSERT_FALSE(children(10000).empty());
    EXPECT_FALSE(o->attr & enemy::eaTarget);
    // A strength of 50 is less than one held frame takes away, so the next step breaks the barrier
    // by the ordinary wear and not by a forced value.
    c().barrier = 50;
    enemy::enemyOf(barrier())->state |= enemy::kStateHeld;
    step();
    EXPECT_EQ(c().form, 1);
    EXPECT_EQ(c().row, 1);
    // The form and the row change in the frame of the break, but the new row's first phase is only
    // taken up one frame later.
    step();
    EXPECT_EQ(c().phase, 6);
    step();
    EXPECT_EQ(barrier(), nullptr);
    EXPECT_TRUE(children(10000).empty()) << "the minions die with the barrier";
    EXPECT_TRUE(o->attr & enemy::eaTarget);
    EXPECT_TRUE(o->attr & enemy::eaStriker);
    EXPECT_EQ(runToPhase(7), 99) << "100 frames of phase 6, one of them run";
}

TEST_F(LastBoss, RowZeroRunningOutErasesTheBarrier) {
    int f = 0;
    while (c().row == 0 && f < 20000) {
        step();
        ++f;
    }
    // The first 200 frames are followed by four rounds of 2180 frames, each wave with the wait
    // behind it, which makes 8920. The frame already run by place() is not counted.
    EXPECT_EQ(f, 200 + 4 * (300 + 300 + 400 + 600 + 400 + 180));
    // Unlike after a break, phase 6 has begun in the same frame as the change of row, so two more
    // steps are enough for the barrier to go.
    EXPECT_EQ(c().phase, 6);
    step();
    step();
    EXPECT_EQ(barrier(), nullptr);
}

TEST_F(LastBoss, PhaseSevenFiresQuickeningBoltsAndPhaseEightPlacesTenGunners) {
    c().barrier = -1;
    runToPhase(7);
    std::vector<int> gaps;
    int last = -1;
    for (int f = 0; c().phase == 7; ++f) {
        step();
        const auto shots = enemy_fixture::newShots(tree);
        if (!shots.empty()) {
            EXPECT_EQ(shots.size(), 1u);
            if (last >= 0) gaps.push_back(f - last);
            last = f;
        }
    }
    // The checks below index the first nine gaps and read the last one, so a shorter list must
    // stop the test here.
    ASSERT_GE(gaps.size(), 10u);
    // The gaps shrink by one frame a shot, 10, 9, 8 and so on down to 2, and then stay at 1.
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(gaps[i], 10 - static_cast<int>(i)) << i;
    EXPECT_EQ(gaps.back(), 1);
    ASSERT_EQ(c().phase, 8);
    step();
    EXPECT_EQ(children(2000).size(), static_cast<std::size_t>(enemy::kGunnerCount));
    for (int f = 0; f < 200; ++f) step();
    for (play::gmObjTaskWork* g : children(2000)) EXPECT_EQ(enemy::enemyOf(g)->move, enemy::routineId(enemy::moveStay));
    runToPhase(7);
    for (int f = 0; f < 120; ++f) step();
    EXPECT_TRUE(children(2000).empty()) << "the gunners burn out 600 frames after they stop";
}

TEST_F(LastBoss, TheTimeLimitWarnsAndBlowsItUpForAQuarterOfItsScore) {
    place(700);
    // The limit does not run out during the first form or phase 6: the 700 frames are counted from
    // the start of phase 7, where the test's own count begins as well.
    c().barrier = -1;
    runToPhase(7);
    int f = 0, warned = -1;
    while (o->life >= 0 && f < 2000) {
        step();
        if (warned < 0 && tree.countNamed("JIBAKU COUNT DOWN") > 0) warned = f;
        ++f;
    }
    ASSERT_LT(o->life, 0);
    EXPECT_EQ(f, 701);
    // f has already been raised past the fatal step, so f - 1 is that step's index: 700, less the
    // warning's 399, gives 301.
    EXPECT_EQ(f - 1 - warned, 301) << "the warning 300 frames before the count runs below 0";
    EXPECT_TRUE(o->attr & enemy::eaSelfDestructed);
    EXPECT_EQ(e->scoreValue, 2000000 / 4);
}

// The value -1 means that the stage-end hook has not been called. It is a global because the hook
// is a plain function with nowhere else to keep its argument.
std::int32_t lastLeadIn = -1;
void recordLeadIn(std::int32_t n) { lastLeadIn = n; }

// The finale: the boss killed in its second form with the heroine on the screen.
struct Finale : LastBoss {
    task::sysTask* player = nullptr;
    // The heroine is created and given a frame before the boss is killed, so that the death finds
    // her there to lock. The recorder is reset and hooked up before the kill too, so a call made
    // in that very frame would be seen.
    void SetUp() override {
        LastBoss::SetUp();
        c().barrier = -1;
        runToPhase(7);
        player = play::createPlayer(tree.main);
        step();
        lastLeadIn = -1;
        play::playHooks.stageEnd = recordLeadIn;
        o->life = -1;
        step();
    }
    // The crystal hangs under the main task and not under the boss. A marked one counts as gone,
    // which lets the last check of the catching test see its end.
    play::gmObjTaskWork* crystal() {
        for (auto& t : tree.main->children)
            if (!t->isMarked() && std::string(t->taskName) == "CRYSTAL") return play::objOf(t.get());
        return nullptr;
    }
    // Runs until the crystal is out (the finale's blasts take 180 frames).
    play::gmObjTaskWork* runToCrystal() {
        for (int f = 0; f < 400 && !crystal(); ++f) step();
        return crystal();
    }
};

TEST_F(Finale, DeathLocksTheHeroineAndTheCrystalComesOutAfterTheBlasts) {
    const play::PlayerWork& w = play::objOf(player)->workAs<play::PlayerWork>();
    EXPECT_EQ(w.invulnTime, 0x7FFF);
    EXPECT_EQ(w.inWall, 1);
    EXPECT_EQ(w.optionEnabled, 0);
    EXPECT_EQ(crystal(), nullptr) << "not before the blasts end";
    // The core's place is noted before the blasts run, so the crystal is measured against where
    // the boss died.
    const float coreX = o->x, coreY = o->y;
    play::gmObjTaskWork* k = runToCrystal();
    ASSERT_NE(k, nullptr);
    EXPECT_FLOAT_EQ(k->x, coreX - 16);
    EXPECT_FLOAT_EQ(k->y, coreY);
    EXPECT_EQ(actOn(k), act::crystal);
    EXPECT_EQ(actOn(o), ids::act::stage5::last_boss_spent);
    EXPECT_EQ(player->update, play::playerRecentre) << "she flies to the middle of the screen";
    EXPECT_EQ(lastLeadIn, -1);
}

TEST_F(Finale, OnlyTheFlyingOptionCatchesTheCrystalAfterItsWaitAndBringsItHome) {
    play::gmObjTaskWork* k = runToCrystal();
    ASSERT_NE(k, nullptr);
    // The option's own task would write its place over ours: the test moves the option by hand.
    for (auto& t : player->children)
        if (std::string(t->taskName) == "OPTION") task::killTask(t.get());
    step();
    const float x = k->x, y = k->y;
    play::PlayState& ps = play::gmPlayState;
    // The crystal reads the option from the shared play state, so each step has to be preceded by
    // the place and state meant for it.
    auto optionAt = [&](std::int8_t state, float ox, float oy) {
        ps.optionState = state;
        ps.optionX = ox;
        ps.optionY = oy;
    };
    // During its wait even the flying option passes it by.
    for (int f = 0; f < enemy::kCrystalWait - 3; ++f) {
        optionAt(1, x + 10, y);
        step();
        ASSERT_FLOAT_EQ(k->x, x) << f;
    }
    // With the option put away, ten frames carry the crystal past the end of its wait, so the
    // misses below cannot be owed to the wait.
    optionAt(0, 0, 0);
    for (int f = 0; f < 10; ++f) step();
    struct Miss {
        std::int8_t state;
        float dx, dy;
        const char* why;
    };
    // Each miss spoils one condition of a catch that would otherwise succeed. The height limit
    // lies between 39, which catches further down, and 40, which does not.
    for (const Miss m : {Miss{0, 10, 0, "the option is not out"}, Miss{2, 10, 0, "the option is not flying"},
                         Miss{1, -1, 0, "the option is left of it"}, Miss{1, 10, 40, "too far below"},
                         Miss{1, 10, -40, "too far above"}}) {
        optionAt(m.state, x + m.dx, y + m.dy);
        step();
        EXPECT_FLOAT_EQ(k->x, x) << m.why;
    }
    optionAt(0, 0, 0);
    ps.playerX = x;
    ps.playerY = y;
    step();
    EXPECT_EQ(lastLeadIn, -1) << "the heroine touching it does not end the stage";
    optionAt(1, x + 200, y + 39);
    step();
    EXPECT_FLOAT_EQ(k->x, x + 200) << "caught";
    optionAt(1, x + 300, y - 100);
    step();
    EXPECT_FLOAT_EQ(k->x, x + 300) << "carried";
    EXPECT_FLOAT_EQ(k->y, y - 100);
    // The heroine held still where the test puts her.
    player->update = play::playerHold;
    // The object and the play state are given the same place, so it does not matter which of the
    // two the distance is taken from.
    auto heroineAt = [&](float px, float py) {
        play::objOf(player)->x = ps.playerX = px;
        play::objOf(player)->y = ps.playerY = py;
    };
    heroineAt(x + 300, y - 100 + 31);
    optionAt(1, x + 300, y - 100);
    step();
    EXPECT_EQ(lastLeadIn, -1) << "31 pixels away";
    // The reach includes its limit: at 30 pixels the stage ends, at 31 it did not.
    heroineAt(x + 300, y - 100 + 30);
    optionAt(1, x + 300, y - 100);
    step();
    EXPECT_EQ(lastLeadIn, enemy::kCrystalLeadIn);
    step();
    EXPECT_EQ(crystal(), nullptr) << "it ends";
}

TEST_F(LastBoss, WithoutACrystalTheStageEndsAtOnce) {
    lastLeadIn = -1;
    play::playHooks.stageEnd = recordLeadIn;
    // Without a main task there is nothing to hang a crystal on, so the release returns null and
    // ends the stage itself. The task is put back before the last check so that the rest of the
    // run has it again.
    play::setGameMainTask(nullptr);
    EXPECT_EQ(enemy::releaseCrystal(core), nullptr);
    play::setGameMainTask(tree.main);
    EXPECT_EQ(lastLeadIn, enemy::kNoCrystalLeadIn);
}

}  // namespace
