// The fortress (type 26 with its turret 27, hatch 28, arms 29 and 30 and ram 31): a floating keep that walks in
// over the lake, sways, strikes with its claws, runs a long cycle of alternating claw swipes, opens its hatch,
// and backs off to charge back in behind a ram. It works through a fixed list of phases; near the end of the
// list it warns and then blows itself up. The core keeps the arm poses and the fire and hatch signals in its
// param block; the parts read them every frame.
#include "enemy/boss_026_031_fortress.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/random.hpp"
#include "enemy/boss_common.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "enemy/enemy_update.hpp"
#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "render/media_sets.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
namespace act = ids::act::stage2_fortress;

FortressCoreParams& coreOf(gmEnemyWork* e) { return paramsAs<FortressCoreParams>(e); }
FortressPartParams& partOf(gmEnemyWork* e) { return paramsAs<FortressPartParams>(e); }

// Where the parts sit on the core (offsets from its centre).
constexpr float kTurretX = 6, kTurretY = -118;
constexpr float kHatchX = -46, kHatchY = 36;
constexpr float kRamX = -118, kRamY = 86;
struct Shoulder {
    float x, y;
};
constexpr Shoulder kShoulders[2] = {{-52, 58}, {-34, -34}};  // left (front) arm, right (rear) arm

// An arm is drawn from its claw (the object's place, and what can be hit) back to its shoulder. Pose 0 hangs
// folded down the fortress's face, pose 4 is raised ready, pose 8 is thrust out at full reach.
struct ArmPose {
    float dx, dy;  // the claw from the shoulder
    float angle;   // the sprite's turn, so that the arm runs from the claw to the shoulder
    bool open;     // the claw opens as the arm reaches out
};
constexpr std::array<ArmPose, kFortressPoses> kArmPoses{{
    {-17.8f, 118.7f, 1.422f, false},
    {-37.1f, 114.1f, 1.257f, false},
    {-55.3f, 106.5f, 1.092f, false},
    {-72.1f, 95.9f, 0.927f, false},
    {-86.8f, 82.8f, 0.762f, false},
    {-113.3f, 67.4f, 0.597f, false},
    {-137.0f, 50.2f, 0.432f, true},
    {-157.8f, 31.6f, 0.267f, true},
    {-175.4f, 12.2f, 0.102f, true},
}};

// The arm cycle: three rounds of a left swipe and a right swipe, then both arms together. Each step sets both
// poses and both fire signals and waits.
struct CycleStep {
    std::uint8_t left, right;
    std::uint8_t fireLeft, fireRight;
};
constexpr std::array<CycleStep, kFortressCycleSteps> kArmCycle = [] {
    constexpr CycleStep round[8] = {
        {4, 4, 0, 0},  // ready
        {6, 2, 0, 0},  // the left claw swings out as the right draws back
        {8, 1, 1, 0},  // the left claw at full reach fires
        {8, 0, 1, 0},  // and holds
        {4, 4, 0, 0},  // ready
        {2, 6, 0, 0},  // the right claw swings out
        {1, 8, 0, 1},
        {0, 8, 0, 1},
    };
    std::array<CycleStep, kFortressCycleSteps> steps{};
    for (std::size_t i = 0; i < 24; ++i) steps[i] = round[i % 8];
    steps[24] = {7, 7, 1, 1};  // both claws out together
    steps[25] = {4, 4, 0, 0};  // back to ready for the closing wait
    return steps;
}();
constexpr std::int32_t kCycleWaits[8] = {60, 4, 4, 40, 60, 4, 4, 40};
bool cycleSwingStep(std::size_t i) { return i % 8 == 1 || i % 8 == 5; }

constexpr float kSwaySpeed = 2;
constexpr float kSwayLeft = 380, kSwayRight = 580;
constexpr float kStopX = 500;
constexpr float kChargeTurnX = 1000;
constexpr float kRamSpeed = 8;

