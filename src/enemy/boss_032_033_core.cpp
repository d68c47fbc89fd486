// The core with satellites (type 32 with its twelve satellites, type 33): a crystal heart grown into the rock
// that drifts about the right of the screen while twelve invincible satellites circle it on a tall ellipse. It
// works through a fixed list of phases: quiet drifts between shootable streams, pulsed streams, rings of
// homing shots and sprays of bouncing shots; near the end of the list it warns and then blows itself up. The
// satellites fire on their own, reloading at every phase; while the option holds the core or a satellite they
// leave their orbit and swarm at the heroine, and the held satellite sprays shots every frame (which the hold
// turns into sparkles).
#include "enemy/boss_032_033_core.hpp"

#include <algorithm>
#include <cmath>

#include "core/random.hpp"
#include "enemy/boss_common.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "enemy/enemy_update.hpp"
#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "render/media_sets.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
namespace act = ids::act::stage3_core;

CoreParams& coreOf(gmEnemyWork* e) { return paramsAs<CoreParams>(e); }
SatelliteParams& satelliteOf(gmEnemyWork* e) { return paramsAs<SatelliteParams>(e); }

constexpr float kDriftSpeed = 0.5f;
constexpr float kSatelliteSpeed = 4;  // the most a satellite flies in a frame
constexpr float kSwarmTurn = 0.08f;   // a swarming satellite's turn toward the heroine, radians a frame
constexpr float kSwarmAccel = 0.1f;   // and its gain of speed a frame
constexpr float kOrbitStep = 2 * kPi / static_cast<float>(kCoreOrbitFrames);
constexpr float kSatelliteDepth = 0.002f;  // satellites on the near side of the orbit pass in front of the core

// The satellites' acts, by number: twelve pieces of the rock's crystal, each its own.
constexpr std::int32_t kSatelliteActs[kCoreSatellites] = {
    act::satellite_0, act::satellite_1, act::satellite_2, act::satellite_3, act::satellite_4,  act::satellite_5,
    act::satellite_6, act::satellite_7, act::satellite_8, act::satellite_9, act::satellite_10, act::satellite_11,
};

// Phase list entries.
enum : std::uint8_t {
    kDrift = 0,
    kShootable = 1,
    kPulsed = 2,
    kHomingRing = 3,
    kBouncing = 4,
    kWarning = 5,
    kSelfDestruct = 6,
};

constexpr std::int32_t kDriftFrames = 60, kShootableFrames = 180, kPulsedFrames = 180, kRingFrames = 120,
                       kBouncingFrames = 480;
constexpr std::int32_t kPulseSpan = 30;  // the pulsed stream fires during alternate spans of this many frames

constexpr Gun kShootableGun{.kind = 70, .interval = 3};
constexpr Gun kPulsedGun{.kind = 49, .interval = 1};
constexpr Gun kRingGun{
    .kind = 17, .count = 16, .flags = sfFan | sfAimOnce, .spread = kPi / 8, .interval = kNeverInterval};
constexpr Gun kBouncingGun{.kind = 50, .interval = 10};

// A satellite's own gun: aimed kind 52 with chance 64, or in the pulsed phase kind 53 straight left; both at
// random intervals. Held, it fires kind 52 every frame.
constexpr Gun kSatelliteAimedGun{.kind = 52, .flags = sfAimAlways, .interval = randomInterval(40, 80), .chance = 64};
constexpr Gun kSatelliteLeftGun{.kind = 53, .interval = randomInterval(40, 80), .angle = kPi};
constexpr Gun kSatelliteHeldGun{.kind = 52, .flags = sfAimAlways, .interval = 0};

struct Satellite {
    play::gmObjTaskWork* o;
    gmEnemyWork* e;
};

template <typename Fn>
void forEachSatellite(task::sysTask* core, Fn fn) {
    for (auto& c : core->children) {
        if (c->isMarked() || c->update != enemyUpdate) continue;
        play::gmObjTaskWork* o = play::objOf(c.get());
        if (gmEnemyWork* e = enemyOf(o)) fn(Satellite{o, e});
    }
}

