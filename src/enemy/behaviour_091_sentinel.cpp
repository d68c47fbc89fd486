// The sentinel (type 91): an obsidian gun carriage that glides in from the right for as long as the stage says,
// halts, and after a breath fires one heavy bolt straight left; a while later it glides on to the left and away.
#include "core/log.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"

namespace enemy {

namespace {

constexpr float kGlide = -2;
constexpr std::int32_t kAimFrames = 30;   // from its halt to its shot
constexpr std::int32_t kHaltFrames = 100;  // from its halt to moving on
constexpr std::int16_t kMarginX = -192, kMarginY = -160;
// One heavy bolt straight left, fired when the sentinel sets its timer.
constexpr Gun kBoltGun{.kind = 62, .interval = kNeverInterval, .firstTimer = kNeverInterval, .angle = 3.14159265f};

void sentinelThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    SentinelParams& p = paramsAs<SentinelParams>(e);
    switch (p.phase) {
        case 0:  // gliding in
            if (o->frame < p.frames) return;
            p.phase = 1;
            p.halted = o->frame;
            e->moveA = 0;
            e->move = routineId(moveStay);
            return;
        case 1:  // halted
            if (o->frame - p.halted == kAimFrames) e->shotTimer = 0;
            if (o->frame - p.halted < kHaltFrames) return;
            p.phase = 2;
            e->moveA = kGlide;
            e->move = routineId(moveX);
            e->think = routineId(eraseOffScreen);
            return;
        default:
            return;
    }
}

}  // namespace

// The stage gives the frames it glides in for; a negative number counts as none.
void initSentinel(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, ids::act::stage5_enemies::sentinel);
    SentinelParams& p = paramsAs<SentinelParams>(e);
    if (p.frames < 0) app::appLog("enemy 91: glide of %d frames; it halts at once", static_cast<int>(p.frames));
    const std::int16_t frames = p.frames < 0 ? std::int16_t{0} : p.frames;
    p = SentinelParams{};
    p.frames = frames;
    setScreenMargins(e, kMarginX, kMarginY);
    e->scrollFixed = 0;
    e->moveA = kGlide;
    e->moveB = 0;
    e->move = routineId(moveX);
    loadGun(e, kBoltGun);
    e->attack = routineId(fireVolley);
    o->frame = 0;
    goThink(sentinelThink, task, o, e);
}

}  // namespace enemy
