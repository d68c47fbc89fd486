// The braking flyer (type 12), the ground gun (type 18) and the vertical drifter (type 21).
#include <algorithm>
#include <cmath>

#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

// The braking flyer, the ground gun and the drifter each start in an init function that sets
// movement and gun, then hands over to a think routine. The flyer's routines pass it from braking,
// through a stand of 150 frames under fire, to its way out, while the ground gun waits, then fires
// until it is out of range. A negative o->frame is the time left in a step, so a routine that
// returns while it is below 0 is still waiting. moveA and moveB hold the speeds along x and y.
constexpr float kPi = 3.14159265358979f;

// ---- braking flyer ----
constexpr float kFlyerBrake = 0.04f;
// Sweeping 3-way fans (variant bit 0), aimed 5-way fans, and on the way out aimed shots every 2 frames after a
// 30-frame pause at the start of every 61.
constexpr Gun kFlyerSweepGun{.kind = 11, .count = 3, .flags = sfFan, .spread = 0.015f, .interval = 9, .firstTimer = 20};
constexpr Gun kFlyerFanGun{
    .kind = 11, .count = 5, .flags = sfFan | sfAimAlways, .spread = 0.5f, .interval = 25, .firstTimer = 20};
constexpr Gun kFlyerLeaveGun{.kind = 10, .flags = sfBursts, .interval = 1, .burstPeriod = 60, .burstPause = 30};

// Tests only the right and top edges, because flyerFire sends the flyer out either to the right or
// upward.
void flyerLeave(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    aimWithJitter(o, e, 0.2f);
    const float sx = o->x - stage::scroll.scrollX;
    const float sy = o->y - stage::scroll.scrollY;
    if (sx > 736 || sy < -96) e->state |= kStateErase;
}

void flyerFire(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    BrakingFlyerParams& p = paramsAs<BrakingFlyerParams>(e);
    if (p.variant & 1) {  // the fan opens and closes between 0 and 1
        // Opens from the gun's 0.015 by 0.03 a frame, so the 33rd step gives 1.005 and turns it
        // back. The limits are tested after the step, so the spread can overshoot 0 or 1 by less
        // than one step.
        e->shotSpread += p.sweep;
        if (e->shotSpread > 1) p.sweep = -0.03f;
        if (e->shotSpread < 0) p.sweep = 0.03f;
    }
    if (o->frame < 0) return;
    // Bit 1 of the variant picks the way out, independently of bit 0, which picks the gun.
    if (p.variant & 2) {
        e->moveB = -2;
        e->move = routineId(moveY);
    } else {
        e->moveA = 1.5f;
        e->move = routineId(moveX);
    }
    loadGun(e, kFlyerLeaveGun);  // aimed with jitter by flyerLeave
    e->attack = routineId(fireVolley);
    goThink(flyerLeave, task, o, e);
}

void flyerEnter(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    // The clamp lands on exactly 0 from either side, which the test below relies on. A speed of 4
    // takes about 100 frames to brake away.
    e->moveA = e->moveA > 0 ? std::max(0.0f, e->moveA - kFlyerBrake) : std::min(0.0f, e->moveA + kFlyerBrake);
    o->angle = e->moveA / -6;
    if (e->moveA != 0) return;
    e->move = routineId(moveStay);
    o->angle = 0;
    BrakingFlyerParams& p = paramsAs<BrakingFlyerParams>(e);
    if (p.variant & 1) {
        loadGun(e, kFlyerSweepGun);
        p.sweep = 0.03f;
        // This gun has no aim flag, so it is aimed once here, from the muzzle, and the fan keeps
        // that direction while it opens and closes.
        const float mx = o->x + e->shotOffsetX, my = o->y + e->shotOffsetY;
        e->shotAngle = std::atan2(play::gmPlayState.playerY - my, play::gmPlayState.playerX - mx);
    } else {
        loadGun(e, kFlyerFanGun);
    }
    e->attack = routineId(fireVolley);
    o->frame = -150;
    e->think = routineId(flyerFire);
    (void)task;
}

// ---- ground gun ----

// Aimed with jitter while it fires: every 4 frames, every 2 once hurt.
constexpr Gun kGroundGun{.kind = 10, .interval = 3};

// ---- drifter ----

constexpr Gun kDrifterGun{.kind = 12, .flags = sfAimAlways, .interval = 24, .firstTimer = 24, .chance = 64};

void gunFire(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (!play::isOnScreen(o->x, o->y, -200, 30)) {
        e->attack = 0;
        setScreenMargins(e, -200, -200);
        goThink(waitOnScreen, task, o, e);
        return;
    }
    // Judged anew on every call. Unhurt, it fires for frames 0 to 29 of each 60 and rests for 30
    // to 59.
    const bool hurt = o->life < 300;  // no more pauses, twice the rate
    e->shotInterval = hurt ? 1 : 3;
    e->attack = (hurt || o->frame % 60 < 30) ? routineId(fireVolley) : 0;
    if (e->attack) aimWithJitter(o, e, 0.2f);
}

void gunWait(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame < 0) return;
    // Starts the 60-frame cycle at 0, so gunFire opens with its firing half.
    o->frame = 0;
    goThink(gunFire, task, o, e);
}

}  // namespace

void initBrakingFlyer(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->moveA = paramsAs<BrakingFlyerParams>(e).speed;
    // An infinite speed would stay infinite under flyerEnter's braking, and the flyer would never
    // stop.
    if (!std::isfinite(e->moveA)) e->moveA = 0;
    e->moveB = 0;
    e->move = routineId(moveX);
    e->attack = 0;
    o->attr |= play::kAttrAngle;
    play::setAct(o, 0, ids::act::stage1_enemies::flyer);
    goThink(flyerEnter, task, o, e);
}

void initGroundGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    loadGun(e, kGroundGun);
    e->attack = 0;
    o->frame = -60;
    goThink(gunWait, task, o, e);
}

void initDrifter(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 1;
    e->moveB = 1;
    e->move = routineId(moveY);
    loadGun(e, kDrifterGun);
    e->attack = routineId(fireVolley);
    setScreenMargins(e, -32, -64);
    goThink(waitOnScreen, task, o, e);
}

}  // namespace enemy
