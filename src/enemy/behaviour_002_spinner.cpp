// The spinner (type 2): drifts in, stops, opens and spins, firing an 8-way ring that turns with it, closes and
// drifts away.
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"

namespace enemy {

namespace {

// Runs as a chain of think routines timed by o->frame, where a finished step names its successor
// in e->think. Movement and fire are switched by storing routine ids in e->move and e->attack. The
// steps share one frame counter, so a step that hands over to another timed one zeroes it first.
constexpr float kPi = 3.14159265358979f;
// An 8-way ring; spinnerSpin turns it with the sprite.
constexpr Gun kSpinnerGun{.kind = 2, .count = 8, .flags = sfFan, .spread = kPi / 4, .interval = 7, .firstTimer = 10};

void spinnerLeave(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (!play::isOnScreen(o->x, o->y, -100, -60)) e->state |= kStateErase;
}

void spinnerClose(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame < 29) return;
    // The sign is opposite to the approach speed of -1.5, so it goes back the way it came. The
    // frame counter can run on, as spinnerLeave tests position alone.
    e->moveA = 1.0f;
    e->move = routineId(moveX);
    play::setAct(o, 0, ids::act::stage1_enemies::spinner_closed);
    e->think = routineId(spinnerLeave);
}

void spinnerSpin(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    o->attr |= play::kAttrAngle;
    // One full turn takes 120 frames, so the 300-frame spin makes about two and a half turns.
    o->angle = static_cast<float>(o->frame) * (kPi / 60);
    e->shotAngle = -o->angle;
    // Bits 4 and 5 gate the fire: of every 64 frames the first 16 are silent and the other 48
    // fire.
    e->attack = (o->frame & 0x30) ? routineId(fireVolley) : 0;
    if (o->frame > 300) {
        e->attack = 0;
        e->move = routineId(moveStay);
        o->angle = 0;
        play::setAct(o, 0, ids::act::stage1_enemies::spinner_closing);
        o->frame = 0;
        e->think = routineId(spinnerClose);
    }
}

void spinnerOpen(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame < 29) return;
    loadGun(e, kSpinnerGun);
    e->attack = routineId(fireVolley);
    play::setAct(o, 0, ids::act::stage1_enemies::spinner_open);
    o->frame = 0;
    e->think = routineId(spinnerSpin);
}

void spinnerApproach(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame <= 180) return;
    e->move = routineId(moveStay);
    play::setAct(o, 0, ids::act::stage1_enemies::spinner_opening);
    o->frame = 0;
    e->think = routineId(spinnerOpen);
}

}  // namespace

void initSpinner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->moveA = -1.5f;
    e->move = routineId(moveX);
    e->scrollFixed = 0;
    e->attack = 0;
    o->frame = 0;
    goThink(spinnerApproach, task, o, e);
}

}  // namespace enemy