// Phase list entries.
enum : std::uint8_t {
    kSway = 0,
    kStrike = 1,
    kCycle = 2,
    kHatch = 3,
    kCharge = 4,
    kSkip = 5,
    kSelfDestruct = 6,
    kWarning = 7,
};

// The turret: 7-shot aimed fans or lines while the phase is below 2, 3-shot lines in phase 2.
constexpr Gun kTurretGun{.kind = 44, .count = 7, .flags = sfAimAlways, .spread = 15, .interval = 30, .firstTimer = 30};

float screenX(const play::gmObjTaskWork* o) { return o->x - stage::scroll.scrollX; }

play::gmObjTaskWork* coreObj(task::sysTask* part) { return part->parent ? play::objOf(part->parent) : nullptr; }

// ---- the phases of the core; each returns true when it is over ----

// Steps the poses toward target, one step every period frames; true once both are there.
bool stepPoses(FortressCoreParams& c, std::uint8_t target, std::int32_t period) {
    if (--c.wait > 0) return c.pose[0] == target && c.pose[1] == target;
    c.wait = period;
    bool there = true;
    for (std::uint8_t& p : c.pose) {
        if (p < target) ++p;
        else if (p > target) --p;
        there = there && p == target;
    }
    return there;
}

bool sway(play::gmObjTaskWork* o, gmEnemyWork* e, FortressCoreParams& c) {
    const float sx = screenX(o);
    if (c.sway < 0 && sx <= kSwayLeft) c.sway = 1;
    if (c.sway > 0 && sx >= kSwayRight) c.sway = -1;
    e->moveA = kSwaySpeed * static_cast<float>(c.sway);
    if (--c.wait > 0) return false;
    e->moveA = 0;
    return true;
}

bool strike(FortressCoreParams& c) {
    switch (c.step) {
        case 0:  // the claws thrust out, the left one firing
            c.fire[0] = 1;
            if (stepPoses(c, 8, 3)) {
                c.step = 1;
                c.wait = 40;
            }
            return false;
        case 1:
            if (--c.wait > 0) return false;
            c.step = 2;
            c.wait = 0;
            return false;
        default:  // and fold back
            if (!stepPoses(c, 0, 4)) return false;
            c.fire[0] = 0;
            return true;
    }
}

// Phases 2 and 3 begin by sliding to screen x 500; true once there (the core then stands).
bool slideToStop(play::gmObjTaskWork* o, gmEnemyWork* e) {
    const float d = kStopX - screenX(o);
    if (std::fabs(d) <= kSwaySpeed) {
        o->x += d;
        e->moveA = 0;
        return true;
    }
    e->moveA = d > 0 ? kSwaySpeed : -kSwaySpeed;
    return false;
}

void beginCycleStep(FortressCoreParams& c) {
    const CycleStep& s = kArmCycle[c.cycle];
    c.pose[0] = s.left;
    c.pose[1] = s.right;
    c.fire[0] = s.fireLeft;
    c.fire[1] = s.fireRight;
    c.wait = kCycleWaits[c.cycle % 8];
    if (cycleSwingStep(c.cycle)) render::playSe(ids::se::stage::swing);
}

bool armCycle(play::gmObjTaskWork* o, gmEnemyWork* e, FortressCoreParams& c) {
    switch (c.step) {
        case 0:
            if (!slideToStop(o, e)) return false;
            c.step = 1;
            c.wait = 100;
            return false;
        case 1:
            if (--c.wait > 0) return false;
            render::playSe(ids::se::stage::charge);
            c.step = 2;
            c.wait = 0;
            return false;
        case 2:  // unfold to the ready pose
            if (!stepPoses(c, 4, 4)) return false;
            c.step = 3;
            c.cycle = 0;
            beginCycleStep(c);
            return false;
        case 3:
            if (--c.wait > 0) return false;
            if (++c.cycle < kFortressCycleSteps) {
                beginCycleStep(c);
                return false;
            }
            c.fire[0] = c.fire[1] = 0;
            c.step = 4;
            c.wait = 120;
            return false;
        default:
            return --c.wait <= 0;
    }
}

