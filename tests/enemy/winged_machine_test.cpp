// The winged machine placed alone: its wing roots, wing joints and gauge, its fall and bounce into place, the order
// and length of its modes with the flight to its point between them, what the body and the wing roots fire in
// each, the roots passing half their damage on, the wings' chains of joints, the final mode's rampage with its
// warning and self-destruct, death with the stage's end, and the option letting go cleanly when the wings go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/random.hpp"
#include "enemy/boss_069_071_winged_machine.hpp"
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
// Acts of the shot kinds the machine and its roots fire (kinds 13, 14 and 43 share one needle and differ by
// their speed).
constexpr std::int32_t kActNeedle = 328, kActShootable = 347, kActHeavy = 340, kActBouncing = 330;

enemy::WingedMachineParams& machineParams(enemy::gmEnemyWork* e) {
    return enemy::paramsAs<enemy::WingedMachineParams>(e);
}
enemy::WingPartParams& partParams(enemy::gmEnemyWork* e) { return enemy::paramsAs<enemy::WingPartParams>(e); }

struct Machine : ::testing::Test {
    PlayTree tree;
    task::sysTask* body = nullptr;
    play::gmObjTaskWork* o = nullptr;
    enemy::gmEnemyWork* e = nullptr;
    int clock = 0;
    void SetUp() override {
        app::randSeed(11);
        enemy_fixture::playerAt(80, 240);
        play::gmPlayState.life = 100;
        enemy_fixture::Placed p = enemy_fixture::place(tree, 69, 660, -100);
        body = p.task;
        o = p.o;
        e = p.e;
        step();
    }
    // One frame; fresh holds the enemy shots it made.
    std::vector<play::gmObjTaskWork*> fresh;
    enemy_fixture::NewShotWatch shots;
    void step() {
        frame(tree);
        ++clock;
        fresh = shots.take(tree);
    }
    enemy::WingedMachineParams& m() { return machineParams(e); }
    // The living parts of one type (70 roots, 71 joints), by wing and joint.
    std::vector<task::sysTask*> parts(std::int32_t type) {
        std::vector<task::sysTask*> out;
        for (auto& c : body->children) {
            if (c->isMarked() || std::string(c->taskName) != "ENEMY") continue;
            play::gmObjTaskWork* po = play::objOf(c.get());
            const bool root = (po->attr & enemy::eaTarget) != 0;
            if (root == (type == 70)) out.push_back(c.get());
        }
        std::sort(out.begin(), out.end(), [](task::sysTask* a, task::sysTask* b) {
            const auto& pa = partParams(enemy::enemyOf(play::objOf(a)));
            const auto& pb = partParams(enemy::enemyOf(play::objOf(b)));
            return pa.wing != pb.wing ? pa.wing < pb.wing : pa.joint < pb.joint;
        });
        return out;
    }
    float sx() const { return o->x - stage::scroll.scrollX; }
    float sy() const { return o->y - stage::scroll.scrollY; }
    // Runs until the machine begins its n-th mode (0-based; 6 is the final mode).
    void runToMode(int n) {
        for (int f = 0; f < 20000 && o->life >= 0 && !(m().step >= 2 && m().modeNo == n); ++f) step();
        ASSERT_GE(m().step, 2);
        ASSERT_EQ(m().modeNo, n);
    }
};

