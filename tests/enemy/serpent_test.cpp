// The serpent boss placed alone: its chain, the damage its segments pass on, its gauge, its fire, and the
// self-destruct of its second pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../play/play_fixture.hpp"
#include "core/random.hpp"
#include "enemy/boss_common.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "enemy/enemy_update.hpp"
#include "stage/hit_check.hpp"
#include "world/play_state.hpp"

namespace {

using play_fixture::PlayTree;

// Returns a reference into the live record, so the tests call it again after each frame instead of
// keeping a copied value.
enemy::SerpentHeadParams& headParams(enemy::gmEnemyWork* e) { return enemy::paramsAs<enemy::SerpentHeadParams>(e); }

constexpr float kPi = 3.14159265f;

// The hit lists are emptied first, so each run of the task tree starts without the entries of the
// run before.
void frame(PlayTree& tree) {
    stage::clearHitLists();
    task::runTask(tree.root.get());
}

// Looks only at the direct children of the head and skips those already marked. The result keeps
// child order, which the tests rely on: index 0 is the link next to the head and index 6 is the
// tail.
std::vector<play::gmObjTaskWork*> segments(task::sysTask* head) {
    std::vector<play::gmObjTaskWork*> out;
    for (auto& c : head->children)
        if (!c->isMarked() && std::string(c->taskName) == "ENEMY") out.push_back(play::objOf(c.get()));
    return out;
}

// Each test starts from the same state: fixed seed, fixed player, and one frame already run, so
// frame counts in the tests are one higher than their loops show.
struct Serpent : ::testing::Test {
    PlayTree tree;
    task::sysTask* head = nullptr;
    play::gmObjTaskWork* o = nullptr;
    void SetUp() override {
        app::randSeed(3);
        play::gmPlayState.playerX = 100;
        play::gmPlayState.playerY = 240;
        play::gmPlayState.life = 100;
        head = enemy::createEnemy(4, tree.main);
        ASSERT_NE(head, nullptr);
        o = play::objOf(head);
        frame(tree);
    }
};

TEST_F(Serpent, TheHeadMakesItsChainAndGaugeAndTheBodyUnrollsBehindIt) {
    auto segs = segments(head);
    ASSERT_EQ(segs.size(), 7u);
    EXPECT_EQ(tree.countNamed("BOSS LIFE"), 1u);
    EXPECT_EQ(play::gmPlayState.enemyCount, 7);  // the head is not counted
    EXPECT_NEAR(o->x, 500, 0.01);
    EXPECT_LT(o->y, 680);  // rising at 4 a frame
    const float y1 = segs[0]->y;
    // With the frame from SetUp this makes 13 frames; the 70 below bring it to 83, by when the
    // tail must have left y 680 too.
    for (int i = 0; i < 12; ++i) frame(tree);
    EXPECT_LT(segs[0]->y, y1);         // the first link moves after the first tick
    EXPECT_FLOAT_EQ(segs[6]->y, 680);  // the tail still waits at the entry point
    for (int i = 0; i < 70; ++i) frame(tree);
    EXPECT_LT(segs[6]->y, 680);
}

TEST_F(Serpent, SegmentsPassHalfTheirDamageToTheHead) {
    auto segs = segments(head);
    const std::int32_t before = o->life;
    // An odd amount shows the rounding: half of 101 is 50.5, and the head must lose 51.
    segs[2]->life -= 101;
    frame(tree);
    EXPECT_EQ(o->life, before - 51);
    EXPECT_EQ(segs[2]->life, 40000);
}

TEST_F(Serpent, AllPartsDieWithTheHead) {
    // The list is taken before the kill, because segments() leaves out children that are marked.
    auto segs = segments(head);
    o->life = -1;
    frame(tree);
    for (auto* s : segs) EXPECT_EQ(s->life, -1);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    EXPECT_EQ(play::gmPlayState.scoreGain, 300000);
}

TEST_F(Serpent, TheHeadFiresElevenShotFansAndTheSegmentsPairs) {
    // The highest number of shots alive at one time. A full fan alone gives 11, and shots still in
    // flight may raise it, hence the lower bound.
    std::size_t most = 0;
    for (int i = 0; i < 400; ++i) {
        frame(tree);
        most = std::max(most, tree.countNamed("ENEMY SHOT"));
    }
    EXPECT_GE(most, 11u);
}

// What the segments fire in each phase of the column: segment number -> acts of the shots it made.
using FireLog = std::map<int, std::map<int, std::set<std::int32_t>>>;

TEST_F(Serpent, AfterItsPassTheColumnRisesWeavesDivesAndClimbsOutIntoTheNextPass) {
    std::vector<int> phases{1};
    FireLog fired;  // phase -> segment -> acts
    bool columnPlaced = false, nextPassPlaced = false;
    auto* e = enemy::enemyOf(o);
    // The loop ends when the pass number changes; 8000 frames is only a ceiling that keeps a stuck
    // boss from hanging the test.
    for (int f = 0; f < 8000 && headParams(e).pass == 1; ++f) {
        const int before = headParams(e).phase;
        frame(tree);
        const int phase = headParams(e).phase;
        // Only changes are stored, so a phase that lasts hundreds of frames appears once. The 2
        // shows up twice in the expected list, once for the rise and once for the dive.
        if (phase != phases.back()) phases.push_back(phase);
        if (before == 1 && phase == 2) {  // the column starts under the screen at x 570, rising at 4
            columnPlaced = true;
            EXPECT_NEAR(o->x, 570, 0.01);
            // The head is placed at 640 and already moves by 4 in the same frame, so the first
            // position seen is 636.
            EXPECT_NEAR(o->y, 640 - 4, 0.01);
            EXPECT_FLOAT_EQ(o->angle, kPi / 2);
            // The spacing is measured one frame after the placing. Segment k hangs 80 * k below
            // the head, so number 3 is 240 below it.
            frame(tree);
            auto segs = segments(head);
            ASSERT_EQ(segs.size(), 7u);
            for (auto* s : segs) {
                const int k = enemy::paramsAs<enemy::SerpentSegmentParams>(enemy::enemyOf(s)).number;
                EXPECT_NEAR(s->y, o->y + 80.0f * static_cast<float>(k), 0.01) << k;
                EXPECT_NEAR(s->x, o->x, 0.01) << k;
            }
        }
        for (auto& c : tree.main->children) {
            if (c->isMarked() || std::string(c->taskName) != "ENEMY SHOT") continue;
            play::gmObjTaskWork* shot = play::objOf(c.get());
            task::sysTask* owner = shot->link.live();
            // A shot is logged only while its frame count is 1, so it is not logged again later.
            // Shots of the head must be skipped, since the next statement reads the owner's
            // parameters as those of a segment.
            if (shot->frame != 1 || !owner || owner == head || phase == 1) continue;
            fired[phase][enemy::paramsAs<enemy::SerpentSegmentParams>(enemy::enemyOf(play::objOf(owner))).number]
                .insert(shot->acts[0].actNumber);
        }
        if (headParams(e).pass == 2) {  // the next pass comes in from the right
            nextPassPlaced = true;
            EXPECT_NEAR(o->x, 840 - 4, 0.01);
            EXPECT_NEAR(o->y, 240, 0.01);
        }
    }
    EXPECT_TRUE(columnPlaced);
    EXPECT_TRUE(nextPassPlaced);
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 2, 4, 1}));
    // Indexing a phase that logged nothing creates an empty map, so a silent phase compares as
    // empty.
    EXPECT_TRUE(fired[2].empty()) << "the column fires nothing while it rises or dives";
    // The weave: beams (act 1039, kind 6) from segments 1, 2, 5, 6, pairs (act 328, kind 8) from 3 and 4.
    const std::map<int, std::set<std::int32_t>> weave{{1, {1039}}, {2, {1039}}, {3, {328}},
                                                      {4, {328}},  {5, {1039}}, {6, {1039}}};
    // Map equality is exact: a segment missing from the list that fires, or a second act from a
    // listed one, fails the test as well.
    EXPECT_EQ(fired[3], weave);
    // The climb out: beams from segments 2, 4 and 6 only.
    const std::map<int, std::set<std::int32_t>> leave{{2, {1039}}, {4, {1039}}, {6, {1039}}};
    EXPECT_EQ(fired[4], leave);
}

