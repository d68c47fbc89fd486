// The walkers: obsidian sentries that pace the queen's terraces between two marks, firing at the heroine now and
// then. Type 108 is placed by the stage; type 109 is let out by a gate (type 110), which keeps up to six of them
// pacing its own stretch until the scroll has carried it low, and goes once the last of them is gone.
#include <algorithm>
#include <cmath>

#include "core/log.hpp"
#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/game_main_task.hpp"

namespace enemy {

namespace {

namespace act = ids::act::stage5_enemies;

constexpr float kPace = 2;
constexpr float kWalkerGoneBelow = 540;  // screen y
constexpr float kGateLastY = 480;        // screen y below which the gate lets no more out
constexpr std::int16_t kFirstWalker = 30, kWalkerEvery = 25;  // the first after 30 frames, then every 26
constexpr std::uint8_t kMostWalkers = 6;
constexpr std::int32_t kLooks[] = {act::walker_a, act::walker_b, act::walker_c, act::walker_d};
// Aimed, at random intervals of 30 to 89 frames.
constexpr Gun kWalkerGun{.kind = 12, .flags = sfAimAlways, .interval = randomInterval(30, 90)};

// Its marks in order, left first; a mark that is no number stands where it does.
void orderLimits(play::gmObjTaskWork* o, WalkerParams& p, int type) {
    if (!std::isfinite(p.left) || !std::isfinite(p.right)) {
        app::appLog("enemy %d: no usable x limits; it paces on the spot", type);
        p.left = p.right = o->x;
    }
    if (p.left > p.right) std::swap(p.left, p.right);
}

void gateLost(play::gmObjTaskWork* o, WalkerParams& p) {
    if (p.reported) return;
    p.reported = 1;
    task::sysTask* t = o->link.live();
    gmEnemyWork* ge = t ? enemyOf(play::objOf(t)) : nullptr;
    if (!ge) return;
    WalkerGateParams& g = paramsAs<WalkerGateParams>(ge);
    if (g.live > 0) --g.live;
}

void walk(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    WalkerParams& p = paramsAs<WalkerParams>(e);
    if (o->life < 0) {
        gateLost(o, p);
        return;
    }
    if (o->y - stage::scroll.scrollY > kWalkerGoneBelow) {
        gateLost(o, p);
        e->state |= kStateErase;
        return;
    }
    // Turns at each mark; the sprite looks left, mirrored when it walks right.
    if (o->x <= p.left && e->moveA < 0) e->moveA = kPace;
    if (o->x >= p.right && e->moveA > 0) e->moveA = -kPace;
    if (e->moveA > 0) {
        o->attr |= play::kAttrMirrorX;
    } else {
        o->attr &= ~play::kAttrMirrorX;
    }
}

void startWalker(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, int type) {
    WalkerParams& p = paramsAs<WalkerParams>(e);
    orderLimits(o, p, type);
    p.reported = 0;
    play::setAct(o, 0, kLooks[app::randInt(4, 0) & 3]);
    e->scrollFixed = 1;
    e->moveA = -kPace;
    e->moveB = 0;
    e->move = routineId(moveX);
    loadGun(e, kWalkerGun);
    e->attack = routineId(fireVolley);
    goThink(walk, task, o, e);
}

// ---- gate ----

void gateThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    WalkerGateParams& p = paramsAs<WalkerGateParams>(e);
    if (o->y - stage::scroll.scrollY > kGateLastY) {
        if (p.live == 0) e->state |= kStateErase;
        return;
    }
    if (--p.timer >= 0) return;
    p.timer = kWalkerEvery;
    if (p.live >= kMostWalkers) return;
    // Under the game-main task; it hears of each one's end through the walker's link to it.
    task::sysTask* t = createEnemy(109, play::gameMainTask());
    play::gmObjTaskWork* w = t ? play::objOf(t) : nullptr;
    gmEnemyWork* we = enemyOf(w);
    if (!we) return;
    w->x = o->x;
    w->y = o->y;
    w->link = task::TaskRef(task);
    WalkerParams& wp = paramsAs<WalkerParams>(we);
    wp.left = p.left;
    wp.right = p.right;
    ++p.live;
}

}  // namespace

void initWalker(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) { startWalker(task, o, e, 108); }

// Made by its gate, which gives it its marks before its first step.
void initGateWalker(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) { startWalker(task, o, e, 109); }

void initWalkerGate(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    WalkerGateParams& p = paramsAs<WalkerGateParams>(e);
    if (!std::isfinite(p.left) || !std::isfinite(p.right)) {
        app::appLog("enemy 110: no usable x limits; its walkers pace on the spot");
        p.left = p.right = o->x;
    }
    p.timer = kFirstWalker - 1;
    p.live = 0;
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    e->attack = 0;
    goThink(gateThink, task, o, e);
}

}  // namespace enemy