TEST_F(Machine, MakesTwoWingRootsTwentyWingJointsAndTheGauge) {
    const auto roots = parts(70);
    const auto joints = parts(71);
    ASSERT_EQ(roots.size(), 2u);
    ASSERT_EQ(joints.size(), 20u);
    EXPECT_EQ(tree.countNamed("BOSS LIFE"), 1u);
    EXPECT_EQ(play::gmPlayState.enemyCount, 22) << "the parts count, the machine does not";
    std::set<float> rootDepths;
    for (auto* r : roots) {
        play::gmObjTaskWork* ro = play::objOf(r);
        rootDepths.insert(ro->z - o->z);
        EXPECT_TRUE(ro->attr & play::kAttrAngle);
        // A root is turned by pi and on along its wing: pi minus the wing's first heading.
        const auto& p = partParams(enemy::enemyOf(ro));
        const enemy::WingPoint w = enemy::wingPoint(p.wing, 0, m().beat, m().beatAmp);
        EXPECT_NEAR(std::remainder(ro->angle - (kPi - w.heading), 2 * kPi), 0, 1e-4);
    }
    EXPECT_EQ(rootDepths.size(), 2u);
    EXPECT_NEAR(*rootDepths.begin(), -0.001f, 1e-6) << "one root in front of the body";
    EXPECT_NEAR(*rootDepths.rbegin(), 0.001f, 1e-6) << "and one behind it";
    std::set<std::int32_t> acts;
    for (std::size_t k = 0; k < joints.size(); ++k) {
        play::gmObjTaskWork* jo = play::objOf(joints[k]);
        EXPECT_EQ(partParams(enemy::enemyOf(jo)).joint, k % 10);
        EXPECT_FALSE(jo->attr & (enemy::eaTarget | enemy::eaStriker)) << "the joints are neither hit nor hurt";
        acts.insert(jo->acts[0].actNumber);
    }
    EXPECT_EQ(acts.size(), 20u) << "every joint shows its own link of its wing";
    EXPECT_NE(o->acts[0].actNumber, 1036) << "the body shows its own act";
}

// It falls in moving left at 1, its fall speed growing by 0.1 a frame; at y 380 it bounces with the fall speed
// reversed and scaled by 0.55 and the x speed scaled by 0.6, until a bounce leaves it at most 1; then it rests at
// y 380.
TEST_F(Machine, FallsInLeftwardBouncesOnItsLiftAndSettlesAt380) {
    std::vector<float> bounceUp, bounceX;
    float lastVy = e->moveB, lastVx = e->moveA;
    EXPECT_FLOAT_EQ(e->moveA, -1);
    int frames = 0;
    for (; frames < 1000 && m().step == 0; ++frames) {
        step();
        if (m().step != 0) break;
        if (lastVy > 0 && e->moveB < 0) {
            EXPECT_NEAR(-e->moveB, (lastVy + 0.1f) * 0.55f, 1e-4) << "the fall speed reversed and scaled";
            EXPECT_NEAR(e->moveA, lastVx * 0.6f, 1e-5);
            bounceUp.push_back(-e->moveB);
        } else {
            EXPECT_NEAR(e->moveB - lastVy, 0.1f, 1e-5) << "falling faster by 0.1 a frame, at " << frames;
            EXPECT_FLOAT_EQ(e->moveA, lastVx);
        }
        EXPECT_LE(sy(), enemy::kMachineRestY + 0.001f);
        lastVy = e->moveB;
        lastVx = e->moveA;
    }
    ASSERT_EQ(m().step, 1) << "it has settled";
    ASSERT_GE(bounceUp.size(), 2u);
    for (float v : bounceUp) EXPECT_GT(v, 1);
    EXPECT_FLOAT_EQ(sy(), enemy::kMachineRestY);
    EXPECT_LT(sx(), 660 - 100) << "it drifted left as it came";
    EXPECT_GT(sx(), 380);
}

