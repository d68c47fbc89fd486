// The faller (type 44) and its generator (type 45). The generator sits in the rock and lets a faller go every
// half second until the scroll has brought it to the screen's middle. A faller runs left through the rock, drops
// from it where the rock ends, drifting on a little, turns to face the heroine and fires at her level; once it
// touches the rock again it climbs away up and to the left.
#include <cmath>

#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/game_main_task.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;

// ---- faller ----

constexpr float kRunSpeed = -4;      // through the rock
constexpr float kDropSpeed = 2;      // straight down once out of it
constexpr float kDrift = 0.95f;      // its x speed keeps 95 % of itself a frame while it drops
constexpr float kDriftStill = 0.1f;  // below this it shows its dropping act
constexpr float kClimb = -2;         // up and to the left, both ways at 2
constexpr float kFacingSlack = 40;   // it faces right only when the heroine is right of x - 40
constexpr std::int16_t kMarginX = -192, kMarginY = -160;
// Shots along its facing, at random intervals of 40 to 79 frames, three in four.
constexpr Gun kFallerGun{.kind = 11, .interval = randomInterval(40, 80), .firstTimer = 40, .chance = 192};

// Erased once it has left its area after having been inside it.
bool fallerGone(const play::gmObjTaskWork* o, gmEnemyWork* e) {
    FallerParams& p = paramsAs<FallerParams>(e);
    return leftScreenArea(o, p.area.marginX, p.area.marginY, p.entered);
}

void fallerClimb(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (fallerGone(o, e)) e->state |= kStateErase;
}

// The sprite and its gun face right; facing left it is mirrored and the muzzle moves to the other side.
void faceHeroine(play::gmObjTaskWork* o, gmEnemyWork* e) {
    const bool right = play::gmPlayState.playerX > o->x - kFacingSlack;
    if (right) {
        o->attr &= ~play::kAttrMirrorX;
    } else {
        o->attr |= play::kAttrMirrorX;
    }
    e->shotOffsetX = std::fabs(e->shotOffsetX) * (right ? 1.0f : -1.0f);
    e->shotAngle = right ? 0.0f : kPi;
}

void fallerDrop(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (fallerGone(o, e)) e->state |= kStateErase;
    if (stage::terrainAt(o->x, o->y)) {
        e->attack = 0;
        e->moveA = kClimb;
        e->moveB = kClimb;
        play::setAct(o, 0, ids::act::stage3_enemies::faller);
        paramsAs<FallerParams>(e).phase = 2;
        e->think = routineId(fallerClimb);
        return;
    }
    const bool drifting = std::fabs(e->moveA) >= kDriftStill;
    e->moveA *= kDrift;
    if (drifting && std::fabs(e->moveA) < kDriftStill) play::setAct(o, 0, ids::act::stage3_enemies::faller_dropping);
    faceHeroine(o, e);
}

void fallerRun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (fallerGone(o, e)) e->state |= kStateErase;
    if (stage::terrainAt(o->x, o->y)) return;
    e->moveB = kDropSpeed;
    e->move = routineId(moveXY);
    loadGun(e, kFallerGun);
    e->attack = routineId(fireVolley);
    paramsAs<FallerParams>(e).phase = 1;
    goThink(fallerDrop, task, o, e);
}

// ---- generator ----

constexpr std::int16_t kFallerEvery = 29;  // a faller every 30 frames
constexpr float kGeneratorLastX = 400;     // screen x

void generatorRun(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->x - stage::scroll.scrollX < kGeneratorLastX) {
        e->state |= kStateErase;
        return;
    }
    FallerGeneratorParams& p = paramsAs<FallerGeneratorParams>(e);
    if (--p.timer >= 0) return;
    p.timer = kFallerEvery;
    // Under the game-main task: its fallers live on when it goes.
    if (task::sysTask* t = createEnemy(44, play::gameMainTask())) {
        play::gmObjTaskWork* f = play::objOf(t);
        f->x = o->x;
        f->y = o->y;
    }
}

}  // namespace

void initFaller(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, ids::act::stage3_enemies::faller);
    e->scrollFixed = 1;
    e->moveA = kRunSpeed;
    e->moveB = 0;
    e->move = routineId(moveX);
    e->attack = 0;
    setScreenMargins(e, kMarginX, kMarginY);
    FallerParams& p = paramsAs<FallerParams>(e);
    p.phase = 0;
    p.entered = 0;
    goThink(fallerRun, task, o, e);
}

void initFallerGenerator(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    e->attack = 0;
    paramsAs<FallerGeneratorParams>(e).timer = 0;
    goThink(generatorRun, task, o, e);
}

}  // namespace enemy
