// The fortress placed alone: the order and length of its phases, the damage its arms pass on, what its turret
// fires in each phase, its hatch, the ram of its charge, and its death.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/random.hpp"
#include "enemy/boss_026_031_fortress.hpp"
#include "enemy_fixture.hpp"
#include "world/enemy_params.hpp"
#include "world/play_state.hpp"

namespace {

using enemy_fixture::frame;
using enemy_fixture::PlayTree;

// The keep is built as a core of type 26 with its parts as child tasks, and the tests step the
// tree while reading the core's own phase state. The core works through a phase list: listPos
// tells which entry is running, and phase, step, cycle, pose and hatch what it is doing in it. The
// parts answer to that state, and the arms send their damage back to the core. Since the same
// phase number occurs again and again, loops that follow a single entry mostly watch listPos
// together with phase.
enemy::FortressCoreParams& coreParams(enemy::gmEnemyWork* e) { return enemy::paramsAs<enemy::FortressCoreParams>(e); }
// Views the same kind of raw parameter block in the layout of the parts. Use it only on a part's
// record, as the core's block is laid out differently.
enemy::FortressPartParams& partParams(enemy::gmEnemyWork* e) { return enemy::paramsAs<enemy::FortressPartParams>(e); }

// The test framework builds a new fixture for every test, so each one starts with its own tree and
// a keep at the opening of its list.
struct Fortress : ::testing::Test {
    PlayTree tree;
    task::sysTask* core = nullptr;
    play::gmObjTaskWork* o = nullptr;
    enemy::gmEnemyWork* e = nullptr;
    void SetUp() override {
        // Seeded before the core is made, so that every test sees the same draws.
        app::randSeed(5);
        play::gmPlayState.playerX = 60;
        play::gmPlayState.playerY = 240;
        play::gmPlayState.life = 100;
        core = enemy::createEnemy(26, tree.main);
        ASSERT_NE(core, nullptr);
        o = play::objOf(core);
        e = enemy::enemyOf(o);
        // After this one frame the parts, the life gauge and the first phase are in place, and
        // every test relies on them.
        frame(tree);
    }
    // Searches the direct children of the core and returns null when no live part has that type.
    // The name is tested first, so parameters are read only from enemies and not from other tasks
    // under the core.
    task::sysTask* part(int type) {
        for (auto& c : core->children) {
            if (c->isMarked() || std::string(c->taskName) != "ENEMY") continue;
            if (partParams(enemy::enemyOf(play::objOf(c.get()))).type == type) return c.get();
        }
        return nullptr;
    }
    int phase() { return coreParams(e).phase; }
    // Runs until the phase changes (or the core dies); returns the frames it took.
    int runPhase() {
        const int p = phase();
        // The position is remembered too, because two entries in a row could hold the same phase
        // number and would otherwise run together into one.
        const std::uint8_t pos = coreParams(e).listPos;
        int n = 0;
        while (o->life >= 0 && phase() == p && coreParams(e).listPos == pos && n < 5000) {
            frame(tree);
            ++n;
        }
        return n;
    }
};

TEST_F(Fortress, EntersOffScreenRightWithItsPartsAndGauge) {
    EXPECT_EQ(tree.countNamed("BOSS LIFE"), 1u);
    for (int type : {27, 28, 29, 30}) EXPECT_NE(part(type), nullptr) << type;
    EXPECT_EQ(part(31), nullptr) << "the ram comes only with the charge";
    EXPECT_EQ(phase(), 4) << "the list opens with a charge";
    // Far to the right of the screen, which the opening charge depends on.
    EXPECT_GT(o->x, 1000);
    EXPECT_EQ(play::gmPlayState.enemyCount, 4);  // the parts count, the core does not
}

TEST_F(Fortress, RunsItsPhaseListInOrderWarnsAndBlowsItselfUpAtItsEnd) {
    // Starts with the phase already running, as the loop adds an entry only when the position
    // changes.
    std::vector<int> seen{phase()};
    std::uint8_t lastPos = coreParams(e).listPos;
    int warnedAt = -1, f = 0;
    for (; f < 40000 && o->life >= 0; ++f) {
        frame(tree);
        // Leaves before f is raised, so f stays the index of the frame in which the core died.
        if (o->life < 0) break;
        if (warnedAt < 0 && tree.countNamed("JIBAKU COUNT DOWN") > 0) warnedAt = f;
        if (coreParams(e).listPos != lastPos) {  // the next entry of the list began
            seen.push_back(phase());
            lastPos = coreParams(e).listPos;
        }
    }
    ASSERT_LT(o->life, 0) << "never blew itself up";
    // The expected order is read from the real list. Entries 5, 6 and 7 are left out on this side,
    // and 6 is also removed from what was seen, so the two can be compared directly.
    std::vector<int> expected;
    for (std::uint8_t b : enemy::kFortressPhaseList)
        if (b != 5 && b != 7 && b != 6) expected.push_back(b);
    seen.erase(std::remove(seen.begin(), seen.end(), 6), seen.end());
    EXPECT_EQ(seen, expected);
    ASSERT_GE(warnedAt, 0);
    // A sway lasts 100 frames, as the timing test measures, so three of them make 300.
    EXPECT_NEAR(f - warnedAt, 300, 2) << "three sways after the warning";
    EXPECT_TRUE(o->attr & enemy::eaSelfDestructed);
    frame(tree);
    // Blowing itself up pays a quarter of the full million, 250000, one frame after the life fell
    // below zero.
    EXPECT_EQ(play::gmPlayState.scoreGain, 1000000 / 4);
}

TEST_F(Fortress, PhaseTimings) {
    // Walk the list to each kind of phase and time it.
    struct Seen {
        int sway = -1, hatchRaised = 0, hatchAfter = 0, cycleSteps = 0;
    } s;
    std::set<int> done;
    // Goes on until one phase of each of the three kinds has been timed. The guard of 60 phases
    // ends the loop if one of them never comes.
    for (int guard = 0; guard < 60 && done.size() < 3 && o->life >= 0; ++guard) {
        const int p = phase();
        if (p == 0 && !done.count(0)) {
            // Every branch stops exactly when its entry ends, so the next phase is met at its
            // start and this count covers a whole sway.
            s.sway = runPhase();
            done.insert(0);
        } else if (p == 3 && !done.count(3)) {
            int raised = 0, after = 0;
            const std::uint8_t pos = coreParams(e).listPos;
            while (phase() == 3 && coreParams(e).listPos == pos) {
                frame(tree);
                // Frames before the signal rises are in neither count: raised measures how long
                // the hatch is held open, after the time from its fall to the end of the phase.
                if (coreParams(e).hatch) ++raised;
                else if (raised > 0) ++after;
            }
            s.hatchRaised = raised;
            s.hatchAfter = after;
            done.insert(3);
        } else if (p == 2 && !done.count(2)) {
            // A start value that no early cycle number equals, so the first cycle is counted too.
            std::uint8_t last = 255;
            const std::uint8_t pos = coreParams(e).listPos;
            while (phase() == 2 && coreParams(e).listPos == pos) {
                frame(tree);
                // Step 3 may last several frames. Comparing the cycle number counts each cycle
                // once.
                if (coreParams(e).step == 3 && coreParams(e).cycle != last) {
                    last = coreParams(e).cycle;
                    ++s.cycleSteps;
                }
            }
            done.insert(2);
        } else {
            runPhase();
        }
    }
    EXPECT_EQ(s.sway, 100);
    EXPECT_EQ(s.hatchRaised, 200);
    EXPECT_EQ(s.hatchAfter, 100);
    EXPECT_EQ(s.cycleSteps, 26);
}

TEST_F(Fortress, ArmsPassAllTheirDamageToTheCoreAndTheTurretAndHatchNone) {
    struct Case {
        int type;
        std::int32_t coreLoss;
    };
    const Case cases[] = {{29, 101}, {30, 101}, {27, 0}, {28, 0}};
    for (const Case& c : cases) {
        task::sysTask* t = part(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        play::gmObjTaskWork* po = play::objOf(t);
        const std::int32_t before = o->life;
        // An odd amount that is easy to find again: an arm must take exactly 101 from the core,
        // the turret and the hatch nothing.
        po->life -= 101;
        frame(tree);
        EXPECT_EQ(before - o->life, c.coreLoss) << c.type;
        if (c.coreLoss) {
            // The arm gets its full life back in the same frame, so it passes hits on without
            // wearing down itself.
            EXPECT_EQ(po->life, 40000) << c.type;
        }
    }
}

TEST_F(Fortress, TurretFiresSevenShotVolleysEarlyThreeShotLinesInTheArmCycleAndNothingLater) {
    // volley sizes the turret made, by phase
    std::map<int, std::set<std::size_t>> volleys;
    task::sysTask* turret = part(27);
    ASSERT_NE(turret, nullptr);
    for (int f = 0; f < 9000 && o->life >= 0; ++f) {
        frame(tree);
        std::size_t n = 0;
        for (auto* s : enemy_fixture::newShots(tree))
            if (s->link.live() == turret) ++n;
        // Sizes are kept as a set under the phase, so the comparisons below demand that every
        // volley of a phase had that one size.
        if (n) volleys[phase()].insert(n);
        if (coreParams(e).listPos > 22) break;  // past the second charge: every kind of phase seen
    }
    EXPECT_EQ(volleys[0], (std::set<std::size_t>{7}));
    EXPECT_EQ(volleys[1], (std::set<std::size_t>{7}));
    EXPECT_EQ(volleys[2], (std::set<std::size_t>{3}));
    // Looking up a phase that was never stored creates an empty set, so this passes just when the
    // turret did not fire in it.
    EXPECT_TRUE(volleys[3].empty());
    EXPECT_TRUE(volleys[4].empty());
}

TEST_F(Fortress, HatchOpensOnItsSignalFiresAfter80FramesAndClosesWhenItFalls) {
    task::sysTask* hatch = part(28);
    ASSERT_NE(hatch, nullptr);
    play::gmObjTaskWork* h = play::objOf(hatch);
    while (o->life >= 0 && coreParams(e).hatch == 0) frame(tree);
    ASSERT_GE(o->life, 0);
    EXPECT_EQ(h->acts[0].actNumber, 1039);
    std::size_t early = 0, late = 0;
    // Counting starts at 1 with the frame in which the signal rose, and its shots are looked at
    // before the next frame runs. Shots up to frame 80 are early, and there must be none.
    for (int f = 1; coreParams(e).hatch; ++f) {
        for (auto* s : enemy_fixture::newShots(tree))
            if (s->link.live() == hatch) (f <= 80 ? early : late) += 1;
        frame(tree);
    }
    EXPECT_EQ(early, 0u);
    EXPECT_GT(late, 0u);
    // The hatch is given one more frame after the signal has fallen to change to its closing act.
    frame(tree);
    EXPECT_EQ(h->acts[0].actNumber, 1040);
}

TEST_F(Fortress, ChargeMakesTheRamAndRamsInAtEightSlowingToAStopThenDropsIt) {
    // The opening charge: already beyond screen x 1000, so it rams at once after unfolding.
    while (part(31) == nullptr && phase() == 4) frame(tree);
    ASSERT_NE(part(31), nullptr);
    // Taken after the ram has appeared, so the difference is one single step of the charge.
    const float x0 = o->x;
    frame(tree);
    // A speed of 8 already slowed by 0.2.
    EXPECT_NEAR(o->x - x0, -7.8f, 0.01f);
    play::gmObjTaskWork* ram = play::objOf(part(31));
    // The ram is carried along 118 pixels in front of the core, and the striker bit lets it hurt
    // on contact.
    EXPECT_NEAR(ram->x, o->x - 118, 0.01f);
    EXPECT_TRUE(ram->attr & enemy::eaStriker);
    while (phase() == 4 && coreParams(e).listPos == 1) frame(tree);
    EXPECT_EQ(part(31), nullptr) << "the ram goes when the charge ends";
    // Both arms must be folded again when the charge is over, since the next phase starts from
    // there.
    EXPECT_EQ(coreParams(e).pose[0], 0);
    EXPECT_EQ(coreParams(e).pose[1], 0);
}

TEST_F(Fortress, ArmStrikeThrustsOutAndTheLeftArmFiresARingOf32) {
    // The first strike comes while the keep is still off screen, where shots are not made; take the first
    // strike with the keep on screen.
    while (phase() != 1 || o->x > 600) frame(tree);
    task::sysTask* left = part(29);
    std::size_t ring = 0;
    std::uint8_t most = 0;
    while (phase() == 1) {
        frame(tree);
        std::size_t n = 0;
        for (auto* s : enemy_fixture::newShots(tree))
            if (s->link.live() == left) ++n;
        // The largest number of shots the left arm made in one frame, so the full ring is found
        // whatever else it fires.
        ring = std::max(ring, n);
        most = std::max(most, coreParams(e).pose[0]);
    }
    EXPECT_EQ(ring, 32u);
    // The thrust goes out to pose 8 and no further. The pose is sampled after every frame, so the
    // peak cannot be missed.
    EXPECT_EQ(most, 8);
}

TEST_F(Fortress, DeathTurnsThePartsIntoWrecksAndTakesThemWithTheKeep) {
    // Lets the keep run for a while first, so that it dies in the middle of its work and not at
    // creation.
    for (int i = 0; i < 30; ++i) frame(tree);
    o->life = -1;
    frame(tree);
    EXPECT_EQ(play::gmPlayState.scoreGain, 1000000);
    for (int type : {27, 28, 29, 30}) {
        play::gmObjTaskWork* po = play::objOf(part(type));
        // The parts are still there right after the death, but can neither be hit nor strike.
        EXPECT_FALSE(po->attr & (enemy::eaTarget | enemy::eaStriker)) << type;
    }
    for (int i = 0; i < 220; ++i) frame(tree);
    // After 220 more frames no enemy task is left, so the wrecks do not outlast the keep.
    EXPECT_EQ(tree.countNamed("ENEMY"), 0u);
}

}  // namespace
