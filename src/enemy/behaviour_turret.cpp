// Ground turrets (types 10 and 19) and the wave flyer (type 13).
#include <cmath>

#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"

namespace enemy {

namespace {

// Acts of the ground turret by variant: standing on the floor and hanging from the ceiling (not 1039 and
// 1040, which are the serpent's beams in the same sheet).
constexpr std::int32_t kTurretActs[] = {1047, 1048};

void aimedTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, std::int16_t margin,
                 std::int16_t firstTimer) {
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    e->shotKind = 12;
    e->shotCount = 1;
    e->shotFlags = sfAimAlways;
    e->shotInterval = 24;
    e->shotTimer = firstTimer;
    e->shotChance = 96;
    e->shotAngleOffset = 0;
    e->attack = routineId(fireVolley);
    setScreenMargins(e, margin, margin);
    goThink(waitOnScreen, task, o, e);
}

void waveThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    float& phase = paramsAs<WaveFlyerParams>(e).phase;
    e->moveB = 0.8f * std::cos(phase);
    phase += 0.02f;
    aimWithJitter(o, e, 0.2f);
    e->attack = (o->frame % 60) < 30 ? routineId(fireVolley) : 0;
    if (!play::isOnScreen(o->x, o->y, -200, -200)) e->state |= kStateErase;
}

}  // namespace

void initGroundTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, kTurretActs[paramsAs<GroundTurretParams>(e).variant & 1]);
    aimedTurret(task, o, e, -16, 60);
}

void initHillTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) { aimedTurret(task, o, e, -32, 25); }

void initWaveFlyer(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 1;
    e->move = routineId(moveY);
    paramsAs<WaveFlyerParams>(e).phase = 0;
    e->shotKind = 10;
    e->shotCount = 1;
    e->shotFlags = 0;
    e->shotInterval = 3;
    e->shotTimer = 0;
    e->shotChance = 0;
    e->shotAngleOffset = 0;
    o->frame = 0;
    goThink(waveThink, task, o, e);
}

}  // namespace enemy