bool hatchPhase(play::gmObjTaskWork* o, gmEnemyWork* e, FortressCoreParams& c) {
    switch (c.step) {
        case 0:
            if (!slideToStop(o, e)) return false;
            c.hatch = 1;
            c.step = 1;
            c.wait = 200;
            return false;
        case 1:
            if (--c.wait > 0) return false;
            c.hatch = 0;
            c.step = 2;
            c.wait = 99;  // the frame it falls is the first of the 100
            return false;
        default:
            return --c.wait <= 0;
    }
}

task::sysTask* findPart(task::sysTask* core, std::int32_t type) {
    for (auto& t : core->children) {
        if (t->isMarked() || t->update != enemyUpdate) continue;
        gmEnemyWork* e = enemyOf(play::objOf(t.get()));
        if (e && partOf(e).type == type) return t.get();
    }
    return nullptr;
}

void makeRam(task::sysTask* task, play::gmObjTaskWork* o) {
    task::sysTask* t = createEnemy(31, task);
    if (!t) return;
    play::gmObjTaskWork* ro = play::objOf(t);
    gmEnemyWork* re = enemyOf(ro);
    partOf(re).type = 31;
    re->scrollFixed = 0;
    re->moveA = kRamX;
    re->moveB = kRamY;
    re->move = routineId(moveAttach);
    ro->x = o->x + kRamX;
    ro->y = o->y + kRamY;
    play::clearActs(ro);
    play::setAct(ro, 0, act::fortress_ram);
}

bool charge(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, FortressCoreParams& c) {
    switch (c.step) {
        case 0:  // unfold as for the arm cycle
            if (!stepPoses(c, 4, 4)) return false;
            render::playSe(ids::se::stage::charge);
            c.step = 1;
            c.speed = 0;
            return false;
        case 1:  // back off to the right, faster and faster
            if (screenX(o) < kChargeTurnX) {
                c.speed += 0.1f;
                e->moveA = c.speed;
                return false;
            }
            render::playSe(ids::se::stage::boss_arrive);
            makeRam(task, o);
            c.speed = -kRamSpeed;
            e->moveA = c.speed;
            c.step = 2;
            return false;
        case 2:  // ram back in, slowed by every hit
            if (o->hurtFlags & 0x1800) c.speed *= 0.95f;
            c.speed = std::min(0.0f, c.speed + 0.2f);
            e->moveA = c.speed;
            if (c.speed < 0) return false;
            c.step = 3;
            c.wait = 60;
            return false;
        case 3:
            if (--c.wait > 0) return false;
            if (task::sysTask* ram = findPart(task, 31)) enemyOf(play::objOf(ram))->state |= kStateErase;
            c.step = 4;
            c.wait = 0;
            return false;
        default:  // fold the arms
            return stepPoses(c, 0, 4);
    }
}

void startPhase(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    FortressCoreParams& c = coreOf(e);
    for (;;) {
        const std::uint8_t next = kFortressPhaseList[std::min<std::size_t>(c.listPos, kFortressPhaseList.size() - 1)];
        if (c.listPos < kFortressPhaseList.size()) ++c.listPos;
        if (next == kWarning) {
            startSelfDestructWarning(task);
            continue;
        }
        if (next == kSkip) continue;
        c.phase = next;
        break;
    }
    c.step = 0;
    c.wait = 0;
    e->moveA = 0;
    switch (c.phase) {
        case kSway:
            c.wait = 100;
            break;
        case kStrike:
            render::playSe(ids::se::stage::swing);
            break;
        case kHatch:
            render::playSe(ids::se::stage::roar);
            break;
        case kSelfDestruct:
            selfDestruct(o);
            break;
        default:
            break;
    }
}

void coreThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    FortressCoreParams& c = coreOf(e);
    bool over = false;
    switch (c.phase) {
        case kSway:
            over = sway(o, e, c);
            break;
        case kStrike:
            over = strike(c);
            break;
        case kCycle:
            over = armCycle(o, e, c);
            break;
        case kHatch:
            over = hatchPhase(o, e, c);
            break;
        case kCharge:
            over = charge(task, o, e, c);
            break;
        default:
            break;
    }
    if (over) startPhase(task, o, e);
}

// ---- the parts ----

void armAttack(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    FortressPartParams& p = partOf(e);
    if (p.ringPending) {
        p.ringPending = 0;
        gmEneShotCreator cr;
        const float from = app::randFloat(-1, 1);
        for (int k = 0; k < 32; ++k)
            cr.createShot(task, 74, o->x, o->y, app::wrapAngle(from + static_cast<float>(k) * kPi / 16));
        e->bonusValue += cr.value;
    }
    fireVolley(task, o, e);
}

void armThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    forwardDamage(task, false);
    play::gmObjTaskWork* core = coreObj(task);
    gmEnemyWork* ce = enemyOf(core);
    if (!ce) return;
    FortressPartParams& p = partOf(e);
    const FortressCoreParams& c = coreOf(ce);
    const std::size_t side = p.side & 1;
    const ArmPose& pose = kArmPoses[std::min<std::size_t>(c.pose[side], kFortressPoses - 1)];
    const Shoulder& s = kShoulders[side];
    e->moveA = s.x + pose.dx;
    e->moveB = s.y + pose.dy;
    o->attr |= play::kAttrAngle;
    o->angle = pose.angle;
    const std::int32_t want = side == 0 ? (pose.open ? act::fortress_arm_front_open : act::fortress_arm_front)
                                        : (pose.open ? act::fortress_arm_rear_open : act::fortress_arm_rear);
    if (o->acts[0].actNumber != want) {
        play::clearActs(o);
        play::setAct(o, 0, want);
    }
    const std::uint8_t fire = c.fire[side];
    if (fire == 1 && p.lastFire != 1) {
        // The raised signal: a ring at once, then single shots of kind 45 or 70 every 100 frames.
        p.ringPending = 1;
        const Gun single{.kind = static_cast<std::int16_t>((app::randNext() & 1) ? 70 : 45),
                         .spread = app::randFloat(0, kPi),
                         .interval = 99,
                         .firstTimer = 99,
                         .angle = app::randFloat(-kPi, kPi)};
        loadGun(e, single);
        e->shotOffsetX = 0;
        e->shotOffsetY = 0;
        e->attack = routineId(armAttack);
    } else if (fire != 1) {
        p.ringPending = 0;
        e->attack = 0;
    }
    p.lastFire = fire;
}

void turretThink(task::sysTask* task, play::gmObjTaskWork*, gmEnemyWork* e) {
    gmEnemyWork* ce = enemyOf(coreObj(task));
    if (!ce) return;
    const std::uint8_t phase = coreOf(ce).phase;
    if (phase > 2) {
        e->attack = 0;
        return;
    }
    e->attack = routineId(fireVolley);
    if (e->shotTimer != 0) return;  // the volley comes this frame: choose its shape
    if (phase == 2) {
        e->shotCount = 3;
        e->shotFlags = sfAimAlways;
        e->shotSpread = 15;
    } else {
        e->shotCount = 7;
        const bool fan = (app::randNext() & 1) != 0;
        e->shotFlags = static_cast<std::uint16_t>(sfAimAlways | (fan ? sfFan : 0));
        e->shotSpread = fan ? 0.1f : 15;
    }
}

