// The laser turrets (type 46) and their wave controller (type 47). A wave brings rows of five turrets in from an
// edge; each halts on its own stop line, charges, and fires a laser across (or down, or up) the screen that
// sweeps along with the row before the turrets leave the way they came. A "LASER EFFECT" beside every turret
// shows the charge glow, the beam and its fade; the strike itself is a one-frame flash shot made every frame.
#include <algorithm>
#include <array>

#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "stage/scroll.hpp"
#include "world/event_script_state.hpp"
#include "world/game_main_task.hpp"

namespace enemy {

namespace {

namespace act = ids::act::stage3_enemies2;

struct Point {
    float x, y;
};

// By variant: where it comes from (a screen point) and how it flies in, pixels a frame.
constexpr std::array<Point, 8> kStart{
    {{600, 600}, {600, -120}, {40, 600}, {40, -120}, {40, 40}, {760, 40}, {40, 400}, {760, 400}}};
constexpr std::array<Point, 8> kEntry{{{0, -8}, {0, 8}, {0, -8}, {0, 8}, {8, 0}, {-8, 0}, {8, 0}, {-8, 0}}};
// The stop lines by number, for each way of flying in.
constexpr std::array<float, 5> kStopUp{400, 310, 220, 130, 40};
constexpr std::array<float, 5> kStopDown{40, 130, 220, 310, 400};
constexpr std::array<float, 5> kStopRight{40, 180, 320, 460, 600};
constexpr std::array<float, 5> kStopLeft{600, 460, 320, 180, 40};

// Which way the turret fires, by variant div 2: 0 left (from the right edge), 1 right, 2 down, 3 up.
constexpr std::array<std::int32_t, 4> kTurretActs{act::laser_turret_left, act::laser_turret_right,
                                                  act::laser_turret_down, act::laser_turret_up};
constexpr std::array<std::int32_t, 4> kChargeActs{act::laser_charge_left, act::laser_charge_right,
                                                  act::laser_charge_down, act::laser_charge_up};
constexpr std::array<std::int32_t, 4> kBeamActs{act::laser_beam_left, act::laser_beam_right, act::laser_beam_down,
                                                act::laser_beam_up};
constexpr std::array<std::int32_t, 4> kFadeActs{act::laser_fade_left, act::laser_fade_right, act::laser_fade_down,
                                                act::laser_fade_up};

constexpr std::int32_t kReadyAge = 90;  // frames after its creation before it charges
constexpr std::int32_t kCharge = 40;
constexpr std::int32_t kFireStand = 30;
constexpr std::int32_t kFireSweep = 60;
constexpr std::int32_t kCool = 20;
constexpr float kSweepSpeed = 1;
constexpr float kEffectDepth = 0.32f;

enum Phase : std::uint8_t { kFlyIn = 0, kWait = 1, kCharging = 2, kFiring = 3, kCooling = 4, kLeaving = 5 };

LaserTurretParams& turretOf(gmEnemyWork* e) { return paramsAs<LaserTurretParams>(e); }

// The laser strike: one flash shot every frame at the turret's own place.
Gun laserGun(std::uint8_t variant) {
    return Gun{.kind = static_cast<std::int16_t>(variant < 4 ? 21 : 22), .interval = 0, .firstTimer = 0, .angle = 0.0f};
}

// ---- the effect ----

struct EffectWork {
    std::uint8_t direction;  // variant div 2
    std::uint8_t shown;      // the phase whose act it shows; 255 none yet
};

void effectUpdate(task::sysTask* task) {
    play::gmObjTaskWork* fx = play::objOf(task);
    task::sysTask* t = fx->link.live();
    play::gmObjTaskWork* o = t ? play::objOf(t) : nullptr;
    gmEnemyWork* e = enemyOf(o);
    if (!e || o->life < 0) {
        task::killTask(task);
        return;
    }
    EffectWork& w = fx->workAs<EffectWork>();
    fx->x = o->x;
    fx->y = o->y;
    const std::uint8_t phase = turretOf(e).phase;
    const std::uint8_t show = phase == kLeaving ? static_cast<std::uint8_t>(kCooling) : phase;
    if (show != w.shown && show >= kCharging) {
        const std::size_t d = std::min<std::size_t>(w.direction, 3);
        play::setAct(fx, 0, show == kCharging ? kChargeActs[d] : show == kFiring ? kBeamActs[d] : kFadeActs[d]);
        w.shown = show;
    }
    // Hidden while the option holds the turret: its shots turn to sparkles then.
    fx->attr |= play::kAttrAlpha;
    fx->alpha = (e->state & kStateHeld) ? 0.0f : 100.0f;
    play::objStep(fx);
}

void makeEffect(task::sysTask* task, std::uint8_t variant) {
    task::sysTask* t = play::createObjTask(play::gameMainTask(), task->priority + 1, task::kGroupPlay, effectUpdate,
                                           play::objDraw, "LASER EFFECT");
    if (!t) return;
    play::gmObjTaskWork* fx = play::objOf(t);
    fx->z = kEffectDepth;
    fx->link = task::TaskRef(task);
    play::workResize(fx, sizeof(EffectWork));
    fx->workAs<EffectWork>() = {static_cast<std::uint8_t>(variant / 2), 255};
    play::gmObjTaskWork* o = play::objOf(task);
    fx->x = o->x;
    fx->y = o->y;
}

// ---- the turret ----

void turretLeave(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame < 0) return;
    const std::uint8_t v = turretOf(e).variant;
    turretOf(e).phase = kLeaving;
    e->moveA = kEntry[v].x;
    e->moveB = kEntry[v].y;
    e->move = routineId(moveXY);
    setScreenMargins(e, -192, -160);
    goThink(eraseOffScreen, task, o, e);
}

void turretFire(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame < 0) return;
    LaserTurretParams& p = turretOf(e);
    if (p.step == 0) {
        // The sweep follows the way it came in.
        p.step = 1;
        e->moveA = kEntry[p.variant].x / 8 * kSweepSpeed;
        e->moveB = kEntry[p.variant].y / 8 * kSweepSpeed;
        e->move = routineId(moveXY);
        o->frame = -kFireSweep;
    } else if (p.step == 1) {
        p.step = 2;
        e->moveA = e->moveB = 0;
        e->move = routineId(moveStay);
        o->frame = -kFireStand;
    } else {
        p.phase = kCooling;
        e->attack = 0;
        o->frame = -kCool;
        e->think = routineId(turretLeave);
    }
}

