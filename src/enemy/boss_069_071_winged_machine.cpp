// The winged machine (type 69 with its two wing roots, type 70, and the twenty joints of its wings, type 71):
// the sky fleet's great flying engine, which drops in from above, bounces on its lift until it hangs still, and
// then fights in three modes twice over (aimed fans of shootable mines while it weaves and sweeps its wings,
// heavy bolts, bouncing fans), flying back to its point between them; last it rampages about the screen, faster
// and faster, and blows itself up when its time runs out. The wing roots take hits for the body (half of what
// they take goes on to it) and fire by mode; the joints only follow the beat of the wings.
#include "enemy/boss_069_071_winged_machine.hpp"

#include <algorithm>
#include <cmath>

#include "core/random.hpp"
#include "enemy/boss_common.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_create.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "render/media_sets.hpp"
#include "stage/scroll.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
namespace act = ids::act::stage4_machine;

WingedMachineParams& machineOf(gmEnemyWork* e) { return paramsAs<WingedMachineParams>(e); }
WingPartParams& partOf(gmEnemyWork* e) { return paramsAs<WingPartParams>(e); }

// The fall in: left at 1, falling ever faster, bouncing on its lift at the rest height.
constexpr float kEntrySpeedX = -1, kFallAccel = 0.1f;
constexpr float kBounceY = 0.55f, kBounceX = 0.6f;
constexpr std::uint8_t kArrivalSoundFrame = 10;
constexpr float kTravelSpeed = 2;
// Mode 0's weave.
constexpr float kWeaveStep = 0.01f, kWeaveX = 0.4f, kWeaveY = 0.8f;
// The final mode's flight: the speed rises to 8 and drops back to 6; near an edge it turns for a point inside.
// Its box reaches the heroine's side of the screen and its top and bottom lanes: no part of the sky is safe.
constexpr float kRampAccel = 0.1f, kRampTop = 8, kRampDrop = 6;
constexpr float kEdgeLeft = 70, kEdgeRight = 540, kEdgeTop = 60, kEdgeBottom = 410;
constexpr float kInnerLeft = 90, kInnerRight = 470, kInnerTop = 80, kInnerBottom = 400;
constexpr float kHuntScatter = 25;
constexpr std::int32_t kWarningLeft = 300;

// The wings' beat: a slow sweep in mode 0, a light flutter otherwise, a fast hard beat in the final mode.
struct Beat {
    float step, amp;
};
constexpr Beat kBeatRest{0.03f, 0.10f}, kBeatSweep{0.045f, 0.6f}, kBeatRamp{0.11f, 0.26f};
constexpr float kBeatAmpEase = 0.004f;
constexpr float kWingBase = 1.2f;  // the far wing rises at this angle above the body's back, the near one below
constexpr float kWingCurl = 0.04f, kWingCurlBeat = 0.1f;  // the links bend back, more as the wing sweeps

// Depths against the body: the far root 0.001 behind, the near one 0.001 in front; each wing's joints lie just
// beyond the body on their side, under their root.
constexpr float kRootDepth[2] = {0.001f, -0.001f};
constexpr float kJointDepth[2] = {0.0015f, -0.0005f};

// The body's prow gun.
constexpr float kMuzzleX = -104, kMuzzleY = 10;

constexpr Gun kFanGun{
    .kind = 70, .count = 5, .flags = sfAimAlways | sfFan, .spread = 0.2f, .interval = 30, .firstTimer = 30};
constexpr Gun kBoltGun{.kind = 73, .interval = 60, .firstTimer = 30, .angle = kPi};
constexpr Gun kBounceGun{
    .kind = 15, .count = 3, .flags = sfAimAlways | sfFan, .spread = 0.3f, .interval = 80, .firstTimer = 30};

// The roots' guns.
enum : std::uint8_t { kRootIdle = 0, kRootStream = 1, kRootAimed = 2, kRootPairs = 3, kRootFinal = 4 };
constexpr Gun kRootIdleGun{.kind = 43, .interval = 1000, .firstTimer = 1000};
constexpr Gun kRootStreamGun{.kind = 43, .interval = randomInterval(4, 10), .angle = kPi};
// Mode 1: aimed shots of kinds 13 and 70, the interval shortening as the mode goes on.
constexpr Gun kRootAimedGun{.kind = 13, .flags = sfAimAlways, .interval = randomInterval(15, 20), .firstTimer = 20};
constexpr std::uint16_t kRootAimedMiddle = randomInterval(12, 16), kRootAimedLast = 4;
constexpr std::int32_t kRootAimedMiddleFrom = 120, kRootAimedLastFrom = 300;
// Mode 2: pairs of fast needles that sweep up and down with a wing of their own.
constexpr Gun kRootPairGun{
    .kind = 14, .count = 2, .flags = sfFan, .spread = 0.5f, .interval = 4, .firstTimer = 20, .angle = kPi};
