// The descender (type 39), which comes down to its height and pours a long stream of needles to the left, and the
// bouncing dropper (type 40), which falls to its height, bounces to rest and fires two rounds of a wide aimed fan
// and a scattered stream before it drifts away to the right.
#include <cmath>

#include "core/log.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kLeaveSpeed = 2;  // both leave to the right
constexpr std::int16_t kLeaveMargin = -100;

float screenY(const play::gmObjTaskWork* o) { return o->y - stage::scroll.scrollY; }

void leaveRight(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->attack = 0;
    e->moveA = kLeaveSpeed;
    e->move = routineId(moveX);
    setScreenMargins(e, kLeaveMargin, kLeaveMargin);
    goThink(eraseOffScreen, task, o, e);
}

// ---- descender ----

constexpr float kDescendSpeed = 6;
constexpr std::int16_t kDescenderQuiet = 150;   // frames from its creation before it fires
constexpr std::int16_t kDescenderStream = 600;  // frames of fire
// Needles straight left, every 5 frames.
constexpr Gun kDescenderGun{.kind = 19, .interval = 4, .angle = kPi};

void descenderFire(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame < 0) return;
    play::setAct(o, 0, ids::act::stage3_enemies::descender);
    leaveRight(task, o, e);
}

// Waits out its quiet time, stopping once it has come down to its height.
void descenderDescend(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (e->move == routineId(moveY) && screenY(o) >= paramsAs<DescenderParams>(e).height) {
        e->move = routineId(moveStay);
        play::setAct(o, 0, ids::act::stage3_enemies::descender_stopped);
    }
    if (o->frame < 0) return;
    loadGun(e, kDescenderGun);
    e->attack = routineId(fireVolley);
    o->frame = -kDescenderStream;
    e->think = routineId(descenderFire);
}

// ---- bouncing dropper ----

constexpr float kDropGravity = 0.25f;
constexpr float kDefaultHeight = 240;  // for a stage event that gave no usable height
constexpr float kBounce = -0.6f;
constexpr float kRestSpeed = 0.2f;
constexpr std::int16_t kFanPhase = 160, kStreamPhase = 100;
constexpr std::uint8_t kRounds = 2;
constexpr float kStreamJitter = 0.7f;
// One wide aimed fan 41 frames into the phase.
constexpr Gun kDropperFanGun{.kind = 20,
                             .count = 11,
                             .flags = sfAimAlways | sfFan,
                             .spread = 0.13f,
                             .interval = kNeverInterval,
                             .firstTimer = 40};
// A shot every frame from the 31st frame of the phase, aimed with a wide jitter.
constexpr Gun kDropperStreamGun{.kind = 3, .interval = 0, .firstTimer = 30};

void dropperFan(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);

void dropperStream(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    aimWithJitter(o, e, kStreamJitter);
    if (o->frame < 0) return;
    DropperParams& p = paramsAs<DropperParams>(e);
    if (p.round >= kRounds) {
        leaveRight(task, o, e);
        return;
    }
    ++p.round;
    p.phase = 1;
    loadGun(e, kDropperFanGun);
    o->frame = -kFanPhase;
    e->think = routineId(dropperFan);
}

void dropperFan(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame < 0) return;
    paramsAs<DropperParams>(e).phase = 2;
    loadGun(e, kDropperStreamGun);
    o->frame = -kStreamPhase;
    e->think = routineId(dropperStream);
}

// Falls, and at every pass through its height going down turns back up at 0.6 of its speed (instead of
// speeding up in that frame), until the bounce is slower than 0.2; then the first round begins.
void dropperDrop(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    DropperParams& p = paramsAs<DropperParams>(e);
    if (e->moveB <= 0 || screenY(o) < p.height) {
        e->moveB += kDropGravity;
        return;
    }
    e->moveB *= kBounce;
    if (std::fabs(e->moveB) >= kRestSpeed) return;
    e->moveB = 0;
    e->move = routineId(moveStay);
    p.round = 1;
    p.phase = 1;
    loadGun(e, kDropperFanGun);
    e->attack = routineId(fireVolley);
    o->frame = -kFanPhase;
    e->think = routineId(dropperFan);
}

}  // namespace

void initDescender(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->moveB = kDescendSpeed;
    e->move = routineId(moveY);
    e->attack = 0;
    play::setAct(o, 0, ids::act::stage3_enemies::descender);
    o->frame = -kDescenderQuiet;
    goThink(descenderDescend, task, o, e);
}

void initDropper(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->moveB = 0;
    e->move = routineId(moveY);
    e->attack = 0;
    play::setAct(o, 0, ids::act::stage3_enemies::dropper);
    DropperParams& p = paramsAs<DropperParams>(e);
    // Without a height to bounce on it would fall for ever and never leave.
    if (!std::isfinite(p.height)) {
        app::appLog("enemy 40: no usable height; it drops to screen y %d", static_cast<int>(kDefaultHeight));
        p.height = kDefaultHeight;
    }
    p.round = 0;
    p.phase = 0;
    goThink(dropperDrop, task, o, e);
}

}  // namespace enemy
