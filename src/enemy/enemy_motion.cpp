// The motion routines and helpers that every behaviour shares.
#include <algorithm>
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kTwoPi = 6.28318530717959f;

// Adds the scroll velocity, so an enemy with no motion of its own still moves with the stage. With
// scrollFixed set, the position changes only by the move routine's own step.
void carry(play::gmObjTaskWork* o, const gmEnemyWork* e) {
    if (e->scrollFixed) return;
    o->x += stage::scroll.scrollVX;
    o->y += stage::scroll.scrollVY;
}

// Reads param as ScreenAreaParams, so setScreenMargins must have filled it first, and the
// behaviour must not keep other data in those bytes.
bool insideParamMargins(const play::gmObjTaskWork* o, gmEnemyWork* e) {
    const ScreenAreaParams& area = paramsAs<ScreenAreaParams>(e);
    return play::isOnScreen(o->x, o->y, area.marginX, area.marginY);
}

}  // namespace

void moveStay(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) { carry(o, e); }
void moveX(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    o->x += e->moveA;
    carry(o, e);
}
void moveY(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    o->y += e->moveB;
    carry(o, e);
}
void moveXY(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    o->x += e->moveA;
    o->y += e->moveB;
    carry(o, e);
}
// Here moveA is the speed and moveB the heading in radians: moveA 2 with moveB pi/2 moves the
// enemy about (0, 2) a frame, which is downward.
void movePolar(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    o->x += std::cos(e->moveB) * e->moveA;
    o->y += std::sin(e->moveB) * e->moveA;
    carry(o, e);
}
// Overwrites the position with the parent's plus a fixed offset. There is no carry, because the
// parent's position already contains its own motion. Without a parent the enemy stays where it is.
void moveAttach(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::gmObjTaskWork* p = task->parent ? play::objOf(task->parent) : nullptr;
    if (!p) return;
    o->x = p->x + e->moveA;
    o->y = p->y + e->moveB;
}

void waitOnScreen(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    (void)task;
    // The erase check starts only after the enemy has been inside the margins once, so it can be
    // created outside them.
    if (insideParamMargins(o, e)) e->think = routineId(eraseOffScreen);
}
void eraseOffScreen(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    // Only raises the flag; enemyUpdate tests it right after the think routine and does the
    // removal.
    if (!insideParamMargins(o, e)) e->state |= kStateErase;
}

void setScreenMargins(gmEnemyWork* e, std::int16_t mx, std::int16_t my) {
    ScreenAreaParams& area = paramsAs<ScreenAreaParams>(e);
    area.marginX = mx;
    area.marginY = my;
}

// The caller keeps entered between frames and starts it at 0. Until the object has been on screen
// once the answer is false, and the latch is not reset here.
bool leftScreenArea(const play::gmObjTaskWork* o, float mx, float my, std::uint8_t& entered) {
    if (play::isOnScreen(o->x, o->y, mx, my)) {
        entered = 1;
        return false;
    }
    return entered != 0;
}

void dragByTheOption(gmEnemyWork* e, float rate, float max, float slack) {
    if (!(e->state & kStateHeld)) {
        e->moveA = 0;
        return;
    }
    const float d = play::gmPlayState.playerX - play::gmPlayState.optionX;
    // Within slack moveA keeps its last value. With rate 0.1 and max 2, a distance of 50 gives 5,
    // clamped to 2; max must not be negative.
    if (std::fabs(d) > slack) e->moveA = std::clamp(d * rate, -max, max);
}

void aimWithJitter(play::gmObjTaskWork* o, gmEnemyWork* e, float w) {
    const float mx = o->x + e->shotOffsetX;
    const float my = o->y + e->shotOffsetY;
    const float a = std::atan2(play::gmPlayState.playerY - my, play::gmPlayState.playerX - mx);
    e->shotAngle = app::wrapAngle(a + app::randFloat(-w, w));
}

void turnSprite(play::gmObjTaskWork* o, float d) {
    o->angle += d;
    while (o->angle >= kTwoPi) o->angle -= kTwoPi;
}
void turnSpriteBack(play::gmObjTaskWork* o, float d) {
    o->angle -= d;
    while (o->angle <= -kTwoPi) o->angle += kTwoPi;
}

// The id is stored before the call, so a routine that installs a further think is not overwritten.
// The new routine also runs in this same frame.
void goThink(EnemyRoutine routine, task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->think = routineId(routine);
    routine(task, o, e);
}

}  // namespace enemy