TEST_F(Machine, RunsItsModes012012ThenTheFinalModeFlyingToItsPointBetween) {
    std::vector<int> modes;
    std::vector<int> lengths;
    int began = -1;
    std::uint8_t lastStep = m().step;
    for (int f = 0; f < 20000 && o->life >= 0 && m().step != 3; ++f) {
        step();
        if (m().step == 2 && lastStep != 2) {
            EXPECT_NEAR(sx(), enemy::kMachineModeX, 0.01f) << "each mode starts at its point";
            EXPECT_NEAR(sy(), enemy::kMachineModeY, 0.01f);
            modes.push_back(m().mode);
            began = clock;
        }
        if (m().step != 2 && lastStep == 2) lengths.push_back(clock - began);
        if (m().step == 1) {
            EXPECT_LE(std::hypot(e->moveA, e->moveB), 2.0001f) << "it flies to the point at 2 a frame";
        }
        lastStep = m().step;
    }
    EXPECT_EQ(modes, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(lengths, (std::vector<int>(6, 600)));
    ASSERT_EQ(m().step, 3) << "the final mode follows";
    EXPECT_NEAR(sx(), enemy::kMachineModeX, 0.01f);
    EXPECT_NEAR(sy(), enemy::kMachineModeY, 0.01f);
}

// What the body fires in each mode: its shots by act, volley size and the frames between its volleys.
TEST_F(Machine, EachModeFiresItsOwnPatternAndTheFirstWeaves) {
    struct Seen {
        std::set<std::int32_t> acts;
        std::vector<int> volleyFrames;
        std::vector<std::size_t> sizes;
        std::vector<float> headings;
        float xRange[2] = {1e9f, -1e9f}, yRange[2] = {1e9f, -1e9f};
    };
    std::map<int, Seen> byMode;
    runToMode(0);
    for (int n = 0; n < 3; ++n) {
        Seen& s = byMode[m().mode];
        const std::uint8_t modeNo = m().modeNo;
        while (m().step == 2 && m().modeNo == modeNo) {
            std::size_t made = 0;
            for (auto* shot : fresh) {
                if (shot->link.live() != body) continue;
                ++made;
                s.acts.insert(shot->acts[0].actNumber);
                s.headings.push_back(enemy_fixture::headingOf(shot));
            }
            if (made) {
                s.volleyFrames.push_back(clock);
                s.sizes.push_back(made);
            }
            s.xRange[0] = std::min(s.xRange[0], sx());
            s.xRange[1] = std::max(s.xRange[1], sx());
            s.yRange[0] = std::min(s.yRange[0], sy());
            s.yRange[1] = std::max(s.yRange[1], sy());
            step();
        }
        runToMode(n + 1);
    }
    auto gaps = [](const std::vector<int>& v) {
        std::set<int> g;
        for (std::size_t i = 1; i < v.size(); ++i) g.insert(v[i] - v[i - 1]);
        return g;
    };
    // Mode 0: 5-shot fans of shootable mines every 31 frames, while it weaves.
    EXPECT_EQ(byMode[0].acts, (std::set<std::int32_t>{kActShootable}));
    EXPECT_EQ(gaps(byMode[0].volleyFrames), (std::set<int>{31}));
    EXPECT_GE(byMode[0].volleyFrames.size(), 18u);
    for (std::size_t n : byMode[0].sizes) EXPECT_EQ(n, 5u);
    EXPECT_GT(byMode[0].yRange[1] - byMode[0].yRange[0], 100) << "the weave's y speed 0.8 cos t";
    EXPECT_GT(byMode[0].xRange[1] - byMode[0].xRange[0], 20) << "and x speed 0.4 sin 2t";
    EXPECT_LT(byMode[0].xRange[1] - byMode[0].xRange[0], 50);
    // Mode 1: heavy bolts straight left every 61 frames; it hangs still.
    EXPECT_EQ(byMode[1].acts, (std::set<std::int32_t>{kActHeavy}));
    EXPECT_EQ(gaps(byMode[1].volleyFrames), (std::set<int>{61}));
    for (float a : byMode[1].headings) EXPECT_NEAR(std::fabs(a), kPi, 1e-4);
    EXPECT_LT(byMode[1].yRange[1] - byMode[1].yRange[0], 0.01f);
    // Mode 2: 3-shot fans of bouncing shots every 81 frames.
    EXPECT_EQ(byMode[2].acts, (std::set<std::int32_t>{kActBouncing}));
    EXPECT_EQ(gaps(byMode[2].volleyFrames), (std::set<int>{81}));
    for (std::size_t n : byMode[2].sizes) EXPECT_EQ(n, 3u);
}

// Each frame a root is whole again and the body loses ceil(D/2) of the damage D the root took.
TEST_F(Machine, WingRootsPassOnHalfTheirDamageRoundedUp) {
    struct Case {
        std::int32_t damage, passed;
    };
    const Case cases[] = {{1, 1}, {2, 1}, {3, 2}, {101, 51}, {4000, 2000}};
    const auto roots = parts(70);
    ASSERT_EQ(roots.size(), 2u);
    for (const Case& c : cases) {
        for (auto* r : roots) {
            play::gmObjTaskWork* ro = play::objOf(r);
            const std::int32_t before = o->life;
            ro->life -= c.damage;
            step();
            EXPECT_EQ(ro->life, 10000) << c.damage;
            EXPECT_EQ(before - o->life, c.passed) << c.damage;
        }
    }
    const auto joints = parts(71);
    ASSERT_FALSE(joints.empty());
    const std::int32_t before = o->life;
    step();
    EXPECT_EQ(o->life, before) << "nothing else wears the body down";
}

// The roots hold their fire until the first mode; then: mode 0 needles (kind 43, speed 3) straight left at
// random intervals in [4, 10); mode 1 aimed needles of kind 13 and shootable mines, their intervals shortening
// over the mode down to every 5 frames; mode 2 pairs of fast needles (kind 14, speed 8) every 5 frames, sweeping.
TEST_F(Machine, WingRootsFireByMode) {
    std::set<task::sysTask*> roots;
    for (auto* r : parts(70)) roots.insert(r);
    ASSERT_EQ(roots.size(), 2u);
    struct Seen {
        std::map<task::sysTask*, std::vector<int>> frames;  // by root, the mode's frames of its volleys
        std::set<std::int32_t> acts;
        std::vector<float> speeds, headings, aimOff;
        std::vector<std::size_t> sizes;
    };
    std::map<int, Seen> byMode;
    int quiet = 0;
    while (m().step < 2) {
        for (auto* shot : fresh) quiet += roots.count(shot->link.live()) ? 1 : 0;
        step();
    }
    EXPECT_EQ(quiet, 0) << "no root fires while the machine comes in";
    for (int n = 0; n < 3; ++n) {
        Seen& s = byMode[m().mode];
        const std::uint8_t modeNo = m().modeNo;
        int f = 0;
        while (m().step == 2 && m().modeNo == modeNo) {
            std::map<task::sysTask*, std::size_t> made;
            for (auto* shot : fresh) {
                task::sysTask* owner = shot->link.live();
                if (!roots.count(owner)) continue;
                ++made[owner];
                s.acts.insert(shot->acts[0].actNumber);
                const auto& w = shot->workAs<enemy::gmEneShotWork>();
                if (shot->acts[0].actNumber == kActNeedle) s.speeds.push_back(w.speed);
                s.headings.push_back(w.heading);
                play::gmObjTaskWork* ro = play::objOf(owner);
                const float aim = std::atan2(play::gmPlayState.playerY - ro->y, play::gmPlayState.playerX - ro->x);
                s.aimOff.push_back(enemy_fixture::angleDiff(w.heading, aim));
            }
            for (auto& [r, count] : made) {
                s.frames[r].push_back(f);
                s.sizes.push_back(count);
            }
            step();
            ++f;
        }
        quiet = 0;
        while (m().step == 1) {
            for (auto* shot : fresh) quiet += roots.count(shot->link.live()) ? 1 : 0;
            step();
        }
        EXPECT_LE(quiet, 2) << "the roots fall quiet while it flies between modes";
    }
    // Mode 0.
    const Seen& m0 = byMode[0];
    EXPECT_EQ(m0.acts, (std::set<std::int32_t>{kActNeedle}));
    for (float v : m0.speeds) EXPECT_FLOAT_EQ(v, 3);
    for (float a : m0.headings) EXPECT_NEAR(std::fabs(a), kPi, 1e-4);
    for (const auto& [r, fr] : m0.frames) {
        EXPECT_GE(fr.size(), 600u / 10);
        for (std::size_t i = 1; i < fr.size(); ++i) {
            EXPECT_GE(fr[i] - fr[i - 1], 5);
            EXPECT_LE(fr[i] - fr[i - 1], 10);
        }
    }
    // Mode 1: both kinds, aimed, and the gaps shorten.
    const Seen& m1 = byMode[1];
    EXPECT_EQ(m1.acts, (std::set<std::int32_t>{kActNeedle, kActShootable}));
    for (float v : m1.speeds) {
        EXPECT_GE(v, 2);
        EXPECT_LT(v, 4);
    }
    for (float d : m1.aimOff) EXPECT_LT(d, 1e-3);
    for (const auto& [r, fr] : m1.frames) {
        std::vector<int> early, late;
        for (std::size_t i = 1; i < fr.size(); ++i) (fr[i] < 120 ? early : late).push_back(fr[i] - fr[i - 1]);
        ASSERT_FALSE(early.empty());
        for (int g : early) {
            EXPECT_GE(g, 16);
            EXPECT_LE(g, 20);
        }
        int lastGaps = 0;
        for (std::size_t i = 1; i < fr.size(); ++i)
            if (fr[i - 1] >= 305) {
                EXPECT_EQ(fr[i] - fr[i - 1], 5);
                ++lastGaps;
            }
        EXPECT_GT(lastGaps, 10) << "every 5 frames at the end of the mode";
    }
    // Mode 2: pairs of fast needles every 5 frames, sweeping up and down.
    const Seen& m2 = byMode[2];
    EXPECT_EQ(m2.acts, (std::set<std::int32_t>{kActNeedle}));
    for (float v : m2.speeds) EXPECT_FLOAT_EQ(v, 8);
    for (std::size_t n : m2.sizes) EXPECT_EQ(n, 2u);
    float lo = 10, hi = -10;
    for (float a : m2.headings) {
        const float off = std::remainder(a - kPi, 2 * kPi);
        lo = std::min(lo, off);
        hi = std::max(hi, off);
    }
    EXPECT_LT(lo, -0.5f);
    EXPECT_GT(hi, 0.5f);
    for (const auto& [r, fr] : m2.frames)
        for (std::size_t i = 1; i < fr.size(); ++i) EXPECT_EQ(fr[i] - fr[i - 1], 5);
}

// The joints of a wing lie link by link from its root out to the tip, and the wings sweep widest in mode 0.
TEST_F(Machine, TheWingsAreChainsOfJointsThatSweepWidestInTheFirstMode) {
    auto checkChains = [&] {
        const auto roots = parts(70);
        const auto joints = parts(71);
        ASSERT_EQ(joints.size(), 20u);
        for (int w = 0; w < 2; ++w) {
            play::gmObjTaskWork* root = play::objOf(roots[static_cast<std::size_t>(w)]);
            play::gmObjTaskWork* j0 = play::objOf(joints[static_cast<std::size_t>(w * 10)]);
            EXPECT_NEAR(j0->x, root->x, 0.01f);
            EXPECT_NEAR(j0->y, root->y, 0.01f);
            for (int k = 1; k < 10; ++k) {
                play::gmObjTaskWork* a = play::objOf(joints[static_cast<std::size_t>(w * 10 + k - 1)]);
                play::gmObjTaskWork* b = play::objOf(joints[static_cast<std::size_t>(w * 10 + k)]);
                EXPECT_NEAR(std::hypot(b->x - a->x, b->y - a->y), enemy::kWingLinks[static_cast<std::size_t>(k - 1)],
                            0.01f);
                // the link's sprite runs from its joint to the next
                EXPECT_NEAR(enemy_fixture::angleDiff(-a->angle, std::atan2(b->y - a->y, b->x - a->x)), 0, 1e-3);
            }
            // the far wing rises above the body and the near one hangs below it, both reaching back
            play::gmObjTaskWork* tip = play::objOf(joints[static_cast<std::size_t>(w * 10 + 9)]);
            EXPECT_GT(tip->x, o->x);
            if (w == 0) {
                EXPECT_LT(tip->y, o->y - 60);
            } else {
                EXPECT_GT(tip->y, o->y + 60);
            }
        }
    };
    runToMode(0);
    for (int f = 0; f < 60; ++f) step();  // the sweep has eased in
    checkChains();
    // How far the far wing's tip swings about its root, radians.
    auto tipSweep = [&](int frames) {
        float lo = 1e9f, hi = -1e9f;
        for (int f = 0; f < frames; ++f) {
            step();
            play::gmObjTaskWork* root = play::objOf(parts(70)[0]);
            play::gmObjTaskWork* tip = play::objOf(parts(71)[9]);
            const float a = std::atan2(tip->y - root->y, tip->x - root->x);
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
        return hi - lo;
    };
    const float sweep0 = tipSweep(300);
    runToMode(1);
    for (int f = 0; f < 100; ++f) step();
    checkChains();
    const float sweep1 = tipSweep(300);
    EXPECT_GT(sweep0, 0.6f) << "mode 0 sweeps its wings";
    EXPECT_GT(sweep0, 2.5f * sweep1) << "the other modes only flutter them";
}

// While it rampages both roots fire pairs of fast needles (kind 14, speed 8) aimed at the heroine, each root
// every 13 to 16 frames.
TEST_F(Machine, InTheFinalModeTheRootsFireAimedNeedlePairs) {
    runToMode(6);
    ASSERT_EQ(m().step, 3);
    std::set<task::sysTask*> roots;
    for (auto* r : parts(70)) roots.insert(r);
    ASSERT_EQ(roots.size(), 2u);
    std::map<task::sysTask*, std::vector<int>> volleys;
    for (int f = 0; f < 400 && o->life >= 0; ++f) {
        std::map<task::sysTask*, std::vector<play::gmObjTaskWork*>> made;
        for (auto* shot : fresh)
            if (roots.count(shot->link.live())) made[shot->link.live()].push_back(shot);
        for (auto& [r, shots] : made) {
            volleys[r].push_back(f);
            ASSERT_EQ(shots.size(), 2u) << "a pair";
            // Aimed from where the pair left the root: the middle of the two needles lies on the line of aim (the
            // root itself has moved on since, and the machine may be close to her).
            const float mx = (shots[0]->x + shots[1]->x) / 2, my = (shots[0]->y + shots[1]->y) / 2;
            const float aim = std::atan2(play::gmPlayState.playerY - my, play::gmPlayState.playerX - mx);
            float off[2];
            for (std::size_t i = 0; i < 2; ++i) {
                EXPECT_EQ(shots[i]->acts[0].actNumber, kActNeedle);
                const auto& w = shots[i]->workAs<enemy::gmEneShotWork>();
                EXPECT_FLOAT_EQ(w.speed, 8);
                off[i] = std::remainder(w.heading - aim, 2 * kPi);
            }
            EXPECT_LT(std::fabs(off[0] + off[1]) / 2, 0.05f) << "the pair is aimed at her";
            EXPECT_NEAR(std::fabs(off[0] - off[1]), 0.3f, 1e-3) << "one needle either side";
        }
        step();
    }
    EXPECT_EQ(volleys.size(), 2u) << "both roots fire";
    for (const auto& [r, fr] : volleys) {
        EXPECT_GE(fr.size(), 400u / 17);
        for (std::size_t i = 1; i < fr.size(); ++i) {
            EXPECT_GE(fr[i] - fr[i - 1], 13);
            EXPECT_LE(fr[i] - fr[i - 1], 16);
        }
    }
}

TEST_F(Machine, TheFinalModeRampagesAndBlowsItselfUpWithAWarning300FramesBefore) {
    runToMode(6);
    ASSERT_EQ(m().step, 3);
    int warnedAt = -1, f = 0;
    float top = 0;
    bool dropped = false;
    float lastSpeed = 0;
    for (; f < 2000 && o->life >= 0; ++f) {
        step();
        if (o->life < 0) break;
        if (warnedAt < 0 && tree.countNamed("JIBAKU COUNT DOWN") > 0) warnedAt = f;
        const float v = std::hypot(e->moveA, e->moveB);
        top = std::max(top, v);
        if (v < lastSpeed - 1) {
            EXPECT_NEAR(v, 6, 1e-3) << "back to 6 when it reaches 8";
            dropped = true;
        } else if (f > 0) {
            EXPECT_NEAR(v - lastSpeed, 0.1f, 1e-3);
        }
        lastSpeed = v;
        EXPECT_GT(sx(), 20);
        EXPECT_LT(sx(), 660);
        EXPECT_GT(sy(), -20);
        EXPECT_LT(sy(), 500) << "it keeps away from the screen's edges";
    }
    EXPECT_EQ(f, enemy::kMachineFinalFrames - 1) << "its 900th frame in the final mode";
    EXPECT_LE(top, 8.0001f);
    EXPECT_TRUE(dropped);
    ASSERT_GE(warnedAt, 0);
    EXPECT_EQ(f - warnedAt, 300) << "warned 300 frames before";
    EXPECT_TRUE(o->attr & enemy::eaSelfDestructed);
    EXPECT_EQ(play::gmPlayState.scoreGain, 500000 / 4) << "a quarter of its score";
    EXPECT_EQ(tree.countNamed("STAGE CLEAR"), 1u) << "running out of time still ends the stage";
}

// In its rampage it turns, near an edge, for a point inside close to the heroine's place: it hunts her across
// the screen, to her side of it as well, but still never runs into an edge.
TEST_F(Machine, TheRampageHuntsTheHeroineWhereverSheFlies) {
    runToMode(6);
    ASSERT_EQ(m().step, 3);
    struct Stretch {
        float x, y;  // her place on the screen
        float meanX = 0, closest = 1e9f;
    };
    Stretch stretches[] = {{80, 240}, {560, 120}};
    for (Stretch& s : stretches) {
        enemy_fixture::playerAt(stage::scroll.scrollX + s.x, stage::scroll.scrollY + s.y);
        for (int f = 0; f < 100; ++f) step();  // it comes round to her
        int n = 0;
        for (int f = 0; f < 250 && o->life >= 0; ++f, ++n) {
            step();
            s.meanX += sx();
            s.closest = std::min(s.closest, std::hypot(sx() - s.x, sy() - s.y));
            EXPECT_GT(sx(), 20);
            EXPECT_LT(sx(), 660);
        }
        ASSERT_GT(n, 0);
        s.meanX /= static_cast<float>(n);
    }
    EXPECT_LT(stretches[0].closest, 90) << "it comes at her on the screen's left";
    EXPECT_LT(stretches[1].closest, 90) << "and on its right";
    EXPECT_LT(stretches[0].meanX + 100, stretches[1].meanX) << "it keeps to her side of the screen";
}

TEST_F(Machine, DeathEndsTheStageAndTheWingsGoWithTheBody) {
    runToMode(0);
    for (int f = 0; f < 100; ++f) step();
    const auto roots = parts(70);
    const auto joints = parts(71);
    o->life = -1;
    step();
    EXPECT_EQ(play::gmPlayState.scoreGain, 500000);
    EXPECT_EQ(tree.countNamed("STAGE CLEAR"), 1u);
    step();
    for (auto* r : roots) EXPECT_LT(play::objOf(r)->life, 0);
    for (auto* j : joints) EXPECT_LT(play::objOf(j)->life, 0);
    EXPECT_EQ(play::gmPlayState.enemyCount, 0);
    const float y0 = o->y;
    for (int f = 0; f < 300; ++f) step();
    EXPECT_EQ(tree.countNamed("ENEMY"), 1u) << "the wings blew apart, the wreck sinks on";
    EXPECT_GT(o->y, y0 + 100);
    EXPECT_GT(tree.countNamed("AUTO ERASE"), 0u);
}

TEST_F(Machine, AMachineWhosePartsTheCapRefusedFightsOnWithoutThem) {
    PlayTree full;
    play::gmPlayState.enemyCount = 95;  // room for five
    enemy_fixture::Placed p = enemy_fixture::place(full, 69, 660, -100);
    frame(full);
    EXPECT_EQ(full.countIn(p.task, "ENEMY"), 5u);
    for (int f = 0; f < 3000; ++f) frame(full);
    EXPECT_GE(p.o->life, 0);
    EXPECT_GE(enemy::paramsAs<enemy::WingedMachineParams>(p.e).modeNo, 3);
}

// The option clings to a wing root; the body dies and the root goes with it: the option lets go and never reads
// it again (the sanitizer build catches a read of a part that is gone).
TEST_F(Machine, TheOptionLetsGoOfAWingRootThatGoesWithTheBody) {
    play::gmPlayState.life = play::gmPlayState.lifeMax = 29999;
    task::sysTask* player = play::createPlayer(tree.main);
    player->update = play::playerMain;
    play::gmPlayState.playerWork = play::objOf(player);
    task::sysTask* option = play::createOption(player);
    runToMode(0);
    task::sysTask* root = parts(70)[1];
    play::gmObjTaskWork* opt = play::objOf(option);
    play::gmPlayState.playInput = {};
    play::gmPlayState.playInput[1] = input::kBtnOption;
    option->update(option);
    ASSERT_EQ(opt->workAs<play::OptionWork>().state, 1);
    opt->workAs<play::OptionWork>().state = play::kOptionClinging;
    opt->link = task::TaskRef(root);
    play::gmPlayState.playInput = {};
    option->update(option);
    enemy::enemyOf(play::objOf(root))->state |= enemy::kStateHeld;
    for (int f = 0; f < 10; ++f) step();
    EXPECT_EQ(opt->workAs<play::OptionWork>().state, play::kOptionClinging);
    o->life = -1;
    for (int f = 0; f < 60; ++f) step();
    EXPECT_EQ(tree.countNamed("ENEMY"), 1u);
    EXPECT_EQ(opt->link.get(), nullptr);
}

}  // namespace
