// The chaser (type 6), which turns after the heroine, brakes, waits and backs away, and the dragonfly (type 9),
// which flies in, then curves toward her side while it speeds up.
#include <algorithm>
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

// Both sprites face left; a heading turns them from there.
void faceHeading(play::gmObjTaskWork* o, float heading) {
    o->attr |= play::kAttrAngle;
    o->angle = app::wrapAngle(kPi - heading);
}

float angleToPlayer(const play::gmObjTaskWork* o) {
    return std::atan2(play::gmPlayState.playerY - o->y, play::gmPlayState.playerX - o->x);
}

// ---- chaser ----

constexpr float kChaserSpeed = 4;
constexpr float kChaserTurn = 0.02f;
constexpr float kChaserBrake = 0.03f;
constexpr float kChaserBackAway = 0.02f;
constexpr float kChaserBackAwayTop = 2.5f;
// Aimed, now and then.
constexpr Gun kChaserGun{.kind = 12, .flags = sfAimAlways, .interval = 8, .firstTimer = 20, .chance = 16};

bool chaserGone(play::gmObjTaskWork* o, gmEnemyWork* e) {
    return leftScreenArea(o, -96, -48, paramsAs<ChaserParams>(e).entered);
}

void chaserBackAway(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->moveA = std::min(kChaserBackAwayTop, e->moveA + kChaserBackAway);
    if (chaserGone(o, e)) e->state |= kStateErase;
}

void chaserWait(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (chaserGone(o, e)) e->state |= kStateErase;
    if (o->frame < 0) return;
    e->moveA = 0;
    e->move = routineId(moveX);
    o->angle = 0;
    o->attr |= play::kAttrMirrorX;
    e->think = routineId(chaserBackAway);
}

void chaserBrake(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->moveA = std::max(0.0f, e->moveA - kChaserBrake);
    if (chaserGone(o, e)) e->state |= kStateErase;
    if (o->frame < 0 && e->moveA > 0) return;
    e->move = routineId(moveStay);
    o->frame = -60;
    e->think = routineId(chaserWait);
}

void chaserTurn(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (play::isOnScreen(o->x, o->y, 80, 40)) {
        paramsAs<ChaserParams>(e).entered = 1;
        const float d = app::wrapAngle(angleToPlayer(o) - e->moveB);
        if (std::fabs(d) > 0.01f) e->moveB = app::wrapAngle(e->moveB + (d > 0 ? kChaserTurn : -kChaserTurn));
        faceHeading(o, e->moveB);
    }
    if (o->frame < 0) return;
    // Brakes for as long as it would take to reach her at full speed.
    const float dx = play::gmPlayState.playerX - o->x, dy = play::gmPlayState.playerY - o->y;
    o->frame = -static_cast<std::int32_t>(std::sqrt(dx * dx + dy * dy) / kChaserSpeed);
    e->think = routineId(chaserBrake);
}

// ---- dragonfly ----

constexpr float kDragonflySpeed = 2;
constexpr float kDragonflyTurn = 0.01f;
constexpr float kDragonflyAccel = 0.01f;
constexpr float kCurveDownLimit = 5 * kPi / 8;
constexpr float kCurveUpLimit = 11 * kPi / 8;
// Aimed, the first at once; its chance is drawn when it starts.
constexpr Gun kDragonflyGun{.kind = 12, .flags = sfAimAlways, .interval = 30, .firstTimer = 0};

void dragonflyFly(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    DragonflyParams& p = paramsAs<DragonflyParams>(e);
    if (o->frame >= 0) {
        e->moveA += kDragonflyAccel;
        if (p.curve == 0 && o->frame == 0) p.curve = play::gmPlayState.playerY > o->y ? -1 : 1;
        if (p.curve != 0) {
            // Headings run from pi (left) down toward 5pi/8 or up toward 11pi/8; the aim is taken in [0, 2pi).
            float aim = angleToPlayer(o);
            if (aim < 0) aim += kTwoPi;
            e->moveB += p.curve * kDragonflyTurn;
            const bool done = p.curve < 0 ? (e->moveB <= aim || e->moveB <= kCurveDownLimit)
                                          : (e->moveB >= aim || e->moveB >= kCurveUpLimit);
            if (done) {
                e->moveB = std::clamp(e->moveB, kCurveDownLimit, kCurveUpLimit);
                p.curve = 0;  // frame has passed 0: it never chooses again
            }
        }
    }
    faceHeading(o, e->moveB);
    if (leftScreenArea(o, -64, -32, p.entered)) e->state |= kStateErase;
}

}  // namespace

void initChaser(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->moveA = kChaserSpeed;
    e->moveB = kPi;
    e->move = routineId(movePolar);
    paramsAs<ChaserParams>(e) = {};
    loadGun(e, kChaserGun);
    e->attack = routineId(fireVolley);
    faceHeading(o, e->moveB);
    o->frame = -80;
    goThink(chaserTurn, task, o, e);
}

void initDragonfly(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->moveA = kDragonflySpeed;
    e->moveB = kPi;
    e->move = routineId(movePolar);
    paramsAs<DragonflyParams>(e) = {};
    loadGun(e, kDragonflyGun);
    e->shotChance = static_cast<std::uint8_t>(app::randInt(128, 64));
    e->attack = routineId(fireVolley);
    o->frame = -60;
    goThink(dragonflyFly, task, o, e);
}

}  // namespace enemy
