// The homing mines (types 41 and 42, alike but for their look): they start at rest facing the heroine and
// pulse, speeding up to 4 and slowing to 1 again and again; while they slow they turn harder toward her, while
// they speed up they hold their line. After ten seconds, or as soon as the heroine has just been hit, they fly
// on at full speed and leave.
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "ids/acts.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kTopSpeed = 4, kLowSpeed = 1, kPulse = 0.05f;
constexpr float kTurnGrow = 0.01f, kTurnMax = 0.1f, kTurnShrink = 0.001f;
constexpr float kAimTolerance = 0.1f;
constexpr std::int16_t kHunt = 600;
constexpr std::int16_t kMargin = -64;

float toPlayer(const play::gmObjTaskWork* o) {
    return std::atan2(play::gmPlayState.playerY - o->y, play::gmPlayState.playerX - o->x);
}

// The sprite faces left; heading right, it is mirrored.
void face(play::gmObjTaskWork* o, const gmEnemyWork* e) {
    if (std::cos(e->moveB) > 0) {
        o->attr |= play::kAttrMirrorX;
    } else {
        o->attr &= ~play::kAttrMirrorX;
    }
}

void mineHunt(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame >= 0 || play::gmPlayState.calmTimer != 0) {
        e->moveA = kTopSpeed;
        setScreenMargins(e, kMargin, kMargin);
        goThink(eraseOffScreen, task, o, e);
        return;
    }
    MineParams& p = paramsAs<MineParams>(e);
    if (p.slowing) {
        e->moveA -= kPulse;
        p.turnRate = std::fmin(p.turnRate + kTurnGrow, kTurnMax);
        if (e->moveA <= kLowSpeed) {
            e->moveA = kLowSpeed;
            p.slowing = 0;
        }
    } else {
        e->moveA += kPulse;
        p.turnRate = std::fmax(p.turnRate - kTurnShrink, 0.0f);
        if (e->moveA >= kTopSpeed) {
            e->moveA = kTopSpeed;
            p.slowing = 1;
        }
    }
    const float d = app::wrapAngle(toPlayer(o) - e->moveB);
    if (std::fabs(d) > kAimTolerance) e->moveB = app::wrapAngle(e->moveB + (d > 0 ? p.turnRate : -p.turnRate));
    face(o, e);
}

void startMine(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, std::int32_t act) {
    play::setAct(o, 0, act);
    e->scrollFixed = 0;
    e->moveA = 0;
    e->moveB = toPlayer(o);
    e->move = routineId(movePolar);
    e->attack = 0;
    MineParams& p = paramsAs<MineParams>(e);
    p.turnRate = 0;
    p.slowing = 0;
    face(o, e);
    o->frame = -kHunt;
    goThink(mineHunt, task, o, e);
}

}  // namespace

void initMine(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    startMine(task, o, e, ids::act::stage3_enemies::mine);
}

void initMineAmber(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    startMine(task, o, e, ids::act::stage3_enemies::mine_amber);
}

}  // namespace enemy
