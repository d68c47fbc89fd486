// The fleet's small craft: the quarter-turning gun (type 77), which stands on a deck and turns its gun a
// quarter every 28 frames; the weaving gunship (type 78), which brakes in, hovers weaving up and down while it
// streams shots to the left, and backs away to the right; and the skimmer (type 79), which runs left at the
// heroine's height on the screen, firing at her.
#include <algorithm>
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
namespace act = ids::act::stage4_enemies2;

// ---- quarter-turning gun ----

constexpr std::int32_t kQuarterTime = 28;
constexpr float kQuarterLeaveY = 512;  // screen y
// An interval of 7 gives a shot every 8 frames, so each 28-frame stand gets three or four. The
// angle 0 matches quarter 0, which initQuarterGun sets.
constexpr Gun kQuarterGun{.kind = 54, .interval = 7, .firstTimer = 7, .angle = 0.0f};

// The frame counter is set to minus the waiting time and the turn comes when it reaches 0. Each
// turn sets it back, so the cycle runs until the deck has carried the gun off the bottom.
void quarterThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->y - stage::scroll.scrollY > kQuarterLeaveY) {
        e->state |= kStateErase;
        return;
    }
    if (o->frame < 0) return;
    QuarterGunParams& p = paramsAs<QuarterGunParams>(e);
    // The mask wraps 3 back to 0, keeping the angle below a full turn.
    p.quarter = static_cast<std::uint8_t>((p.quarter + 1) & 3);
    e->shotAngle = static_cast<float>(p.quarter) * kPi / 2;
    // The picture turns the opposite way to the shot angle: quarter 1 fires at pi/2 and is drawn
    // at 3 pi/2. Quarter 0 is set apart so that it gives 0 and not 2 pi.
    o->angle = p.quarter == 0 ? 0.0f : 2 * kPi - e->shotAngle;
    o->frame = -kQuarterTime;
}

// ---- weaving gunship ----

constexpr float kGunshipEntry = -4, kGunshipBrake = 0.05f, kGunshipTopX = 2;
constexpr std::int32_t kGunshipEnter = 100, kGunshipHover = 500;
// A weave takes 2 pi / 0.04, about 157 frames, so the 500 frames of hovering hold a little over
// three.
constexpr float kWeaveSpeed = 2.5f, kWeaveStep = 0.04f;
constexpr float kJitterGrowth = 0.001f;
constexpr float kGunshipLeaveAccel = 0.02f;
constexpr float kGunshipLeaveX = 700;  // screen x
constexpr Gun kGunshipGun{.kind = 55, .interval = 6, .firstTimer = 0, .angle = kPi};

enum GunshipPhase : std::uint8_t { kEntering = 0, kHovering = 1, kLeaving = 2 };

void gunshipThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    WeavingGunshipParams& p = paramsAs<WeavingGunshipParams>(e);
    switch (p.phase) {
        case kEntering:
            // From -4 the speed passes 0 after 80 frames and is near 1 at the 100th, so it already
            // drifts back to the right before it hovers.
            e->moveA = std::min(e->moveA + kGunshipBrake, kGunshipTopX);
            if (o->frame < 0) return;
            p.phase = kHovering;
            // The leaving phase speeds up from this 0, as hovering leaves moveA alone.
            e->moveA = 0;
            e->moveB = 0;
            e->move = routineId(moveY);
            e->attack = routineId(fireVolley);
            o->frame = -kGunshipHover;
            return;
        case kHovering:
            p.weave += p.weaveStep;
            // The speed follows a sine that starts at 0, so the craft swings to one side of its
            // starting height, up to about 125 pixels, and back.
            e->moveB = kWeaveSpeed * std::sin(p.weave);
            // The stream spreads wider the longer it fires.
            p.jitter += kJitterGrowth;
            // The offset is drawn anew each frame around straight left; its reach grows to about
            // 0.5 rad by the end of the hover.
            e->shotAngle = kPi + app::randFloat(-p.jitter, p.jitter);
            if (o->frame < 0) return;
            p.phase = kLeaving;
            e->attack = 0;
            e->moveB = 0;
            e->move = routineId(moveX);
            return;
        default:
            e->moveA += kGunshipLeaveAccel;
            // Only this phase tests the right bound.
            if (o->x - stage::scroll.scrollX > kGunshipLeaveX) e->state |= kStateErase;
            return;
    }
}

// ---- skimmer ----

constexpr float kSkimmerSpeed = -3;
constexpr float kSkimmerLeaveX = -60;  // screen x
constexpr Gun kSkimmerGun{.kind = 12, .flags = sfAimAlways, .interval = randomInterval(30, 90), .firstTimer = 30};

void skimmerThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->x - stage::scroll.scrollX < kSkimmerLeaveX) e->state |= kStateErase;
}

}  // namespace

void initQuarterGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    paramsAs<QuarterGunParams>(e) = QuarterGunParams{.quarter = 0};
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    play::setAct(o, 0, act::quarter_gun);
    o->attr |= play::kAttrAngle;
    o->angle = 0;
    loadGun(e, kQuarterGun);
    e->attack = routineId(fireVolley);
    o->frame = -kQuarterTime;
    goThink(quarterThink, task, o, e);
}

void initWeavingGunship(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    // In the upper half it weaves downward first, in the lower half upward, so the swing goes
    // toward the middle.
    const bool upper = o->y - stage::scroll.scrollY < 240;
    paramsAs<WeavingGunshipParams>(e) = WeavingGunshipParams{
        .phase = kEntering, .pad = {}, .weave = 0, .weaveStep = upper ? kWeaveStep : -kWeaveStep, .jitter = 0};
    e->scrollFixed = 0;
    e->moveA = kGunshipEntry;
    e->move = routineId(moveX);
    play::setAct(o, 0, act::gunship);
    loadGun(e, kGunshipGun);
    // The gun is loaded but silent until hovering sets the emitter; its first timer of 0 then lets
    // it fire at once.
    e->attack = 0;
    o->frame = -kGunshipEnter;
    goThink(gunshipThink, task, o, e);
}

void initSkimmer(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->moveA = kSkimmerSpeed;
    e->moveB = 0;
    e->move = routineId(moveXY);
    play::setAct(o, 0, act::skimmer);
    loadGun(e, kSkimmerGun);
    e->attack = routineId(fireVolley);
    goThink(skimmerThink, task, o, e);
}

}  // namespace enemy
