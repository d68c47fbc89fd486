// The core with satellites placed alone: its twelve satellites and gauge, the order and length of its phases and
// what the core fires in each, the satellites' orbit and the guns they load at every phase, the swarm while the
// option holds one of them, damage and death with the stage's end, the self-destruct at the end of its list, and
// the option letting go cleanly when the parts go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/random.hpp"
#include "enemy/boss_032_033_core.hpp"
#include "enemy_fixture.hpp"
#include "input/game_input.hpp"
#include "play/attack.hpp"
#include "play/player.hpp"
#include "world/enemy_params.hpp"
#include "world/kind_work.hpp"
#include "world/play_state.hpp"

namespace {

using enemy_fixture::frame;
using enemy_fixture::PlayTree;

constexpr float kPi = 3.14159265f;
// Acts of the shot kinds the core and its satellites fire.
constexpr std::int32_t kActShootable = 347, kActPulsed = 348, kActHoming = 331, kActBouncing = 330;
constexpr std::int32_t kActAimed52 = 349, kActLeft53 = 328, kActSparkle = 352, kActSparkleFloor = 353;

enemy::CoreParams& coreParams(enemy::gmEnemyWork* e) { return enemy::paramsAs<enemy::CoreParams>(e); }
enemy::SatelliteParams& satParams(enemy::gmEnemyWork* e) { return enemy::paramsAs<enemy::SatelliteParams>(e); }

struct Core : ::testing::Test {
    PlayTree tree;
    task::sysTask* core = nullptr;
    play::gmObjTaskWork* o = nullptr;
    enemy::gmEnemyWork* e = nullptr;
    void SetUp() override {
        app::randSeed(7);
        enemy_fixture::playerAt(80, 240);
        play::gmPlayState.life = 100;
        enemy_fixture::Placed p = enemy_fixture::place(tree, 32, enemy::kCoreHomeX, enemy::kCoreHomeY);
        core = p.task;
        o = p.o;
        e = p.e;
        step();
    }
    // One frame; fresh holds the enemy shots it made (shots of every movement: some start countdowns of their
    // own, so they are told by being new since the last frame).
    std::vector<play::gmObjTaskWork*> fresh;
    enemy_fixture::NewShotWatch shots;
    void step() {
        frame(tree);
        fresh = shots.take(tree);
    }
    // The satellites in number order (fewer once they are gone).
    std::vector<task::sysTask*> satellites() {
        std::vector<task::sysTask*> out;
        for (auto& c : core->children)
            if (!c->isMarked() && std::string(c->taskName) == "ENEMY") out.push_back(c.get());
        std::sort(out.begin(), out.end(), [](task::sysTask* a, task::sysTask* b) {
            return satParams(enemy::enemyOf(play::objOf(a))).number < satParams(enemy::enemyOf(play::objOf(b))).number;
        });
        return out;
    }
    int phase() { return coreParams(e).phase; }
    std::uint8_t listPos() { return coreParams(e).listPos; }
    // Walks the list to the next phase of kind p (the core on screen at its home point the whole time).
    void runToPhase(int p) {
        const std::uint8_t from = listPos();
        for (int n = 0; n < 10000 && o->life >= 0 && (phase() != p || listPos() == from); ++n) step();
        ASSERT_EQ(phase(), p);
    }
    // The place of satellite k on its ellipse round the core.
    void placeOf(int k, float& x, float& y) {
        const float t = coreParams(e).orbit + static_cast<float>(k) * 2 * kPi / 12;
        x = o->x + enemy::kCoreOrbitRadiusX * std::cos(t);
        y = o->y + enemy::kCoreOrbitRadiusY * std::sin(t);
    }
};

TEST_F(Core, MakesTwelveInvincibleSatellitesEachWithItsOwnActAndTheGauge) {
    const auto sats = satellites();
    ASSERT_EQ(sats.size(), 12u);
    EXPECT_EQ(tree.countNamed("BOSS LIFE"), 1u);
    EXPECT_EQ(play::gmPlayState.enemyCount, 12);  // the satellites count, the core does not
    std::set<std::int32_t> acts;
    for (std::size_t k = 0; k < sats.size(); ++k) {
        play::gmObjTaskWork* so = play::objOf(sats[k]);
        EXPECT_EQ(satParams(enemy::enemyOf(so)).number, k);
        EXPECT_TRUE(so->attr & enemy::eaInvincible);
        acts.insert(so->acts[0].actNumber);
    }
    EXPECT_EQ(acts.size(), 12u);
    EXPECT_FALSE(acts.count(0));
    EXPECT_NE(o->acts[0].actNumber, 1036) << "the core shows its own act";
    EXPECT_EQ(phase(), 0);
}

TEST_F(Core, RunsItsPhaseListInOrderAndTheirLengthsThenWarnsAndBlowsItselfUp) {
    std::vector<int> seen{phase()};
    std::map<int, std::set<int>> lengths;
    std::uint8_t lastPos = listPos();
    int began = -1, warnedAt = -1, f = 0;  // the first drift began in the frame that made the core
    for (; f < 10000; ++f) {
        step();
        if (o->life < 0) break;
        if (warnedAt < 0 && tree.countNamed("JIBAKU COUNT DOWN") > 0) warnedAt = f;
        if (listPos() != lastPos) {
            lengths[seen.back()].insert(f - began);
            began = f;
            seen.push_back(phase());
            lastPos = listPos();
        }
    }
    ASSERT_LT(o->life, 0) << "never blew itself up";
    std::vector<int> expected;
    for (std::uint8_t b : enemy::kCorePhaseList)
        if (b != 5 && b != 6) expected.push_back(b);
    EXPECT_EQ(seen, expected);
    const std::map<int, std::set<int>> wantLengths{{0, {60}}, {1, {180}}, {2, {180}}, {3, {120}}, {4, {480}}};
    EXPECT_EQ(lengths, wantLengths);
    ASSERT_GE(warnedAt, 0);
    EXPECT_EQ(f - warnedAt, 300) << "a pulsed stream and two drifts after the warning";
    EXPECT_TRUE(o->attr & enemy::eaSelfDestructed);
    step();
    EXPECT_EQ(play::gmPlayState.scoreGain, 1500000 / 4);
    EXPECT_EQ(tree.countNamed("STAGE CLEAR"), 1u) << "running out of time still ends the stage";
    for (task::sysTask* s : satellites()) EXPECT_LT(play::objOf(s)->life, 0);
}

// What the core fires in each phase: the acts of its shots and the frames (from the phase's start) they came in.
TEST_F(Core, EachPhaseFiresItsOwnPattern) {
    struct Seen {
        std::set<std::int32_t> acts;
        std::vector<int> frames;
        std::vector<float> headings;
    };
    std::map<int, Seen> byPhase;
    std::set<int> done;
    for (int guard = 0; guard < 40 && done.size() < 5; ++guard) {
        const int p = phase();
        const std::uint8_t pos = listPos();
        Seen s;
        for (int f = 0; phase() == p && listPos() == pos; ++f) {
            for (auto* shot : fresh) {
                if (shot->link.live() != core) continue;
                s.acts.insert(shot->acts[0].actNumber);
                if (s.frames.empty() || s.frames.back() != f) s.frames.push_back(f);
                s.headings.push_back(enemy_fixture::headingOf(shot));
            }
            step();
        }
        if (!done.count(p)) byPhase[p] = s;
        done.insert(p);
    }
    ASSERT_EQ(done.size(), 5u);
    EXPECT_TRUE(byPhase[0].acts.empty()) << "the drift is quiet";
    // Shootable mines every 4 frames for the whole phase.
    EXPECT_EQ(byPhase[1].acts, (std::set<std::int32_t>{kActShootable}));
    EXPECT_EQ(byPhase[1].frames.size(), 45u);
    // The pulsed stream: every 2 frames in the first, third and fifth 30-frame spans only.
    EXPECT_EQ(byPhase[2].acts, (std::set<std::int32_t>{kActPulsed}));
    EXPECT_EQ(byPhase[2].frames.size(), 45u);
    for (int f : byPhase[2].frames) EXPECT_EQ((f / 30) % 2, 0) << f;
    // One ring of 16 homing shots, a sixteenth of a turn apart.
    EXPECT_EQ(byPhase[3].acts, (std::set<std::int32_t>{kActHoming}));
    ASSERT_EQ(byPhase[3].frames.size(), 1u);
    ASSERT_EQ(byPhase[3].headings.size(), 16u);
    std::vector<float> h = byPhase[3].headings;
    for (float& a : h) a = std::remainder(a - h[0], 2 * kPi);
    std::sort(h.begin(), h.end());
    // (each has already turned by 0.1 toward the heroine in its first frame, both ways behind the core)
    for (std::size_t i = 1; i < h.size(); ++i) EXPECT_NEAR(h[i] - h[i - 1], kPi / 8, 0.23);
    // Bouncing shots every 11 frames for 480 frames, down and to the left.
    EXPECT_EQ(byPhase[4].acts, (std::set<std::int32_t>{kActBouncing}));
    EXPECT_EQ(byPhase[4].frames.size(), 44u);
    for (float a : byPhase[4].headings) {
        EXPECT_GE(a, 1.6f);
        EXPECT_LT(a, 3.1f);
    }
}

TEST_F(Core, SatellitesFlyOutAtUpToFourPixelsAndThenCircleTheEllipseOnceEvery400Frames) {
    auto sats = satellites();
    ASSERT_EQ(sats.size(), 12u);
    for (int f = 0; f < 80; ++f) {
        std::vector<std::pair<float, float>> before;
        for (auto* s : sats) before.emplace_back(play::objOf(s)->x, play::objOf(s)->y);
        step();
        for (std::size_t k = 0; k < sats.size(); ++k) {
            const float step =
                std::hypot(play::objOf(sats[k])->x - before[k].first, play::objOf(sats[k])->y - before[k].second);
            EXPECT_LE(step, 4.001f) << k << " at " << f;
        }
    }
    for (std::size_t k = 0; k < sats.size(); ++k) {
        float x, y;
        placeOf(static_cast<int>(k), x, y);
        EXPECT_NEAR(play::objOf(sats[k])->x, x, 0.05) << k;
        EXPECT_NEAR(play::objOf(sats[k])->y, y, 0.05) << k;
    }
    const float orbit0 = coreParams(e).orbit;
    const float x0 = play::objOf(sats[0])->x - o->x;
    for (int f = 0; f < 100; ++f) step();
    EXPECT_NEAR(std::remainder(coreParams(e).orbit - orbit0, 2 * kPi), kPi / 2, 1e-3) << "a quarter turn";
    for (int f = 0; f < 300; ++f) step();
    EXPECT_NEAR(std::remainder(coreParams(e).orbit - orbit0, 2 * kPi), 0, 1e-3) << "a whole turn";
    EXPECT_NEAR(play::objOf(sats[0])->x - o->x, x0, 0.05);
}

TEST_F(Core, TheCoreDriftsAroundItsHomePoint) {
    float far = 0;
    for (int f = 0; f < 3000 && o->life >= 0; ++f) {
        step();
        far = std::max(far, std::hypot(o->x - enemy::kCoreHomeX, o->y - enemy::kCoreHomeY));
    }
    EXPECT_GT(far, 5) << "it moves";
    EXPECT_LT(far, 40) << "but stays near the point";
}

// The satellites reload their gun at every phase: quiet in the drift, kind 53 straight left in the pulsed
// stream, aimed kind 52 with a chance of 64 in 256 otherwise.
TEST_F(Core, SatellitesReloadTheirGunAtEveryPhase) {
    std::map<int, std::set<std::int32_t>> acts;
    std::map<int, std::set<float>> headings;
    std::map<int, int> loaded;  // phase -> satellites whose emitter held that phase's gun at its first frame
    std::set<task::sysTask*> sats;
    for (task::sysTask* s : satellites()) sats.insert(s);
    std::uint8_t lastPos = listPos();
    for (int f = 0; f < 3000 && o->life >= 0; ++f) {
        step();
        for (auto* shot : fresh) {
            if (!sats.count(shot->link.live())) continue;
            acts[phase()].insert(shot->acts[0].actNumber);
            if (phase() == 2) headings[2].insert(enemy_fixture::headingOf(shot));
        }
        if (listPos() != lastPos) {
            lastPos = listPos();
            for (task::sysTask* s : sats) {
                enemy::gmEnemyWork* se = enemy::enemyOf(play::objOf(s));
                const bool armed = se->attack != 0;
                if (phase() == 0 && !armed) ++loaded[0];
                if (phase() == 2 && armed && se->shotKind == 53 && se->shotChance == 0 &&
                    se->shotInterval == enemy::randomInterval(40, 80))
                    ++loaded[2];
                if (phase() == 1 && armed && se->shotKind == 52 && se->shotChance == 64 &&
                    (se->shotFlags & enemy::sfAimAlways) && se->shotInterval == enemy::randomInterval(40, 80))
                    ++loaded[1];
            }
        }
    }
    EXPECT_TRUE(acts[0].empty());
    EXPECT_EQ(acts[1], (std::set<std::int32_t>{kActAimed52}));
    EXPECT_EQ(acts[2], (std::set<std::int32_t>{kActLeft53}));
    for (float a : headings[2]) EXPECT_NEAR(std::fabs(a), kPi, 1e-4);
    EXPECT_EQ(acts[3], (std::set<std::int32_t>{kActAimed52}));
    EXPECT_GT(loaded[0], 0);
    EXPECT_EQ(loaded[1] % 12, 0);
    EXPECT_GT(loaded[1], 0);
    EXPECT_EQ(loaded[2] % 12, 0);
    EXPECT_GT(loaded[2], 0);
}

TEST_F(Core, WhileTheOptionHoldsASatelliteTheySwarmAndTheHeldOneSpraysSparklesEveryFrame) {
    for (int f = 0; f < 100; ++f) step();  // all on their places
    auto sats = satellites();
    ASSERT_EQ(sats.size(), 12u);
    auto distanceToPlayer = [](task::sysTask* s) {
        return std::hypot(play::objOf(s)->x - play::gmPlayState.playerX, play::objOf(s)->y - play::gmPlayState.playerY);
    };
    float before = 0;
    for (auto* s : sats) before += distanceToPlayer(s);
    enemy::gmEnemyWork* held = enemy::enemyOf(play::objOf(sats[6]));  // on the near side of the orbit
    held->state |= enemy::kStateHeld;
    const std::int32_t gained = play::gmPlayState.scoreGain;
    int sprayed = 0;
    for (int f = 0; f < 60; ++f) {
        step();
        int made = 0;
        for (auto* shot : fresh) {
            if (shot->link.live() != sats[6]) continue;
            ++made;
            EXPECT_TRUE(shot->acts[0].actNumber == kActSparkle || shot->acts[0].actNumber == kActSparkleFloor);
        }
        EXPECT_EQ(made, 1) << "one converted shot every frame, at " << f;
        sprayed += made;
        for (auto* s : sats) EXPECT_LE(play::objOf(s)->z, o->z) << "swarming satellites pass in front";
    }
    EXPECT_EQ(coreParams(e).held, 1);
    float after = 0;
    for (auto* s : sats) after += distanceToPlayer(s);
    EXPECT_LT(after, before - 12 * 100) << "they closed in on the heroine";
    EXPECT_EQ(play::gmPlayState.scoreGain - gained, 10 * sprayed);
    EXPECT_GT(held->bonusValue, 0);
    // Let go: back to their places on the orbit, and the held one back to its phase's gun.
    held->state &= static_cast<std::uint16_t>(~enemy::kStateHeld);
    for (int f = 0; f < 300; ++f) step();
    EXPECT_EQ(coreParams(e).held, 0);
    for (std::size_t k = 0; k < sats.size(); ++k) {
        float x, y;
        placeOf(static_cast<int>(k), x, y);
        EXPECT_NEAR(play::objOf(sats[k])->x, x, 0.05) << k;
        EXPECT_NEAR(play::objOf(sats[k])->y, y, 0.05) << k;
    }
    EXPECT_NE(held->shotInterval, 0) << "no longer the every-frame stream";
}

TEST_F(Core, HoldingTheCoreSendsTheSatellitesAtTheHeroineButNoneStreams) {
    for (int f = 0; f < 100; ++f) step();
    auto sats = satellites();
    float before = 0;
    for (auto* s : sats) before += std::hypot(play::objOf(s)->x - 80, play::objOf(s)->y - 240);
    e->state |= enemy::kStateHeld;
    for (int f = 0; f < 60; ++f) step();
    EXPECT_EQ(coreParams(e).held, 1);
    float after = 0;
    for (auto* s : sats) {
        after += std::hypot(play::objOf(s)->x - 80, play::objOf(s)->y - 240);
        EXPECT_EQ(satParams(enemy::enemyOf(play::objOf(s))).heldGun, 0) << "only a held satellite streams";
    }
    EXPECT_LT(after, before - 12 * 100);
}

TEST_F(Core, ShotsOnASatelliteDoNothingAndTheGaugeFollowsTheCore) {
    auto sats = satellites();
    play::gmObjTaskWork* so = play::objOf(sats[2]);
    const std::int32_t before = o->life;
    so->life -= 500;
    step();
    EXPECT_EQ(so->life, enemy::kLifeMax);
    EXPECT_EQ(o->life, before) << "the satellites shield the core; they pass nothing on";
    task::sysTask* gauge = nullptr;
    for (auto& c : tree.main->children)
        if (std::string(c->taskName) == "BOSS LIFE") gauge = c.get();
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(play::objOf(gauge)->link.live(), core) << "the gauge shows this core's life";
}

TEST_F(Core, DeathTakesTheSatellitesBlowsTheWreckApartAndEndsTheStage) {
    for (int f = 0; f < 30; ++f) step();
    auto sats = satellites();
    o->life = -1;
    step();
    EXPECT_EQ(play::gmPlayState.scoreGain, 1500000);
    EXPECT_EQ(tree.countNamed("STAGE CLEAR"), 1u);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    step();
    for (auto* s : sats) EXPECT_LT(play::objOf(s)->life, 0);
    for (int f = 0; f < 220; ++f) step();
    EXPECT_EQ(tree.countNamed("ENEMY"), 0u) << "the wreck went with its parts";
    EXPECT_GT(tree.countNamed("AUTO ERASE"), 0u) << "it blew apart";
}

TEST_F(Core, ACoreWhoseSatellitesTheCapRefusedFightsOnWithoutThem) {
    PlayTree full;
    play::gmPlayState.enemyCount = 95;  // room for five
    enemy_fixture::Placed p = enemy_fixture::place(full, 32, 540, 240);
    frame(full);
    EXPECT_EQ(full.countIn(p.task, "ENEMY"), 5u);
    for (int f = 0; f < 1200; ++f) frame(full);
    EXPECT_GE(p.o->life, 0);
}

// The option clings to a satellite; the core dies and its wreck goes with the satellites: the option lets go and
// never reads them again (the sanitizer build catches a read of a part that is gone).
TEST_F(Core, TheOptionLetsGoOfASatelliteThatGoesWithTheCore) {
    play::gmPlayState.life = play::gmPlayState.lifeMax = 29999;
    task::sysTask* player = play::createPlayer(tree.main);
    player->update = play::playerMain;
    play::gmPlayState.playerWork = play::objOf(player);
    task::sysTask* option = play::createOption(player);
    for (int f = 0; f < 100; ++f) step();
    task::sysTask* sat = satellites()[6];
    play::gmObjTaskWork* opt = play::objOf(option);
    // Launched, then made to cling by hand as the hit check would.
    play::gmPlayState.playInput = {};
    play::gmPlayState.playInput[1] = input::kBtnOption;
    option->update(option);
    ASSERT_EQ(opt->workAs<play::OptionWork>().state, 1);
    opt->workAs<play::OptionWork>().state = play::kOptionClinging;
    opt->link = task::TaskRef(sat);
    play::gmPlayState.playInput = {};
    option->update(option);  // flying -> clinging
    enemy::enemyOf(play::objOf(sat))->state |= enemy::kStateHeld;
    for (int f = 0; f < 10; ++f) step();
    EXPECT_EQ(coreParams(e).held, 1);
    EXPECT_EQ(opt->workAs<play::OptionWork>().state, play::kOptionClinging);
    o->life = -1;
    for (int f = 0; f < 260; ++f) step();
    EXPECT_EQ(tree.countNamed("ENEMY"), 0u);
    EXPECT_EQ(opt->link.get(), nullptr);
}

}  // namespace
