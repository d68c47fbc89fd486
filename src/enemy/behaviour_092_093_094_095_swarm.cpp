// The queen's swarm: a controller (type 95) that keeps up to ten darts (type 92), four lancers (type 93) and two
// stingers (type 94) in the air for a while, sending a new one in from the left whenever one is missing. The
// fliers buzz about a point near the left edge of the screen and the heroine's height, each with its own gun; when
// the swarm's time is up they all turn and leave to the left, and the controller goes once the last has gone.
#include <algorithm>
#include <cstdint>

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

constexpr float kSteer = 0.05f;     // its acceleration either way, a frame
constexpr float kTopSpeed = 2;      // either way
constexpr float kTargetSlackX = 20;  // the point it buzzes about lies within 20 of its target screen x
constexpr float kTargetSlackY = 40;  // ... and within 40 of the heroine's height
constexpr float kLeaveAccel = 0.05f;
constexpr float kMargin = -100;  // erased outside (-100, -100), after having been inside
constexpr float kDartTargetX = 60, kStingerTargetX = 120;  // screen x
constexpr float kStingerSpread = 30;  // its shots leave from within 30 above or below its centre

// Aimed, every 31 frames, one volley in four.
constexpr Gun kDartGun{.kind = 12, .flags = sfAimAlways, .interval = 30, .chance = 64};
// A heavy shot straight right, every 31 frames, one volley in four.
constexpr Gun kLancerGun{.kind = 63, .interval = 30, .chance = 64, .angle = 0.0f};
// A shot every frame in bursts: 30 frames of fire in every 191, aimed at each burst start.
constexpr Gun kStingerGun{
    .kind = 3, .flags = sfAimPerBurst | sfBursts, .interval = 0, .burstPeriod = 190, .burstPause = 160};

constexpr std::int32_t kSwarmFrames = 2000;
constexpr int kFlierTypes[kSwarmKinds] = {92, 93, 94};
constexpr std::uint8_t kMostOf[kSwarmKinds] = {10, 4, 2};

SwarmControllerParams* controllerOf(play::gmObjTaskWork* o) {
    task::sysTask* t = o->link.live();
    gmEnemyWork* ce = t ? enemyOf(play::objOf(t)) : nullptr;
    return ce ? &paramsAs<SwarmControllerParams>(ce) : nullptr;
}

// Tells the controller, once, that this flier is gone (shot down or left the screen).
void reportEnd(play::gmObjTaskWork* o, SwarmFlierParams& p) {
    if (p.reported) return;
    p.reported = 1;
    if (SwarmControllerParams* c = controllerOf(o)) {
        if (c->live[p.kind % kSwarmKinds] > 0) --c->live[p.kind % kSwarmKinds];
    }
}

void pickTargetX(SwarmFlierParams& p) { p.targetX = p.homeX + app::randFloat(-kTargetSlackX, kTargetSlackX); }
void pickTargetY(SwarmFlierParams& p) { p.targetDy = app::randFloat(-kTargetSlackY, kTargetSlackY); }

// Accelerates v toward the target by kSteer, keeping it within the top speed; true when its sign changed.
bool steer(float& v, float toTarget) {
    const float before = v;
    v = std::clamp(v + (toTarget > 0 ? kSteer : -kSteer), -kTopSpeed, kTopSpeed);
    return (before < 0) != (v < 0);
}

void flierFly(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    SwarmFlierParams& p = paramsAs<SwarmFlierParams>(e);
    if (o->life < 0) {
        reportEnd(o, p);
        return;
    }
    if (p.timer > 0) {
        --p.timer;
        if (steer(e->moveA, p.targetX - (o->x - stage::scroll.scrollX))) pickTargetX(p);
        if (steer(e->moveB, play::gmPlayState.playerY + p.targetDy - o->y)) pickTargetY(p);
    } else {
        e->moveA -= kLeaveAccel;  // the swarm's time is up
    }
    if (p.kind == 2) e->shotOffsetY = app::randFloat(-kStingerSpread, kStingerSpread);
    if (leftScreenArea(o, kMargin, kMargin, p.entered)) {
        reportEnd(o, p);
        e->state |= kStateErase;
    }
}

void startFlier(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, std::uint8_t kind, std::int32_t act,
                const Gun& gun, float homeX) {
    play::setAct(o, 0, act);
    e->scrollFixed = 0;
    e->moveA = e->moveB = 0;
    e->move = routineId(moveXY);
    loadGun(e, gun);
    e->attack = routineId(fireVolley);
    SwarmFlierParams& p = paramsAs<SwarmFlierParams>(e);
    p.kind = kind;
    p.entered = 0;
    p.reported = 0;
    p.homeX = homeX;
    // Made by its controller, which sets the time left; made alone it stays a swarm's full time.
    if (!o->link.live()) p.timer = kSwarmFrames;
    pickTargetX(p);
    pickTargetY(p);
    goThink(flierFly, task, o, e);
}

// ---- controller ----

void controllerThink(task::sysTask* task, play::gmObjTaskWork*, gmEnemyWork* e) {
    SwarmControllerParams& p = paramsAs<SwarmControllerParams>(e);
    if (p.timer <= 0) {
        if (p.live[0] == 0 && p.live[1] == 0 && p.live[2] == 0) e->state |= kStateErase;
        return;
    }
    --p.timer;
    for (int k = 0; k < kSwarmKinds; ++k) {
        if (p.live[k] >= kMostOf[k]) continue;
        // Under the game-main task; it hears of each one's end through the flier's link to it.
        task::sysTask* t = createEnemy(kFlierTypes[k], play::gameMainTask());
        play::gmObjTaskWork* f = t ? play::objOf(t) : nullptr;
        gmEnemyWork* fe = enemyOf(f);
        if (!fe) continue;
        f->x = stage::scroll.scrollX - 100;
        f->y = stage::scroll.scrollY + 240;
        f->link = task::TaskRef(task);
        paramsAs<SwarmFlierParams>(fe).timer = p.timer;
        ++p.live[k];
    }
}

}  // namespace

void initSwarmDart(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    startFlier(task, o, e, 0, ids::act::stage5_enemies::swarm_dart, kDartGun, kDartTargetX);
}

void initSwarmLancer(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    startFlier(task, o, e, 1, ids::act::stage5_enemies::swarm_lancer, kLancerGun, kDartTargetX);
}

void initSwarmStinger(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    startFlier(task, o, e, 2, ids::act::stage5_enemies::swarm_stinger, kStingerGun, kStingerTargetX);
}

void initSwarmController(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->move = routineId(moveStay);
    e->attack = 0;
    SwarmControllerParams& p = paramsAs<SwarmControllerParams>(e);
    p = SwarmControllerParams{};
    p.timer = kSwarmFrames;
    goThink(controllerThink, task, o, e);
}

}  // namespace enemy
