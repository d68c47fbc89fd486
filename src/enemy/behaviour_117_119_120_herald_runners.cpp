// The herald (type 117), which sinks onto the screen, fires narrow aimed fans while it sways or shadows the
// heroine sideways, and sinks away again; the diagonal runner (type 119), which runs down and to the right
// firing at her; and the runner gate (type 120), which sends out a runner every 51 frames.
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

namespace act = ids::act::stage5_enemies2;

// ---- herald ----

constexpr float kHeraldSink = 2;
constexpr std::int32_t kHeraldEnter = 80, kHeraldFire = 300;
constexpr Gun kHeraldGun{.kind = 11, .count = 11, .flags = sfAimAlways | sfFan, .spread = 0.025f, .interval = 50};
constexpr float kSwayWidth = 0.5f, kSwayStep = 0.05f;
constexpr float kShadowSpeed = 2;
constexpr float kHeraldLeaveY = 580;  // screen y

enum HeraldPhase : std::uint8_t { kSinkingIn = 0, kFiring = 1, kSinkingOut = 2 };

// Its vertical motion is the screen's plus its own: it keeps its place on the screen while it fires.
void heraldThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    HeraldParams& p = paramsAs<HeraldParams>(e);
    const float vy = stage::scroll.scrollVY;
    switch (p.phase) {
        case kSinkingIn:
            e->moveB = kHeraldSink + vy;
            if (o->frame < 0) return;
            p.phase = kFiring;
            e->moveA = 0;
            e->moveB = vy;
            e->move = routineId(moveXY);
            e->shotTimer = static_cast<std::int16_t>(app::randInt(32, 0));
            e->attack = routineId(fireVolley);
            o->frame = -kHeraldFire;
            return;
        case kFiring:
            e->moveB = vy;
            if ((p.variant & 1) == 0) {
                e->moveA = kSwayWidth * std::cos(p.t);
                p.t += kSwayStep;
            } else if (--p.turnTimer <= 0) {
                p.turnTimer = static_cast<std::int16_t>(app::randInt(40, 20));
                e->moveA = play::gmPlayState.playerX < o->x ? -kShadowSpeed : kShadowSpeed;
            }
            if (o->frame < 0) return;
            p.phase = kSinkingOut;
            e->attack = 0;
            e->moveA = 0;
            e->move = routineId(moveY);
            e->moveB = kHeraldSink + vy;
            return;
        default:
            e->moveB = kHeraldSink + vy;
            if (o->y - stage::scroll.scrollY > kHeraldLeaveY) e->state |= kStateErase;
            return;
    }
}

// ---- diagonal runner ----

constexpr float kRunnerSpeed = 2;
constexpr float kRunnerLeaveY = 580;  // screen y
constexpr Gun kRunnerGun{.kind = 12, .flags = sfAimAlways, .interval = randomInterval(15, 40)};

void runnerThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->y - stage::scroll.scrollY > kRunnerLeaveY) e->state |= kStateErase;
}

// ---- runner gate ----

constexpr std::int32_t kGateFirst = 50, kGateEvery = 51;
constexpr float kGateLeaveX = -120;  // screen x

void gateThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->x - stage::scroll.scrollX < kGateLeaveX) {
        e->state |= kStateErase;
        return;
    }
    if (o->frame < 0) return;
    o->frame = -kGateEvery;
    // Under the game-main task: its runners stay when the gate goes.
    if (task::sysTask* t = createEnemy(119, play::gameMainTask())) {
        play::gmObjTaskWork* c = play::objOf(t);
        c->x = o->x;
        c->y = o->y;
    }
}

}  // namespace

void initHerald(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    HeraldParams& p = paramsAs<HeraldParams>(e);
    const std::uint8_t v = p.variant;
    p = HeraldParams{.variant = v, .phase = kSinkingIn, .turnTimer = 0, .t = 0};
    play::setAct(o, 0, (v & 1) == 0 ? act::herald_sway : act::herald_shadow);
    e->scrollFixed = 1;
    e->moveA = 0;
    e->moveB = kHeraldSink + stage::scroll.scrollVY;
    e->move = routineId(moveY);
    loadGun(e, kHeraldGun);
    e->attack = 0;
    o->frame = -kHeraldEnter;
    goThink(heraldThink, task, o, e);
}

void initDiagonalRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, act::diagonal_runner);
    o->attr |= play::kAttrMirrorX;
    e->scrollFixed = 0;
    e->moveA = kRunnerSpeed;
    e->moveB = kRunnerSpeed;
    e->move = routineId(moveXY);
    loadGun(e, kRunnerGun);
    e->attack = routineId(fireVolley);
    goThink(runnerThink, task, o, e);
}

void initRunnerGate(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    e->attack = 0;
    o->frame = -kGateFirst;
    goThink(gateThink, task, o, e);
}

}  // namespace enemy