constexpr float kPairSweep = 1.25f, kPairSweepStep = 0.12f;
// The final mode: aimed pairs of fast needles from both roots while the machine rampages.
constexpr Gun kRootFinalGun{.kind = 14, .count = 2, .flags = sfAimAlways | sfFan, .spread = 0.3f,
                            .interval = randomInterval(12, 16), .firstTimer = 30};

float screenX(const play::gmObjTaskWork* o) { return o->x - stage::scroll.scrollX; }
float screenY(const play::gmObjTaskWork* o) { return o->y - stage::scroll.scrollY; }

// The body of a part, or none once the body is dead (its param block then belongs to its wreck).
play::gmObjTaskWork* liveBody(task::sysTask* part) {
    play::gmObjTaskWork* body = part->parent ? play::objOf(part->parent) : nullptr;
    if (!body || !enemyOf(body) || body->life < 0) return nullptr;
    return body;
}

// ---- the body ----

void beginMode(play::gmObjTaskWork* o, gmEnemyWork* e, WingedMachineParams& c) {
    e->moveA = e->moveB = 0;
    e->attack = 0;
    if (c.modeNo >= kMachineModeOrder.size()) {
        c.step = 3;
        c.mode = kMachineFinalMode;
        c.timer = kMachineFinalFrames;
        c.speed = 0;
        c.heading = kPi;  // it charges at the heroine first
        play::clearActs(o);
        play::setAct(o, 0, act::machine_rage);
        return;
    }
    c.step = 2;
    c.mode = kMachineModeOrder[c.modeNo];
    c.timer = kMachineModeFrames;
    switch (c.mode) {
        case 0:
            render::playSe(ids::se::stage::roar);
            c.weave = 0;
            loadGun(e, kFanGun);
            break;
        case 1:
            render::playSe(ids::se::stage::charge);
            loadGun(e, kBoltGun);
            break;
        default:
            render::playSe(ids::se::stage::shriek);
            loadGun(e, kBounceGun);
            break;
    }
    e->shotOffsetX = kMuzzleX;
    e->shotOffsetY = kMuzzleY;
    e->attack = routineId(fireVolley);
}

void fallIn(play::gmObjTaskWork* o, gmEnemyWork* e, WingedMachineParams& c) {
    if (c.entryFrames < 255 && ++c.entryFrames == kArrivalSoundFrame) render::playSe(ids::se::stage::boss_arrive);
    e->moveB += kFallAccel;
    if (e->moveB > 0 && screenY(o) + e->moveB >= kMachineRestY) {  // it touches the rest height this frame
        o->y = stage::scroll.scrollY + kMachineRestY;
        e->moveB = -e->moveB * kBounceY;
        e->moveA *= kBounceX;
        if (std::fabs(e->moveB) <= 1) {  // the bounce has died away: it hangs at the rest height
            e->moveA = e->moveB = 0;
            c.step = 1;
        }
    }
}

// Toward the mode point at 2 pixels a frame; true once it is there.
bool travel(play::gmObjTaskWork* o, gmEnemyWork* e) {
    const float dx = kMachineModeX - screenX(o), dy = kMachineModeY - screenY(o);
    const float d = std::hypot(dx, dy);
    if (d < 0.01f) {
        e->moveA = e->moveB = 0;
        return true;
    }
    const float s = std::min(kTravelSpeed, d) / d;
    e->moveA = dx * s;
    e->moveB = dy * s;
    return false;
}

