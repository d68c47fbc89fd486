// The weavers: type 88 crosses the screen weaving up and down, and the heroine's option can steer it into her
// while it clings; type 90 weaves in, creeps for a while and then darts at a point near the heroine.
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kWeaveHeight = 2, kWeaveStep = 0.1f;

float toPlayer(const play::gmObjTaskWork* o) {
    return std::atan2(play::gmPlayState.playerY - o->y, play::gmPlayState.playerX - o->x);
}

// The sprites face left; heading right they are mirrored.
void faceWay(play::gmObjTaskWork* o, bool right) {
    if (right) {
        o->attr |= play::kAttrMirrorX;
    } else {
        o->attr &= ~play::kAttrMirrorX;
    }
}

// y speed of the weave at t, and t moved on.
float weave(float& t) {
    const float vy = kWeaveHeight * std::cos(t);
    t += kWeaveStep;
    return vy;
}

// ---- weaver ----

constexpr float kWeaverSpeed = 1;
constexpr float kRammingSpeed = 4;
constexpr float kGoneRight = 740, kGoneLeft = -100;  // screen x

void weaverFly(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    WeaverParams& p = paramsAs<WeaverParams>(e);
    const bool right = p.right != 0;
    const float vy = weave(p.t);
    const bool ahead = right ? play::gmPlayState.playerX > o->x : play::gmPlayState.playerX < o->x;
    if ((e->state & kStateHeld) && ahead) {
        // Held by the option with the heroine ahead: it flies straight at her.
        p.chasing = 1;
        e->moveA = kRammingSpeed;
        e->moveB = toPlayer(o);
        e->move = routineId(movePolar);
    } else {
        p.chasing = 0;
        e->moveA = right ? kWeaverSpeed : -kWeaverSpeed;
        e->moveB = vy;
        e->move = routineId(moveXY);
    }
    const float sx = o->x - stage::scroll.scrollX;
    if (right ? sx > kGoneRight : sx < kGoneLeft) e->state |= kStateErase;
}

// ---- darting weaver ----

constexpr float kDarterSpeed = 1.5f, kCreepSpeed = 0.15f, kDashSpeed = 6;
constexpr std::int16_t kDarterWeave = 100;
constexpr float kLevel = 40;  // the heroine is level with it within this
constexpr std::int16_t kDashMargin = -64;

// The point it dashes at: near the heroine, overshooting her on the side she lies on.
float dashTargetY(const play::gmObjTaskWork* o) {
    const float py = play::gmPlayState.playerY;
    float e;
    if (py > o->y + kLevel) {
        e = app::randFloat(-100, 40);
    } else if (py < o->y - kLevel) {
        e = app::randFloat(-40, 100);
    } else {
        e = app::randFloat(-50, 50);
    }
    return py - e;
}

void darterDash(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    paramsAs<DartingWeaverParams>(e).phase = 2;
    e->moveB = std::atan2(dashTargetY(o) - o->y, play::gmPlayState.playerX - o->x);
    e->moveA = kDashSpeed;
    e->move = routineId(movePolar);
    setScreenMargins(e, kDashMargin, kDashMargin);
    goThink(eraseOffScreen, task, o, e);
}

void darterWeave(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    DartingWeaverParams& p = paramsAs<DartingWeaverParams>(e);
    e->moveB = weave(p.t);
    if (o->frame < 0) return;
    if (p.phase == 1) {
        darterDash(task, o, e);
        return;
    }
    p.phase = 1;
    e->moveA = p.right ? kCreepSpeed : -kCreepSpeed;
    o->frame = -p.creepFrames;
    if (o->frame >= 0) darterDash(task, o, e);  // no creeping
}

}  // namespace

void initWeaver(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, ids::act::stage3_enemies::weaver);
    e->scrollFixed = 0;
    e->attack = 0;
    WeaverParams& p = paramsAs<WeaverParams>(e);
    p.chasing = 0;
    p.t = app::randFloat(-kPi, kPi);
    faceWay(o, p.right != 0);
    goThink(weaverFly, task, o, e);
}

void initDartingWeaver(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, ids::act::stage3_enemies::darting_weaver);
    e->scrollFixed = 0;
    e->attack = 0;
    DartingWeaverParams& p = paramsAs<DartingWeaverParams>(e);
    p.phase = 0;
    p.t = app::randFloat(-kPi, kPi);
    e->moveA = p.right ? kDarterSpeed : -kDarterSpeed;
    e->move = routineId(moveXY);
    faceWay(o, p.right != 0);
    o->frame = -kDarterWeave;
    goThink(darterWeave, task, o, e);
}

}  // namespace enemy
