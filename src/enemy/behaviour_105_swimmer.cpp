// The bobbing swimmer (type 105), a swimming machine like a great carp: it glides in from the right, slowing,
// bobs up and down in its place on the screen for a while and swims off to the right. It has no volley of its
// own: it snaps back one aimed shot in every frame a player shot hits it, and lets a large one go as it dies.
#include <algorithm>
#include <cmath>

#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kEntrySpeed = -4;
constexpr float kEntryBrake = 0.05f;
constexpr float kEntryTopSpeed = 2;
constexpr std::int32_t kEntryFrames = 100;
constexpr std::int32_t kBobFrames = 500;
constexpr float kBobSpeed = 2.5f;
constexpr float kBobStep = 0.04f;
constexpr float kLeaveAccel = 0.02f;
constexpr float kLeaveScreenX = 700;
constexpr std::int16_t kReturnShotKind = 3;
constexpr std::int16_t kDeathShotKind = 55;
// The hurt bit of a hit by a player shot (its collision class bit).
constexpr std::uint32_t kHurtByShot = play::hkPlayerShot & 0xFF00u;

// One aimed shot of kind from the muzzle, outside the emitter; what a held swimmer's shot is worth as a sparkle
// goes to its bonus.
void fireAimed(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, std::int16_t kind) {
    const float mx = o->x + e->shotOffsetX;
    const float my = o->y + e->shotOffsetY;
    const float a = std::atan2(play::gmPlayState.playerY - my, play::gmPlayState.playerX - mx);
    gmEneShotCreator c;
    c.createShot(task, kind, mx, my, a);
    e->bonusValue += c.value;
}

// The swimmer's attack: runs every frame it may fire, while the hit check's flags of the last frame still stand.
void returnFire(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->hurtFlags & kHurtByShot) fireAimed(task, o, e, kReturnShotKind);
}

// Every state starts here: a swimmer whose life has run out dies in this frame and fires its last shot first.
bool diesThisFrame(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->life >= 0) return false;
    if (play::gmPlayState.calmTimer == 0) fireAimed(task, o, e, kDeathShotKind);
    return true;
}

void swimLeave(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (diesThisFrame(task, o, e)) return;
    e->moveA += kLeaveAccel;
    if (o->x - stage::scroll.scrollX > kLeaveScreenX) e->state |= kStateErase;
}

void swimBob(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (diesThisFrame(task, o, e)) return;
    if (o->frame >= 0) {
        e->moveB = 0;
        e->moveA = 0;
        e->move = routineId(moveX);
        o->attr |= play::kAttrMirrorX;  // turns to swim off to the right
        goThink(swimLeave, task, o, e);
        return;
    }
    SwimmerParams& p = paramsAs<SwimmerParams>(e);
    e->moveB = p.bobSign * kBobSpeed * std::sin(p.t);
    p.t += kBobStep;
}

void swimEnter(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (diesThisFrame(task, o, e)) return;
    if (o->frame >= 0) {
        e->moveA = 0;
        e->move = routineId(moveY);
        paramsAs<SwimmerParams>(e).t = 0;
        o->frame = -kBobFrames;
        goThink(swimBob, task, o, e);
        return;
    }
    if (o->frame > -kEntryFrames) e->moveA = std::min(e->moveA + kEntryBrake, kEntryTopSpeed);  // from its 2nd frame
}

}  // namespace

void initSwimmer(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    SwimmerParams& p = paramsAs<SwimmerParams>(e);
    p.t = 0;
    p.bobSign = o->y - stage::scroll.scrollY > 240 ? 1.0f : -1.0f;  // first away from the middle line
    e->scrollFixed = 0;
    e->moveA = kEntrySpeed;
    e->moveB = 0;
    e->move = routineId(moveX);
    e->attack = routineId(returnFire);
    play::setAct(o, 0, ids::act::stage2_enemies2::swimmer);
    o->frame = -kEntryFrames;
    goThink(swimEnter, task, o, e);
}

}  // namespace enemy
