// The heavy spinner (type 65): an armoured brass wheel of the fleet that comes in fast from the right, brakes
// while it opens, then wheels round a tall ellipse spinning and firing an 8-way ring that turns with it, closes
// and drifts away to the right.
#include <cmath>

#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kEntrySpeed = -4, kBrake = 0.05f;
constexpr float kSpeedSlack = 0.0001f;
constexpr std::int32_t kOpensAt = 10;
constexpr float kHalfWidth = 50, kHalfHeight = 100;  // the ellipse, its centre 50 pixels left of where it stops
constexpr float kCircleStep = kPi / 45;
constexpr float kSpin = kPi / 60;
constexpr std::int32_t kCircleFrames = 450, kCloseFrames = 29;
constexpr float kLeaveSpeed = 1;
constexpr std::int16_t kLeaveMarginX = -100, kLeaveMarginY = -60;
// An 8-way ring every 16 frames, the first after 10; spinnerCircle turns it against the sprite.
constexpr Gun kRingGun{.kind = 2, .count = 8, .flags = sfFan, .spread = kPi / 4, .interval = 15, .firstTimer = 10};

void spinnerThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    HeavySpinnerParams& p = paramsAs<HeavySpinnerParams>(e);
    switch (p.phase) {
        case 0:  // entering at full speed
            if (o->frame < kOpensAt) break;
            p.phase = 1;
            play::setAct(o, 0, ids::act::stage4_enemies::heavy_spinner_opening);
            [[fallthrough]];
        case 1:  // braking while it opens
            e->moveA += kBrake;
            if (e->moveA < -kSpeedSlack) break;  // the sum of the steps may stop just short of 0
            p.phase = 2;
            e->moveA = 0;
            e->move = routineId(moveStay);  // the ellipse's centre is carried by the scroll
            p.t = 0;
            o->attr |= play::kAttrAngle;
            o->angle = 0;
            loadGun(e, kRingGun);
            e->attack = routineId(fireVolley);
            o->frame = -kCircleFrames;
            break;
        case 2: {  // circling and spinning
            const float t = p.t + (p.variant == 0 ? kCircleStep : -kCircleStep);
            o->x += kHalfWidth * (std::cos(t) - std::cos(p.t));
            o->y += kHalfHeight * (std::sin(t) - std::sin(p.t));
            p.t = t;
            turnSprite(o, kSpin);
            e->shotAngle = -o->angle;
            if (o->frame < 0) break;
            p.phase = 3;
            e->attack = 0;
            o->angle = 0;
            play::setAct(o, 0, ids::act::stage4_enemies::heavy_spinner_closing);
            o->frame = -kCloseFrames;
            break;
        }
        default:  // closing
            if (o->frame < 0) break;
            e->moveA = kLeaveSpeed;
            e->move = routineId(moveX);
            play::setAct(o, 0, ids::act::stage4_enemies::heavy_spinner_closed);
            setScreenMargins(e, kLeaveMarginX, kLeaveMarginY);
            e->think = routineId(eraseOffScreen);
            break;
    }
}

}  // namespace

void initHeavySpinner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, ids::act::stage4_enemies::heavy_spinner_closed);
    e->scrollFixed = 0;
    e->moveA = kEntrySpeed;
    e->move = routineId(moveX);
    e->attack = 0;
    o->frame = 0;
    HeavySpinnerParams& p = paramsAs<HeavySpinnerParams>(e);
    p.phase = 0;
    p.t = 0;
    goThink(spinnerThink, task, o, e);
}

}  // namespace enemy