void rampage(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, WingedMachineParams& c) {
    c.speed += kRampAccel;
    if (c.speed >= kRampTop) c.speed = kRampDrop;
    const float sx = screenX(o), sy = screenY(o);
    const float hx = std::cos(c.heading), hy = std::sin(c.heading);
    if ((sx < kEdgeLeft && hx < 0) || (sx > kEdgeRight && hx > 0) || (sy < kEdgeTop && hy < 0) ||
        (sy > kEdgeBottom && hy > 0)) {
        // It turns for a point inside near the heroine's place: it hunts her, but never into an edge.
        const float px = play::gmPlayState.playerX - stage::scroll.scrollX;
        const float py = play::gmPlayState.playerY - stage::scroll.scrollY;
        const float tx = std::clamp(px + app::randFloat(-kHuntScatter, kHuntScatter), kInnerLeft, kInnerRight);
        const float ty = std::clamp(py + app::randFloat(-kHuntScatter, kHuntScatter), kInnerTop, kInnerBottom);
        c.heading = std::atan2(ty - sy, tx - sx);
    }
    e->moveA = std::cos(c.heading) * c.speed;
    e->moveB = std::sin(c.heading) * c.speed;
    --c.timer;
    if (c.timer == kWarningLeft) startSelfDestructWarning(task);
    if (c.timer < 1) selfDestruct(o);
}

void beatWings(WingedMachineParams& c) {
    const Beat& b = c.step == 3 ? kBeatRamp : (c.step == 2 && c.mode == 0 ? kBeatSweep : kBeatRest);
    c.beat = app::wrapAngle(c.beat + b.step);
    if (c.beatAmp < b.amp) c.beatAmp = std::min(b.amp, c.beatAmp + kBeatAmpEase);
    if (c.beatAmp > b.amp) c.beatAmp = std::max(b.amp, c.beatAmp - kBeatAmpEase);
}

void machineThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    WingedMachineParams& c = machineOf(e);
    beatWings(c);
    switch (c.step) {
        case 0:
            fallIn(o, e, c);
            break;
        case 1:
            if (travel(o, e)) beginMode(o, e, c);
            break;
        case 2:
            if (c.mode == 0) {
                e->moveA = kWeaveX * std::sin(2 * c.weave);
                e->moveB = kWeaveY * std::cos(c.weave);
                c.weave += kWeaveStep;
            }
            if (--c.timer <= 0) {
                ++c.modeNo;
                e->attack = 0;
                e->moveA = e->moveB = 0;
                c.step = 1;
            }
            break;
        default:
            rampage(task, o, e, c);
            break;
    }
}

// ---- the wings ----

void setSpriteAngle(play::gmObjTaskWork* o, float angle) {
    o->attr |= play::kAttrAngle;
    o->angle = angle;
}

void loadRootGun(gmEnemyWork* e, WingPartParams& p, std::uint8_t gun) {
    if (p.gun == gun) return;
    p.gun = gun;
    e->attack = 0;
    switch (gun) {
        case kRootStream:
            loadGun(e, kRootStreamGun);
            e->shotTimer = app::randShort(10, 4);  // the two roots do not fire together
            break;
        case kRootAimed:
            loadGun(e, kRootAimedGun);
            break;
        case kRootPairs:
            loadGun(e, kRootPairGun);
            break;
        case kRootFinal:
            loadGun(e, kRootFinalGun);
            break;
        default:  // between modes the roots hold their fire
            loadGun(e, kRootIdleGun);
            return;
    }
    e->shotOffsetX = e->shotOffsetY = 0;
    e->attack = routineId(fireVolley);
}

void rootThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::gmObjTaskWork* body = liveBody(task);
    if (!body) {  // the wings go with the body
        o->life = -1;
        return;
    }
    forwardDamage(task, true);
    const WingedMachineParams& c = machineOf(enemyOf(body));
    WingPartParams& p = partOf(e);
    const WingPoint w = wingPoint(p.wing, 0, c.beat, c.beatAmp);
    e->moveA = w.x;
    e->moveB = w.y;
    setSpriteAngle(o, kPi - w.heading);  // the root is drawn pointing back along the body, and turned
    std::uint8_t gun = kRootIdle;
    if (c.step == 2) gun = c.mode == 0 ? kRootStream : (c.mode == 1 ? kRootAimed : kRootPairs);
    if (c.step == 3) gun = kRootFinal;
    loadRootGun(e, p, gun);
    switch (gun) {
        case kRootAimed: {
            const std::int32_t elapsed = kMachineModeFrames - c.timer;
            if (elapsed >= kRootAimedLastFrom)
                e->shotInterval = kRootAimedLast;
            else if (elapsed >= kRootAimedMiddleFrom)
                e->shotInterval = kRootAimedMiddle;
            if (e->shotTimer == 0)  // the volley comes this frame: a needle or a shootable mine
                e->shotKind = static_cast<std::int16_t>((app::randNext() & 1) ? 70 : 13);
            break;
        }
        case kRootPairs: {
            const float phase = static_cast<float>(kMachineModeFrames - c.timer) * kPairSweepStep;
            e->shotAngle = kPi + kPairSweep * std::sin(phase + (p.wing ? kPi : 0));
            break;
        }
        default:
            break;
    }
}

