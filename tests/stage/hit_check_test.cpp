// The hit check: the overlap rules of boxes and circles, and the class routines with the bits they set.
#include "stage/hit_check.hpp"

#include <gtest/gtest.h>

#include "enemy/enemy_create.hpp"
#include "play/play_fixture.hpp"
#include "world/kind_work.hpp"

namespace {

using play_fixture::makeShaped;
using play_fixture::PlayTree;
using play_fixture::shapeInstance;

// Each row places the striker at (0, 0) and the target at (100, 0), so the target's offsets gain
// 100 in x before they are compared. Box against box counts a shared edge or corner as a hit,
// while a circle that just reaches a box edge does not count.
TEST(Overlap, EveryRuleWithItsTouchingCase) {
    struct Case {
        const char* name;
        bool aCircle;
        std::initializer_list<float> a;  // strike shape of the striker at (0, 0)
        bool bCircle;
        std::initializer_list<float> b;  // body shape of the target at (100, 0)
        bool overlap;
    };
    // A box is left, top, width, height, and a circle is centre x, centre y, radius. The circles a
    // hair apart have centres at 90 and 98.1, a distance of 8.1 against radii adding up to 8. The
    // last row pins the corner rule: the centre (114, -4) is within 5 of the box on each axis, but
    // about 5.66 from its corner at (110, 0), so a radius of 5 misses.
    const Case cases[] = {
        {"boxes sharing an edge", false, {90, 0, 10, 10}, false, {0, 0, 10, 10}, true},
        {"boxes a hair apart", false, {89.5f, 0, 10, 10}, false, {0, 0, 10, 10}, false},
        {"boxes sharing a corner", false, {90, -10, 10, 10}, false, {0, 0, 10, 10}, true},
        {"box inside box", false, {102, 2, 2, 2}, false, {0, 0, 10, 10}, true},
        {"circles touching", true, {90, 0, 4}, true, {-6, 0, 4}, true},
        {"circles a hair apart", true, {90, 0, 4}, true, {-1.9f, 0, 4}, false},
        {"circle touching a box edge", true, {95, 5, 5}, false, {0, 0, 10, 10}, false},
        {"circle reaching into a box", true, {95.5f, 5, 5}, false, {0, 0, 10, 10}, true},
        {"circle centre on the box edge", false, {100, 0, 10, 10}, true, {0, 5, 0}, true},
        {"box touching a circle", false, {85, 0, 10, 10}, true, {0, 5, 5}, false},
        {"circle near a box corner", true, {105, -3, 5}, false, {0, 0, 10, 10}, true},
        {"circle beyond a box corner", true, {114, -4, 5}, false, {0, 0, 10, 10}, false},
    };
    PlayTree tree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The striker gets no body shape and the target no strike shape, so a result can only come
        // from the intended pair. Objects of earlier rows stay in the tree without effect, since
        // only the two passed in are compared.
        auto* a = makeShaped(tree.main, play::hkPlayerShot, 0, 0, shapeInstance(c.aCircle, c.a, {}));
        auto* b = makeShaped(tree.main, play::hkEnemy, 100, 0, shapeInstance(c.bCircle, {}, c.b));
        EXPECT_EQ(stage::shapesOverlap(*a, *b), c.overlap);
    }
}

// The shapes are laid out so that a mix-up shows: both strike boxes cover x 0 to 10, but the
// target's body lies at 150 to 151, so the first check must be false.
TEST(Overlap, StrikerUsesItsStrikeShapeAndTargetItsBodyAcrossAllInstances) {
    PlayTree tree;
    auto* a = makeShaped(tree.main, play::hkPlayerShot, 0, 0, shapeInstance(false, {0, 0, 10, 10}, {100, 0, 10, 10}));
    auto* b = makeShaped(tree.main, play::hkEnemy, 100, 0, shapeInstance(false, {-100, 0, 10, 10}, {50, 0, 1, 1}));
    EXPECT_FALSE(stage::shapesOverlap(*a, *b));
    // A second act adds a body box at x 0 to 5, inside the striker's reach, which makes the same
    // pair overlap.
    b->acts.emplace_back();
    b->acts[1].instances.push_back(shapeInstance(false, {}, {-100, 0, 5, 5}));
    b->acts[1].instances.back().flags |= render::kActEnded;  // ended instances still count
    EXPECT_TRUE(stage::shapesOverlap(*a, *b));
    render::actInstance noShape;
    auto* c = makeShaped(tree.main, play::hkPlayerShot, 100, 0, noShape);
    // A size written into an instance that carries no shape must not turn it into a striking one.
    c->acts[0].instances.front().shape[2] = c->acts[0].instances.front().shape[3] = 50;
    EXPECT_FALSE(stage::shapesOverlap(*c, *b));
}

