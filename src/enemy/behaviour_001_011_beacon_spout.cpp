// The beacon buoy (type 1) and the water spout (type 11): the lake's standing pieces. The buoy rides with the
// screen and turns its lamp but never fires; the spout is fixed to the shore and jets water at its angle, even
// before it comes on screen.
#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;

// ---- beacon ----

// A fan aimed at the player that the buoy loads but never fires: it has no attack routine.
constexpr Gun kBeaconGun{.kind = 1, .count = 3, .flags = sfAimAlways | sfFan, .spread = 0.3f, .interval = 50,
                         .firstTimer = 50};
constexpr float kBeaconTurn = 0.01f;
constexpr float kBeaconShift = 100;  // placed this far left of its event position

void beaconThink(task::sysTask*, play::gmObjTaskWork*, gmEnemyWork* e) {
    e->shotAngle = app::wrapAngle(e->shotAngle + kBeaconTurn);
}

// ---- spout ----

struct SpoutVariant {
    std::int32_t act;
    float angle;
};
constexpr SpoutVariant kSpoutVariants[] = {
    {ids::act::stage2_enemies::spout_floor, -kPi / 2},
    {ids::act::stage2_enemies::spout_ceiling, kPi / 2},
    {ids::act::stage2_enemies::spout_floor, -3 * kPi / 4},
    {ids::act::stage2_enemies::spout_ceiling, 3 * kPi / 4},
};
// Jets every 4 frames at the variant's angle; the jets may start off screen and come in.
constexpr Gun kSpoutGun{.kind = 9, .flags = sfOffScreen, .interval = 3, .firstTimer = 3};

}  // namespace

void initBeacon(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    o->x -= kBeaconShift;
    e->scrollFixed = 0;
    e->move = routineId(moveStay);
    loadGun(e, kBeaconGun);
    e->attack = 0;
    goThink(beaconThink, task, o, e);
}

void initSpout(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    const SpoutVariant& v = kSpoutVariants[paramsAs<SpoutParams>(e).variant & 3];
    play::setAct(o, 0, v.act);
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    loadGun(e, kSpoutGun);
    e->shotAngle = v.angle;
    e->attack = routineId(fireVolley);
    setScreenMargins(e, -16, -16);
    goThink(waitOnScreen, task, o, e);
}

}  // namespace enemy