void jointThink(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::gmObjTaskWork* body = liveBody(task);
    if (!body) {
        o->life = -1;
        return;
    }
    const WingedMachineParams& c = machineOf(enemyOf(body));
    const WingPartParams& p = partOf(e);
    const WingPoint w = wingPoint(p.wing, p.joint, c.beat, c.beatAmp);
    e->moveA = w.x;
    e->moveB = w.y;
    setSpriteAngle(o, -w.heading);
}

constexpr std::int32_t kJointActs[2][kWingJoints] = {
    {act::joint_far_0, act::joint_far_1, act::joint_far_2, act::joint_far_3, act::joint_far_4, act::joint_far_5,
     act::joint_far_6, act::joint_far_7, act::joint_far_8, act::joint_far_9},
    {act::joint_near_0, act::joint_near_1, act::joint_near_2, act::joint_near_3, act::joint_near_4, act::joint_near_5,
     act::joint_near_6, act::joint_near_7, act::joint_near_8, act::joint_near_9},
};

task::sysTask* makePart(task::sysTask* body, play::gmObjTaskWork* o, std::int32_t type, std::uint8_t wing,
                        std::uint8_t joint, float z, std::int32_t firstAct, EnemyRoutine think) {
    task::sysTask* t = createEnemy(type, body);
    if (!t) return nullptr;  // a part the cap refused is left out
    play::gmObjTaskWork* po = play::objOf(t);
    gmEnemyWork* pe = enemyOf(po);
    WingPartParams& p = partOf(pe);
    p = WingPartParams{};
    p.wing = wing;
    p.joint = joint;
    const WingPoint w = wingPoint(wing, joint, 0, 0);
    pe->scrollFixed = 0;
    pe->moveA = w.x;
    pe->moveB = w.y;
    pe->move = routineId(moveAttach);
    pe->think = routineId(think);
    po->x = o->x + w.x;
    po->y = o->y + w.y;
    po->z = z;
    play::clearActs(po);
    play::setAct(po, 0, firstAct);
    return t;
}

}  // namespace

WingPoint wingPoint(int wing, int k, float beat, float beatAmp) {
    const float side = wing == 0 ? -1.0f : 1.0f;  // the far wing rises (its headings negative), the near one falls
    const float sweep = beatAmp * std::sin(beat);
    const float curl = kWingCurl + kWingCurlBeat * beatAmp * std::sin(beat - 0.9f);  // the tip lags the beat
    WingPoint p{kWingRootX[wing & 1], kWingRootY[wing & 1], side * (kWingBase + sweep)};
    const int n = std::clamp(k, 0, kWingJoints);
    for (int i = 0; i < n; ++i) {
        p.x += kWingLinks[static_cast<std::size_t>(i)] * std::cos(p.heading);
        p.y += kWingLinks[static_cast<std::size_t>(i)] * std::sin(p.heading);
        p.heading -= side * curl;  // each link bends further back along the body
    }
    return p;
}

void initWingedMachine(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    e->scrollFixed = 0;
    e->move = routineId(moveXY);
    e->attack = 0;
    e->moveA = kEntrySpeedX;
    e->moveB = 0;
    play::clearActs(o);
    play::setAct(o, 0, act::machine_body);
    WingedMachineParams& c = machineOf(e);
    c = WingedMachineParams{};
    c.beatAmp = kBeatRest.amp;
    for (std::uint8_t wing = 0; wing < 2; ++wing) {
        makePart(task, o, 70, wing, 0, o->z + kRootDepth[wing], wing == 0 ? act::root_far : act::root_near, rootThink);
        for (std::uint8_t k = 0; k < kWingJoints; ++k)
            makePart(task, o, 71, wing, k, o->z + kJointDepth[wing], kJointActs[wing][k], jointThink);
    }
    createBossLife(task);
    e->think = routineId(machineThink);
    machineThink(task, o, e);
}

}  // namespace enemy