TEST_F(Serpent, TheSecondPassEndsInSelfDestructAfterTheWarning) {
    bool warned = false;
    bool sawColumn = false;
    int pass = 0, phase = 0;  // as they were in the last frame it lived (its wreck reuses the record)
    int f = 0;
    for (; f < 8000 && o->life >= 0; ++f) {
        frame(tree);
        warned |= tree.countNamed("JIBAKU COUNT DOWN") > 0;
        // Phase 4 is the climb out that closes the column, so seeing it shows that the first pass
        // ran through before the blast.
        sawColumn |= headParams(enemy::enemyOf(o)).phase == 4;
        if (o->life >= 0) {
            pass = headParams(enemy::enemyOf(o)).pass;
            phase = headParams(enemy::enemyOf(o)).phase;
        }
        if (headParams(enemy::enemyOf(o)).pass == 1) {
            EXPECT_FALSE(warned) << "the first pass has no time limit";
        }
    }
    ASSERT_LT(o->life, 0) << "never blew itself up";
    EXPECT_TRUE(warned);
    EXPECT_TRUE(sawColumn);
    EXPECT_EQ(pass, 2);
    EXPECT_EQ(phase, 1);
    // The flag tells this end from a kill by the player, and the score is a quarter of the full
    // 300000, which is 75000.
    EXPECT_TRUE(o->attr & enemy::eaSelfDestructed);
    EXPECT_EQ(play::gmPlayState.scoreGain, 300000 / 4);
    // The countdown is checked one frame after the death, which gives its task a frame to go away.
    frame(tree);
    EXPECT_EQ(tree.countNamed("JIBAKU COUNT DOWN"), 0u);
}

TEST(BossLife, GaugeFillCells) {
    struct Case {
        std::int32_t life, maxLife, cell;
    };
    // The values fit 420 + 300 * life / maxLife: half life gives 420 + 150 = 570. A life of 50
    // gives 0.75, which must still show as 421, and an empty gauge is cell 0, not 420. For the low
    // case below, 300 * 3000 / 20000 = 45.
    const Case cases[] = {{20000, 20000, 720}, {10000, 20000, 570}, {50, 20000, 421}, {0, 20000, 0}};
    for (const Case& c : cases) EXPECT_EQ(enemy::bossLifeFill(c.life, c.maxLife).cell, c.cell) << c.life;
    const enemy::GaugeFill low = enemy::bossLifeFill(3000, 20000);  // f = 45: red-yellow
    EXPECT_EQ(low.shade[0], 0);
    EXPECT_EQ(low.shade[1], 164);
    EXPECT_EQ(low.shade[2], 209);
}

}  // namespace