// Each frame of an open hatch: 2 in 32 a 7-shot fan to the left, 12 in 32 an aimed shot, 1 in 32 a homing one.
void hatchAttack(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    const std::uint32_t r = app::randNext() & 31;
    const float mx = o->x + e->shotOffsetX;
    const float my = o->y + e->shotOffsetY;
    gmEneShotCreator cr;
    if (r < 2) {
        const float spread = app::randFloat(0.05f, 0.35f);
        for (int k = -3; k <= 3; ++k) cr.createShot(task, 74, mx, my, kPi + static_cast<float>(k) * spread);
    } else if (r <= 14) {
        const float a = std::atan2(play::gmPlayState.playerY - my, play::gmPlayState.playerX - mx);
        cr.createShot(task, r == 14 ? 46 : 45, mx, my, a);
    }
    e->bonusValue += cr.value;
}

void hatchThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    gmEnemyWork* ce = enemyOf(coreObj(task));
    if (!ce) return;
    FortressPartParams& p = partOf(e);
    const bool raised = coreOf(ce).hatch != 0;
    if (raised && !p.open) {
        p.open = 1;
        p.openFrames = 0;
        play::clearActs(o);
        play::setAct(o, 0, act::fortress_hatch_open);
    } else if (!raised && p.open) {
        p.open = 0;
        play::clearActs(o);
        play::setAct(o, 0, act::fortress_hatch_close);
    }
    e->attack = p.open && ++p.openFrames > 80 ? routineId(hatchAttack) : 0;
}

task::sysTask* makePart(task::sysTask* core, play::gmObjTaskWork* o, std::int32_t type, float dx, float dy,
                        std::int32_t firstAct, EnemyRoutine think) {
    task::sysTask* t = createEnemy(type, core);
    if (!t) return nullptr;
    play::gmObjTaskWork* po = play::objOf(t);
    gmEnemyWork* pe = enemyOf(po);
    partOf(pe).type = static_cast<std::uint8_t>(type);
    pe->scrollFixed = 0;
    pe->moveA = dx;
    pe->moveB = dy;
    pe->move = routineId(moveAttach);
    pe->think = routineId(think);
    po->x = o->x + dx;
    po->y = o->y + dy;
    play::clearActs(po);
    play::setAct(po, 0, firstAct);
    return t;
}

}  // namespace

const std::array<std::uint8_t, 48> kFortressPhaseList{4, 0, 1, 0, 1, 0, 1, 2, 0, 1, 0, 1, 0, 1, 3, 0,
                                                      1, 0, 1, 0, 1, 4, 0, 1, 0, 1, 0, 1, 2, 0, 1, 0,
                                                      1, 0, 1, 3, 0, 1, 0, 1, 0, 1, 4, 7, 0, 0, 0, 6};

void initFortress(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    o->x = stage::scroll.scrollX + 1150;
    o->y = stage::scroll.scrollY + 231;
    play::clearActs(o);
    play::setAct(o, 0, act::fortress_core);
    FortressCoreParams& c = coreOf(e);
    c = FortressCoreParams{};
    c.sway = -1;
    e->move = routineId(moveX);
    makePart(task, o, 27, kTurretX, kTurretY, act::fortress_turret, turretThink);
    if (task::sysTask* h = makePart(task, o, 28, kHatchX, kHatchY, act::fortress_hatch, hatchThink)) {
        enemyOf(play::objOf(h))->shotOffsetX = -10;
    }
    for (std::uint8_t side = 0; side < 2; ++side) {
        const ArmPose& p0 = kArmPoses[0];
        task::sysTask* a = makePart(task, o, side == 0 ? 29 : 30, kShoulders[side].x + p0.dx,
                                    kShoulders[side].y + p0.dy,
                                    side == 0 ? act::fortress_arm_front : act::fortress_arm_rear, armThink);
        if (a) partOf(enemyOf(play::objOf(a))).side = side;
    }
    if (task::sysTask* t = findPart(task, 27)) {
        gmEnemyWork* te = enemyOf(play::objOf(t));
        loadGun(te, kTurretGun);
        te->shotOffsetX = 5;
        te->shotOffsetY = -40;
    }
    createBossLife(task);
    startPhase(task, o, e);
    e->think = routineId(coreThink);
}

}  // namespace enemy