// The helpers differ in what they register: an enemy becomes a target, an enemy shot a striker,
// and magic neither, because a wall is struck while the other kinds strike. Registration order
// matters to the tests in which a striker stops at its first target.
class HitCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        player = makeShaped(tree.main, play::hkPlayer, 300, 200, render::actInstance{});
        player->acts.resize(3);
        // The player's body sits on its third act and covers x 296 to 304 and y 196 to 204; the
        // first act has no shape.
        player->acts[2].instances.push_back(shapeInstance(false, {}, {-4, -4, 8, 8}));
        // No test registers the player as a target; the check gets it through this pointer.
        play::gmPlayState.playerWork = player;
    }
    play::gmObjTaskWork* enemyAt(float x, float y, std::int32_t life, std::uint32_t attr = 0) {
        auto* e =
            makeShaped(tree.main, play::hkEnemy, x, y, shapeInstance(false, {-8, -8, 16, 16}, {-8, -8, 16, 16}), attr);
        // The work area must have an enemy's full size, since hits write the bonus value and the
        // state into it at fixed offsets.
        play::workResize(e, enemy::kEnemyWorkBytes);
        e->life = life;
        stage::registerTarget(e);
        return e;
    }
    play::gmObjTaskWork* enemyShotAt(float x, float y) {
        auto* s = makeShaped(tree.main, play::hkEnemyShot, x, y, shapeInstance(true, {0, 0, 3}, {0, 0, 3}));
        stage::registerStriker(s);
        return s;
    }
    play::gmObjTaskWork* magicAt(float x, float y, std::uint32_t kind, std::int32_t life, std::int32_t damage) {
        auto* m =
            makeShaped(tree.main, play::hkMagic, x, y, shapeInstance(false, {-8, -8, 16, 16}, {-8, -8, 16, 16}), kind);
        play::workResize(m, sizeof(play::MagicWork));
        m->workAs<play::MagicWork>().damage = damage;
        m->life = life;
        return m;
    }
    // A run leaves the lists filled, so a test can read the strikers afterwards or run again with
    // other switches.
    void run() { stage::runHitCheck(nullptr); }
    PlayTree tree;
    play::gmObjTaskWork* player = nullptr;
};

TEST_F(HitCheckTest, NineCancelledShotsGiveThreeItems) {
    stage::hitCheck.eraseShots = 1;
    stage::hitCheck.shotsToItems = 1;
    for (int i = 0; i < 9; ++i) enemyShotAt(50.0f + 10 * i, 50);
    run();
    EXPECT_EQ(tree.countNamed("ITEM(0pts)"), 3u);
    EXPECT_EQ(stage::hitCheck.cancelledShots, 9u);
    for (auto* s : stage::hitCheck.strikers) EXPECT_EQ(s->hitFlags, 0x100u);
    stage::clearHitLists();
    // Clearing the lists also drops the switches. Erasing is set again but turning shots into
    // items is not, so these five shots leave the item count at 3.
    stage::hitCheck.eraseShots = 1;  // erase without items
    for (int i = 0; i < 5; ++i) enemyShotAt(50, 50);
    run();
    EXPECT_EQ(tree.countNamed("ITEM(0pts)"), 3u);
}

TEST_F(HitCheckTest, AWallTakesTheShotThatWouldHaveHitThePlayer) {
    stage::hitCheck.playerHittable = 1;
    // The wall's box surrounds the player's body, so both shots overlap wall and player alike.
    // Each costs the wall one life, 15 to 13, and the player stays unhurt although it can be hit.
    auto* wall = magicAt(300, 200, play::kMagicWall, 15, 1);
    stage::registerTarget(wall);
    auto* shot = enemyShotAt(300, 200);
    auto* other = enemyShotAt(302, 202);
    auto* blocker = enemyAt(600, 400, 10);
    stage::registerBlocker(blocker);
    auto* blocked = enemyShotAt(600, 400);
    run();
    EXPECT_EQ(shot->hitFlags, 0x1000u);
    EXPECT_EQ(other->hitFlags, 0x1000u);
    EXPECT_EQ(wall->hurtFlags, 0x8000u);
    EXPECT_EQ(wall->life, 13);
    EXPECT_EQ(player->hurtFlags, 0u);
    EXPECT_EQ(blocked->hitFlags, 0x4000u);
    EXPECT_EQ(blocker->hurtFlags, 0x8000u);
    // The wall object still exists, but it is no longer listed as a target, so the next shot at
    // the same spot reaches the player.
    stage::clearHitLists();
    stage::hitCheck.playerHittable = 1;
    auto* free = enemyShotAt(300, 200);
    run();
    EXPECT_EQ(free->hitFlags, 0x200u);
    EXPECT_EQ(player->hurtFlags, 0x8000u);
}

