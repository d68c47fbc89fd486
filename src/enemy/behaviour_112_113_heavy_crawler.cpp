// The heavy crawler (type 112), which cannot be hurt: it stands on the rock, its guns alternating aimed fans and
// jittering streams, until the option drags it off the edge of the rock to its death, which lets the stage script
// go on; once dragged it releases its drones (type 113), which circle and dash at the heroine and die with it.
#include <algorithm>
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
namespace act = ids::act::stage5_enemies2;

// ---- the crawler ----

constexpr std::int32_t kGunsWake = 120, kSilent = 100, kFans = 200, kStreams = 300;
constexpr Gun kFanGun{.kind = 11, .count = 5, .flags = sfAimAlways | sfFan, .spread = 0.3f, .interval = 40};
constexpr Gun kStreamGun{
    .kind = 23, .flags = sfAimPerBurst | sfBursts, .interval = 0, .burstPeriod = 100, .burstPause = 65};
constexpr float kStreamJitter = 0.2f;
constexpr float kDragSpeed = -0.1f;
constexpr float kEdgeX = 48, kEdgeY = 57;  // the point under its front that must stay on rock
constexpr std::int32_t kFirstDrone = 61, kDroneEvery = 121;
constexpr std::uint8_t kDronesMax = 7;

enum CrawlerGuns : std::uint8_t { kWaking = 0, kQuiet = 1, kFanning = 2, kStreaming = 3 };

void crawlerGuns(gmEnemyWork* e, HeavyCrawlerParams& p) {
    if (--p.gunTimer > 0) {
        if (p.guns == kStreaming) e->shotAngleOffset = app::randFloat(-kStreamJitter, kStreamJitter);
        return;
    }
    e->shotAngleOffset = 0;
    if (p.guns == kWaking) {
        p.guns = kQuiet;
        p.gunTimer = kSilent;
        e->attack = 0;
    } else if (p.guns == kFanning) {
        p.guns = kStreaming;
        p.gunTimer = kStreams;
        loadGun(e, kStreamGun);
        e->attack = routineId(fireVolley);
    } else {
        p.guns = kFanning;
        p.gunTimer = kFans;
        loadGun(e, kFanGun);
        e->attack = routineId(fireVolley);
    }
}

void crawlerThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    HeavyCrawlerParams& p = paramsAs<HeavyCrawlerParams>(e);
    crawlerGuns(e, p);
    if (e->state & kStateHeld) {
        e->moveA = kDragSpeed;
        if (!p.held) {
            p.held = 1;
            p.droneTimer = kFirstDrone;
        }
        // Dragged off the rock, it falls to its death.
        if (!stage::terrainAt(o->x + kEdgeX, o->y + kEdgeY)) {
            o->attr &= ~eaInvincible;
            o->life = -1;
            e->attack = 0;
            return;
        }
    } else {
        e->moveA = 0;
    }
    if (!p.held || p.drones >= kDronesMax || --p.droneTimer > 0) return;
    p.droneTimer = kDroneEvery;
    if (task::sysTask* t = createEnemy(113, task)) {
        ++p.drones;
        play::gmObjTaskWork* d = play::objOf(t);
        d->x = o->x;
        d->y = o->y;
    }
}

// ---- the drones ----

constexpr float kCircleSpeed = 2, kDashSpeed = 6, kSpeedStep = 0.1f;
constexpr float kTurnRate = 0.03f;
constexpr float kDashWithin = 0.2f;
constexpr std::int32_t kCircleAtLeast = 25;

enum DronePhase : std::uint8_t { kCircling = 0, kSpeedingUp = 1, kDashing = 2, kSlowing = 3 };

float wrapAngle(float a) { return std::remainder(a, 2 * kPi); }

void droneThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::gmObjTaskWork* carrier = task->parent ? play::objOf(task->parent) : nullptr;
    gmEnemyWork* ce = enemyOf(carrier);
    if (!ce || routineAt(ce->think) != crawlerThink || carrier->life < 0 || (ce->state & kStateErase)) {
        // Its carrier is dead or gone: so is the drone.
        o->attr &= ~eaInvincible;
        o->life = -1;
        return;
    }
    DroneParams& p = paramsAs<DroneParams>(e);
    // A shot of the heroine's knocks it back to its circling speed.
    if (o->hurtFlags & 0x800) {
        e->moveA = kCircleSpeed;
        p.phase = kCircling;
        o->frame = -kCircleAtLeast;
    }
    e->moveB = wrapAngle(e->moveB + kTurnRate);
    o->angle = -e->moveB;  // drawn along +x, turned with its heading
    switch (p.phase) {
        case kCircling: {
            if (o->frame < 0) return;
            const float toPlayer = std::atan2(play::gmPlayState.playerY - o->y, play::gmPlayState.playerX - o->x);
            if (std::fabs(wrapAngle(e->moveB - toPlayer)) < kDashWithin) p.phase = kSpeedingUp;
            return;
        }
        case kSpeedingUp:
            e->moveA = std::min(e->moveA + kSpeedStep, kDashSpeed);
            if (e->moveA < kDashSpeed) return;
            p.phase = kDashing;
            o->frame = -app::randInt(8, 1);
            return;
        case kDashing:
            if (o->frame < 0) return;
            p.phase = kSlowing;
            return;
        default:
            e->moveA = std::max(e->moveA - kSpeedStep, kCircleSpeed);
            if (e->moveA > kCircleSpeed) return;
            p.phase = kCircling;
            o->frame = -kCircleAtLeast;
            return;
    }
}

}  // namespace

void initHeavyCrawler(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    paramsAs<HeavyCrawlerParams>(e) =
        HeavyCrawlerParams{.guns = kWaking, .held = 0, .drones = 0, .pad = 0, .gunTimer = kGunsWake, .droneTimer = 0};
    play::setAct(o, 0, act::heavy_crawler);
    e->scrollFixed = 1;
    e->moveA = 0;
    e->move = routineId(moveX);
    e->attack = 0;
    goThink(crawlerThink, task, o, e);
}

void initCrawlerDrone(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    gmEnemyWork* ce = task->parent ? enemyOf(play::objOf(task->parent)) : nullptr;
    if (!ce || routineAt(ce->think) != crawlerThink) {
        // Released by no crawler: it goes.
        e->state |= kStateErase;
        return;
    }
    paramsAs<DroneParams>(e) = DroneParams{.phase = kCircling};
    play::setAct(o, 0, act::crawler_drone);
    o->attr |= play::kAttrAngle;
    o->angle = -kPi;
    e->scrollFixed = 0;
    e->moveA = kCircleSpeed;
    e->moveB = kPi;
    e->move = routineId(movePolar);
    e->attack = 0;
    o->frame = -kCircleAtLeast;
    goThink(droneThink, task, o, e);
}

}  // namespace enemy
