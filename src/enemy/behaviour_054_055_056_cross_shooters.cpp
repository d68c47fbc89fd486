// The invincible cross-shooters: the looping one (type 54), which runs round a horizontal loop 1024 pixels long
// firing four-way crosses, and the pair (types 55 and 56), which stand 512 pixels apart; the option can drag
// either of the pair toward the heroine, and the other keeps its distance.
#include <algorithm>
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
namespace act = ids::act::stage3_enemies2;

// Four shots on the diagonals (a fan of four a quarter circle apart about angle 0), every 90 frames, the first
// at once.
constexpr Gun kCrossGun{
    .kind = 12, .count = 4, .flags = sfFan, .spread = kPi / 2, .interval = 89, .firstTimer = 0, .angle = 0.0f};
constexpr float kLoopLeft = -192, kLoopRight = 832, kLoopLength = 1024;  // screen x
constexpr float kGoneAbove = -60;                                        // screen y
constexpr float kPartnerGap = 512;
constexpr float kDragRate = 0.01f, kDragMax = 3, kDragSlack = 40;

bool goneAbove(const play::gmObjTaskWork* o) { return o->y - stage::scroll.scrollY < kGoneAbove; }

void loopThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (goneAbove(o)) {
        e->state |= kStateErase;
        return;
    }
    const float sx = o->x - stage::scroll.scrollX;
    if (sx <= kLoopLeft)
        o->x += kLoopLength;
    else if (sx >= kLoopRight)
        o->x -= kLoopLength;
}

// The pair: the one the option holds is dragged; its partner follows at 512 pixels.
play::gmObjTaskWork* partnerOf(play::gmObjTaskWork* o) {
    task::sysTask* t = o->link.live();
    play::gmObjTaskWork* p = t ? play::objOf(t) : nullptr;
    return enemyOf(p) ? p : nullptr;
}

void pairThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (goneAbove(o)) {
        e->state |= kStateErase;
        return;
    }
    dragByTheOption(e, kDragRate, kDragMax, kDragSlack);
}

// moveX, then the partner is set at its distance: type 55 on the left, type 56 on the right.
void pairMove(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    moveX(task, o, e);
    if (!(e->state & kStateHeld)) return;
    play::gmObjTaskWork* p = partnerOf(o);
    if (!p) return;
    const bool left = paramsAs<CrossPairParams>(e).partnered == 1;
    p->x = o->x + (left ? kPartnerGap : -kPartnerGap);
}

void startPair(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 1;
    e->moveA = 0;
    e->move = routineId(pairMove);
    play::setAct(o, 0, act::cross_pair);
    loadGun(e, kCrossGun);
    e->attack = routineId(fireVolley);
    goThink(pairThink, task, o, e);
}

}  // namespace

void initCrossShooter(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    const float speed = paramsAs<CrossShooterParams>(e).speed;
    e->scrollFixed = 1;
    e->moveA = std::isfinite(speed) ? speed : 0.0f;
    e->move = routineId(moveX);
    play::setAct(o, 0, act::cross_shooter);
    loadGun(e, kCrossGun);
    e->attack = routineId(fireVolley);
    goThink(loopThink, task, o, e);
}

// partnered: 1 the left one of a pair (type 55), 2 the right one (type 56).
void initCrossPair(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    paramsAs<CrossPairParams>(e).partnered = 1;
    if (task::sysTask* t = createEnemy(56, play::gameMainTask())) {
        play::gmObjTaskWork* p = play::objOf(t);
        p->x = o->x + kPartnerGap;
        p->y = o->y;
        p->link = task::TaskRef(task);
        paramsAs<CrossPairParams>(enemyOf(p)).partnered = 2;
        o->link = task::TaskRef(t);
    }
    startPair(task, o, e);
}

void initCrossPartner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (!partnerOf(o) || paramsAs<CrossPairParams>(e).partnered != 2) {
        e->state |= kStateErase;
        return;
    }
    startPair(task, o, e);
}

}  // namespace enemy
