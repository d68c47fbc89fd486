// The circler (type 38, and types 96, 97, 98, the same lantern fly in other colours): it circles the point
// where the stage put it on an ellipse 1.2 times as wide as high, closing in from far outside the screen to
// radius 220, holding that ring for 1000 frames and widening out again. It fires aimed shots now and then, and
// every frame it may while the option clings to it, so a held circler pours out score sparkles.
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFarRadius = 500;
constexpr float kNearRadius = 220;
constexpr float kRadiusStep = 2;
constexpr float kWidth = 1.2f;  // the ellipse's width over its height
constexpr float kAngleStep = 0.03f;
constexpr std::int32_t kHoldFrames = 1000;
// Aimed, every 17 frames, with a chance of 20 in 256; every frame (with the same chance) while it is held.
constexpr std::uint16_t kCirclerInterval = 16;
constexpr Gun kCirclerGun{
    .kind = 12, .flags = sfAimAlways, .interval = kCirclerInterval, .firstTimer = kCirclerInterval, .chance = 20};

enum CirclerStage : std::uint8_t { kClosing = 0, kHolding = 1, kWidening = 2 };

void placeOnEllipse(play::gmObjTaskWork* o, const CirclerParams& p) {
    o->x = p.centreX + kWidth * p.radius * std::cos(p.t);
    o->y = p.centreY + p.radius * std::sin(p.t);
}

void circlerThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    CirclerParams& p = paramsAs<CirclerParams>(e);
    p.centreX += stage::scroll.scrollVX;
    p.centreY += stage::scroll.scrollVY;
    if (p.stage == kClosing) {
        p.radius -= kRadiusStep;
        if (p.radius <= kNearRadius) {
            p.radius = kNearRadius;
            p.stage = kHolding;
            o->frame = -kHoldFrames;
        }
    } else if (p.stage == kHolding && o->frame >= 0) {
        p.stage = kWidening;
    }
    if (p.stage == kWidening) {
        p.radius += kRadiusStep;
        if (p.radius >= kFarRadius) {
            e->state |= kStateErase;
            return;
        }
    }
    p.t = app::wrapAngle(p.t + kAngleStep);
    placeOnEllipse(o, p);
    // It goes round clockwise on the screen. The sprite faces left; on the upper half of its ring, where it
    // flies right, it is mirrored.
    if (std::sin(p.t) < 0) {
        o->attr |= play::kAttrMirrorX;
    } else {
        o->attr &= ~play::kAttrMirrorX;
    }
    if (e->state & kStateHeld) {
        e->shotInterval = 0;
        if (e->shotTimer > 0) e->shotTimer = 0;
    } else {
        e->shotInterval = kCirclerInterval;
    }
}

void startCircler(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, std::int32_t act) {
    CirclerParams& p = paramsAs<CirclerParams>(e);
    const float phase = std::isfinite(p.phase) ? p.phase : 0.0f;
    p.centreX = o->x;
    p.centreY = o->y;
    p.radius = kFarRadius + kRadiusStep;  // its first frame takes it to 500
    p.t = app::wrapAngle(phase * kPi - kAngleStep);
    p.stage = kClosing;
    e->scrollFixed = 1;  // its place is worked out from the centre, which drifts with the scroll itself
    e->move = routineId(moveStay);
    play::setAct(o, 0, act);
    loadGun(e, kCirclerGun);
    e->attack = routineId(fireVolley);
    placeOnEllipse(o, p);
    goThink(circlerThink, task, o, e);
}

}  // namespace

void initCircler(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    startCircler(task, o, e, ids::act::stage2_enemies2::lantern_ember);
}
void initCirclerTeal(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    startCircler(task, o, e, ids::act::stage2_enemies2::lantern_teal);
}
void initCirclerRose(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    startCircler(task, o, e, ids::act::stage2_enemies2::lantern_rose);
}
void initCirclerGold(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    startCircler(task, o, e, ids::act::stage2_enemies2::lantern_gold);
}

}  // namespace enemy