void turretCharge(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame < 0) return;
    LaserTurretParams& p = turretOf(e);
    p.phase = kFiring;
    p.step = 0;
    loadGun(e, laserGun(p.variant));
    e->attack = routineId(fireVolley);
    o->frame = -kFireStand;
    e->think = routineId(turretFire);
}

void turretWait(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    // frame counts its age until it charges.
    if (o->frame < kReadyAge) return;
    turretOf(e).phase = kCharging;
    o->frame = -kCharge;
    e->think = routineId(turretCharge);
}

// True once the turret has passed its stop line; it is then set exactly onto it.
bool reachedStopLine(play::gmObjTaskWork* o, const LaserTurretParams& p) {
    const Point v = kEntry[p.variant];
    const float sx = o->x - stage::scroll.scrollX, sy = o->y - stage::scroll.scrollY;
    if (v.y < 0 && sy <= kStopUp[p.number]) {
        o->y = stage::scroll.scrollY + kStopUp[p.number];
        return true;
    }
    if (v.y > 0 && sy >= kStopDown[p.number]) {
        o->y = stage::scroll.scrollY + kStopDown[p.number];
        return true;
    }
    if (v.x > 0 && sx >= kStopRight[p.number]) {
        o->x = stage::scroll.scrollX + kStopRight[p.number];
        return true;
    }
    if (v.x < 0 && sx <= kStopLeft[p.number]) {
        o->x = stage::scroll.scrollX + kStopLeft[p.number];
        return true;
    }
    return false;
}

void turretFlyIn(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    LaserTurretParams& p = turretOf(e);
    if (!reachedStopLine(o, p)) return;
    e->moveA = e->moveB = 0;
    e->move = routineId(moveStay);
    p.phase = kWait;
    goThink(turretWait, task, o, e);
}

// ---- the wave controller ----

constexpr std::uint8_t kWaveEnd = 0;
constexpr std::array<std::uint8_t, 10> kWaveTable{0x01, 0x04, 0x0A, 0xA0, 0x06, 0x09, 0x84, 0x90, 0x89, kWaveEnd};
constexpr std::int32_t kFirstWave = 80;
constexpr std::int32_t kWaveEvery = 260;
constexpr int kTurretsPerRow = 5;

void waveThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (o->frame < 0) return;
    LaserWaveParams& p = paramsAs<LaserWaveParams>(e);
    const std::uint8_t bits = p.wave < kWaveTable.size() ? kWaveTable[p.wave] : kWaveEnd;
    if (bits == kWaveEnd) {
        stage::eventSequencer.scriptHalted = 0;
        e->state |= kStateErase;
        return;
    }
    ++p.wave;
    for (std::uint8_t v = 0; v < 8; ++v) {
        if (!(bits & (1u << v))) continue;
        for (int j = 0; j < kTurretsPerRow; ++j) {
            task::sysTask* t = createEnemy(46, play::gameMainTask());
            if (!t) continue;
            gmEnemyWork* te = enemyOf(play::objOf(t));
            LaserTurretParams& tp = turretOf(te);
            tp.variant = v;
            tp.number = static_cast<std::uint8_t>(j);
        }
    }
    o->frame = -kWaveEvery;
}

}  // namespace

void initLaserTurret(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    LaserTurretParams& p = turretOf(e);
    p.variant = static_cast<std::uint8_t>(p.variant & 7);
    p.number = static_cast<std::uint8_t>(std::min<int>(p.number, 4));
    p.phase = kFlyIn;
    p.step = 0;
    o->x = stage::scroll.scrollX + kStart[p.variant].x;
    o->y = stage::scroll.scrollY + kStart[p.variant].y;
    e->scrollFixed = 0;
    e->moveA = kEntry[p.variant].x;
    e->moveB = kEntry[p.variant].y;
    e->move = routineId(moveXY);
    e->attack = 0;
    e->shotOffsetX = e->shotOffsetY = 0;
    play::setAct(o, 0, kTurretActs[p.variant / 2]);
    makeEffect(task, p.variant);
    goThink(turretFlyIn, task, o, e);
}

void initLaserWaves(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    paramsAs<LaserWaveParams>(e) = {.wave = 0, .pad = 0, .timer = 0};
    e->scrollFixed = 0;
    e->move = routineId(moveStay);
    e->attack = 0;
    o->frame = -kFirstWave;
    goThink(waveThink, task, o, e);
}

}  // namespace enemy
