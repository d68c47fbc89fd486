// The turret ring: an unseen controller (type 114) that calls six turrets (type 115) in from beyond the screen's
// edges to posts round it, takes the damage they are dealt, and steers the point the fan turrets fire at; the two
// heavy turrets at the sides slide toward the heroine's height firing heavy bolts across. When the controller's
// life runs out every turret dies; when its time is up it goes, and its turrets vanish shortly after.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/game_main_task.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

namespace act = ids::act::stage5_enemies2;

// ---- the controller ----

constexpr std::int32_t kRingTime = 2700;
constexpr float kAimStep = 1;     // pixels a frame
constexpr float kAimOffset = 50;  // how far off the heroine the other four modes aim
constexpr float kAimLeftEdge = 100, kAimRightEdge = 500, kAimTopEdge = 100;  // screen

enum AimMode : std::uint8_t { kAimPlayer = 0, kAimRight = 1, kAimLeft = 2, kAimAbove = 3, kAimBelow = 4 };

// Where each turret comes from and where it stands, on the screen; the sixth takes place number 2 again.
struct Post {
    std::uint8_t place;
    float fromX, fromY, toX, toY;
};
constexpr std::array<Post, 6> kPosts{{{0, 700, 240, 580, 240},
                                      {1, -60, 240, 60, 240},
                                      {2, 700, -60, 580, 60},
                                      {3, -60, -60, 60, 60},
                                      {4, 700, 540, 580, 420},
                                      {2, -60, 540, 60, 420}}};
constexpr std::int32_t kFlyIn = 20;

float screenX(float x) { return x - stage::scroll.scrollX; }
float screenY(float y) { return y - stage::scroll.scrollY; }

void pickAimMode(TurretRingParams& p) {
    p.mode = static_cast<std::uint8_t>(app::randInt(5, 0));
    p.modeTimer = static_cast<std::int16_t>(app::randInt(80, 40));
}

void ringThink(task::sysTask*, play::gmObjTaskWork*, gmEnemyWork* e) {
    TurretRingParams& p = paramsAs<TurretRingParams>(e);
    if (++p.age >= kRingTime) {
        e->state |= kStateErase;
        return;
    }
    if (--p.modeTimer <= 0) pickAimMode(p);
    std::uint8_t mode = p.mode;
    // Near the screen's edges it aims back inward.
    if (p.aimX < kAimLeftEdge) {
        if (mode == kAimLeft) mode = kAimRight;
        if (mode == kAimBelow) mode = kAimAbove;
    }
    if (p.aimX > kAimRightEdge && mode == kAimRight) mode = kAimLeft;
    if (p.aimY < kAimTopEdge && mode == kAimAbove) mode = kAimBelow;
    float tx = screenX(play::gmPlayState.playerX), ty = screenY(play::gmPlayState.playerY);
    switch (mode) {
        case kAimRight:
            tx += kAimOffset;
            break;
        case kAimLeft:
            tx -= kAimOffset;
            break;
        case kAimAbove:
            ty -= kAimOffset;
            break;
        case kAimBelow:
            ty += kAimOffset;
            break;
        default:
            break;
    }
    p.aimX += std::clamp(tx - p.aimX, -kAimStep, kAimStep);
    p.aimY += std::clamp(ty - p.aimY, -kAimStep, kAimStep);
}

// ---- the turrets ----

constexpr std::int32_t kVanishAfter = 20;
constexpr Gun kLeftBolts{.kind = 62, .interval = randomInterval(20, 80), .firstTimer = 30, .angle = 3.14159265f};
constexpr Gun kRightBolts{.kind = 71, .interval = randomInterval(30, 70), .firstTimer = 30, .angle = 0.0f};
constexpr float kBoltMuzzleSpread = 30;
constexpr float kSlideSpeed = 1;
constexpr Gun kFanGun{.kind = 64, .count = 2, .flags = sfFan, .spread = 1.1f, .interval = 3, .firstTimer = 1};
constexpr float kFanSpread = 1.1f, kFanSwing = 0.2f;
constexpr float kFanMuzzleIn = 20, kFanMuzzleUp = -10;

enum TurretPhase : std::uint8_t { kFlying = 0, kStanding = 1, kOrphaned = 2 };

// The controller, while it is one: nullptr once it has gone.
gmEnemyWork* controllerOf(play::gmObjTaskWork* o, play::gmObjTaskWork*& c) {
    task::sysTask* t = o->link.live();
    c = t ? play::objOf(t) : nullptr;
    gmEnemyWork* ce = enemyOf(c);
    return ce && routineAt(ce->think) == ringThink ? ce : nullptr;
}

void turretThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    RingTurretParams& p = paramsAs<RingTurretParams>(e);
    if (p.phase == kOrphaned) {
        if (o->frame >= 0) e->state |= kStateErase;
        return;
    }
    // Its controller as long as it lives or dies (its think changes while it dies).
    task::sysTask* ct = o->link.live();
    play::gmObjTaskWork* c = ct ? play::objOf(ct) : nullptr;
    gmEnemyWork* ce = enemyOf(c);
    if (!ce || (ce->state & kStateErase)) {
        // The ring's time is up: it vanishes a little after its controller.
        p.phase = kOrphaned;
        e->attack = 0;
        e->move = routineId(moveStay);
        o->frame = -kVanishAfter;
        return;
    }
    if (c->life < 0) {
        o->attr &= ~eaInvincible;
        o->life = -1;
        e->attack = 0;
        return;
    }
    // It keeps its own life whole and the controller takes what it lost.
    if (o->life < e->maxLife) {
        c->life -= e->maxLife - o->life;
        o->life = e->maxLife;
    }
    if (p.phase == kFlying) {
        if (o->frame < 0) return;
        p.phase = kStanding;
        e->moveA = e->moveB = 0;
        e->move = routineId(p.place <= 1 ? moveY : moveXY);
        o->frame = 0;
        p.turnTimer = 0;
    }
    const TurretRingParams& ring = paramsAs<TurretRingParams>(ce);
    if (p.place <= 1) {
        e->shotOffsetX = app::randFloat(-kBoltMuzzleSpread, kBoltMuzzleSpread);
        if (--p.turnTimer <= 0) {
            p.turnTimer = static_cast<std::int16_t>(app::randInt(70, 30));
            e->moveB = play::gmPlayState.playerY < o->y ? -kSlideSpeed : kSlideSpeed;
        }
        return;
    }
    p.phi += p.phiStep;
    e->shotSpread = kFanSpread + kFanSwing * std::sin(p.phi);
    const float ax = ring.aimX + stage::scroll.scrollX, ay = ring.aimY + stage::scroll.scrollY;
    e->shotAngle = std::atan2(ay - (o->y + e->shotOffsetY), ax - (o->x + e->shotOffsetX));
}

}  // namespace

void initTurretRing(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    TurretRingParams& p = paramsAs<TurretRingParams>(e);
    p = TurretRingParams{.age = 0,
                         .mode = kAimPlayer,
                         .pad = 0,
                         .modeTimer = 0,
                         .pad2 = 0,
                         .aimX = screenX(play::gmPlayState.playerX),
                         .aimY = screenY(play::gmPlayState.playerY)};
    pickAimMode(p);
    e->scrollFixed = 0;
    e->move = routineId(moveStay);
    e->attack = 0;
    for (const Post& post : kPosts) {
        // Under the game-main task and linked to the controller, so they can outlast it by their few frames.
        task::sysTask* t = createEnemy(115, play::gameMainTask());
        if (!t) continue;
        play::gmObjTaskWork* turret = play::objOf(t);
        turret->x = post.fromX + stage::scroll.scrollX;
        turret->y = post.fromY + stage::scroll.scrollY;
        turret->link = task::TaskRef(task);
        RingTurretParams& tp = paramsAs<RingTurretParams>(enemyOf(turret));
        tp.place = post.place;
        tp.toX = post.toX;
        tp.toY = post.toY;
    }
    goThink(ringThink, task, o, e);
}

void initRingTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    RingTurretParams& p = paramsAs<RingTurretParams>(e);
    play::gmObjTaskWork* c = nullptr;
    if (!controllerOf(o, c) || p.place > 4) {
        // Nothing to answer to: a turret placed on its own goes.
        e->state |= kStateErase;
        return;
    }
    const bool heavy = p.place <= 1;
    p.phase = kFlying;
    p.phi = 0;
    p.phiStep = app::randFloat(0.03f, 0.07f);
    p.turnTimer = 0;
    play::setAct(o, 0, heavy ? act::ring_heavy_turret : act::ring_fan_turret);
    if (screenX(o->x) < 320) o->attr |= play::kAttrMirrorX;
    e->scrollFixed = 0;
    e->moveA = (p.toX - screenX(o->x)) / kFlyIn;
    e->moveB = (p.toY - screenY(o->y)) / kFlyIn;
    e->move = routineId(moveXY);
    if (heavy) {
        loadGun(e, p.place == 0 ? kLeftBolts : kRightBolts);
    } else {
        loadGun(e, kFanGun);
        // The muzzle lies toward the screen's middle and a little up.
        e->shotOffsetX = p.toX < 320 ? kFanMuzzleIn : -kFanMuzzleIn;
        e->shotOffsetY = kFanMuzzleUp;
    }
    e->attack = routineId(fireVolley);
    o->frame = -kFlyIn;
    goThink(turretThink, task, o, e);
}

}  // namespace enemy
