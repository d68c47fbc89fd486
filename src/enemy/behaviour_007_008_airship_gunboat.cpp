// The airship (type 7), which rises off the lake, drifts to a stop and twice runs its round of heavy bolts before
// it leaves, and the gunboat (type 8), which comes in firing bursts, stands to fire alternating fans and leaves
// climbing.
#include <algorithm>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;

// ---- airship ----

constexpr float kAirshipMuzzleY = -12;
constexpr float kAirshipRiseTo = 300;  // world y where it stops rising
constexpr float kAirshipDriftDrop = 0.01f;
constexpr float kAirshipDriftLowest = -1;
constexpr float kAirshipLeaveAccel = 0.01f;
constexpr float kAirshipLeaveTop = 1;
constexpr int kAirshipRounds = 2;
constexpr int kAirshipSteps = 5;  // 60 frames each; the first four fire one bolt
// Heights of the single bolts of a round and of the volleys on the way out, from the muzzle.
constexpr float kStepHeights[4] = {-24, 16, -8, 28};
constexpr float kLeaveHeights[4] = {-20, 4, 24, -4};
constexpr float kLineSpacings[2] = {20, 60};

// One heavy bolt when the behaviour zeroes the timer.
constexpr Gun kAirshipBoltGun{.kind = 32, .interval = kNeverInterval, .firstTimer = kNeverInterval, .angle = kPi};
// Pairs of bolts side by side; the spacing changes before every pair.
constexpr Gun kAirshipPairGun{.kind = 32, .count = 2, .spread = kLineSpacings[1], .interval = 16, .firstTimer = 20,
                              .angle = kPi};
constexpr Gun kAirshipLeaveGun{.kind = 32, .interval = 60, .firstTimer = 90, .angle = kPi};

void airshipRound(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);

void airshipLeave(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->moveA = std::min(kAirshipLeaveTop, e->moveA + kAirshipLeaveAccel);
    if (o->frame >= 0) e->attack = 0;
    if (e->attack && e->shotTimer == 0) {
        AirshipParams& p = paramsAs<AirshipParams>(e);
        e->shotOffsetY = kAirshipMuzzleY + kLeaveHeights[p.volley++ & 3];
    }
    if (!play::isOnScreen(o->x, o->y, -96, -48)) e->state |= kStateErase;
}

void airshipRest(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame < 0) return;
    if (paramsAs<AirshipParams>(e).round < kAirshipRounds) {
        goThink(airshipRound, task, o, e);
        return;
    }
    e->moveA = 0;
    e->move = routineId(moveX);
    play::setAct(o, 1, ids::act::stage2_enemies::airship_under_way);
    loadGun(e, kAirshipLeaveGun);
    e->attack = routineId(fireVolley);
    o->frame = -300;
    e->think = routineId(airshipLeave);
}

void airshipPairs(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (e->shotTimer == 0) e->shotSpread = e->shotSpread == kLineSpacings[0] ? kLineSpacings[1] : kLineSpacings[0];
    if (o->frame < 0) return;
    e->attack = 0;
    play::setAct(o, 0, 0);
    o->frame = -60;
    e->think = routineId(airshipRest);
}

void airshipSteps(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame < 0) return;
    AirshipParams& p = paramsAs<AirshipParams>(e);
    if (++p.step < kAirshipSteps) {
        if (p.step < 4) {
            e->shotOffsetY = kAirshipMuzzleY + kStepHeights[p.step];
            e->shotTimer = 0;
        }
        o->frame = -60;
        return;
    }
    e->shotOffsetY = kAirshipMuzzleY;
    loadGun(e, kAirshipPairGun);
    o->frame = -100;
    e->think = routineId(airshipPairs);
}

void airshipRound(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    AirshipParams& p = paramsAs<AirshipParams>(e);
    ++p.round;
    p.step = 0;
    play::setAct(o, 0, ids::act::stage2_enemies::airship_guns);
    loadGun(e, kAirshipBoltGun);
    e->shotOffsetY = kAirshipMuzzleY + kStepHeights[0];
    e->shotTimer = 0;
    e->attack = routineId(fireVolley);
    o->frame = -60;
    e->think = routineId(airshipSteps);
}

void airshipDrift(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->moveA = std::max(kAirshipDriftLowest, e->moveA - kAirshipDriftDrop);
    if (o->frame < 0) return;
    e->move = routineId(moveStay);
    play::setAct(o, 1, ids::act::stage2_enemies::airship_stopped);
    goThink(airshipRound, task, o, e);
}

void airshipRise(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->y >= kAirshipRiseTo) return;
    e->moveB = 0;
    e->move = routineId(moveX);
    o->frame = -200;
    e->think = routineId(airshipDrift);
}

// ---- gunboat ----

constexpr float kGunboatSpeed = -1.5f;
constexpr float kGunboatStopX = 420;  // screen x
constexpr float kGunboatClimb = 0.005f;
constexpr float kGunboatClimbTop = 3;
// Bursts: a shot every 4 frames for 20 frames in every 61, aimed at each burst start.
constexpr Gun kGunboatBurstGun{.kind = 2, .flags = sfBursts | sfAimPerBurst, .interval = 3, .burstPeriod = 60,
                               .burstPause = 40};
// Fans aimed once, at the first, and kept toward the left half; gunboatStand alternates their kind and count.
constexpr Gun kGunboatFanGun{.kind = 11, .count = 3, .flags = sfAimOnce | sfFan | sfArc, .spread = 0.6f,
                             .interval = 7};

void gunboatLeave(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->moveA = std::min(kGunboatClimbTop, e->moveA + kGunboatClimb);
    if (!play::isOnScreen(o->x, o->y, -200, -64)) e->state |= kStateErase;
}

void gunboatStand(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    GunboatParams& p = paramsAs<GunboatParams>(e);
    if (e->shotTimer == 0) {
        const bool odd = (p.fans++ & 1) != 0;
        e->shotKind = odd ? 10 : 11;
        e->shotCount = odd ? 4 : 3;
    }
    if (o->frame < 0) return;
    e->moveA = 0;
    e->moveB = app::randFloat(-0.7f, -0.3f);
    e->move = routineId(movePolar);
    loadGun(e, kGunboatBurstGun);
    e->think = routineId(gunboatLeave);
}

void gunboatIn(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->x - stage::scroll.scrollX >= kGunboatStopX) return;
    e->move = routineId(moveStay);
    loadGun(e, kGunboatFanGun);
    e->shotLimitBase = kPi / 2;
    e->shotLimitWidth = kPi;
    paramsAs<GunboatParams>(e) = {.fans = 1};  // the gun as loaded fires the first fan at once
    o->frame = -110;
    e->think = routineId(gunboatStand);
}

}  // namespace

void initAirship(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->moveA = 0.5f;
    e->moveB = -2;
    e->move = routineId(moveXY);
    e->attack = 0;
    paramsAs<AirshipParams>(e) = {};
    play::setAct(o, 1, ids::act::stage2_enemies::airship_under_way);
    goThink(airshipRise, task, o, e);
}

void initGunboat(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->moveA = kGunboatSpeed;
    e->move = routineId(moveX);
    loadGun(e, kGunboatBurstGun);
    e->attack = routineId(fireVolley);
    goThink(gunboatIn, task, o, e);
}

}  // namespace enemy
