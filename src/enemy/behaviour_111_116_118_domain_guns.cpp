// The guns of the queen's domain: the obsidian turret (type 111), which stands on the floor (or hangs from the
// ceiling, mirrored) and fires at the heroine at random intervals; the warden gun (type 116), which cannot be
// hurt, fires turning shots straight down or up, and follows the heroine sideways while the option drags it; and
// the cycle gun (type 118), which sprays to the right in bursts, resting at the start of every cycle.
#include <algorithm>
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
namespace act = ids::act::stage5_enemies2;

// ---- obsidian turret ----

constexpr std::int16_t kTurretMargin = -100;
constexpr Gun kTurretGun{.kind = 12, .flags = sfAimAlways, .interval = randomInterval(40, 80)};

// ---- warden gun ----

constexpr Gun kWardenGun{.kind = 72, .interval = 8, .firstTimer = 120};
constexpr float kWardenDragRate = 0.01f, kWardenDragMax = 1, kWardenSlack = 40;
constexpr float kWardenLeaveX = -100;  // screen x

void wardenThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->x - stage::scroll.scrollX < kWardenLeaveX) {
        e->state |= kStateErase;
        return;
    }
    dragByTheOption(e, kWardenDragRate, kWardenDragMax, kWardenSlack);
}

// moveX, then never right of where it was placed.
void wardenMove(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    moveX(task, o, e);
    const float startX = paramsAs<WardenGunParams>(e).startX;
    if (o->x > startX) o->x = startX;
}

// ---- cycle gun ----

constexpr Gun kCycleGun{.kind = 10, .interval = 1, .firstTimer = 30};
constexpr std::int16_t kCycleLast = 60;  // frames 0..60: a 61-frame cycle
constexpr std::int16_t kCyclePause = 25;
constexpr float kCycleSprayLo = -0.45f, kCycleSprayHi = 0.25f;
constexpr float kCycleLeaveY = 580;  // screen y

void cycleThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->y - stage::scroll.scrollY > kCycleLeaveY) {
        e->state |= kStateErase;
        return;
    }
    CycleGunParams& p = paramsAs<CycleGunParams>(e);
    if (++p.cycle > kCycleLast) {
        p.cycle = 0;
        e->shotTimer = kCyclePause;
    }
    e->shotAngle = app::randFloat(kCycleSprayLo, kCycleSprayHi);
}

}  // namespace

void initObsidianTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    // The variant shares its byte with the screen margins, so it is read first.
    const bool mirrored = (paramsAs<ObsidianTurretParams>(e).variant & 1) != 0;
    play::setAct(o, 0, act::obsidian_turret);
    if (mirrored) o->attr |= play::kAttrMirrorX;
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    loadGun(e, kTurretGun);
    e->attack = routineId(fireVolley);
    setScreenMargins(e, kTurretMargin, kTurretMargin);
    goThink(waitOnScreen, task, o, e);
}

void initWardenGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    WardenGunParams& p = paramsAs<WardenGunParams>(e);
    const bool up = (p.variant & 1) != 0;
    p.startX = o->x;
    play::setAct(o, 0, act::warden_gun);
    if (up) o->attr |= play::kAttrMirrorY;
    e->scrollFixed = 1;
    e->moveA = 0;
    e->move = routineId(wardenMove);
    loadGun(e, kWardenGun);
    e->shotAngle = up ? -kPi / 2 : kPi / 2;
    e->attack = routineId(fireVolley);
    goThink(wardenThink, task, o, e);
}

void initCycleGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    paramsAs<CycleGunParams>(e) = CycleGunParams{.cycle = 0};
    play::setAct(o, 0, act::cycle_gun);
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    loadGun(e, kCycleGun);
    e->shotAngle = 0;
    e->attack = routineId(fireVolley);
    goThink(cycleThink, task, o, e);
}

}  // namespace enemy