TEST_F(HitCheckTest, PlayerSwitchesGateBodyContactAndItems) {
    auto* e = makeShaped(tree.main, play::hkEnemy, 300, 200, shapeInstance(false, {-2, -2, 4, 4}, {}));
    stage::registerStriker(e);
    auto* item = makeShaped(tree.main, play::hkItem, 303, 203, shapeInstance(true, {0, 0, 2}, {}));
    stage::registerStriker(item);
    // Both strikers already overlap the player here, but with the switches off nothing is
    // recorded. The second run uses the same lists and differs only in the switches.
    run();
    EXPECT_EQ(player->hurtFlags, 0u);
    stage::hitCheck.playerHittable = 1;
    stage::hitCheck.playerCollects = 1;
    run();
    EXPECT_EQ(e->hitFlags, 0x200u);
    EXPECT_EQ(item->hitFlags, 0x200u);
    EXPECT_EQ(player->hurtFlags, 0x4000u | 0x2000u);
}

TEST_F(HitCheckTest, PlayerShotStopsAtItsFirstTargetAndCarriesItsDamage) {
    auto* shot = makeShaped(tree.main, play::hkPlayerShot, 100, 100, shapeInstance(false, {0, 0, 4, 4}, {}));
    play::workResize(shot, sizeof(play::ShotWork));
    shot->workAs<play::ShotWork>().damage = 30;
    stage::registerStriker(shot);
    auto* first = enemyAt(100, 100, 100, enemy::eaTarget);
    // This enemy overlaps the shot too, and keeps its life only because it was registered second.
    auto* second = enemyAt(102, 100, 100);
    run();
    EXPECT_EQ(shot->hitFlags, 0x4000u);
    EXPECT_EQ(shot->hitAttr, enemy::eaTarget);
    EXPECT_EQ(first->life, 70);
    EXPECT_EQ(first->hurtFlags, 0x800u);
    EXPECT_EQ(second->life, 100);
}

TEST_F(HitCheckTest, OptionThatDestroysAnEnemyGoesOnAndClingsToTheNext) {
    auto* option = makeShaped(tree.main, play::hkOption, 100, 100, shapeInstance(false, {-10, -10, 20, 20}, {}));
    play::workResize(option, sizeof(play::OptionWork));
    stage::registerStriker(option);
    // The weak enemy must be registered first. The option deals 64 to it, 50 to -14, and goes on;
    // the strong one survives with 100 - 64 = 36, so the option clings there and never reaches the
    // third, which it also overlaps.
    auto* weak = enemyAt(100, 100, 50);
    auto* strong = enemyAt(110, 100, 100);
    auto* third = enemyAt(95, 100, 100);
    run();
    EXPECT_EQ(weak->life, -14);
    EXPECT_EQ(weak->readWork<std::int32_t>(enemy::kBonusValueOffset), 200);
    EXPECT_EQ(strong->life, 36);
    EXPECT_EQ(strong->readWork<std::uint16_t>(enemy::kStateOffset) & enemy::kStateHeld, enemy::kStateHeld);
    EXPECT_EQ(third->life, 100);  // the option clung and stopped
    const auto& w = option->workAs<play::OptionWork>();
    EXPECT_EQ(w.state, play::kOptionClinging);
    // The cling offset is nine tenths of the distance from enemy to option, here -9.
    EXPECT_FLOAT_EQ(w.clingX, 0.9f * (100 - 110));
    EXPECT_EQ(option->link.get(), strong->task);
    EXPECT_EQ(option->hitFlags, 0x4000u);
}

