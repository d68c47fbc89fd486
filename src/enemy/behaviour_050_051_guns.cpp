// The rock guns: the invincible gun (type 50), set in the rock, that shoots a fast stream straight right or
// left (a back-to-back pair when its variant asks for a twin), and the stationary gun (type 51), which sprays a
// quarter circle from the floor or the ceiling and pauses half of every 200 frames.
#include <array>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/game_main_task.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
namespace act = ids::act::stage3_enemies2;

// ---- invincible gun ----

constexpr std::uint8_t kFiresLeft = 0x1;
constexpr std::uint8_t kTwin = 0x2;
constexpr float kMuzzle = 4;  // pixels to the side it fires to
constexpr Gun kStreamGun{.kind = 19, .interval = 4, .firstTimer = 60};

// ---- stationary gun ----

// The quarter it sprays, by variant: from base(v) pi on, a quarter circle.
constexpr std::array<float, 4> kSprayBase{0, -0.5f, 1, 0.5f};
constexpr std::array<std::int32_t, 4> kSprayActs{act::spray_gun_down_right, act::spray_gun_up_right,
                                                 act::spray_gun_up_left, act::spray_gun_down_left};
constexpr Gun kSprayGun{.kind = 23, .interval = 1, .firstTimer = 60};
constexpr std::int16_t kCycle = 200;
constexpr std::int16_t kPause = 100;
constexpr float kLeaveX = -100;  // screen x

void sprayThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    StationaryGunParams& p = paramsAs<StationaryGunParams>(e);
    const float sx = o->x - stage::scroll.scrollX;
    // It has reached the screen once it stands at or right of its left edge; only then can it leave past it.
    if (sx >= 0) p.reached = 1;
    if (p.reached && sx < kLeaveX) {
        e->state |= kStateErase;
        return;
    }
    if (++p.cycle >= kCycle) {
        p.cycle = 0;
        e->shotTimer = kPause;
    }
    e->shotAngle = kSprayBase[p.variant] * kPi + app::randFloat(0, kPi / 2);
}

}  // namespace

void initInvincibleGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    const std::uint8_t v = paramsAs<InvincibleGunParams>(e).variant;
    const bool left = (v & kFiresLeft) != 0;
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    play::setAct(o, 0, left ? act::rock_gun_left : act::rock_gun_right);
    Gun gun = kStreamGun;
    gun.angle = left ? kPi : 0.0f;
    loadGun(e, gun);
    e->shotOffsetX = left ? -kMuzzle : kMuzzle;
    e->shotOffsetY = 0;
    e->attack = routineId(fireVolley);
    if (v & kTwin) {
        // Its twin faces the other way from the same place and has no twin of its own.
        if (task::sysTask* t = createEnemy(50, play::gameMainTask())) {
            play::gmObjTaskWork* twin = play::objOf(t);
            twin->x = o->x;
            twin->y = o->y;
            paramsAs<InvincibleGunParams>(enemyOf(twin)).variant = left ? 0 : kFiresLeft;
        }
    }
    setScreenMargins(e, -100, -100);
    goThink(waitOnScreen, task, o, e);
}

void initStationaryGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    StationaryGunParams& p = paramsAs<StationaryGunParams>(e);
    p.variant = static_cast<std::uint8_t>(p.variant & 3);
    p.reached = 0;
    p.cycle = 0;
    e->scrollFixed = 1;
    e->move = routineId(moveStay);
    play::setAct(o, 0, kSprayActs[p.variant]);
    loadGun(e, kSprayGun);
    e->attack = routineId(fireVolley);
    goThink(sprayThink, task, o, e);
}

}  // namespace enemy
