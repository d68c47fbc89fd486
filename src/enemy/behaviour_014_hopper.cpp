// The hopper (type 14): hops along the ground toward the player, turning at walls, stopping under ceilings,
// and fires an 11-way ring upward at the top of every hop.
#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

// An 11-way ring straight up, fired when a hop tops out.
constexpr Gun kHopperGun{.kind = 1,
                         .count = 11,
                         .flags = sfFan,
                         .spread = 0.5235988f,
                         .interval = kNeverInterval,
                         .firstTimer = kNeverInterval,
                         .angle = 4.712389f};

void wallTurn(const play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (stage::terrainAt(o->x + 20, o->y)) {
        e->moveA = -2;
    } else if (stage::terrainAt(o->x - 20, o->y)) {
        e->moveA = 2;
    }
}

void hopperThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (e->moveB >= 0) {
        if (stage::terrainAt(o->x, o->y)) {
            e->moveB = -4;
            const float px = play::gmPlayState.playerX;
            if (o->frame < 0) {
                if (px < o->x - 120) {
                    e->moveA = -2;
                } else if (px > o->x + 120) {
                    e->moveA = 2;
                } else if (e->moveA == 0) {
                    e->moveA = px < o->x ? -2.0f : 2.0f;
                }
            } else if (e->moveA == 0) {
                e->moveA = o->x - stage::scroll.scrollX > 320 ? 2.0f : -2.0f;
            }
        } else {
            wallTurn(o, e);
            e->moveB += 0.05f;
        }
    } else if (stage::terrainAt(o->x, o->y - 48)) {
        e->moveB = 0;
        e->moveA = 0;
    } else {
        wallTurn(o, e);
        e->moveB += 0.05f;
        if (e->moveB >= 0) e->shotTimer = 0;
    }
    if (o->frame >= 0 && !play::isOnScreen(o->x, o->y, -200, -200)) e->state |= kStateErase;
}

}  // namespace

void initHopper(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->moveA = e->moveB = 0;
    e->move = routineId(moveXY);
    e->scrollFixed = 1;
    loadGun(e, kHopperGun);
    e->attack = routineId(fireVolley);
    o->frame = -1000;
    goThink(hopperThink, task, o, e);
}

}  // namespace enemy
