// Debris (type 62): a piece of a fleet ship thrown up into the air, tumbling along its arc as it falls. Thrown by
// an enemy, it falls apart with it; shot down away from the heroine, it spits one last shot at her.
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kGravity = 0.05f;
constexpr float kHeroineSide = 280;  // screen x: thrown back to the left less when she is right of it
constexpr float kLastShotReach = 100;
constexpr float kGoneBelow = 540;  // screen y
// The last shot: aimed, fired in the frame it dies.
constexpr Gun kLastShot{.kind = 1, .flags = sfAimAlways, .interval = kNeverInterval};

// True when the enemy that threw it has died or gone.
bool throwerGone(play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (!paramsAs<DebrisParams>(e).tethered) return false;
    task::sysTask* t = o->link.live();
    play::gmObjTaskWork* p = t ? play::objOf(t) : nullptr;
    return !p || p->life < 0;
}

void debrisFly(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->life >= 0 && throwerGone(o, e)) {
        // It falls apart with its thrower, which gave the points for it.
        o->life = -1;
        e->scoreValue = 0;
    }
    if (o->life < 0) {
        const float dx = play::gmPlayState.playerX - o->x, dy = play::gmPlayState.playerY - o->y;
        if (std::hypot(dx, dy) > kLastShotReach && play::gmPlayState.calmTimer == 0) {
            e->shotTimer = 0;
            fireVolley(task, o, e);
        }
        return;
    }
    e->moveB += kGravity;
    o->angle = -std::atan2(e->moveB, e->moveA);
    if (o->y - stage::scroll.scrollY > kGoneBelow) e->state |= kStateErase;
}

}  // namespace

void initDebris(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, ids::act::stage4_enemies::debris);
    e->scrollFixed = 0;
    const bool heroineLeft = play::gmPlayState.playerX - stage::scroll.scrollX < kHeroineSide;
    e->moveA = heroineLeft ? app::randFloat(-4, 1) : app::randFloat(-3, 2);
    e->moveB = app::randFloat(-7, -3);
    e->move = routineId(moveXY);
    e->attack = 0;
    loadGun(e, kLastShot);
    o->attr |= play::kAttrAngle;
    o->angle = -std::atan2(e->moveB, e->moveA);
    paramsAs<DebrisParams>(e).tethered = o->link.live() ? 1 : 0;
    goThink(debrisFly, task, o, e);
}

}  // namespace enemy
