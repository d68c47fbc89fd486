// The lotus pod (type 23): flies in as its stage event says, stops to fire aimed fans of alternating size and
// leaves right. Once the heroine's option clings to it, it stops whatever it was doing, turns its gun the long way
// round until it points away from her, spraying all the while, and flees that way.
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kGunTurn = 0.01f;
constexpr float kFleeSpeed = 6;
constexpr float kLeaveSpeed = 2;
// Fans aimed at every volley; podFire makes them 3 and 2 shots on alternate frames.
constexpr Gun kPodFanGun{.kind = 11, .count = 3, .flags = sfAimAlways | sfFan, .spread = 0.25f, .interval = 30};
// A spray along the gun while it turns.
constexpr Gun kPodSprayGun{.kind = 64, .interval = 2};

// The sprite faces left and turns with its gun (shotAngle).
void showGun(play::gmObjTaskWork* o, const gmEnemyWork* e) { o->angle = app::wrapAngle(kPi - e->shotAngle); }

float awayFromPlayer(const play::gmObjTaskWork* o, const gmEnemyWork* e) {
    const float mx = o->x + e->shotOffsetX, my = o->y + e->shotOffsetY;
    return app::wrapAngle(std::atan2(play::gmPlayState.playerY - my, play::gmPlayState.playerX - mx) + kPi);
}

void podFlee(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (!play::isOnScreen(o->x, o->y, -100, -100)) e->state |= kStateErase;
}

void podTurn(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    const float left = app::wrapAngle(awayFromPlayer(o, e) - e->shotAngle);
    if (std::fabs(left) > kGunTurn && o->frame < 0) {
        e->shotAngle = app::wrapAngle(e->shotAngle + paramsAs<LotusPodParams>(e).turn * kGunTurn);
        showGun(o, e);
        return;
    }
    e->attack = 0;
    e->moveA = kFleeSpeed;
    e->moveB = e->shotAngle;
    e->move = routineId(movePolar);
    goThink(podFlee, task, o, e);
}

// Once the option clings: stops and starts turning its gun away from the heroine. Returns whether it did.
bool podCaught(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (!(e->state & kStateHeld)) return false;
    e->move = routineId(moveStay);
    const float d = app::wrapAngle(awayFromPlayer(o, e) - e->shotAngle);
    paramsAs<LotusPodParams>(e).turn = d > 0 ? -1 : 1;  // the long way round
    loadGun(e, kPodSprayGun);
    e->attack = routineId(fireVolley);
    play::setAct(o, 0, ids::act::stage2_enemies::lotus_pod_turning);
    o->frame = -1000;  // turns for no longer than this
    goThink(podTurn, task, o, e);
    return true;
}

void podLeave(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (podCaught(task, o, e)) return;
    eraseOffScreen(task, o, e);
}

void podFire(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (podCaught(task, o, e)) return;
    e->shotCount = (o->frame & 1) ? 2 : 3;
    showGun(o, e);
    if (o->frame < 0) return;
    e->attack = 0;
    e->moveA = kLeaveSpeed;
    e->move = routineId(moveX);
    play::setAct(o, 0, ids::act::stage2_enemies::lotus_pod);
    e->think = routineId(podLeave);
}

void podFly(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (podCaught(task, o, e)) return;
    if (o->frame < 0) return;
    e->move = routineId(moveStay);
    loadGun(e, kPodFanGun);
    e->attack = routineId(fireVolley);
    play::setAct(o, 0, ids::act::stage2_enemies::lotus_pod_firing);
    o->frame = -120;
    e->think = routineId(podFire);
}

}  // namespace

void initLotusPod(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    LotusPodParams& p = paramsAs<LotusPodParams>(e);
    e->moveA = std::isfinite(p.speed) ? p.speed : 0.0f;
    e->moveB = std::isfinite(p.heading) ? p.heading * kPi : kPi;
    const std::int16_t flight = p.flightFrames > 0 ? p.flightFrames : std::int16_t{1};
    p.turn = 0;
    setScreenMargins(e, -100, -100);
    e->scrollFixed = 0;
    e->move = routineId(movePolar);
    e->attack = 0;
    e->shotAngle = kPi;  // the gun points left, the way the sprite faces
    o->attr |= play::kAttrAngle;
    showGun(o, e);
    o->frame = -flight;
    goThink(podFly, task, o, e);
}

}  // namespace enemy
