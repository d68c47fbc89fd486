// The straight runner (type 34), a hydrofoil dart that crosses the screen on the stage's line firing fast
// needles ahead of it, and the scripted mover (type 37), a kingfisher drone that flies the legs the stage gives
// it: level, swooping while it turns, level, swooping again, and level out of the screen.
#include <cmath>

#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "world/obj_work.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;

// ---- straight runner ----

// Fast needles along its line, every 5 frames.
constexpr Gun kRunnerNeedles{.kind = 18, .interval = 4};

// ---- scripted mover ----

// Aimed, every 17 frames, one volley in sixteen.
constexpr Gun kMoverGun{.kind = 12, .flags = sfAimAlways, .interval = 16, .firstTimer = 16, .chance = 16};
constexpr float kMoverMargin = -96;
constexpr std::uint8_t kLastLeg = 4;

// The sprite faces left; it turns to face its way along x.
void faceAlongX(play::gmObjTaskWork* o, float vx) {
    if (vx > 0) {
        o->attr |= play::kAttrMirrorX;
    } else if (vx < 0) {
        o->attr &= ~play::kAttrMirrorX;
    }
}

std::int16_t legFrames(const ScriptedMoverParams& p, std::uint8_t leg) {
    switch (leg) {
        case 0:
            return p.leg1;
        case 1:
            return p.leg2;
        case 2:
            return p.leg3;
        case 3:
            return p.leg4;
        default:
            return 0;
    }
}

// Starts leg `leg` (running through legs of no frames): the odd legs fly both ways, the even ones x only.
void startLeg(play::gmObjTaskWork* o, gmEnemyWork* e, std::uint8_t leg) {
    ScriptedMoverParams& p = paramsAs<ScriptedMoverParams>(e);
    while (leg < kLastLeg && legFrames(p, leg) <= 0) ++leg;
    p.leg = leg;
    e->move = routineId(leg % 2 == 1 ? moveXY : moveX);
    o->frame = leg < kLastLeg ? -legFrames(p, leg) : 0;
}

// A leg of N frames moves the mover N times; the turning legs change its x speed before each of their moves.
void moverThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    ScriptedMoverParams& p = paramsAs<ScriptedMoverParams>(e);
    if (p.leg < kLastLeg && o->frame >= 0) startLeg(o, e, static_cast<std::uint8_t>(p.leg + 1));
    if (p.leg == kLastLeg) {
        if (!play::isOnScreen(o->x, o->y, kMoverMargin, kMoverMargin)) e->state |= kStateErase;
        return;
    }
    if (p.leg == 1) e->moveA += p.accel1;
    if (p.leg == 3) e->moveA += p.accel2;
    faceAlongX(o, e->moveA);
}

float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void initStraightRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    const StraightRunnerParams p = paramsAs<StraightRunnerParams>(e);
    const float angle = finiteOr0(p.angle) * kPi;
    e->scrollFixed = 0;
    e->moveA = finiteOr0(p.vx);
    e->moveB = finiteOr0(p.vy);
    e->move = routineId(moveXY);
    play::setAct(o, 0, ids::act::stage2_enemies2::dart);
    o->attr |= play::kAttrAngle;
    o->angle = -angle;  // the dart is drawn along +x
    loadGun(e, kRunnerNeedles);
    e->shotAngle = angle;
    e->attack = routineId(fireVolley);
    setScreenMargins(e, -64, -64);
    goThink(waitOnScreen, task, o, e);
}

void initScriptedMover(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    ScriptedMoverParams& p = paramsAs<ScriptedMoverParams>(e);
    e->scrollFixed = 0;
    e->moveA = finiteOr0(p.vx);
    e->moveB = finiteOr0(p.vy);
    p.accel1 = finiteOr0(p.accel1);
    p.accel2 = finiteOr0(p.accel2);
    play::setAct(o, 0, ids::act::stage2_enemies2::kingfisher);
    faceAlongX(o, e->moveA);
    loadGun(e, kMoverGun);
    e->attack = routineId(fireVolley);
    startLeg(o, e, 0);
    goThink(moverThink, task, o, e);
}

}  // namespace enemy
