// The invincible battleship (type 85) and its four turrets: two swing turrets (type 86) in the middle and a gun
// (type 87) at either end of its flank. No shot can hurt it; it only sinks when the option drags it back past
// the end of the deck it floats over, and dies once it has sunk out of sight, its turrets with it. Its own gun
// runs a round of quickening streams and a long silence. The stage script waits for it, 2200 frames at most.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/event_script_state.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

namespace act = ids::act::stage4_enemies2;

struct Offset {
    float x, y;
    std::int32_t type;
};
constexpr std::array<Offset, 4> kTurrets{{{-32, -152, 87}, {-32, -88, 86}, {-32, 88, 86}, {-32, 152, 87}}};

// Its gun's round: silent for its first 100 frames, then every 600 frames a round of streams that quicken and a
// silence of 400 frames.
constexpr std::int32_t kSilentStart = 100, kRound = 600;
struct Stretch {
    std::int32_t until;      // frames into the round
    std::uint16_t interval;  // frames between shots minus one; 0 in the silence
    bool fires;
};
constexpr std::array<Stretch, 5> kSchedule{
    {{50, 25, true}, {80, 20, true}, {110, 12, true}, {200, 3, true}, {kRound, 0, false}}};
constexpr Gun kShipGun{.kind = 23, .flags = sfAimAlways, .interval = 25, .firstTimer = 0};
constexpr float kShipJitter = 0.3f;

constexpr float kDragRate = 0.01f, kDragMax = 0.1f, kDragSlack = 40;
constexpr float kSinkBelowX = 3625;  // world x
constexpr std::int32_t kSinkDelay = 30;
constexpr float kSinkAccel = 0.2f;
constexpr float kSunkY = 680;  // screen y
constexpr std::int32_t kReleaseAge = 2200;

enum Sinking : std::uint8_t { kAfloat = 0, kWaiting = 1, kSinking = 2, kSunk = 3 };

// Its turrets' guns: both burst 200 frames in every 601.
constexpr Gun kSwingGun{.kind = 61,
                        .count = 5,
                        .flags = sfAimAlways | sfFan | sfBursts,
                        .spread = 0.3f,
                        .interval = 40,
                        .firstTimer = 1000,
                        .burstPeriod = 600,
                        .burstPause = 400};
constexpr std::int16_t kSwingFirstBurst = 200;
constexpr Gun kTurretGun{
    .kind = 60, .flags = sfBursts, .interval = 3, .firstTimer = 0, .burstPeriod = 600, .burstPause = 400};
constexpr float kGunMuzzleSpread = 25;
constexpr float kTurretDepth = 0.001f;

BattleshipParams& shipOf(gmEnemyWork* e) { return paramsAs<BattleshipParams>(e); }

void release(BattleshipParams& p) {
    if (p.released) return;
    p.released = 1;
    stage::eventSequencer.scriptHalted = 0;
}

// Sets the gun for this frame of its round.
void runSchedule(gmEnemyWork* e, std::int32_t age) {
    if (age < kSilentStart) {
        e->attack = 0;
        return;
    }
    const std::int32_t t = (age - kSilentStart) % kRound;
    std::size_t i = 0;
    while (t >= kSchedule[i].until) ++i;
    const Stretch& s = kSchedule[i];
    if (!s.fires) {
        e->attack = 0;
        return;
    }
    if (t == 0) {
        // A new round starts with a shot.
        e->shotTimer = 0;
    } else if (e->shotInterval != s.interval) {
        e->shotTimer = std::min<std::int16_t>(e->shotTimer, static_cast<std::int16_t>(s.interval));
    }
    e->shotInterval = s.interval;
    e->attack = routineId(fireVolley);
    if (e->shotTimer == 0) e->shotAngleOffset = app::randFloat(-kShipJitter, kShipJitter);
}

void shipThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    BattleshipParams& p = shipOf(e);
    ++p.age;
    if (o->life < 0 && !(o->attr & eaInvincible)) {
        release(p);
        return;
    }
    if (p.age >= kReleaseAge) release(p);
    switch (p.sinking) {
        case kAfloat:
            runSchedule(e, p.age);
            // Dragged by the option toward the heroine.
            dragByTheOption(e, kDragRate, kDragMax, kDragSlack);
            if (o->x < kSinkBelowX) {
                p.sinking = kWaiting;
                e->moveA = 0;
                o->frame = -kSinkDelay;
            }
            return;
        case kWaiting:
            runSchedule(e, p.age);
            if (o->frame < 0) return;
            p.sinking = kSinking;
            e->moveA = 0;
            e->moveB = 0;
            e->move = routineId(moveY);
            return;
        case kSinking:
            runSchedule(e, p.age);
            e->moveB += kSinkAccel;
            if (o->y - stage::scroll.scrollY < kSunkY) return;
            p.sinking = kSunk;
            e->attack = 0;
            [[fallthrough]];
        default:
            // Out of sight under the clouds: no longer invincible, it dies (from the next frame on, as its
            // invincibility still held in this one) and the script goes on.
            o->attr &= ~eaInvincible;
            o->life = -1;
            release(p);
            return;
    }
}

// ---- the turrets ----

// A turret goes with its battleship: erased with it, dead when it dies (its invincibility given up first).
bool followShip(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::gmObjTaskWork* ship = task->parent ? play::objOf(task->parent) : nullptr;
    gmEnemyWork* se = enemyOf(ship);
    if (!se || (se->state & kStateErase) || task->parent->isMarked()) {
        e->state |= kStateErase;
        return false;
    }
    if (ship->life < 0 && !(ship->attr & eaInvincible)) {
        o->attr &= ~eaInvincible;
        o->life = -1;
        e->attack = 0;
        return false;
    }
    return true;
}

void swingTurretThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) { followShip(task, o, e); }

void gunThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (!followShip(task, o, e)) return;
    e->shotOffsetY = app::randFloat(-kGunMuzzleSpread, kGunMuzzleSpread);
    // It keeps its aim on the heroine until the burst fires, and holds that angle while it fires.
    if (e->shotTimer > static_cast<std::int16_t>(e->shotInterval))
        e->shotAngle =
            std::atan2(play::gmPlayState.playerY - o->y, play::gmPlayState.playerX - (o->x + e->shotOffsetX));
}

// A turret made on its own, without a battleship, has nothing to stand on and goes.
bool onShip(task::sysTask* task) {
    gmEnemyWork* se = task->parent ? enemyOf(play::objOf(task->parent)) : nullptr;
    return se && routineAt(se->think) == shipThink;
}

}  // namespace

void initBattleship(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    shipOf(e) = BattleshipParams{.sinking = kAfloat, .released = 0, .pad = 0, .age = 0};
    e->scrollFixed = 0;
    e->moveA = e->moveB = 0;
    e->move = routineId(moveX);
    play::setAct(o, 0, act::battleship);
    loadGun(e, kShipGun);
    e->attack = 0;
    for (const Offset& t : kTurrets) {
        task::sysTask* tt = createEnemy(t.type, task);
        if (!tt) continue;
        play::gmObjTaskWork* turret = play::objOf(tt);
        turret->x = o->x + t.x;
        turret->y = o->y + t.y;
        turret->z = o->z - kTurretDepth;  // on its sponson, in front of the hull
        gmEnemyWork* te = enemyOf(turret);
        te->moveA = t.x;
        te->moveB = t.y;
    }
    goThink(shipThink, task, o, e);
}

void initSwingTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (!onShip(task)) {
        e->state |= kStateErase;
        return;
    }
    e->move = routineId(moveAttach);
    play::setAct(o, 0, act::swing_turret);
    loadGun(e, kSwingGun);
    e->burstTimer = kSwingFirstBurst;
    e->attack = routineId(fireSwingVolley);
    goThink(swingTurretThink, task, o, e);
}

void initBattleshipGun(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (!onShip(task)) {
        e->state |= kStateErase;
        return;
    }
    e->move = routineId(moveAttach);
    play::setAct(o, 0, act::battleship_gun);
    loadGun(e, kTurretGun);
    e->burstTimer = 0;
    e->attack = routineId(fireVolley);
    goThink(gunThink, task, o, e);
}

}  // namespace enemy
