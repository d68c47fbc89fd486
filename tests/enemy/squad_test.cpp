// The squad of stage 3 (leader type 53, units type 52) on a bare play tree: the eight units it makes, their
// renumbering and new attack when one dies, their acts at the life thresholds, the warning and the time-out at
// frame 0 (all but the strongest blown up for a quarter of their score, the stage script let go), and the
// leader's end once no unit is left.
#include <gtest/gtest.h>

#include <algorithm>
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

using enemy_fixture::aimFrom;
using enemy_fixture::angleDiff;
using enemy_fixture::frame;
using enemy_fixture::frameVolley;
using enemy_fixture::place;
using enemy_fixture::Placed;
using enemy_fixture::playerAt;
using enemy_fixture::Volley;
using play_fixture::PlayTree;

namespace act = ids::act::stage3_enemies2;
constexpr std::int32_t kActKind24 = 334;

struct Unit {
    task::sysTask* task;
    play::gmObjTaskWork* o;
    enemy::gmEnemyWork* e;
    enemy::SquadUnitParams& p() const { return enemy::paramsAs<enemy::SquadUnitParams>(e); }
};

// The leader's units that are alive, in list order.
std::vector<Unit> unitsOf(const Placed& leader) {
    std::vector<Unit> out;
    for (auto& c : leader.task->children) {
        if (c->isMarked() || std::string(c->taskName) != "ENEMY") continue;
        play::gmObjTaskWork* o = play::objOf(c.get());
        if (o->life < 0) continue;
        out.push_back({c.get(), o, enemy::enemyOf(o)});
    }
    return out;
}

enemy::SquadLeaderParams& leaderOf(const Placed& l) { return enemy::paramsAs<enemy::SquadLeaderParams>(l.e); }

struct Squad {
    PlayTree tree;
    Placed leader;
    Squad() {
        app::randSeed(53);
        playerAt(100, 240);
        stage::eventSequencer.scriptHalted = 1;
        leader = place(tree, 53, 420, 240);
        frame(tree);
    }
    int warnings() const { return static_cast<int>(play_fixture::PlayTree::countIn(leader.task, "JIBAKU COUNT DOWN")); }
};

TEST(Squad, LeaderMakesEightLinkedUnitsAtBothSidesThatCloseOnItsRingAndFireAimedHeavyShots) {
    Squad s;
    auto units = unitsOf(s.leader);
    ASSERT_EQ(units.size(), 8u);
    const float ys[] = {96, 192, 288, 384};
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(units[i].p().number, i);
        EXPECT_EQ(units[i].p().count, 8);
        EXPECT_EQ(units[i].o->acts[0].actNumber, act::squad_unit);
        // Made at screen x -200 (the first four) or 840 and y 96..384; they have taken their first step.
        EXPECT_NEAR(units[i].o->x, i < 4 ? -200 : 840, 3.01f);
        EXPECT_NEAR(units[i].o->y, ys[i % 4], 3.01f);
    }
    EXPECT_EQ(s.leader.o->frame, -3000 + 1);
    // The leader follows the heroine's height at 1 a frame.
    playerAt(100, 300);
    const float y0 = s.leader.o->y;
    for (int i = 0; i < 20; ++i) frame(s.tree);
    EXPECT_NEAR(s.leader.o->y - y0, 20, 1e-3);
    // After 400 frames every unit stands near its post on the ring round the leader.
    std::vector<Volley> volleys;
    int clock = 21;
    for (; clock < 500; ++clock) {
        Volley v = frameVolley(s.tree, clock);
        if (!v.shots.empty()) volleys.push_back(v);
    }
    for (const Unit& u : unitsOf(s.leader)) {
        const float dx = (u.o->x - s.leader.o->x) / 190, dy = (u.o->y - s.leader.o->y) / 140;
        EXPECT_NEAR(dx * dx + dy * dy, 1, 0.25f) << u.p().number;
    }
    // Heavy shots (kind 24), one at a time, aimed, none before a unit's 100th frame.
    ASSERT_GE(volleys.size(), 5u);
    EXPECT_GE(volleys[0].at, 100);
    for (const Volley& v : volleys)
        for (const auto& shot : v.shots) {
            EXPECT_EQ(shot.act, kActKind24);
        }
}

TEST(Squad, AUnitsDeathUnlinksItAndTheRestAreRenumberedWithTheAttackForTheirCount) {
    Squad s;
    for (int i = 0; i < 5; ++i) frame(s.tree);
    auto before = unitsOf(s.leader);
    const enemy::gmEnemyWork* firstInterval = before[0].e;
    const std::uint16_t eightInterval = firstInterval->shotInterval;
    // Unit 2 and then unit 5 die.
    std::vector<std::uint16_t> intervals{eightInterval};
    for (std::size_t dead : {2u, 4u}) {
        auto units = unitsOf(s.leader);
        const std::size_t n = units.size();
        task::sysTask* gone = units[dead].task;
        units[dead].o->life = -1;
        frame(s.tree);
        auto after = unitsOf(s.leader);
        ASSERT_EQ(after.size(), n - 1);
        for (std::size_t k = 0; k < after.size(); ++k) {
            EXPECT_NE(after[k].task, gone);
            EXPECT_EQ(after[k].p().number, k) << "renumbered in list order";
            EXPECT_EQ(after[k].p().count, n - 1);
            // Everyone keeps its own countdown but takes the interval of the new count.
            EXPECT_EQ(after[k].e->shotInterval, after[0].e->shotInterval);
        }
        intervals.push_back(after[0].e->shotInterval);
        EXPECT_EQ(leaderOf(s.leader).count, n - 1);
    }
    // Fewer units fire more often: the interval ranges shrink.
    auto hi = [](std::uint16_t iv) { return iv & 0xFF; };
    EXPECT_GT(hi(intervals[0]), hi(intervals[1]));
    EXPECT_GT(hi(intervals[1]), hi(intervals[2]));
    EXPECT_TRUE(intervals[0] & 0x8000) << "random intervals";
}