// ---- the core ----

// Every 30 to 61 frames a new heading within the quarter that points from the core toward its home point.
void drift(play::gmObjTaskWork* o, gmEnemyWork* e, CoreParams& c) {
    if (--c.driftTimer > 0) return;
    c.driftTimer = 30 + static_cast<std::int32_t>(app::randNext() & 31);
    const float dx = stage::scroll.scrollX + kCoreHomeX - o->x;
    const float dy = stage::scroll.scrollY + kCoreHomeY - o->y;
    float from;
    if (dx >= 0)
        from = dy >= 0 ? 0 : -kPi / 2;
    else
        from = dy >= 0 ? kPi / 2 : -kPi;
    e->moveA = kDriftSpeed;
    e->moveB = app::wrapAngle(from + app::randFloat(0, kPi / 2));
}

void phaseSound(std::int32_t se) {
    if (!render::isSePlaying(ids::se::stage::swing)) render::playSe(se);
}

void startPhase(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    CoreParams& c = coreOf(e);
    for (;;) {
        const std::uint8_t next = kCorePhaseList[std::min<std::size_t>(c.listPos, kCorePhaseList.size() - 1)];
        if (c.listPos < kCorePhaseList.size()) ++c.listPos;
        if (next == kWarning) {
            startSelfDestructWarning(task);
            continue;
        }
        c.phase = next;
        break;
    }
    e->attack = 0;
    switch (c.phase) {
        case kDrift:
            o->frame = -kDriftFrames;
            break;
        case kShootable:
            phaseSound(ids::se::stage::roar);
            loadGun(e, kShootableGun);
            e->attack = routineId(fireVolley);
            o->frame = -kShootableFrames;
            break;
        case kPulsed:
            phaseSound(ids::se::stage::roar);
            loadGun(e, kPulsedGun);
            o->frame = -kPulsedFrames;
            break;
        case kHomingRing:
            phaseSound(ids::se::stage::shriek);
            loadGun(e, kRingGun);
            e->attack = routineId(fireVolley);
            o->frame = -kRingFrames;
            break;
        case kBouncing:
            phaseSound(ids::se::stage::charge);
            loadGun(e, kBouncingGun);
            e->attack = routineId(fireVolley);
            o->frame = -kBouncingFrames;
            break;
        default:  // the end of the list
            selfDestruct(o);
            break;
    }
}

void coreThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    CoreParams& c = coreOf(e);
    if (o->frame >= 0) startPhase(task, o, e);
    if (o->life < 0) return;
    drift(o, e, c);
    c.orbit = app::wrapAngle(c.orbit + kOrbitStep);
    bool held = (e->state & kStateHeld) != 0;
    forEachSatellite(task, [&](Satellite s) { held = held || (s.e->state & kStateHeld) != 0; });
    c.held = held ? 1 : 0;
    switch (c.phase) {
        case kShootable:
            aimWithJitter(o, e, 0.5f);
            break;
        case kPulsed: {
            aimWithJitter(o, e, 0.3f);
            const std::int32_t elapsed = kPulsedFrames + o->frame;
            e->attack = (elapsed / kPulseSpan) % 2 == 0 ? routineId(fireVolley) : 0;
            break;
        }
        case kBouncing:
            if (e->shotTimer == 0) e->shotAngle = app::randFloat(1.6f, 3.1f);  // the volley comes this frame
            break;
        default:
            break;
    }
}

// ---- the satellites ----

void armSatellite(gmEnemyWork* e, std::uint8_t phase) {
    e->attack = 0;
    if (phase == kDrift || phase == kSelfDestruct) return;
    loadGun(e, phase == kPulsed ? kSatelliteLeftGun : kSatelliteAimedGun);
    e->shotTimer = app::randShort(80, 40);  // the twelve do not fire together
    e->attack = routineId(fireVolley);
}