TEST_F(HitCheckTest, OptionIsRepelledByANoClingEnemy) {
    auto* option = makeShaped(tree.main, play::hkOption, 100, 100, shapeInstance(false, {-10, -10, 20, 20}, {}));
    play::workResize(option, sizeof(play::OptionWork));
    stage::registerStriker(option);
    // The repelled option still deals its 64, but takes no link to the enemy.
    auto* e = enemyAt(100, 100, 1000, enemy::eaNoCling);
    run();
    EXPECT_EQ(option->workAs<play::OptionWork>().state, play::kOptionRepelled);
    EXPECT_EQ(e->life, 936);
    EXPECT_FALSE(option->link);
}

TEST_F(HitCheckTest, MagicKindsSpendTheirDamageDifferently) {
    // STAR: its life and damage fall by the lives of the enemies it hit.
    auto* star = magicAt(100, 100, play::kMagicStar, 64, 64);
    stage::registerStriker(star);
    auto* a = enemyAt(100, 100, 20);
    auto* b = enemyAt(104, 100, 30);
    run();
    // Both enemies take the full 64, so the star's damage is not lowered between hits of one run.
    // Afterwards their lives before the hit, 20 + 30, come off both its life and its damage,
    // leaving 14.
    EXPECT_EQ(a->life, 20 - 64);
    EXPECT_EQ(b->life, 30 - 64);
    EXPECT_EQ(star->life, 64 - 50);
    EXPECT_EQ(star->workAs<play::MagicWork>().damage, 14);
    EXPECT_EQ(a->hurtFlags, 0x1000u);

    // A STAR across two invincible enemies (their lives at the top of the range) is spent, not given its life
    // back by a wrap-around.
    stage::clearHitLists();
    auto* spent = magicAt(700, 100, play::kMagicStar, 64, 64);
    stage::registerStriker(spent);
    // It takes two such enemies: one life at the top of the range leaves a plain negative number,
    // while the sum of two can pass the range.
    enemyAt(700, 100, enemy::kLifeMax, enemy::eaInvincible);
    enemyAt(704, 100, enemy::kLifeMax, enemy::eaInvincible);
    run();
    EXPECT_LT(spent->life, 0);

    // EBALL: its damage shrinks to what its life can still pay, and it stops once spent.
    stage::clearHitLists();
    // The first hit deals 16 and takes the ball's life from 7 to -9, so the second enemy, though
    // overlapped, is left alone.
    auto* eball = magicAt(300, 300, play::kMagicEball, 7, 16);
    stage::registerStriker(eball);
    auto* c = enemyAt(300, 300, 100);
    auto* d = enemyAt(302, 300, 100);
    run();
    EXPECT_EQ(c->life, 84);
    EXPECT_EQ(eball->life, -9);
    EXPECT_EQ(d->life, 100);

    // WAVE: an enemy that breaks magic stops it.
    stage::clearHitLists();
    // The wave starts with a life of 0 and still strikes. The enemy takes the full 64 before the
    // wave is stopped with a life of -1.
    auto* wave = magicAt(500, 100, play::kMagicWave, 0, 64);
    stage::registerStriker(wave);
    auto* e = enemyAt(500, 100, 100, enemy::eaBreaksMagic);
    run();
    EXPECT_EQ(e->life, 36);
    EXPECT_EQ(wave->life, -1);
    EXPECT_EQ(wave->hitAttr, enemy::eaBreaksMagic);
}

TEST_F(HitCheckTest, EnemyBodyWearsDownTheFirstWall) {
    auto* wall = magicAt(100, 100, play::kMagicWall, 15, 1);
    stage::registerTarget(wall);
    auto* wall2 = magicAt(100, 100, play::kMagicWall, 15, 1);
    stage::registerTarget(wall2);
    // Built by hand because the enemy helper would register it as a target, and here the body has
    // to be the striker. Enemy and first wall lose one life each, and the second wall at the same
    // spot is not touched.
    auto* e = makeShaped(tree.main, play::hkEnemy, 100, 100, shapeInstance(false, {-8, -8, 16, 16}, {}));
    e->life = 10;
    stage::registerStriker(e);
    run();
    EXPECT_EQ(e->hitFlags, 0x1000u);
    EXPECT_EQ(e->life, 9);
    EXPECT_EQ(wall->life, 14);
    EXPECT_EQ(wall->hurtFlags, 0x4000u);
    EXPECT_EQ(wall2->life, 15);
}

}  // namespace
