// Ground turrets (types 10 and 19) and the wave flyer (type 13).
#include <cmath>

#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"

namespace enemy {

namespace {

// Acts of the ground turret by variant: standing on the floor and hanging from the ceiling (not 1039 and
// 1040, which are the serpent's beams in the same sheet).
constexpr std::int32_t kTurretActs[] = {ids::act::stage1_enemies::turret_floor,
                                        ids::act::stage1_enemies::turret_ceiling};

constexpr Gun kGroundTurretGun{.kind = 12, .flags = sfAimAlways, .interval = 24, .firstTimer = 60, .chance = 96};
constexpr Gun kHillTurretGun{.kind = 12, .flags = sfAimAlways, .interval = 24, .firstTimer = 25, .chance = 96};
// Aimed with jitter in half-minute bursts.
constexpr Gun kWaveFlyerGun{.kind = 10, .interval = 3};

void aimedTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, std::int16_t margin, const Gun& gun) {
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    loadGun(e, gun);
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
    aimedTurret(task, o, e, -16, kGroundTurretGun);
}

void initHillTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    aimedTurret(task, o, e, -32, kHillTurretGun);
}

void initWaveFlyer(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    // Its own act: the type's first act number is the water splash's in the sets that hold the leaper.
    play::setAct(o, 0, ids::act::stage2_enemies::wave_flyer);
    e->scrollFixed = 1;
    e->move = routineId(moveY);
    paramsAs<WaveFlyerParams>(e).phase = 0;
    loadGun(e, kWaveFlyerGun);
    o->frame = 0;
    goThink(waveThink, task, o, e);
}

}  // namespace enemy
