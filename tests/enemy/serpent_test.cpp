// The serpent boss placed alone: its chain, the damage its segments pass on, its gauge, its fire, and the
// self-destruct of its second pass.
#include <gtest/gtest.h>

#include <string>

#include "../play/play_fixture.hpp"
#include "app/random.hpp"
#include "enemy/boss_common.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "enemy/enemy_update.hpp"
#include "play/play_state.hpp"
#include "stage/hit_check.hpp"

namespace {

using play_fixture::PlayTree;

void frame(PlayTree& tree) {
    stage::clearHitLists();
    task::runTask(tree.root.get());
}

std::vector<play::gmObjTaskWork*> segments(task::sysTask* head) {
    std::vector<play::gmObjTaskWork*> out;
    for (auto& c : head->children)
        if (!c->isMarked() && std::string(c->taskName) == "ENEMY") out.push_back(play::objOf(c.get()));
    return out;
}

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
    for (int i = 0; i < 12; ++i) frame(tree);
    EXPECT_LT(segs[0]->y, y1);         // the first link moves after the first tick
    EXPECT_FLOAT_EQ(segs[6]->y, 680);  // the tail still waits at the entry point
    for (int i = 0; i < 70; ++i) frame(tree);
    EXPECT_LT(segs[6]->y, 680);
}

TEST_F(Serpent, SegmentsPassHalfTheirDamageToTheHead) {
    auto segs = segments(head);
    const std::int32_t before = o->life;
    segs[2]->life -= 101;
    frame(tree);
    EXPECT_EQ(o->life, before - 51);
    EXPECT_EQ(segs[2]->life, 40000);
}

TEST_F(Serpent, AllPartsDieWithTheHead) {
    auto segs = segments(head);
    o->life = -1;
    frame(tree);
    for (auto* s : segs) EXPECT_EQ(s->life, -1);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    EXPECT_EQ(play::gmPlayState.scoreGain, 300000);
}

TEST_F(Serpent, TheHeadFiresElevenShotFansAndTheSegmentsPairs) {
    std::size_t most = 0;
    for (int i = 0; i < 400; ++i) {
        frame(tree);
        most = std::max(most, tree.countNamed("ENEMY SHOT"));
    }
    EXPECT_GE(most, 11u);
}

TEST_F(Serpent, TheSecondPassEndsInSelfDestructAfterTheWarning) {
    bool warned = false;
    int f = 0;
    for (; f < 6000 && o->life >= 0; ++f) {
        frame(tree);
        warned |= tree.countNamed("JIBAKU COUNT DOWN") > 0;
    }
    ASSERT_LT(o->life, 0) << "never blew itself up";
    EXPECT_TRUE(warned);
    EXPECT_TRUE(o->attr & enemy::eaSelfDestructed);
    EXPECT_EQ(play::gmPlayState.scoreGain, 300000 / 4);
    frame(tree);
    EXPECT_EQ(tree.countNamed("JIBAKU COUNT DOWN"), 0u);
}

TEST(BossLife, GaugeFillCells) {
    struct Case {
        std::int32_t life, maxLife, cell;
    };
    const Case cases[] = {{20000, 20000, 720}, {10000, 20000, 570}, {50, 20000, 421}, {0, 20000, 0}};
    for (const Case& c : cases) EXPECT_EQ(enemy::bossLifeFill(c.life, c.maxLife).cell, c.cell) << c.life;
    const enemy::GaugeFill low = enemy::bossLifeFill(3000, 20000);  // f = 45: red-yellow
    EXPECT_EQ(low.shade[0], 0);
    EXPECT_EQ(low.shade[1], 164);
    EXPECT_EQ(low.shade[2], 209);
}

}  // namespace
