// The emplacement (type 106): an obsidian gun housing set into the queen's walls. Once the scroll has brought it
// well onto the screen it opens, looses one radial burst at the heroine and stays open a moment, over and over,
// until it has passed low on the screen. Variant 1 faces the other way (mirrored, its muzzle on the other side).
#include <cmath>

#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"

namespace enemy {

namespace {

namespace act = ids::act::stage5_enemies;

constexpr float kWakeY = 50;      // screen y from which it works
constexpr float kLastY = 380;     // ... up to which it opens again
constexpr float kGoneBelow = 580;  // screen y
constexpr std::int32_t kOpeningFrames = 16, kOpenFrames = 60;

void emplacementThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    EmplacementParams& p = paramsAs<EmplacementParams>(e);
    const float sy = o->y - stage::scroll.scrollY;
    if (sy > kGoneBelow) {
        e->state |= kStateErase;
        return;
    }
    switch (p.phase) {
        case 0:  // closed: waits to be well on the screen, and stays shut once low on it
            if (sy < kWakeY || sy > kLastY) return;
            p.phase = 1;
            o->frame = -kOpeningFrames;
            play::setAct(o, 0, act::emplacement_opening);
            return;
        case 1:  // opening
            if (o->frame < 0) return;
            p.phase = 2;
            e->attack = routineId(fireRadialBurst);  // fires once, then empties attack
            o->frame = -kOpenFrames;
            play::setAct(o, 0, act::emplacement_open);
            return;
        default:  // open
            if (o->frame < 0) return;
            p.phase = 0;
            play::setAct(o, 0, act::emplacement_closed);
            return;
    }
}

}  // namespace

void initEmplacement(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    EmplacementParams& p = paramsAs<EmplacementParams>(e);
    const bool mirrored = (p.variant & 1) != 0;
    p.phase = 0;
    play::setAct(o, 0, act::emplacement_closed);
    if (mirrored) {
        o->attr |= play::kAttrMirrorX;
        e->shotOffsetX = -e->shotOffsetX;
    }
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    e->attack = 0;
    goThink(emplacementThink, task, o, e);
}

}  // namespace enemy
