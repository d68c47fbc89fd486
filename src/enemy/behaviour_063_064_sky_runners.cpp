// The fleet's sky runners. The fighter (type 63) streaks across at the stage's velocity, bending its path by one
// acceleration while it sprays aimed shots and by another once its guns are spent. The gunship runner (type 64)
// runs in, brakes to a stop, fires twin bursts at the heroine and drifts away up and to the left.
#include <cmath>

#include "core/log.hpp"
#include "core/random.hpp"
#include "enemy/enemy_behaviour.hpp"
#include "enemy/enemy_shot.hpp"
#include "ids/acts.hpp"

namespace enemy {

namespace {

constexpr float kMargin = -100;  // both are erased once outside (-100, -100), after having been inside

// The sprites face left; flying right they are mirrored.
void faceWay(play::gmObjTaskWork* o, float vx) {
    if (vx > 0) {
        o->attr |= play::kAttrMirrorX;
    } else {
        o->attr &= ~play::kAttrMirrorX;
    }
}

// ---- fighter ----

// Aimed, every 3 frames, one volley in 32, the first after 20 frames.
constexpr Gun kFighterGun{.kind = 12, .flags = sfAimAlways, .interval = 2, .firstTimer = 20, .chance = 8};

void fighterFly(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    SkyRunnerParams& p = paramsAs<SkyRunnerParams>(e);
    if (p.phase == 0 && o->frame >= 0) {
        p.phase = 1;
        e->attack = 0;
        play::setAct(o, 0, ids::act::stage4_enemies::sky_runner_spent);
    }
    e->moveA += p.phase == 0 ? p.ax1 : p.ax2;
    e->moveB += p.phase == 0 ? p.ay1 : p.ay2;
    faceWay(o, e->moveA);
    if (leftScreenArea(o, kMargin, kMargin, p.entered)) e->state |= kStateErase;
}

// ---- gunship runner ----

constexpr std::int32_t kBrakeFrames = 30;
constexpr std::int32_t kFireFrames = 238;
// Twin shots every 2 frames in bursts: 10 frames of fire in every 52, aimed at each burst start.
constexpr Gun kGunshipGun{
    .kind = 2, .flags = sfAimPerBurst | sfBursts, .interval = 1, .burstPeriod = 51, .burstPause = 41};

void gunshipThink(task::sysTask*, play::gmObjTaskWork* o, gmEnemyWork* e) {
    GunshipRunnerParams& p = paramsAs<GunshipRunnerParams>(e);
    switch (p.phase) {
        case 0:  // running in
            if (o->frame < 0) break;
            p.phase = 1;
            p.stepX = e->moveA / kBrakeFrames;
            p.stepY = e->moveB / kBrakeFrames;
            o->frame = -kBrakeFrames;
            [[fallthrough]];
        case 1:  // slowing evenly to a stop
            e->moveA -= p.stepX;
            e->moveB -= p.stepY;
            if (o->frame < -1) break;
            p.phase = 2;
            e->moveA = e->moveB = 0;
            e->move = routineId(moveStay);
            loadGun(e, kGunshipGun);
            e->attack = routineId(fireTwinVolley);
            o->frame = -kFireFrames;
            break;
        case 2:  // firing
            if (o->frame < 0) break;
            p.phase = 3;
            e->attack = 0;
            p.stepX = app::randFloat(-0.06f, -0.035f);
            p.stepY = app::randFloat(-0.05f, 0);
            e->move = routineId(moveXY);
            [[fallthrough]];
        default:  // drifting away
            e->moveA += p.stepX;
            e->moveB += p.stepY;
            break;
    }
    if (leftScreenArea(o, kMargin, kMargin, p.entered)) e->state |= kStateErase;
}

// A stage event's number that is no number would send the runner nowhere: it flies straight on instead.
void finiteOr0(float& v, const char* what, int type) {
    if (std::isfinite(v)) return;
    app::appLog("enemy %d: no usable %s; it takes 0", type, what);
    v = 0;
}

}  // namespace

void initSkyRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, ids::act::stage4_enemies::sky_runner);
    SkyRunnerParams& p = paramsAs<SkyRunnerParams>(e);
    finiteOr0(p.vx, "vx", 63);
    finiteOr0(p.vy, "vy", 63);
    finiteOr0(p.ax1, "ax1", 63);
    finiteOr0(p.ay1, "ay1", 63);
    finiteOr0(p.ax2, "ax2", 63);
    finiteOr0(p.ay2, "ay2", 63);
    e->scrollFixed = 0;
    e->moveA = p.vx;
    e->moveB = p.vy;
    e->move = routineId(moveXY);
    loadGun(e, kFighterGun);
    e->attack = routineId(fireVolley);
    p.entered = 0;
    p.phase = 0;
    o->frame = -p.frames;
    goThink(fighterFly, task, o, e);
}

void initGunshipRunner(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    play::setAct(o, 0, ids::act::stage4_enemies::gunship_runner);
    GunshipRunnerParams& p = paramsAs<GunshipRunnerParams>(e);
    finiteOr0(p.vx, "vx", 64);
    finiteOr0(p.vy, "vy", 64);
    e->scrollFixed = 0;
    e->moveA = p.vx;
    e->moveB = p.vy;
    e->move = routineId(moveXY);
    e->attack = 0;
    faceWay(o, p.vx);
    p.entered = 0;
    p.phase = 0;
    o->frame = -p.frames;
    goThink(gunshipThink, task, o, e);
}

}  // namespace enemy
