// The lakeside's fliers and swimmer placed alone on a bare play tree: the straight runner, the formation with
// its generator, the scripted mover, the four circlers and the bobbing swimmer. Each case follows where the
// enemy goes, what it fires and when, what it makes and when it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "core/random.hpp"
#include "enemy/enemy_update.hpp"
#include "enemy_fixture.hpp"
#include "ids/acts.hpp"
#include "world/event_script_state.hpp"
#include "world/play_state.hpp"

namespace {

using enemy_fixture::angleDiff;
using enemy_fixture::frame;
using enemy_fixture::headingOf;
using enemy_fixture::newShots;
using enemy_fixture::place;
using enemy_fixture::Placed;
using enemy_fixture::playerAt;
using enemy_fixture::Shot;
using enemy_fixture::Volley;
using play_fixture::PlayTree;

constexpr float kPi = 3.14159265f;
// Acts of the shot kinds these enemies fire.
constexpr std::int32_t kActKind3 = 327, kActKind12 = 325, kActKind18 = 332, kActKind55 = 346;
constexpr std::int32_t kActSparkle = 352, kActFloorSparkle = 353;

float aimFrom(float x, float y) { return std::atan2(play::gmPlayState.playerY - y, play::gmPlayState.playerX - x); }

// Every volley is one shot of act aimed at the player from where it was fired, and volleys come only on a beat
// of `beat` frames (a volley may be skipped by chance, never moved).
void expectAimedOnBeat(const std::vector<Volley>& volleys, std::int32_t act, int beat) {
    for (std::size_t v = 0; v < volleys.size(); ++v) {
        for (const Shot& s : volleys[v].shots) {
            EXPECT_EQ(s.act, act);
            EXPECT_LT(angleDiff(s.heading, aimFrom(s.x, s.y)), 1e-3);
        }
        EXPECT_EQ((volleys[v].at - volleys[0].at) % beat, 0) << volleys[v].at;
    }
}

// The shots made in the last frame, each with the point it was fired from (before its first step).
std::vector<Shot> shotsOfFrame(PlayTree& tree) {
    std::vector<Shot> out;
    for (auto* s : newShots(tree)) {
        const auto& w = s->workAs<enemy::gmEneShotWork>();
        const float carried = w.scrollFixed ? 0.0f : 1.0f;
        out.push_back({s->acts[0].actNumber, headingOf(s), s->x - w.vx - carried * stage::scroll.scrollVX,
                       s->y - w.vy - carried * stage::scroll.scrollVY});
    }
    return out;
}

// Runs one frame and adds its shots, if any, as a volley at `clock`; then advances the clock.
void step(PlayTree& tree, int& clock, std::vector<Volley>& volleys) {
    frame(tree);
    auto shots = shotsOfFrame(tree);
    if (!shots.empty()) volleys.push_back({clock, shots});
    ++clock;
}

bool alive(const Placed& p) { return !p.task->isMarked() && p.o->life >= 0 && p.task->update == enemy::enemyUpdate; }

// The enemies of a type living under the play tree.
std::vector<Placed> enemiesOf(PlayTree& tree, std::int32_t act) {
    std::vector<Placed> out;
    for (auto& c : tree.main->children) {
        if (c->isMarked() || std::string(c->taskName) != "ENEMY") continue;
        play::gmObjTaskWork* o = play::objOf(c.get());
        if (!o->acts.empty() && o->acts[0].actNumber == act) out.push_back({c.get(), o, enemy::enemyOf(o)});
    }
    return out;
}

// ---- straight runner (type 34) ----

TEST(StraightRunner, FliesItsLineFiringNeedlesAlongItsAngleAndGoesOnceItHasLeft) {
    struct Case {
        const char* name;
        float x, y;  // screen start
        float vx, vy, angle;
        float scrollVX;
    };
    const Case cases[] = {
        {"in from the right, scroll still", 700, 200, -3, 0, 1, 0},
        {"down and left across a moving screen", 600, -80, -2, 2, 0.75f, 1},
        {"up from below", 300, 560, 0, -3, -0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTree tree;
        app::randSeed(11);
        playerAt(100, 240);
        stage::scroll.scrollVX = c.scrollVX;
        Placed r = place(tree, 34, c.x, c.y);
        auto& p = enemy::paramsAs<enemy::StraightRunnerParams>(r.e);
        p.vx = c.vx;
        p.vy = c.vy;
        p.angle = c.angle;
        int clock = 0;
        std::vector<Volley> volleys;
        bool cameOn = false;
        float lastX = r.o->x, lastY = r.o->y;
        while (play::gmPlayState.enemyCount > 0 && clock < 1000) {
            stage::scroll.scrollX += c.scrollVX;  // the scroll task's step, before the enemies move
            step(tree, clock, volleys);
            if (play::gmPlayState.enemyCount == 0) break;
            EXPECT_EQ(r.o->acts[0].actNumber, ids::act::stage2_enemies2::dart);
            EXPECT_NEAR(r.o->x - lastX, c.vx + c.scrollVX, 1e-3);  // its speed on the screen
            EXPECT_NEAR(r.o->y - lastY, c.vy, 1e-3);
            lastX = r.o->x;
            lastY = r.o->y;
            cameOn |= play::isOnScreen(r.o->x, r.o->y, -64, -64);
        }
        EXPECT_TRUE(cameOn);
        EXPECT_EQ(play::gmPlayState.enemyCount, 0) << "never left";
        EXPECT_FALSE(play::isOnScreen(r.o->x, r.o->y, -64, -64));
        EXPECT_EQ(play::gmPlayState.scoreGain, 0);
        EXPECT_NEAR(r.o->angle, -c.angle * kPi, 1e-5);  // the sprite turned to its line
        ASSERT_GE(volleys.size(), 5u);
        for (std::size_t v = 0; v < volleys.size(); ++v) {
            ASSERT_EQ(volleys[v].shots.size(), 1u);
            EXPECT_EQ(volleys[v].shots[0].act, kActKind18);
            EXPECT_NEAR(angleDiff(volleys[v].shots[0].heading, c.angle * kPi), 0, 1e-5);
            if (v > 0) {
                EXPECT_EQ((volleys[v].at - volleys[v - 1].at) % 5, 0);
            }
        }
        EXPECT_EQ(volleys[1].at - volleys[0].at, 5);
    }
}

// ---- formation (types 35, 36) ----

struct FormationRun {
    std::vector<Placed> members;
    std::vector<Volley> volleys;
    int clock = 0;
};

TEST(Formation, MembersFlyToTheirPostsHoverFiringAimedShotsThenDiveAtThePlayer) {
    PlayTree tree;
    app::randSeed(12);
    playerAt(320, 470);
    stage::scroll.scrollX = 2000;
    Placed g = place(tree, 36, 2300, 240);
    FormationRun run;
    step(tree, run.clock, run.volleys);
    run.members = enemiesOf(tree, ids::act::stage2_enemies2::dragonfly);
    ASSERT_EQ(run.members.size(), 16u);
    EXPECT_EQ(play::gmPlayState.enemyCount, 17);
    std::vector<float> startX, startY;
    for (const Placed& m : run.members) {
        EXPECT_FALSE(play::isOnScreen(m.o->x, m.o->y, 0, 0)) << "starts outside the screen";
        startX.push_back(m.o->x);
        startY.push_back(m.o->y);
    }
    // 60 frames to the posts, each member at its own even pace.
    while (run.clock < 61) step(tree, run.clock, run.volleys);
    EXPECT_TRUE(run.volleys.empty());
    std::vector<std::pair<float, float>> posts;
    for (std::size_t n = 0; n < run.members.size(); ++n) {
        const Placed& m = run.members[n];
        const float sx = m.o->x - stage::scroll.scrollX, sy = m.o->y - stage::scroll.scrollY;
        EXPECT_GE(sx, 320);  // the right half of the screen
        EXPECT_LT(sx, 620);
        EXPECT_GE(sy, 40);
        EXPECT_LT(sy, 440);
        for (const auto& [px, py] : posts) EXPECT_GT(std::hypot(px - sx, py - sy), 30) << "two members on one post";
        posts.emplace_back(sx, sy);
    }
    // 300 frames on the posts, firing aimed kind 12 now and then, all on one 9-frame beat.
    std::vector<float> hoverX;
    for (const Placed& m : run.members) hoverX.push_back(m.o->x);
    while (run.clock < 360) step(tree, run.clock, run.volleys);
    for (std::size_t n = 0; n < run.members.size(); ++n) EXPECT_FLOAT_EQ(run.members[n].o->x, hoverX[n]);
    ASSERT_GE(run.volleys.size(), 5u);
    EXPECT_GE(run.volleys[0].at, 60);
    expectAimedOnBeat(run.volleys, kActKind12, 9);
    EXPECT_EQ(enemy::paramsAs<enemy::FormationGeneratorParams>(g.e).mask, 0);
    // Then each dives at 3 toward where the player is, firing no more, and sets its bit as it sets off.
    const std::size_t hoverVolleys = run.volleys.size();
    std::vector<float> diveX, diveY;
    for (const Placed& m : run.members) {
        diveX.push_back(m.o->x);
        diveY.push_back(m.o->y);
    }
    step(tree, run.clock, run.volleys);
    EXPECT_EQ(enemy::paramsAs<enemy::FormationGeneratorParams>(g.e).mask, 0xFFFF);
    for (std::size_t n = 0; n < run.members.size(); ++n) {
        const Placed& m = run.members[n];
        const float dx = m.o->x - diveX[n], dy = m.o->y - diveY[n];
        EXPECT_NEAR(std::hypot(dx, dy), 3, 1e-3);
        EXPECT_LT(angleDiff(std::atan2(dy, dx), aimFrom(diveX[n], diveY[n])), 1e-3);
    }
    while (run.clock < 598) step(tree, run.clock, run.volleys);
    EXPECT_EQ(run.volleys.size(), hoverVolleys);
    EXPECT_EQ(play::gmPlayState.enemyCount, 1) << "every member has dived out of the screen";
    EXPECT_FALSE(g.task->isMarked()) << "the generator stays for its first 600 frames";
    stage::eventSequencer.scriptHalted = 1;  // the stage script waits for the formation
    while (run.clock < 600) step(tree, run.clock, run.volleys);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 1);
    while (run.clock < 603) step(tree, run.clock, run.volleys);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    EXPECT_EQ(stage::eventSequencer.scriptHalted, 0) << "the script goes on once the generator has gone";
    EXPECT_EQ(play::gmPlayState.scoreGain, 0);
}

TEST(Formation, TheGeneratorWaitsForEveryMemberThatHasNeitherSetOffNorDied) {
    struct Case {
        const char* name;
        std::int16_t countBefore;  // counted enemies already alive when the generator starts
        int killAt;                // the frame in which a member is shot down, or -1
        int holdUntil;             // frames during which one member is kept from diving by its timer, or 0
    };
    const Case cases[] = {
        {"a member shot down while it hovers sets its bit as it dies", 0, 200, 0},
        {"members that could not be made count as gone", 90, -1, 0},
        {"a member that stays past 600 frames keeps the generator", 0, -1, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTree tree;
        app::randSeed(13);
        playerAt(100, 300);
        play::gmPlayState.enemyCount = c.countBefore;
        Placed g = place(tree, 36, 300, 240);
        auto mask = [&] { return enemy::paramsAs<enemy::FormationGeneratorParams>(g.e).mask; };
        FormationRun run;
        step(tree, run.clock, run.volleys);
        run.members = enemiesOf(tree, ids::act::stage2_enemies2::dragonfly);
        const std::size_t made = static_cast<std::size_t>(std::min(16, 100 - c.countBefore - 1));
        ASSERT_EQ(run.members.size(), made);
        EXPECT_EQ(std::popcount(mask()), static_cast<int>(16 - made)) << "the members it could not make";
        Placed& last = run.members.back();
        const int lastNumber = enemy::paramsAs<enemy::FormationMemberParams>(last.e).number;
        while (run.clock < 1000 && !g.task->isMarked() && g.task->update == enemy::enemyUpdate) {
            if (run.clock == c.killAt) last.o->life = -1;
            if (run.clock < c.holdUntil && alive(last) && last.o->frame > -10 && run.clock > 100) last.o->frame = -10;
            step(tree, run.clock, run.volleys);
            if (c.killAt >= 0 && run.clock == c.killAt + 1) {
                EXPECT_NE(mask() & (1 << lastNumber), 0) << "bit set in the frame it died";
                EXPECT_EQ(std::popcount(mask()), 1);
            }
        }
        const int gone = run.clock;
        EXPECT_EQ(mask(), 0xFFFF);
        if (c.holdUntil > 600) {
            EXPECT_NEAR(gone, c.holdUntil + 10, 3) << "went once the last member set off";
        } else {
            EXPECT_EQ(gone, 601);
        }
    }
}

// ---- scripted mover (type 37) ----

TEST(ScriptedMover, FliesItsFiveLegsFiringAimedShotsByChanceAndGoesOutsideTheScreen) {
    struct Case {
        const char* name;
        float vx, vy, accel1, accel2;
        std::int16_t legs[4];
    };
    const Case cases[] = {
        {"swoops down, turns back right, swoops up", -3, 1.5f, 0.05f, 0.01f, {60, 120, 40, 60}},
        {"no first swoop: level, level, then one swoop", -2, -1, 0.5f, -0.02f, {50, 0, 40, 80}},
        {"no legs: level all the way", -4, 2, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTree tree;
        app::randSeed(14);
        playerAt(100, 240);
        stage::scroll.scrollVX = 1;
        Placed m = place(tree, 37, 600, 200);
        auto& p = enemy::paramsAs<enemy::ScriptedMoverParams>(m.e);
        p.vx = c.vx;
        p.vy = c.vy;
        p.accel1 = c.accel1;
        p.accel2 = c.accel2;
        p.leg1 = c.legs[0];
        p.leg2 = c.legs[1];
        p.leg3 = c.legs[2];
        p.leg4 = c.legs[3];
        // The expected course, leg by leg: the speeds it moves with in each frame.
        std::vector<std::pair<float, float>> course;
        float vx = c.vx;
        for (int leg = 0; leg < 4; ++leg) {
            for (int f = 0; f < c.legs[leg]; ++f) {
                if (leg == 1) vx += c.accel1;
                if (leg == 3) vx += c.accel2;
                course.emplace_back(vx, leg % 2 == 1 ? c.vy : 0.0f);
            }
        }
        int clock = 0;
        std::vector<Volley> volleys;
        float lastX = m.o->x, lastY = m.o->y;
        while (play::gmPlayState.enemyCount > 0 && clock < 3000) {
            stage::scroll.scrollX += 1;  // the scroll task's step, before the enemies move
            step(tree, clock, volleys);
            if (play::gmPlayState.enemyCount == 0) break;
            const std::size_t f = static_cast<std::size_t>(clock - 1);
            const auto [ex, ey] = f < course.size() ? course[f] : std::pair<float, float>{vx, 0.0f};
            EXPECT_NEAR(m.o->x - lastX, ex + 1, 1e-3) << "frame " << f;  // plus the scroll it is carried by
            EXPECT_NEAR(m.o->y - lastY, ey, 1e-3) << "frame " << f;
            if (ex != 0) {
                EXPECT_EQ((m.o->attr & play::kAttrMirrorX) != 0, ex > 0) << "faces its way";
            }
            lastX = m.o->x;
            lastY = m.o->y;
        }
        EXPECT_EQ(play::gmPlayState.enemyCount, 0) << "never left";
        EXPECT_FALSE(play::isOnScreen(m.o->x, m.o->y, -96, -96));
        EXPECT_GT(clock, static_cast<int>(course.size())) << "left before its legs were flown";
        expectAimedOnBeat(volleys, kActKind12, 17);
    }
}

TEST(ScriptedMover, ManyMoversFireAboutOneVolleyInSixteen) {
    PlayTree tree;
    app::randSeed(15);
    playerAt(100, 240);
    for (int i = 0; i < 20; ++i) {
        Placed m = place(tree, 37, 300 + 10 * i, 100 + 10 * i);
        auto& p = enemy::paramsAs<enemy::ScriptedMoverParams>(m.e);
        p.leg1 = 1000;  // they stand on the screen for the count
    }
    int clock = 0, shots = 0;
    std::vector<Volley> volleys;
    for (int i = 0; i < 17 * 40; ++i) step(tree, clock, volleys);
    for (const Volley& v : volleys) shots += static_cast<int>(v.shots.size());
    // 800 chances at 16 in 256: about 50.
    EXPECT_GT(shots, 25);
    EXPECT_LT(shots, 90);
}

// ---- circlers (types 38, 96, 97, 98) ----

// Its radius on the 1.2-wide ellipse about (cx, cy).
float ellipseRadius(const play::gmObjTaskWork* o, float cx, float cy) {
    return std::hypot((o->x - cx) / 1.2f, o->y - cy);
}

TEST(Circler, ClosesInHoldsItsRingAndWidensOutAgainAroundAScrollingCentre) {
    struct Case {
        std::int32_t type;
        std::int32_t act;
        float phase;
    };
    const Case cases[] = {
        {38, ids::act::stage2_enemies2::lantern_ember, 0},
        {96, ids::act::stage2_enemies2::lantern_teal, 0.5f},
        {97, ids::act::stage2_enemies2::lantern_rose, 1},
        {98, ids::act::stage2_enemies2::lantern_gold, -0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PlayTree tree;
        app::randSeed(16);
        playerAt(320, 240);
        stage::scroll.scrollVX = 0.5f;
        Placed k = place(tree, c.type, 320, 240);
        enemy::paramsAs<enemy::CirclerParams>(k.e).phase = c.phase;
        float cx = 320, cy = 240;
        int clock = 0;
        std::vector<Volley> volleys;
        // The scroll task's step comes before the enemies move; the centre drifts with it from the first frame.
        auto scrollStep = [&] {
            stage::scroll.scrollX += 0.5f;
            cx += 0.5f;
        };
        scrollStep();
        step(tree, clock, volleys);
        EXPECT_EQ(k.o->acts[0].actNumber, c.act);
        EXPECT_NEAR(k.o->x, cx + 600 * std::cos(c.phase * kPi), 1e-2);
        EXPECT_NEAR(k.o->y, cy + 500 * std::sin(c.phase * kPi), 1e-2);
        float lastT = std::atan2(k.o->y - cy, (k.o->x - cx) / 1.2f);
        int reachedNear = -1, leftNear = -1;
        while (play::gmPlayState.enemyCount > 0 && clock < 2000) {
            scrollStep();
            step(tree, clock, volleys);
            if (play::gmPlayState.enemyCount == 0) break;
            const float r = ellipseRadius(k.o, cx, cy);
            const float t = std::atan2(k.o->y - cy, (k.o->x - cx) / 1.2f);
            EXPECT_NEAR(std::remainder(t - lastT, 2 * kPi), 0.03f, 1e-3) << clock;
            lastT = t;
            if (r < 220.5f && reachedNear < 0) reachedNear = clock;
            if (r > 220.5f && reachedNear >= 0 && leftNear < 0) leftNear = clock;
            EXPECT_GE(r, 219.9f);
            EXPECT_LE(r, 500.1f);
            if (std::fabs(std::sin(t)) > 0.01f) {
                EXPECT_EQ((k.o->attr & play::kAttrMirrorX) != 0, std::sin(t) < 0) << "faces its way round";
            }
        }
        EXPECT_EQ(play::gmPlayState.enemyCount, 0);
        EXPECT_EQ(reachedNear, 141);   // 280 pixels at 2 a frame after its first frame at 500
        EXPECT_EQ(leftNear, 141 + 1000);
        EXPECT_NEAR(clock, 141 + 1000 + 140, 1);
        ASSERT_GE(volleys.size(), 3u);
        expectAimedOnBeat(volleys, kActKind12, 17);
    }
}

TEST(Circler, FiresEveryFrameItMayWhileTheOptionHoldsIt) {
    PlayTree tree;
    app::randSeed(17);
    playerAt(320, 240);
    Placed k = place(tree, 38, 320, 240);
    int clock = 0;
    std::vector<Volley> free, held;
    while (clock < 200) step(tree, clock, free);
    // Held from the middle of a 17-frame wait: the wait is cut short and every frame is a chance.
    free.clear();
    while (clock < 600) step(tree, clock, free);
    while (clock < 1000) {
        k.e->state |= enemy::kStateHeld;
        step(tree, clock, held);
        EXPECT_EQ(k.e->shotInterval, 0);
        EXPECT_LE(k.e->shotTimer, 0) << "a chance to fire in the next frame";
    }
    k.e->state &= static_cast<std::uint16_t>(~enemy::kStateHeld);
    int shortGaps = 0;
    for (std::size_t v = 1; v < held.size(); ++v) shortGaps += (held[v].at - held[v - 1].at) % 17 != 0;
    EXPECT_GT(shortGaps, 5);
    // 400 chances at 20 in 256 against about 24: about 31 against about 2.
    EXPECT_GT(held.size(), 15u);
    EXPECT_LT(free.size(), 8u);
    for (const Volley& v : held) {
        for (const Shot& s : v.shots) EXPECT_TRUE(s.act == kActSparkle || s.act == kActFloorSparkle) << s.act;
    }
    EXPECT_GT(k.e->bonusValue, 0);
    // Let go, it waits its 17 frames again.
    std::vector<Volley> after;
    while (clock < 1300) step(tree, clock, after);
    for (std::size_t v = 1; v < after.size(); ++v) EXPECT_EQ((after[v].at - after[v - 1].at) % 17, 0);
}

// ---- bobbing swimmer (type 105) ----

TEST(Swimmer, GlidesInBobsAwayFromTheMiddleFirstAndSwimsOffRight) {
    struct Case {
        float y;
        float firstWay;  // +1 down, -1 up
    };
    for (const Case& c : {Case{360, 1}, Case{120, -1}, Case{240, -1}}) {
        SCOPED_TRACE(c.y);
        PlayTree tree;
        app::randSeed(18);
        playerAt(100, 240);
        stage::scroll.scrollVX = 1;
        Placed s = place(tree, 105, 700, c.y);
        int clock = 0;
        std::vector<Volley> volleys;
        float speed = -4, screenX = 700;
        while (clock < 100) {
            stage::scroll.scrollX += 1;  // the scroll task's step, before the enemies move
            step(tree, clock, volleys);
            EXPECT_NEAR(s.o->x - stage::scroll.scrollX, screenX + speed, 1e-3) << clock;
            screenX += speed;
            speed = std::min(speed + 0.05f, 2.0f);
            EXPECT_FLOAT_EQ(s.o->y, c.y);
        }
        EXPECT_EQ(s.o->acts[0].actNumber, ids::act::stage2_enemies2::swimmer);
        // 500 frames in its place on the screen, bobbing at 2.5 sin t, first away from the middle.
        const float bobX = s.o->x - stage::scroll.scrollX;
        float lo = c.y, hi = c.y, firstMove = 0;
        for (int i = 0; i < 500; ++i) {
            stage::scroll.scrollX += 1;  // the scroll task's step, before the enemies move
            step(tree, clock, volleys);
            EXPECT_NEAR(s.o->x - stage::scroll.scrollX, bobX, 1e-3);
            if (firstMove == 0 && s.o->y != c.y) firstMove = s.o->y - c.y;
            lo = std::min(lo, s.o->y);
            hi = std::max(hi, s.o->y);
        }
        EXPECT_GT(firstMove * c.firstWay, 0);
        EXPECT_NEAR(c.firstWay > 0 ? hi - c.y : c.y - lo, 2.5f * 2 / 0.04f, 3);  // the bob's reach
        // Then off to the right, ever faster, and erased beyond screen x 700.
        float lastX = s.o->x - stage::scroll.scrollX, lastSpeed = 0;
        while (play::gmPlayState.enemyCount > 0 && clock < 2000) {
            stage::scroll.scrollX += 1;  // the scroll task's step, before the enemies move
            step(tree, clock, volleys);
            if (play::gmPlayState.enemyCount == 0) break;
            const float v = s.o->x - stage::scroll.scrollX - lastX;
            EXPECT_NEAR(v - lastSpeed, 0.02f, 1e-3);
            lastSpeed = v;
            lastX = s.o->x - stage::scroll.scrollX;
            EXPECT_NE(s.o->attr & play::kAttrMirrorX, 0u);
        }
        EXPECT_EQ(play::gmPlayState.enemyCount, 0);
        EXPECT_GT(s.o->x - stage::scroll.scrollX, 700);
        EXPECT_TRUE(volleys.empty()) << "no volley of its own";
        EXPECT_EQ(play::gmPlayState.scoreGain, 0);
    }
}

TEST(Swimmer, FiresBackWhenShotAndAsItDies) {
    struct Case {
        const char* name;
        std::uint32_t hurt;  // hurt flags the hit check left
        bool killed;
        bool held;
        std::vector<std::int32_t> acts;  // the shots of that frame
    };
    const Case cases[] = {
        {"hit by a player shot: one aimed small shot back", 0x800, false, false, {kActKind3}},
        {"touched by magic: nothing", 0x1000, false, false, {}},
        {"not hit: nothing", 0, false, false, {}},
        {"destroyed: one aimed large shot", 0x800, true, false, {kActKind55}},
        {"destroyed by magic: the large shot too", 0x1000, true, false, {kActKind55}},
        {"hit while held: the shot becomes a sparkle", 0x800, false, true, {kActSparkle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayTree tree;
        app::randSeed(19);
        playerAt(100, 100);
        Placed s = place(tree, 105, 500, 300);
        for (int i = 0; i < 150; ++i) frame(tree);  // in and bobbing
        EXPECT_TRUE(shotsOfFrame(tree).empty());
        s.o->hurtFlags |= c.hurt;
        if (c.held) s.e->state |= enemy::kStateHeld;
        if (c.killed) s.o->life = -1;
        const float x = s.o->x, y = s.o->y;
        frame(tree);
        auto shots = shotsOfFrame(tree);
        ASSERT_EQ(shots.size(), c.acts.size());
        for (std::size_t i = 0; i < shots.size(); ++i) {
            EXPECT_EQ(shots[i].act, c.acts[i]);
            if (!c.held) {
                EXPECT_LT(angleDiff(shots[i].heading, aimFrom(x, y)), 1e-3);
            }
        }
        if (c.killed) {
            EXPECT_EQ(play::gmPlayState.enemyCount, 0);
            EXPECT_EQ(play::gmPlayState.scoreGain, 2000);
        }
        if (c.held) {
            EXPECT_GT(s.e->bonusValue, 0);
        }
        frame(tree);
        EXPECT_TRUE(shotsOfFrame(tree).empty()) << "one shot for one hit";
    }
}

TEST(Swimmer, HoldsItsFireWhileEnemiesAreCalm) {
    PlayTree tree;
    app::randSeed(20);
    playerAt(100, 100);
    Placed s = place(tree, 105, 500, 300);
    for (int i = 0; i < 150; ++i) frame(tree);
    play::gmPlayState.calmTimer = 60;
    s.o->hurtFlags |= 0x800;
    frame(tree);
    EXPECT_TRUE(shotsOfFrame(tree).empty());
    s.o->life = -1;
    frame(tree);
    EXPECT_TRUE(shotsOfFrame(tree).empty());
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
}

TEST(LakesideFliers, EveryTypeHasItsBehaviour) {
    for (std::int32_t type : {34, 35, 36, 37, 38, 96, 97, 98, 105}) EXPECT_TRUE(enemy::typeHasBehaviour(type)) << type;
}

}  // namespace