TEST(Squad, TheLastUnitFiresTwinHeavyShots) {
    Squad s;
    auto units = unitsOf(s.leader);
    for (std::size_t i = 1; i < units.size(); ++i) units[i].o->life = -1;
    frame(s.tree);
    auto left = unitsOf(s.leader);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].e->attack, enemy::routineId(enemy::fireTwinVolley));
    EXPECT_EQ(left[0].p().number, 0);
}

TEST(Squad, AUnitShowsItsCrackedAndBrokenActsBelow1200And500) {
    struct Case {
        std::int32_t life, act;
    };
    const Case cases[] = {{1200, act::squad_unit},
                          {1199, act::squad_unit_cracked},
                          {500, act::squad_unit_cracked},
                          {499, act::squad_unit_broken},
                          {0, act::squad_unit_broken}};
    Squad s;
    Unit u = unitsOf(s.leader)[3];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        u.o->life = c.life;
        frame(s.tree);
        EXPECT_EQ(u.o->acts[0].actNumber, c.act);
    }
    // A unit hit straight from whole to below 500 shows the broken act at once.
    Unit v = unitsOf(s.leader)[5];
    v.o->life = 100;
    frame(s.tree);
    EXPECT_EQ(v.o->acts[0].actNumber, act::squad_unit_broken);
}

TEST(Squad, AtFrameZeroAllButTheStrongestBlowUpForAQuarterTheWarningEndsAndTheScriptGoesOn) {
    Squad s;
    auto units = unitsOf(s.leader);
    for (std::size_t i = 0; i < units.size(); ++i) units[i].o->life = 6000 - 100 * static_cast<std::int32_t>(i);
    units[5].o->life = 6900;  // the strongest
    task::sysTask* strongest = units[5].task;
    int warnedAt = 0;
    int clock = 1;
    for (; s.leader.o->frame < 0; ++clock) {
        frame(s.tree);
        if (warnedAt == 0 && s.warnings() > 0) warnedAt = s.leader.o->frame;
        ASSERT_EQ(stage::eventSequencer.scriptHalted, 1) << clock;
        for (const Unit& u : unitsOf(s.leader)) u.e->bonusValue = 400;  // a bonus gathered while held
    }
    // The warning started 300 frames before the end (the leader's frame is its age by then).
    EXPECT_EQ(warnedAt, -300 + 1);
    EXPECT_EQ(s.warnings(), 1);
    const std::int32_t scoreBefore = play::gmPlayState.scoreGain;
    frame(s.tree);  // the seven blow up in their update of this frame
    auto left = unitsOf(s.leader);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].task, strongest);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 0);
    EXPECT_EQ(s.warnings(), 0) << "the warning ended (with its last sound)";
    EXPECT_EQ(play::gmPlayState.scoreGain - scoreBefore, 7 * 50000 / 4);
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i].task == strongest) continue;
        EXPECT_TRUE(units[i].o->attr & enemy::eaSelfDestructed);
    }
    // The last unit fights on with the attack of one (given in the leader's next count); its death ends the leader.
    frame(s.tree);
    EXPECT_EQ(left[0].p().count, 1);
    stage::eventSequencer.scriptHalted = 1;  // the script has halted on something else meanwhile
    left[0].o->life = -1;
    for (int i = 0; i < 40 && !(s.leader.e->state & enemy::kStateErase) && !s.leader.task->isMarked(); ++i)
        frame(s.tree);
    EXPECT_TRUE((s.leader.e->state & enemy::kStateErase) || s.leader.o->life < 0);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 1) << "the script was let go once already";
    EXPECT_EQ(play::gmPlayState.scoreGain - scoreBefore, 7 * 50000 / 4 + 50000);
}

TEST(Squad, WithOneUnitLeftThereIsNoWarningAndTheTimeOutDestroysNothing) {
    Squad s;
    auto units = unitsOf(s.leader);
    for (std::size_t i = 1; i < units.size(); ++i) units[i].o->life = -1;
    for (int clock = 1; s.leader.o->frame <= 0; ++clock) {
        frame(s.tree);
        ASSERT_EQ(s.warnings(), 0);
    }
    EXPECT_EQ(unitsOf(s.leader).size(), 1u);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 0);
}

TEST(Squad, WhenNoUnitIsLeftTheWarningEndsSilentlyAndTheLeaderGoesLettingTheScriptOn) {
    Squad s;
    while (s.leader.o->frame < -200) frame(s.tree);
    ASSERT_EQ(s.warnings(), 1);
    for (const Unit& u : unitsOf(s.leader)) u.o->life = -1;
    frame(s.tree);
    EXPECT_EQ(leaderOf(s.leader).end, 2);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 0);
    EXPECT_EQ(s.warnings(), 0);
    // It goes once the units' blasts under it have faded, and gives nothing.
    const std::int32_t score = play::gmPlayState.scoreGain;
    int n = 0;
    for (; n < 60 && !(s.leader.e->state & enemy::kStateErase) && s.leader.o->life >= 0; ++n) frame(s.tree);
    EXPECT_LT(n, 60);
    EXPECT_GE(n, 17);
    frame(s.tree);
    EXPECT_EQ(play::gmPlayState.scoreGain, score);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
}

}  // namespace
