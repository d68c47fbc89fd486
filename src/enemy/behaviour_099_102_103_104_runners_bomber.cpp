// The ground runner (type 99), the road runner (type 102) with its spawner (type 103), and the bomber
// (type 104).
#include <cmath>

#include "core/random.hpp"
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

// ---- ground runner ----

constexpr float kRunSpeed = 3;
constexpr int kBurstShots = 5;
// Bursts of a shot every 3 frames; runnerThink draws each burst's period and ends it after five shots.
constexpr Gun kRunnerGun{.kind = 12, .flags = sfBursts, .interval = 2, .firstTimer = kNeverInterval};

void faceRun(play::gmObjTaskWork* o, gmEnemyWork* e, float speed) {
    e->moveA = speed;
    if (speed > 0) {
        o->attr |= play::kAttrMirrorX;
    } else {
        o->attr &= ~play::kAttrMirrorX;
    }
}

void runTowardPlayer(play::gmObjTaskWork* o, gmEnemyWork* e) {
    faceRun(o, e, play::gmPlayState.playerX < o->x ? -kRunSpeed : kRunSpeed);
}

// Keeps to the ground: climbs out of it (steps up to 16 pixels), falls at 3 where there is none.
void keepToGround(play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (stage::terrainAt(o->x, o->y)) {
        for (int i = 0; i < 16 && stage::terrainAt(o->x, o->y); ++i) o->y -= 1;
        e->moveB = 0;
    } else {
        e->moveB = stage::terrainAt(o->x, o->y + 1) ? 0.0f : 3.0f;
    }
}

void runnerThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    keepToGround(o, e);
    if (o->frame >= 0) {  // its time is up: runs on without turning or firing
        e->attack = 0;
        if (!play::isOnScreen(o->x, o->y, -120, -80)) e->state |= kStateErase;
        return;
    }
    if (stage::terrainAt(o->x + (e->moveA < 0 ? -40.0f : 40.0f), o->y - 7)) faceRun(o, e, -e->moveA);
    // Every burst after the first aims at the player with its first shot.
    GroundRunnerParams& p = paramsAs<GroundRunnerParams>(e);
    if (p.burstBegun) e->shotFlags |= sfAimPerBurst;
    const bool burstStarts = e->burstTimer == 0;
    if (burstStarts) {
        runTowardPlayer(o, e);
        e->burstPeriod = static_cast<std::int16_t>(app::randInt(90, 50) - 1);
        p.shotsLeft = kBurstShots;
        if (!p.burstBegun) e->shotAngle = e->moveA < 0 ? kPi : 0.0f;
        p.burstBegun = 1;
    }
    if (p.shotsLeft == 0) {
        e->shotTimer = 32767;  // the burst is over until the next one starts
    } else if (burstStarts || e->shotTimer == 0) {
        e->shotAngleOffset = app::randFloat(-0.2f, 0.2f);
        --p.shotsLeft;
    }
}

// ---- road runner ----

// Aimed, at random intervals; the first timer is drawn when it turns.
constexpr Gun kRoadRunnerGun{.kind = 10, .flags = sfAimAlways, .interval = randomInterval(60, 120)};

void roadRunnerOut(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    eraseOffScreen(task, o, e);
    if (o->frame < 0) return;
    play::setAct(o, 0, ids::act::stage1_enemies::runner_back);
    o->z = 0.472f;
    e->moveA = 2;
    loadGun(e, kRoadRunnerGun);
    e->shotTimer = static_cast<std::int16_t>(app::randInt(35, 20));
    e->attack = routineId(fireVolley);
    e->think = routineId(eraseOffScreen);
}

// ---- spawner ----

void spawnerThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->y - stage::scroll.scrollY > 480) {
        e->state |= kStateErase;
        return;
    }
    if (o->frame < 0) return;
    o->frame = -(static_cast<std::int32_t>(paramsAs<RoadSpawnerParams>(e).n) + 1);
    // Under the game-main task: what it made stays when the spawner goes.
    if (task::sysTask* t = createEnemy(102, play::gameMainTask())) {
        play::gmObjTaskWork* c = play::objOf(t);
        c->x = o->x;
        c->y = o->y;
    }
}

// ---- bomber ----

// One aimed shot while it comes in, then bombs straight down at random intervals; first timers are drawn.
constexpr Gun kBomberAimedGun{.kind = 12, .flags = sfAimAlways, .interval = kNeverInterval};
constexpr Gun kBomberBombs{.kind = 10, .interval = randomInterval(6, 14), .angle = kPi / 2};

void bomberGo(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->moveA -= 0.025f;
    eraseOffScreen(task, o, e);
}

void bomberHover(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    eraseOffScreen(task, o, e);
    if (o->frame < 0) return;
    loadGun(e, kBomberBombs);
    e->shotTimer = static_cast<std::int16_t>(app::randInt(14, 6));
    e->attack = routineId(fireVolley);
    e->think = routineId(bomberGo);
}

void bomberIn(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    eraseOffScreen(task, o, e);
    if (o->frame < 0) return;
    e->moveA = 0;
    o->frame = -90;
    e->think = routineId(bomberHover);
}

}  // namespace

void initGroundRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 1;
    e->move = routineId(moveXY);
    e->moveB = 0;
    runTowardPlayer(o, e);
    loadGun(e, kRunnerGun);
    e->burstTimer = static_cast<std::int16_t>(app::randInt(90, 50) - 1);
    e->burstPeriod = e->burstTimer;
    paramsAs<GroundRunnerParams>(e) = {};
    e->attack = routineId(fireVolley);
    o->frame = -600;
    goThink(runnerThink, task, o, e);
}

void initRoadRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 1;
    e->moveA = -2;
    e->move = routineId(moveX);
    e->attack = 0;
    setScreenMargins(e, -48, -32);
    o->frame = -90;
    goThink(roadRunnerOut, task, o, e);
}

void initRoadSpawner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    e->attack = 0;
    o->frame = 0;
    goThink(spawnerThink, task, o, e);
}

void initBomber(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->moveA = -3;
    e->move = routineId(moveX);
    setScreenMargins(e, -48, -32);
    loadGun(e, kBomberAimedGun);
    e->shotTimer = static_cast<std::int16_t>(app::randInt(50, 20));
    e->attack = routineId(fireVolley);
    o->frame = -40;
    goThink(bomberIn, task, o, e);
}

}  // namespace enemy
