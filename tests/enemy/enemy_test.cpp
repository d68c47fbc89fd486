// Enemies: creation under the cap, the update's life rules, death and erase, the damage shade, and the shot
// emitter's volleys, conversions and movement kinds, on a bare play tree.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../play/play_fixture.hpp"
#include "core/random.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "enemy/enemy_update.hpp"
#include "stage/hit_check.hpp"
#include "world/play_state.hpp"

namespace {

using play_fixture::PlayTree;

// The tests make enemies or single shots on a fresh tree, write life, flags and timers directly
// into their records, and let the real update or the shot emitter act on them. The results are
// read back from the records and from the counters in gmPlayState, which creation, death, erasing
// and firing all change. Update rules are driven by whole frames through runFrames, while volley
// tests mostly call fireVolley directly, so their shots are seen where they were made, before any
// step. This struct keeps the three views of one enemy together: its task, its object and its
// enemy record.
struct Enemy {
    task::sysTask* task;
    play::gmObjTaskWork* o;
    enemy::gmEnemyWork* e;
};

// Returns three null pointers when creation is refused, so a caller that expects a refusal may
// look only at the task. The position is written after creation and before the first frame; the
// default lies on the screen.
Enemy make(PlayTree& tree, std::int32_t type, float x = 300, float y = 200) {
    task::sysTask* t = enemy::createEnemy(type, tree.main);
    if (!t) return {nullptr, nullptr, nullptr};
    play::gmObjTaskWork* o = play::objOf(t);
    o->x = x;
    o->y = y;
    return {t, o, enemy::enemyOf(o)};
}

// Returns every live shot, whatever its age, in the order of the tree's children. Shots marked for
// removal are skipped, so killed ones are not counted twice.
std::vector<play::gmObjTaskWork*> shotsOf(PlayTree& tree) {
    std::vector<play::gmObjTaskWork*> out;
    for (auto& c : tree.main->children)
        if (!c->isMarked() && std::string(c->taskName) == "ENEMY SHOT") out.push_back(play::objOf(c.get()));
    return out;
}

// The hit lists are emptied before each run, so that no entry of an earlier frame is met again.
// With n = 0 nothing runs.
void runFrames(PlayTree& tree, int n) {
    for (int i = 0; i < n; ++i) {
        stage::clearHitLists();
        task::runTask(tree.root.get());
    }
}

TEST(EnemyCreate, TheCapStopsOrdinaryEnemiesButNotBosses) {
    PlayTree tree;
    // Writing the count directly leaves exactly one free place, without having to build 99
    // enemies.
    play::gmPlayState.enemyCount = 99;
    EXPECT_NE(make(tree, 1).task, nullptr);
    EXPECT_EQ(play::gmPlayState.enemyCount, 100);
    EXPECT_EQ(make(tree, 1).task, nullptr);
    EXPECT_EQ(play::gmPlayState.enemyCount, 100);
    // Type 4 is made although the cap is reached, and it is not added to the count.
    Enemy boss = make(tree, 4);
    ASSERT_NE(boss.task, nullptr);
    EXPECT_EQ(play::gmPlayState.enemyCount, 100);
    // The boss's death does not free a place for an ordinary enemy.
    boss.o->life = -1;
    runFrames(tree, 1);
    EXPECT_EQ(play::gmPlayState.enemyCount, 100);
    EXPECT_EQ(make(tree, 1).task, nullptr);
}

TEST(EnemyCreate, UnknownTypesAndMissingParentsMakeNothing) {
    PlayTree tree;
    EXPECT_EQ(enemy::createEnemy(-1, tree.main), nullptr);
    EXPECT_EQ(enemy::createEnemy(122, tree.main), nullptr);
    EXPECT_EQ(enemy::createEnemy(1, nullptr), nullptr);
    // A refused creation must leave the count alone, or places under the cap would be lost for
    // good.
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
}

TEST(EnemyCreate, TheRecordTakesTheRowAndStageParametersReachTheBehaviour) {
    PlayTree tree;
    Enemy a = make(tree, 80);
    ASSERT_NE(a.task, nullptr);
    EXPECT_EQ(a.o->hitKind, play::hkEnemy);
    ASSERT_EQ(a.o->work.size(), enemy::kEnemyWorkBytes);
    // The values checked here come from the row of type 80. Type 18 below shows that another type
    // gets its own row.
    EXPECT_EQ(a.e->maxLife, 7000);
    EXPECT_EQ(a.e->scoreValue, 50000);
    EXPECT_EQ(a.e->scrollFixed, 1);
    EXPECT_FLOAT_EQ(a.e->reserved, 1.0f);
    EXPECT_EQ(a.e->deathKind, 1);
    // Types 80-82 start their act on slot 1; slot 0 stays empty.
    ASSERT_EQ(a.o->acts.size(), 2u);
    Enemy b = make(tree, 18);
    EXPECT_FLOAT_EQ(b.e->shotOffsetY, -40.0f);
    EXPECT_EQ(b.e->drainRate, 65536);
}

TEST(EnemyUpdate, AnInvincibleEnemyKeepsItsLifeAndOnlySoundsWhenHit) {
    PlayTree tree;
    Enemy a = make(tree, 11);
    ASSERT_NE(a.task, nullptr);
    EXPECT_EQ(a.o->life, enemy::kLifeMax);
    // Repeated, because the life has to be put back after every hit and not just the first. Each
    // pass takes off 5000, and the next update must restore the full value.
    for (int i = 0; i < 5; ++i) {
        a.o->life -= 5000;
        a.o->hurtFlags |= 0x800;
        runFrames(tree, 1);
        EXPECT_EQ(a.o->life, enemy::kLifeMax);
        // No flash may start, as the hit has no effect on life.
        EXPECT_EQ(a.o->flashTime, 0);
    }
}

TEST(EnemyUpdate, TypesWithoutBehaviourStandTakeHitsAndDieAtTheFirstDamage) {
    for (std::int32_t type : {0, 15, 16, 17}) EXPECT_FALSE(enemy::typeHasBehaviour(type)) << type;
    PlayTree tree;
    Enemy a = make(tree, 16, 320, 240);
    runFrames(tree, 10);
    EXPECT_FLOAT_EQ(a.o->x, 320);
    EXPECT_FLOAT_EQ(a.o->y, 240);
    EXPECT_EQ(a.o->life, 0);  // life 0 is alive
    EXPECT_EQ(a.task->update, enemy::enemyUpdate);
    // One point takes the life from 0 to -1. Death is tested as below zero, so types whose life
    // starts at 0 die at their first damage.
    a.o->life -= 1;
    runFrames(tree, 1);
    // Death swaps the update routine of the task. This type goes straight to vanishing, and its
    // place under the cap is freed in the same frame.
    EXPECT_EQ(a.task->update, play::objVanish);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
}

TEST(EnemyUpdate, DamageShadeFollowsTheLowerHalfOfLife) {
    struct Case {
        std::int32_t life, maxLife;
        std::uint8_t shade;
    };
    // From half life down, the shade grows evenly to 192 at life 0. For 250 of 1000 the life is
    // halfway through the lower half, which gives 96. A maximum of 0 gives no shade, so there is
    // no division by zero.
    const Case cases[] = {{600, 1000, 0}, {500, 1000, 0}, {250, 1000, 96}, {0, 1000, 192}, {10, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(enemy::damageShade(c.life, c.maxLife), c.shade) << c.life;
    PlayTree tree;
    Enemy a = make(tree, 2);  // life 1000
    a.o->life = 250;
    runFrames(tree, 1);
    // Only entries 1 and 2 take the shade; entry 0 stays at 0.
    EXPECT_EQ(a.o->shade[0], 0);
    EXPECT_EQ(a.o->shade[1], 96);
    EXPECT_EQ(a.o->shade[2], 96);
}

TEST(EnemyUpdate, DeathScoresErasingDoesNot) {
    PlayTree tree;
    Enemy dies = make(tree, 1);
    Enemy erased = make(tree, 1);
    dies.o->life = -1;
    // Erasing is asked for by a state bit while the life is still good, so the two enemies leave
    // by different paths in the same frame.
    erased.e->state |= enemy::kStateErase;
    runFrames(tree, 1);
    // The worth of one enemy, not two: only the death scored, though both gave back their place in
    // the count.
    EXPECT_EQ(play::gmPlayState.scoreGain, 1000);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    EXPECT_EQ(tree.countNamed("AUTO ERASE"), 0u);
    // The erase path also sets the life to -1, so a life below zero does not by itself mean that
    // the enemy was killed.
    EXPECT_EQ(erased.o->life, -1);
    ASSERT_FALSE(dies.o->acts.empty());
    EXPECT_EQ(dies.o->frame, -17);  // exploding: -18, stepped once
}

TEST(EnemyUpdate, APartDiesWithItsParentAndScoresOnlyWhenAllowed) {
    PlayTree tree;
    Enemy boss = make(tree, 4);
    task::sysTask* plain = enemy::createEnemy(5, boss.task);     // eaChild
    task::sysTask* scoring = enemy::createEnemy(27, boss.task);  // eaChild | eaChildScores, score 0
    ASSERT_TRUE(plain && scoring);
    // Different values show which part scored: a total of 11 means the scoring part alone, 18
    // would mean both.
    enemy::enemyOf(play::objOf(plain))->scoreValue = 7;
    enemy::enemyOf(play::objOf(scoring))->scoreValue = 11;
    play::objOf(plain)->x = play::objOf(scoring)->x = 300;
    play::objOf(plain)->y = play::objOf(scoring)->y = 200;
    boss.o->life = -1;
    // The boss's own score is removed so that the total comes from the parts only.
    boss.e->scoreValue = 0;
    // One frame is enough for the boss's death to reach both children.
    runFrames(tree, 1);
    EXPECT_EQ(play::objOf(plain)->life, -1);
    // The scoring part's kind is the wreck: it stays on as scenery, out of the hit check.
    EXPECT_EQ(play::objOf(scoring)->life, enemy::kLifeMax);
    // With these bits cleared the wreck is no longer a target, does not strike and is no longer
    // tied to its parent as a part.
    EXPECT_EQ(play::objOf(scoring)->attr & (enemy::eaTarget | enemy::eaStriker | enemy::eaChild), 0u);
    EXPECT_EQ(play::gmPlayState.scoreGain, 11);
    EXPECT_NE(plain->update, enemy::enemyUpdate);  // its crash started
}

// Routines are plain functions kept by id and cannot carry state, so the count lives outside them
// and the test resets it before use.
int attacks = 0;
void countAttack(task::sysTask*, play::gmObjTaskWork*, enemy::gmEnemyWork*) { ++attacks; }
void moveRight(task::sysTask*, play::gmObjTaskWork* o, enemy::gmEnemyWork*) { o->x += 1; }

TEST(EnemyUpdate, CalmFramesStopAttacksButNotMotion) {
    PlayTree tree;
    Enemy a = make(tree, 16);  // no behaviour of its own to replace the routines set here
    a.e->attack = enemy::routineId(countAttack);
    a.e->move = enemy::routineId(moveRight);
    attacks = 0;
    // Longer than the three frames run below, so the calm cannot end before the attacks are
    // checked.
    play::gmPlayState.calmTimer = 5;
    runFrames(tree, 3);
    EXPECT_EQ(attacks, 0);
    EXPECT_FLOAT_EQ(a.o->x, 303);
    play::gmPlayState.calmTimer = 0;
    runFrames(tree, 2);
    // One attack for each frame after the calm. None of the held back attacks is made up for.
    EXPECT_EQ(attacks, 2);
}

// ---- volleys ----

Enemy gunner(PlayTree& tree, std::uint16_t flags, std::uint8_t count, float spread, float angle = 0) {
    Enemy a = make(tree, 1, 300, 200);
    a.e->shotFlags = flags;
    a.e->shotCount = count;
    a.e->shotSpread = spread;
    a.e->shotAngle = angle;
    a.e->shotKind = 1;
    a.e->shotInterval = 100;
    // A timer of 0 means that a volley is due now. fireVolley reloads it from the interval.
    a.e->shotTimer = 0;
    return a;
}

TEST(EnemyShot, FanAndLineLayouts) {
    struct Case {
        std::uint16_t flags;
        std::uint8_t count;
        float spread;
        std::vector<float> headings;
        std::vector<float> ys;
    };
    // In a fan the spread is the angle between neighbours: an odd count has a centre shot and then
    // pairs around it, an even count starts half a step either side, here 0.1. Without the fan
    // flag the spread is a distance across the heading: two shots 16 apart stand at 200 + 8 and
    // 200 - 8, and all fly the same way.
    const Case cases[] = {
        {enemy::sfFan, 3, 0.2f, {0, 0.2f, -0.2f}, {200, 200, 200}},
        {enemy::sfFan, 2, 0.2f, {0.1f, -0.1f}, {200, 200}},
        {0, 2, 16, {0, 0}, {208, 192}},
        {0, 3, 16, {0, 0, 0}, {200, 216, 184}},
    };
    for (const Case& c : cases) {
        PlayTree tree;
        Enemy a = gunner(tree, c.flags, c.count, c.spread);
        enemy::fireVolley(a.task, a.o, a.e);
        auto shots = shotsOf(tree);
        // Fatal on a wrong count, since the loop uses each shot's index to look up its expected
        // values.
        ASSERT_EQ(shots.size(), c.headings.size());
        for (std::size_t i = 0; i < shots.size(); ++i) {
            EXPECT_NEAR(shots[i]->workAs<enemy::gmEneShotWork>().heading, c.headings[i], 1e-5) << i;
            EXPECT_NEAR(shots[i]->y, c.ys[i], 1e-4) << i;
            EXPECT_NEAR(shots[i]->x, 300, 1e-4) << i;
        }
    }
}

TEST(EnemyShot, SnapTruncatesTowardZeroAndTheArcClampsToTheNearerEnd) {
    const float pi = 3.14159265f;
    EXPECT_NEAR(enemy::snapAngle(pi / 2, pi / 4), pi / 2, 1e-6);
    // The results fit adding half a step and then cutting off toward zero. -0.5 is -0.64 steps,
    // which becomes -0.14 and is cut to 0, while 0.5 becomes 1.14 and gives one step.
    EXPECT_NEAR(enemy::snapAngle(-0.5f, pi / 4), 0, 1e-6);
    EXPECT_NEAR(enemy::snapAngle(0.5f, pi / 4), pi / 4, 1e-6);
    // Outside the arc from 0 to pi/2 the nearer end is taken: -0.5 gives 0, and 2.0 gives pi/2
    // (about 1.57). Inside it the angle is left alone.
    EXPECT_NEAR(enemy::clampToArc(-0.5f, 0, pi / 2), 0, 1e-6);
    EXPECT_NEAR(enemy::clampToArc(2.0f, 0, pi / 2), pi / 2, 1e-6);
    EXPECT_NEAR(enemy::clampToArc(1.0f, 0, pi / 2), 1.0f, 1e-6);

    // Aimed and snapped through a volley: the player straight below gives pi/2.
    PlayTree tree;
    play::gmPlayState.playerX = 300;
    play::gmPlayState.playerY = 400;
    Enemy a = gunner(tree, enemy::sfAimOnce | enemy::sfSnap, 1, 0);
    a.e->shotSnap = pi / 4;
    enemy::fireVolley(a.task, a.o, a.e);
    EXPECT_NEAR(a.e->shotAngle, pi / 2, 1e-5);
    // The flag clears itself after one use. The aimed angle stays in shotAngle, so later volleys
    // keep that direction.
    EXPECT_EQ(a.e->shotFlags & enemy::sfAimOnce, 0);
}

TEST(EnemyShot, ChanceSkipsVolleysButReloadsTheTimer) {
    PlayTree tree;
    app::randSeed(7);
    Enemy a = gunner(tree, 0, 1, 0, 3.14159f);
    // An interval of 0 leaves the timer due at every call, so each of the 400 calls is a fresh
    // draw.
    a.e->shotInterval = 0;
    a.e->shotChance = 64;
    int made = 0;
    for (int i = 0; i < 400; ++i) {
        enemy::fireVolley(a.task, a.o, a.e);
        made += static_cast<int>(shotsOf(tree).size());
        for (auto& c : tree.main->children) task::killTask(c.get());
        // Reset by hand, so that the limit on live shots cannot hold back a volley and disturb the
        // tally.
        play::gmPlayState.enemyShotCount = 0;
        runFrames(tree, 0);
    }
    // The bounds lie evenly around 100, which is 400 * 64 / 256.
    EXPECT_GT(made, 60);
    EXPECT_LT(made, 140);
    a.e->shotInterval = 5;
    a.e->shotChance = 1;  // almost never
    a.e->shotTimer = 0;
    enemy::fireVolley(a.task, a.o, a.e);
    // The timer is reloaded whether or not the draw let the volley through, so a skipped volley
    // still costs a full interval.
    EXPECT_EQ(a.e->shotTimer, 5);
}

TEST(EnemyShot, RandomIntervalsComeFromTheirRange) {
    PlayTree tree;
    // With a count of 0 no shot is made, which leaves just the timer to look at.
    Enemy a = gunner(tree, 0, 0, 0);
    // The top bit marks a random interval: the bits below it in the high byte hold the lower
    // bound, 10, and the low byte the upper bound, 20, which is itself never drawn.
    a.e->shotInterval = 0x8000 | (10 << 8) | 20;
    bool low = false, high = false;
    for (int i = 0; i < 300; ++i) {
        a.e->shotTimer = 0;
        enemy::fireVolley(a.task, a.o, a.e);
        ASSERT_GE(a.e->shotTimer, 10);
        ASSERT_LE(a.e->shotTimer, 19);
        low |= a.e->shotTimer == 10;
        high |= a.e->shotTimer == 19;
    }
    // Both ends must turn up. With ten equal values, 300 draws would miss one of them with a
    // chance of 0.9 to the power 300, practically nothing.
    EXPECT_TRUE(low && high);
}

TEST(EnemyShot, AHeldEnemysShotsBecomeSparklesWorthLessDownToAQuarter) {
    struct Case {
        std::int32_t bonus;
        std::int32_t value;  // gathered by one shot of kind 1 (worth 100)
        std::int16_t act;
    };
    // The bonus gathered so far lowers what the next shot adds: the full 100 at 800, 75 at 1600,
    // and a quarter at 100000, where the sparkle also has another act.
    const Case cases[] = {{0, 100, 352}, {800, 100, 352}, {1600, 75, 352}, {100000, 25, 353}};
    for (const Case& c : cases) {
        PlayTree tree;
        Enemy a = gunner(tree, 0, 1, 0, 3.14159f);
        a.e->state |= enemy::kStateHeld;
        a.e->bonusValue = c.bonus;
        enemy::fireVolley(a.task, a.o, a.e);
        EXPECT_EQ(a.e->bonusValue - c.bonus, c.value) << c.bonus;
        // The score gain is a flat 10 in every row; only the bonus shrinks.
        EXPECT_EQ(play::gmPlayState.scoreGain, 10);
        auto shots = shotsOf(tree);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0]->acts[0].actNumber, c.act);
    }
}

TEST(EnemyShot, NoMoreThan256ShotsLive) {
    PlayTree tree;
    // One place is left below the limit: the first shot takes the count to 256 and the second is
    // refused.
    play::gmPlayState.enemyShotCount = 255;
    enemy::gmEneShotCreator c;
    EXPECT_NE(c.createShot(nullptr, 1, 300, 200, 0), nullptr);
    EXPECT_EQ(c.createShot(nullptr, 1, 300, 200, 0), nullptr);
    EXPECT_EQ(play::gmPlayState.enemyShotCount, 256);
    // Off screen and without an owner: not made.
    play::gmPlayState.enemyShotCount = 0;
    EXPECT_EQ(c.createShot(nullptr, 1, -50, 200, 0), nullptr);
}

TEST(EnemyShot, MovementKinds) {
    struct Case {
        std::int16_t kind;
        int frames;
        bool alive;  // still a shot after the frames
        float dx;    // x moved (heading 0), when alive
    };
    const Case cases[] = {
        {1, 3, true, 12},     // straight, 4 a frame
        {5, 1, false, 0},     // none: gone at once
        {0, 10, false, 0},    // sparkle: gone after 8 frames
        {21, 2, false, 0},    // flash: one frame
        {67, 3, true, 0.6f},  // accelerating by 0.1: 0.1 + 0.2 + 0.3
        {6, 3, true, -15},    // beam: moves left at 5
    };
    for (const Case& c : cases) {
        PlayTree tree;
        enemy::gmEneShotCreator cr;
        play::gmObjTaskWork* s = cr.createShot(nullptr, c.kind, 300, 200, 0);
        ASSERT_NE(s, nullptr) << c.kind;
        const task::TaskRef ref(s->task);  // the shot may be deleted: read it only through the reference
        runFrames(tree, c.frames);
        // A shot can be gone in three ways: deleted, marked for removal, or still in the tree but
        // already vanishing. The null test must come first, as the others read the task.
        const bool alive = ref.get() && !ref.get()->isMarked() && ref.get()->update != play::objVanish;
        EXPECT_EQ(alive, c.alive) << c.kind;
        if (c.alive) {
            EXPECT_NEAR(s->x - 300, c.dx, 1e-4) << c.kind;
        } else {
            // However a shot ends, it has to give its place in the count back.
            EXPECT_EQ(play::gmPlayState.enemyShotCount, 0) << c.kind;
        }
    }
}

TEST(EnemyShot, HeavyShotsPassThroughHitsButNotTheErase) {
    PlayTree tree;
    enemy::gmEneShotCreator cr;
    play::gmObjTaskWork* heavy = cr.createShot(nullptr, 24, 300, 200, 0);
    play::gmObjTaskWork* plain = cr.createShot(nullptr, 1, 300, 220, 0);
    runFrames(tree, 1);
    // Set by hand between frames, as a hit check would leave it, for the next update to act on.
    heavy->hitFlags = 0x4000;
    plain->hitFlags = 0x4000;
    runFrames(tree, 1);
    EXPECT_NE(heavy->task->update, play::objVanish);
    EXPECT_EQ(plain->task->update, play::objVanish);
    // A different bit from the one above, and this one the heavy shot does obey.
    heavy->hitFlags = 0x100;
    runFrames(tree, 1);
    EXPECT_EQ(heavy->task->update, play::objVanish);
    EXPECT_EQ(play::gmPlayState.enemyShotCount, 0);
}

TEST(EnemyShot, EnteringShotsWaitOffScreenUntilTheyComeIn) {
    PlayTree tree;
    enemy::gmEneShotCreator cr;
    // An owner that fires off screen.
    Enemy a = make(tree, 1, 300, 200);
    // With this flag on the owner a shot may be made outside the screen, where one without an
    // owner is refused.
    a.e->shotFlags = enemy::sfOffScreen;
    play::gmObjTaskWork* s = cr.createShot(a.task, 9, 700, 200, 3.14159265f);
    ASSERT_NE(s, nullptr);
    runFrames(tree, 5);
    // Five frames to the left still leave it outside or only just in, and it must not have been
    // erased for that.
    EXPECT_FALSE(s->task->isMarked());
    EXPECT_LT(s->x, 700);
}

}  // namespace