// Toward its place on the ellipse at up to 4 pixels a frame (the scroll carries it the rest of the way).
void flyToPlace(play::gmObjTaskWork* o, gmEnemyWork* e, const play::gmObjTaskWork* core, const CoreParams& c,
                std::uint8_t number) {
    const float t = c.orbit + static_cast<float>(number) * (2 * kPi / kCoreSatellites);
    const float tx = core->x + kCoreOrbitRadiusX * std::cos(t);
    const float ty = core->y + kCoreOrbitRadiusY * std::sin(t);
    const float dx = tx - (o->x + stage::scroll.scrollVX), dy = ty - (o->y + stage::scroll.scrollVY);
    e->moveA = std::min(kSatelliteSpeed, std::hypot(dx, dy));
    e->moveB = std::atan2(dy, dx);
    // The near half of the orbit (toward the heroine) passes in front of the core, the far half behind it.
    o->z = core->z + (std::cos(t) < 0 ? -kSatelliteDepth : kSatelliteDepth);
}

// While the option holds the core or a satellite: turn toward the heroine, speeding up to 4 pixels a frame.
void swarm(play::gmObjTaskWork* o, gmEnemyWork* e, const play::gmObjTaskWork* core) {
    const float want = std::atan2(play::gmPlayState.playerY - o->y, play::gmPlayState.playerX - o->x);
    const float d = app::wrapAngle(want - e->moveB);
    e->moveB = app::wrapAngle(e->moveB + std::clamp(d, -kSwarmTurn, kSwarmTurn));
    e->moveA = std::min(kSatelliteSpeed, e->moveA + kSwarmAccel);
    o->z = core->z - kSatelliteDepth;
}

void satelliteThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::gmObjTaskWork* core = task->parent ? play::objOf(task->parent) : nullptr;
    gmEnemyWork* ce = enemyOf(core);
    if (!ce || core->life < 0) return;  // it goes with the core this frame
    const CoreParams& c = coreOf(ce);
    SatelliteParams& s = satelliteOf(e);
    const bool held = (e->state & kStateHeld) != 0;
    if (held) {
        if (!s.heldGun) {
            loadGun(e, kSatelliteHeldGun);
            e->attack = routineId(fireVolley);
            s.heldGun = 1;
        }
        s.listPos = c.listPos;
    } else if (s.heldGun || s.listPos != c.listPos) {  // let go, or a new phase began: its gun for the phase
        s.heldGun = 0;
        s.listPos = c.listPos;
        armSatellite(e, c.phase);
    }
    if (c.held)
        swarm(o, e, core);
    else
        flyToPlace(o, e, core, c, s.number);
}

}  // namespace

const std::array<std::uint8_t, 55> kCorePhaseList{0, 0, 0, 1, 0, 0, 2, 0, 0, 1, 0, 0, 2, 0, 0, 0, 3, 0, 0,
                                                  1, 0, 0, 2, 0, 0, 4, 0, 0, 1, 0, 0, 2, 0, 0, 0, 3, 0, 0,
                                                  1, 0, 0, 2, 0, 0, 4, 0, 0, 1, 0, 0, 5, 2, 0, 0, 6};

void initCore(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->move = routineId(movePolar);
    play::clearActs(o);
    play::setAct(o, 0, act::core_heart);
    CoreParams& c = coreOf(e);
    c = CoreParams{};
    for (std::uint8_t k = 0; k < kCoreSatellites; ++k) {
        task::sysTask* t = createEnemy(33, task);
        if (!t) continue;  // a satellite the cap refused is left out
        play::gmObjTaskWork* so = play::objOf(t);
        gmEnemyWork* se = enemyOf(so);
        SatelliteParams& s = satelliteOf(se);
        s.number = k;
        s.listPos = 255;
        se->scrollFixed = 0;
        se->move = routineId(movePolar);
        se->think = routineId(satelliteThink);
        so->x = o->x;
        so->y = o->y;
        play::clearActs(so);
        play::setAct(so, 0, kSatelliteActs[k]);
    }
    createBossLife(task);
    render::playSe(ids::se::stage::boss_arrive);
    startPhase(task, o, e);
    e->think = routineId(coreThink);
}

}  // namespace enemy
