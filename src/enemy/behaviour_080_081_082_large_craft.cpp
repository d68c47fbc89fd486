// The fleet's large craft (types 80, 81 and 82): a heavy hull on slot 1 that runs its step list enter, stop,
// attack, stop, leave. It comes in from the right, stands, raises its gun on slot 0 and fires for 800 frames,
// stands again with the gun stowed and backs away to the right. Type 80's gun spins a stream of heavy bolts
// round, type 81's fires wide aimed pair volleys, type 82's throws splitters that shed shots up and down. The
// stage script waits for it: its death, or its 1000th frame since the attack began, lets the script go on.
#include <array>
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/event_script_state.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
namespace act = ids::act::stage4_enemies2;

enum Step : std::uint8_t { kEnter = 0, kStop = 1, kAttack = 2, kStopAgain = 3, kLeave = 4 };

constexpr std::int32_t kEnterTime = 280, kStopTime = 60, kAttackTime = 800;
constexpr std::int16_t kReleaseAge = 1000;  // frames of attacking and leaving before the script goes on
constexpr float kEnterSpeed = -1, kLeaveSpeed = 1;
constexpr float kLeaveX = 840, kLeaveY = 580;  // screen x, y
constexpr float kMuzzleX = -100, kMuzzleY = -30;

// Type 80: single heavy bolts every 2 frames, the gun turning 0.09 rad a frame.
constexpr Gun kSpinningGun{.kind = 57, .interval = 1, .firstTimer = 40, .angle = kPi};
constexpr float kSpinStep = 0.09f;
// Type 81: aimed 20-shot pair volleys every 61 frames, each turned by a random offset within 0.5 rad.
constexpr Gun kPairGun{
    .kind = 56, .count = 20, .flags = sfAimAlways, .spread = 0.06f, .interval = 60, .firstTimer = 40};
constexpr float kPairJitter = 0.5f;
// Type 82: splitters straight left, tilted 0.1 to 0.2 rad, every 11 frames, from the 400th every 9, from the
// 600th every 7.
constexpr Gun kSplitterGun{.kind = 58, .interval = 10, .firstTimer = 40, .angle = kPi};
constexpr float kTiltLo = 0.1f, kTiltHi = 0.2f;
constexpr std::int16_t kFasterAt = 400, kFastestAt = 600;

constexpr std::array<std::int32_t, 3> kGunActs{act::craft_gun_spinning, act::craft_gun_pair, act::craft_gun_splitter};

LargeCraftParams& craftOf(gmEnemyWork* e) { return paramsAs<LargeCraftParams>(e); }

void release(LargeCraftParams& p) {
    if (p.released) return;
    p.released = 1;
    stage::eventSequencer.scriptHalted = 0;
}

// Aims the type's gun for the volley its emitter fires in this frame.
void aimGun(gmEnemyWork* e, std::int32_t type, const LargeCraftParams& p) {
    if (type == 80) {
        e->shotAngle = std::remainder(e->shotAngle + kSpinStep, 2 * kPi);
        return;
    }
    // The emitter fires when its timer, still to be counted down this frame, stands at 0.
    if (e->shotTimer != 0) return;
    if (type == 81) {
        e->shotAngleOffset = app::randFloat(-kPairJitter, kPairJitter);
    } else {
        const float tilt = app::randFloat(kTiltLo, kTiltHi);
        e->shotAngle = p.up ? kPi + tilt : kPi - tilt;
        e->shotInterval = p.attackAge >= kFastestAt ? 6 : (p.attackAge >= kFasterAt ? 8 : 10);
    }
}

void startAttack(play::gmObjTaskWork* o, gmEnemyWork* e, std::int32_t type) {
    play::setAct(o, 0, kGunActs[static_cast<std::size_t>(type - 80)]);
    const Gun& gun = type == 80 ? kSpinningGun : (type == 81 ? kPairGun : kSplitterGun);
    loadGun(e, gun);
    e->shotOffsetX = kMuzzleX;
    e->shotOffsetY = kMuzzleY;
    e->attack = routineId(type == 81 ? firePairVolley : fireVolley);
}

template <std::int32_t Type>
void craftThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    LargeCraftParams& p = craftOf(e);
    if (o->life < 0) {
        // It dies in this frame.
        release(p);
        return;
    }
    if (p.step >= kAttack) {
        if (p.attackAge < kReleaseAge) ++p.attackAge;
        if (p.attackAge >= kReleaseAge) release(p);
    }
    if (p.step == kAttack) aimGun(e, Type, p);
    if (p.step == kLeave) {
        const float sx = o->x - stage::scroll.scrollX, sy = o->y - stage::scroll.scrollY;
        if (sx > kLeaveX || sy > kLeaveY) {
            // Gone before its time: the script need not wait for it any more.
            release(p);
            e->state |= kStateErase;
        }
        return;
    }
    if (o->frame < 0) return;
    switch (p.step) {
        case kEnter:
            e->move = routineId(moveStay);
            play::setAct(o, 1, act::craft_hull_stopped);
            p.step = kStop;
            o->frame = -kStopTime;
            return;
        case kStop:
            p.step = kAttack;
            p.attackAge = 0;
            startAttack(o, e, Type);
            o->frame = -kAttackTime;
            return;
        case kAttack:
            e->attack = 0;
            play::setAct(o, 0, 0);
            p.step = kStopAgain;
            o->frame = -kStopTime;
            return;
        default:
            e->moveA = kLeaveSpeed;
            e->move = routineId(moveX);
            play::setAct(o, 1, act::craft_hull_leaving);
            p.step = kLeave;
            return;
    }
}

template <std::int32_t Type>
void initCraft(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    LargeCraftParams& p = craftOf(e);
    p = LargeCraftParams{
        .up = static_cast<std::uint8_t>(p.up != 0), .step = kEnter, .released = 0, .pad = 0, .attackAge = 0};
    e->scrollFixed = 0;
    e->moveA = kEnterSpeed;
    e->move = routineId(moveX);
    e->attack = 0;
    play::setAct(o, 1, act::craft_hull);
    o->frame = -kEnterTime;
    goThink(craftThink<Type>, task, o, e);
}

}  // namespace

void initSpinningGunCraft(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) { initCraft<80>(task, o, e); }
void initPairGunCraft(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) { initCraft<81>(task, o, e); }
void initSplitterCraft(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) { initCraft<82>(task, o, e); }

}  // namespace enemy
