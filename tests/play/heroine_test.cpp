// The heroine: movement, damage, the terrain crush, volleys, the option's launch and cling, the magic load,
// the EBALL's flight life, item drops and payouts, and the cockpit's extends.
#include <gtest/gtest.h>

#include "enemy/enemy_create.hpp"
#include "input/game_input.hpp"
#include "play/attack.hpp"
#include "play/cockpit.hpp"
#include "play/item.hpp"
#include "play/play_fixture.hpp"
#include "play/player.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "world/kind_work.hpp"

namespace {

using play_fixture::PlayTree;

// Collects the live objects of a given name below a task, parents before their children, so the
// tests can inspect the shots, items and magic that a call created. Most tests build a fresh
// PlayTree per case, set the play state by hand, call one function or one task's update, and read
// the result from the object's work or from gmPlayState. HeroineTest adds a player who is already
// under control and a frame() that updates her alone. The hit check does not run in these tests,
// so its results, such as hurtFlags, are written directly.
std::vector<play::gmObjTaskWork*> objectsNamed(task::sysTask* t, const char* name) {
    std::vector<play::gmObjTaskWork*> out;
    for (task::sysTask_p& c : t->children) {
        // A killed task stays in the tree, marked, until the tree is next run, so it is left out
        // here; its children are still searched.
        if (!c->isMarked() && std::string(c->taskName) == name) out.push_back(play::objOf(c.get()));
        auto more = objectsNamed(c.get(), name);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

class HeroineTest : public ::testing::Test {
protected:
    // The stage map is global: a map left by another test would put rock in the way of tests that
    // expect open space.
    void SetUp() override { stage::releaseStageMap(); }
    void TearDown() override { stage::releaseStageMap(); }

    // A player in control at screen (x, y) with full life.
    task::sysTask* makePlayer(PlayTree& tree, float x = 320, float y = 240) {
        play::gmPlayState.life = play::gmPlayState.lifeMax = 29999;
        play::gmPlayState.playerX = x;
        play::gmPlayState.playerY = y;
        task::sysTask* p = play::createPlayer(tree.main);
        // Replaces the update that createPlayer() set, so that the very first frame already obeys
        // the input.
        p->update = play::playerMain;
        return p;
    }
    static void frame(task::sysTask* p, std::uint32_t held, std::uint32_t pressed = 0) {
        // In play makePlayerInput() empties these lists; it is not called here, so entries of
        // earlier frames would pile up.
        stage::clearHitLists();
        play::gmPlayState.playInput[0] = held;
        play::gmPlayState.playInput[1] = pressed;
        p->update(p);
    }
    static play::PlayerWork& pw(task::sysTask* p) { return play::objOf(p)->workAs<play::PlayerWork>(); }
};

// Each axis moves its full 4 pixels, so a diagonal is not slowed down. Opposite directions do not
// cancel: right wins over left and up wins over down.
TEST_F(HeroineTest, HeldDirectionsMoveFourPixelsPerAxis) {
    using namespace input;
    struct Case {
        std::uint32_t held;
        float dx, dy;
    };
    const Case cases[] = {
        {kBtnUp | kBtnRight, 4, -4},
        {kBtnDown | kBtnLeft, -4, 4},
        {kBtnLeft | kBtnRight, 4, 0},
        {kBtnUp | kBtnDown, 0, -4},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        PlayTree tree;
        task::sysTask* p = makePlayer(tree);
        frame(p, c.held);
        EXPECT_FLOAT_EQ(play::objOf(p)->x, 320 + c.dx) << c.held;
        EXPECT_FLOAT_EQ(play::objOf(p)->y, 240 + c.dy) << c.held;
    }
}

TEST_F(HeroineTest, DamageByCauseAndABodyTouchWinsOverAShot) {
    struct Case {
        std::uint32_t hurt;
        std::int32_t lifeAfter;
    };
    // 0x4000 is the body touch at 6000 and 0x8000 the shot at 10000. With both bits set the cost
    // is 6000, neither the sum nor the larger of the two.
    const Case cases[] = {{0x4000, 29999 - 6000}, {0x8000, 29999 - 10000}, {0xC000, 29999 - 6000}};
    for (const Case& c : cases) {
        PlayTree tree;
        task::sysTask* p = makePlayer(tree);
        play::objOf(p)->hurtFlags = c.hurt;
        frame(p, 0);
        EXPECT_EQ(play::gmPlayState.life, c.lifeAfter) << c.hurt;
        EXPECT_EQ(pw(p).holdFire, 49);  // 50, less this frame's count
        EXPECT_EQ(play::gmPlayState.calmTimer, 90);
        EXPECT_EQ(stage::hitCheck.eraseShots, 1);
    }
}

TEST_F(HeroineTest, ALethalHitStartsTheFallAndTheFade) {
    PlayTree tree;
    task::sysTask* p = makePlayer(tree);
    // A shot costs 10000, which would leave -5000; life is stored as -1 for any death, the value
    // other code tests as dead.
    play::gmPlayState.life = 5000;
    play::objOf(p)->hurtFlags = 0x8000;
    frame(p, 0);
    EXPECT_EQ(play::gmPlayState.life, -1);
    EXPECT_EQ(p->update, play::playerFall);
    EXPECT_EQ(tree.countNamed("FADE"), 1u);
}

TEST_F(HeroineTest, CrushedAtTheAreaEdgeThenStuckInTheWall) {
    play_fixture::StageData data(40, 16);
    data.defineCode(1, 0xFFFF);
    for (int r = 0; r < 16; ++r)
        for (int col = 0; col < 40; ++col) data.setTile(col, r, 1);
    ASSERT_TRUE(data.assign());
    PlayTree tree;
    task::sysTask* p = makePlayer(tree, 10, 240);  // left of the area, in solid rock
    stage::scroll.scrollVX = 2;
    frame(p, 0);
    // Being crushed costs 10000, the same as a shot, and leaves 19999 for the loop below.
    EXPECT_EQ(play::gmPlayState.life, 29999 - 10000);
    EXPECT_EQ(pw(p).inWall, 1);
    EXPECT_GE(play::objOf(p)->x, 20.0f);
    // Passing through rock while invulnerable costs nothing; when it runs out inside the rock, 5000 more.
    stage::scroll.scrollVX = 0;
    int frames = 0;
    // The loop ends at the next loss of life. The crush makes her invulnerable, and on the 120th
    // frame after it she is still in the rock, so life falls from 19999 to 14999. The limit of 200
    // only guards against an endless loop.
    while (play::gmPlayState.life == 19999 && frames < 200) {
        frame(p, 0);
        ++frames;
    }
    EXPECT_EQ(play::gmPlayState.life, 19999 - 5000);
    EXPECT_EQ(frames, 120);
}

TEST_F(HeroineTest, CarriedIntoAWallWithRoomSheIsLeftBehind) {
    play_fixture::StageData data(40, 16);
    data.defineCode(1, 0xFFFF);
    for (int r = 0; r < 16; ++r) data.setTile(12, r, 1);  // a wall at x 384..415
    ASSERT_TRUE(data.assign());
    PlayTree tree;
    task::sysTask* p = makePlayer(tree, 382, 240);
    // Being carried along would take her from 382 to 386, inside the wall that starts at 384. The
    // space to her left is free, so she stays at 382 and loses no life, unlike in solid rock.
    stage::scroll.scrollVX = 4;
    frame(p, 0);
    EXPECT_FLOAT_EQ(play::objOf(p)->x, 382);
    EXPECT_EQ(play::gmPlayState.life, 29999);
}

TEST_F(HeroineTest, VolleyTiersPatternsAndTheCeiling) {
    struct Case {
        std::int16_t gauge;
        std::vector<float> offsets;
        std::vector<bool> large;
        std::int16_t ceiling;
    };
    // The tiers start at every 4096 of gauge. Higher ones add shots, then replace small shots by
    // large ones, and the ceiling grows from 6 to 18 shots in flight.
    const Case cases[] = {
        {0, {-8, 8}, {false, false}, 6},
        {4096, {-12, 0, 12}, {false, false, false}, 12},
        {8192, {-12, 0, 12}, {false, true, false}, 15},
        {12288, {-14, 0, 14}, {true, false, true}, 18},
        {16384, {-16, 0, 16}, {true, true, true}, 18},
    };
    for (const Case& c : cases) {
        PlayTree tree;
        play::gmPlayState.magicGauge = c.gauge;
        play::firePlayerVolley(0, tree.main, 100, 200, false);
        auto shots = objectsNamed(tree.main, "SHOT");
        ASSERT_EQ(shots.size(), c.offsets.size()) << c.gauge;
        for (std::size_t i = 0; i < shots.size(); ++i) {
            EXPECT_FLOAT_EQ(shots[i]->x, 120);
            EXPECT_FLOAT_EQ(shots[i]->y, 200 + c.offsets[i]);
            EXPECT_EQ(shots[i]->workAs<play::ShotWork>().large != 0, c.large[i]);
        }
        // One volley more than the ceiling allows is not fired at all.
        const auto per = static_cast<std::int16_t>(c.offsets.size());
        // For the second tier, with 3 shots and a ceiling of 12, a count of 10 would end at 13 and
        // the whole volley is refused; a count of 9 ends at exactly 12 and is fired.
        play::gmPlayState.playerShotCount = static_cast<std::int16_t>(c.ceiling - per + 1);
        play::firePlayerVolley(0, tree.main, 100, 200, false);
        EXPECT_EQ(objectsNamed(tree.main, "SHOT").size(), c.offsets.size());
        play::gmPlayState.playerShotCount = static_cast<std::int16_t>(c.ceiling - per);
        play::firePlayerVolley(0, tree.main, 100, 200, false);
        // Twice the number, because the first volley is still in the tree; setting playerShotCount
        // changes the counter but not the tasks.
        EXPECT_EQ(objectsNamed(tree.main, "SHOT").size(), 2 * c.offsets.size());
        EXPECT_EQ(play::gmPlayState.playerShotCount, c.ceiling);
    }
}

TEST_F(HeroineTest, AVolleyEveryFifthFrameNeverWithOptionHeld) {
    PlayTree tree;
    task::sysTask* p = makePlayer(tree);
    for (int f = 0; f < 10; ++f) frame(p, input::kBtnShot | input::kBtnOption);
    EXPECT_EQ(objectsNamed(tree.main, "SHOT").size(), 0u);
    int volleys = 0;
    for (int f = 0; f < 10; ++f) {
        // The shots are not updated here, so none can leave between the two counts and a rise can
        // only be a new volley.
        const auto before = objectsNamed(tree.main, "SHOT").size();
        frame(p, input::kBtnShot);
        volleys += objectsNamed(tree.main, "SHOT").size() > before;
    }
    EXPECT_EQ(volleys, 2);
}

// The gauge drains by one before the volley is chosen.
TEST_F(HeroineTest, VolleyKindFollowsTheSelectedMagicWhenItCouldBeCast) {
    struct Case {
        std::int32_t type;
        std::int16_t gauge;
        std::uint16_t load;
        std::int16_t act;
    };
    // 265 is the plain volley, fired when the magic could not be cast. Wave needs 512: 511 drains
    // to 510 and gives 265, while 513 drains to 512 and gives 267. Wall at 6145 drains to 6144 and
    // gives 266, but a load of 181 is over its limit of 180 and brings back 265.
    const Case cases[] = {
        {play::kWave, 511, 0, 265},    {play::kWave, 513, 0, 267},  {play::kWall, 6145, 0, 266},
        {play::kWall, 6145, 181, 265}, {play::kStar, 4000, 0, 268}, {play::kEball, 8000, 0, 266},
    };
    for (const Case& c : cases) {
        PlayTree tree;
        task::sysTask* p = makePlayer(tree);
        play::gmPlayState.magicTypes = {c.type, 0, 0};
        play::gmPlayState.magicGauge = c.gauge;
        play::gmPlayState.magicLoad = c.load;
        frame(p, input::kBtnShot);
        auto shots = objectsNamed(tree.main, "SHOT");
        ASSERT_FALSE(shots.empty());
        EXPECT_EQ(shots[0]->acts[0].actNumber, c.act) << c.type << " " << c.gauge;
    }
}

TEST_F(HeroineTest, ClingingOptionRaisesShotDamage) {
    struct Case {
        std::int16_t gauge;
        std::int32_t damage;
    };
    for (const Case& c : {Case{0, 20}, Case{16384, 30}}) {
        PlayTree tree;
        play::gmPlayState.magicGauge = c.gauge;
        // The last argument says that the option clings; the damage then also depends on the
        // gauge, 20 when empty and 30 when full, and is the same for each shot of the volley.
        play::firePlayerVolley(0, tree.main, 100, 200, true);
        for (auto* s : objectsNamed(tree.main, "SHOT")) EXPECT_EQ(s->workAs<play::ShotWork>().damage, c.damage);
    }
}

TEST_F(HeroineTest, LaunchRecordsOfBothOptionTypes) {
    using namespace input;
    struct Case {
        std::uint32_t held;
        std::int32_t type0, type1;
    };
    // The records are eight directions numbered 0 to 7. For each real direction type 1 takes the
    // opposite of type 0, four further round: up gives 2 and 6, down-left 7 and 3. With nothing
    // held both give 0, and left with right counts as nothing held, although the same pair moves
    // the heroine right.
    const Case cases[] = {
        {0, 0, 0},
        {kBtnUp, 2, 6},
        {kBtnDown, 6, 2},
        {kBtnLeft, 0, 4},
        {kBtnUp | kBtnLeft, 1, 5},
        {kBtnDown | kBtnLeft, 7, 3},
        {kBtnRight, 4, 0},
        {kBtnUp | kBtnRight, 3, 7},
        {kBtnDown | kBtnRight, 5, 1},
        {kBtnLeft | kBtnRight, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(play::optionLaunchRecord(0, c.held), c.type0) << c.held;
        EXPECT_EQ(play::optionLaunchRecord(1, c.held), c.type1) << c.held;
    }
}

TEST_F(HeroineTest, TheOptionLetsGoOfAnEnemyThatIsGone) {
    PlayTree tree;
    task::sysTask* p = makePlayer(tree);
    play::gmPlayState.playerWork = play::objOf(p);
    task::sysTask* opt = play::createOption(p);
    task::sysTask* e = enemy::createEnemy(0, tree.main);
    play::gmObjTaskWork* o = play::objOf(opt);
    play::gmPlayState.playInput = {};
    // A fresh press launches the option, which is state 1; the input is cleared afterwards so that
    // the later updates see no second press.
    play::gmPlayState.playInput[1] = input::kBtnOption;
    opt->update(opt);
    ASSERT_EQ(o->workAs<play::OptionWork>().state, 1);
    // The hit check made it cling, then the enemy went away for good.
    o->workAs<play::OptionWork>().state = play::kOptionClinging;
    o->link = task::TaskRef(e);
    play::gmPlayState.playInput = {};
    opt->update(opt);  // flying -> clinging
    task::killTask(e);
    task::runTask(tree.main);  // deletion happens; the option's update runs and must not touch the enemy
    // Checked first because the next line reads acts[1].
    ASSERT_GE(o->acts.size(), 2u);
    EXPECT_EQ(o->acts[1].actNumber, 292);  // returning
    // The link is a TaskRef, which gives null once its task is deleted, so the option can notice
    // the loss without touching freed memory.
    EXPECT_EQ(o->link.get(), nullptr);
}

TEST_F(HeroineTest, MagicLoadRefusals) {
    struct Case {
        std::int32_t type;
        std::uint16_t load;
        bool ok;
    };
    // The limits differ in kind: wall still works at a load of exactly 180, while wave works at
    // 299 and is refused at 300. The gauge is full, so the load alone decides.
    const Case cases[] = {{play::kWall, 180, true},
                          {play::kWall, 181, false},
                          {play::kWave, 299, true},
                          {play::kWave, 300, false},
                          {play::kEball, 181, false}};
    for (const Case& c : cases) {
        PlayTree tree;
        play::gmPlayState.magicGauge = 16384;
        play::gmPlayState.magicLoad = c.load;
        const bool ok = c.type == play::kWall   ? play::castWall()
                        : c.type == play::kWave ? play::castWave()
                                                : play::castEball();
        EXPECT_EQ(ok, c.ok) << c.type << " at " << c.load;
        // A refused cast must leave the gauge untouched; the cost is taken only on success.
        EXPECT_EQ(play::gmPlayState.magicGauge, ok ? 16384 - play::magicCost(c.type) : 16384);
    }
    PlayTree tree;
    // One short of the 512 that wave costs. The refusal must not add to the load either.
    play::gmPlayState.magicGauge = 511;
    EXPECT_FALSE(play::castWave());
    EXPECT_EQ(play::gmPlayState.magicLoad, 0);
}

TEST_F(HeroineTest, EballFliesWithLifeByShotsAbsorbed) {
    struct Case {
        std::int32_t absorbed;
        std::int32_t flightLife;
    };
    // While held, the ball loses one life per shot absorbed, and its first flying update turns
    // that loss into a flight life: none gives 140, four give 880. From seven on it stays at 2000.
    for (const Case& c : {Case{0, 140}, Case{1, 200}, Case{4, 880}, Case{7, 2000}, Case{8, 2000}}) {
        PlayTree tree;
        play::gmPlayState.magicGauge = 16384;
        play::gmPlayState.playerX = 320;
        play::gmPlayState.playerY = 240;
        ASSERT_TRUE(play::castEball());
        auto balls = objectsNamed(tree.main, "MAGIC(EBALL)");
        ASSERT_EQ(balls.size(), 1u);
        play::gmObjTaskWork* b = balls[0];
        b->life -= c.absorbed;
        // Scrolled 1000 pixels on, the ball is out of reach, so its update ends it and the load
        // goes back to 0. The case of 8 is not scrolled and keeps its load of 120.
        if (c.absorbed <= 7) stage::scroll.scrollX = 1000;  // left far behind
        b->task->update(b->task);
        // The ball can still be read after it has ended, because its update was called directly
        // and a killed task is deleted only when the tree runs.
        EXPECT_EQ(b->life, c.flightLife) << c.absorbed;
        EXPECT_EQ(play::gmPlayState.magicLoad, c.absorbed <= 7 ? 0 : 120);  // gone at once when out of reach
    }
}

play::gmObjTaskWork* deadEnemy(PlayTree& tree, std::int32_t bonus, float x) {
    task::sysTask* e = enemy::createEnemy(0, tree.main);
    play::gmObjTaskWork* o = play::objOf(e);
    o->x = x;
    o->y = 200;
    // The bonus lies at a fixed offset in the enemy's raw work and counts single units, so 12340
    // here means 1234 tens.
    o->writeWork<std::int32_t>(enemy::kBonusValueOffset, bonus);
    return o;
}

// 1234 tens: one 1000, one 200, one 20, one 10 and four 1 items.
TEST_F(HeroineTest, ABonusOf1234TensDropsItsDenominations) {
    PlayTree tree;
    play::gmPlayState.lifeItemCountdown = 100;
    play::gmObjTaskWork* e = deadEnemy(tree, 12340, 300);
    play::dropItems(e);
    auto items = objectsNamed(tree.main, "ITEM(SCORE)");
    ASSERT_EQ(items.size(), 8u);
    std::vector<std::int32_t> scores;
    for (auto* i : items) scores.push_back(i->workAs<play::ItemWork>().scoreGain);
    // Largest first, each item worth 100 points per ten of bonus. Together they make 123400, ten
    // times the bonus of 12340.
    EXPECT_EQ(scores, (std::vector<std::int32_t>{100000, 20000, 2000, 1000, 100, 100, 100, 100}));
    // The bonus is used up by the drop, so a second call for the same enemy has nothing left to
    // pay.
    EXPECT_EQ(e->readWork<std::int32_t>(enemy::kBonusValueOffset), 0);
}

TEST_F(HeroineTest, ACountdownBelowZeroGuaranteesAGradeZeroLifeItem) {
    PlayTree tree;
    // From 0 this one drop takes the countdown below zero, which forces the life item; afterwards
    // a new countdown from 50 to 199 is set.
    play::gmPlayState.lifeItemCountdown = 0;
    play::dropItems(deadEnemy(tree, 10, 300));
    auto lives = objectsNamed(tree.main, "ITEM(LIFE)");
    ASSERT_EQ(lives.size(), 1u);
    EXPECT_EQ(lives[0]->workAs<play::ItemWork>().lifeGain, 20000);
    EXPECT_GE(play::gmPlayState.lifeItemCountdown, 50);
    EXPECT_LT(play::gmPlayState.lifeItemCountdown, 200);
}

TEST_F(HeroineTest, LifeItemGradeByClassThresholds) {
    struct Case {
        std::int32_t c, r, grade;
    };
    // The values sit on both sides of each border. At 4001 a roll of 9900 is enough for grade 0,
    // but at 4000 even 9949 gives only grade 1. Likewise 9995 gives grade 4 at 40 and grade 3 at
    // 41.
    const Case cases[] = {{4001, 9900, 0}, {4001, 9899, 1}, {4001, 9500, 2}, {4001, 5000, 3}, {4001, 4999, 4},
                          {4000, 9949, 1}, {40, 9995, 4},   {41, 9995, 3},   {0, 9999, 0}};
    for (const Case& c : cases) EXPECT_EQ(play::lifeItemGrade(c.c, c.r), c.grade) << c.c << " " << c.r;
}

TEST_F(HeroineTest, ALandedScoreItemPaysNinetyPercent) {
    PlayTree tree;
    play::gmPlayState.lifeItemCountdown = 100;
    play::gmPlayState.stageNo = 0;
    play::gmPlayState.life = play::gmPlayState.lifeMax = 29999;
    play::gmPlayState.playerX = 600;
    // A bonus of 10000 is 1000 tens and so a single item worth 100000, which landing cuts to
    // 90000.
    play::dropItems(deadEnemy(tree, 10000, 300));
    auto items = objectsNamed(tree.main, "ITEM(SCORE)");
    ASSERT_EQ(items.size(), 1u);
    play::gmObjTaskWork* item = items[0];
    item->y = 469.5f;
    item->workAs<play::ItemWork>().y = 1;
    item->task->update(item->task);  // lands
    EXPECT_EQ(item->workAs<play::ItemWork>().scoreGain, 90000);
    // The flag and playerCollects together stand for a touch found by the hit check. The item then
    // adds its reduced value to scoreGain, which foldScore() would later move to the stage score.
    item->hitFlags = 0x200;
    stage::hitCheck.playerCollects = 1;
    item->task->update(item->task);
    EXPECT_EQ(play::gmPlayState.scoreGain, 90000);
    EXPECT_EQ(play::gmPlayState.life, 29999);  // capped at lifeMax
}

TEST_F(HeroineTest, ExtendsAtTheTwoScoresButNotInPractice) {
    struct Case {
        std::uint8_t practice;
        std::uint32_t before;
        std::int32_t gain;
        std::int32_t lifeMax, life;
    };
    // Each extend adds 10000 to both life and lifeMax. A gain of 4000000 passes both scores at
    // once and gives 20000. Going from 1400000 to 1500000 passes the first; starting at 1500000
    // does not earn it again. A practice run gets neither.
    const Case cases[] = {
        {0, 0, 4000000, 49999, 40000},
        {0, 1400000, 100000, 39999, 30000},
        {0, 1500000, 100000, 29999, 20000},
        {1, 0, 4000000, 29999, 20000},
    };
    for (const Case& c : cases) {
        PlayTree tree;
        auto& s = play::gmPlayState;
        s.practiceRun = c.practice;
        s.stageScores[0] = c.before;
        s.scoreGain = c.gain;
        s.lifeMax = 29999;
        s.life = 20000;
        play::foldScore();
        EXPECT_EQ(s.lifeMax, c.lifeMax);
        EXPECT_EQ(s.life, c.life);
        // The gain is cleared once added, or the next call would count it again.
        EXPECT_EQ(s.scoreGain, 0);
        EXPECT_EQ(s.stageScores[0], c.before + static_cast<std::uint32_t>(c.gain));
    }
    PlayTree tree;
    // The sum would be 100099000, above the cap, so the score must stop at kScoreCap.
    play::gmPlayState.stageScores[0] = 99999000;
    play::gmPlayState.scoreGain = 100000;
    play::foldScore();
    EXPECT_EQ(play::gmPlayState.stageScores[0], play::kScoreCap);
}

}  // namespace
