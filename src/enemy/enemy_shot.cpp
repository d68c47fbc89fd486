// Enemy shots and the volleys of the emitter.
#include "enemy/enemy_shot.hpp"

#include <algorithm>
#include <cmath>

#include "core/random.hpp"
#include "render/media_sets.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "world/game_main_task.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

// act, movement, value, speed min, speed, scroll fixed, z, sound
constexpr ShotKindRow kShotRows[] = {
    {352, 0, 1, 0.0f, 0.0f, 1, 0.21f, -1},      // 0
    {325, 1, 100, 0.0f, 4.0f, 0, 0.32f, -1},    // 1
    {326, 1, 100, 0.0f, 5.0f, 0, 0.32f, -1},    // 2
    {327, 1, 60, 0.0f, 5.0f, 0, 0.32f, -1},     // 3
    {328, 1, 40, 2.5f, 4.2f, 0, 0.37f, -1},     // 4
    {0, 3, 100, 0.0f, 0.0f, 0, 0.32f, -1},      // 5
    {1039, 4, 100, 0.0f, 5.0f, 0, 0.37f, -1},   // 6
    {1040, 4, 100, 0.0f, 5.0f, 0, 0.37f, -1},   // 7
    {328, 1, 40, 0.0f, 2.7f, 0, 0.32f, -1},     // 8
    {329, 14, 100, 0.0f, 8.0f, 1, 0.32f, -1},   // 9
    {327, 1, 60, 0.0f, 3.0f, 0, 0.32f, -1},     // 10
    {326, 1, 100, 0.0f, 4.0f, 0, 0.32f, -1},    // 11
    {325, 1, 100, 0.0f, 3.0f, 0, 0.32f, -1},    // 12
    {328, 1, 40, 2.0f, 4.0f, 0, 0.32f, -1},     // 13
    {328, 1, 40, 0.0f, 8.0f, 0, 0.32f, -1},     // 14
    {330, 2, 100, 0.0f, 3.0f, 0, 0.32f, -1},    // 15
    {331, 5, 100, 0.0f, 3.0f, 0, 0.32f, -1},    // 16
    {331, 5, 100, 0.0f, 3.5f, 0, 0.32f, -1},    // 17
    {332, 1, 100, 0.0f, 8.0f, 1, 0.32f, -1},    // 18
    {333, 1, 100, 0.0f, 8.0f, 1, 0.32f, -1},    // 19
    {326, 1, 100, 0.0f, 1.8f, 0, 0.32f, -1},    // 20
    {1060, 6, 100, 0.0f, 0.0f, 0, 0.32f, -1},   // 21
    {1061, 6, 100, 0.0f, 0.0f, 0, 0.32f, -1},   // 22
    {327, 1, 60, 2.6f, 4.5f, 0, 0.32f, -1},     // 23
    {334, 8, 400, 1.0f, 2.7f, 1, 0.32f, -1},    // 24
    {335, 7, 40, 0.0f, 32.0f, 1, 0.32f, -1},    // 25
    {336, 7, 40, 0.0f, 32.0f, 1, 0.32f, -1},    // 26
    {338, 1, 40, 3.0f, 5.0f, 1, 0.32f, -1},     // 27
    {337, 1, 40, 3.0f, 5.0f, 1, 0.32f, -1},     // 28
    {328, 1, 40, 3.0f, 5.0f, 1, 0.32f, -1},     // 29
    {348, 1, 40, 3.0f, 5.0f, 1, 0.32f, -1},     // 30
    {337, 1, 40, 3.0f, 5.0f, 1, 0.32f, -1},     // 31
    {340, 8, 400, 0.0f, 4.0f, 1, 0.502f, 29},   // 32
    {340, 8, 400, 0.0f, 16.0f, 1, 0.502f, 29},  // 33
    {353, 0, 1, 0.0f, 0.0f, 1, 0.21f, 0},       // 34
    {345, 1, 100, 2.0f, 4.0f, 1, 0.32f, -1},    // 35
    {345, 1, 100, 3.0f, 3.0f, 1, 0.32f, -1},    // 36
    {330, 1, 100, 2.0f, 4.0f, 1, 0.32f, -1},    // 37
    {330, 1, 100, 2.5f, 5.0f, 1, 0.32f, -1},    // 38
    {330, 1, 100, 3.0f, 7.0f, 1, 0.32f, -1},    // 39
    {330, 1, 100, 3.5f, 8.0f, 1, 0.32f, -1},    // 40
    {328, 1, 40, 0.0f, 5.0f, 0, 0.32f, -1},     // 41
    {349, 1, 40, 0.0f, 3.0f, 0, 0.32f, -1},     // 42
    {328, 1, 40, 0.0f, 3.0f, 0, 0.32f, -1},     // 43
    {328, 1, 40, 0.0f, 4.0f, 0, 0.32f, -1},     // 44
    {348, 1, 40, 0.0f, 4.0f, 0, 0.32f, -1},     // 45
    {331, 5, 100, 0.0f, 2.8f, 0, 0.32f, -1},    // 46
    {328, 1, 40, 0.0f, 5.0f, 0, 0.32f, -1},     // 47
    {328, 1, 40, 2.0f, 3.7f, 0, 0.32f, -1},     // 48
    {348, 1, 40, 0.0f, 4.0f, 0, 0.32f, -1},     // 49
    {330, 2, 100, 0.0f, 3.0f, 0, 0.32f, -1},    // 50
    {326, 1, 100, 0.0f, 8.0f, 0, 0.32f, -1},    // 51
    {349, 1, 40, 0.0f, 4.0f, 0, 0.32f, -1},     // 52
    {328, 1, 40, 0.0f, 3.0f, 0, 0.32f, -1},     // 53
    {330, 1, 100, 0.0f, 4.0f, 1, 0.47f, -1},    // 54
    {346, 1, 100, 0.0f, 6.0f, 0, 0.32f, -1},    // 55
    {330, 1, 100, 0.0f, 2.0f, 0, 0.32f, -1},    // 56
    {338, 1, 400, 0.0f, 6.0f, 0, -0.6811f, 0},  // 57
    {330, 9, 100, 0.0f, 4.0f, 0, 0.3179f, -1},  // 58
    {327, 1, 60, 1.5f, 2.5f, 0, 0.3179f, -1},   // 59
    {334, 1, 400, 4.5f, 8.0f, 1, 0.32f, -1},    // 60
    {343, 10, 100, 0.0f, 6.0f, 1, 0.32f, -1},   // 61
    {340, 8, 400, 0.0f, 4.0f, 1, 0.502f, 29},   // 62
    {344, 8, 400, 0.0f, 4.0f, 0, 0.502f, 29},   // 63
    {326, 1, 100, 0.0f, 8.0f, 0, 0.32f, -1},    // 64
    {326, 1, 100, 1.0f, 3.0f, 1, 0.32f, -1},    // 65
    {330, 1, 100, 0.0f, 3.0f, 0, 0.32f, -1},    // 66
    {343, 11, 100, 0.1f, 3.0f, 0, 0.32f, -1},   // 67
    {343, 11, 100, 0.15f, 3.0f, 0, 0.32f, -1},  // 68
    {343, 11, 100, 0.3f, 3.0f, 0, 0.32f, -1},   // 69
    {347, 12, 80, 0.0f, 3.0f, 0, 0.32f, -1},    // 70
    {340, 8, 400, 0.0f, 4.0f, 1, 0.502f, 29},   // 71
    {342, 13, 400, 0.0f, 4.0f, 1, 0.32f, -1},   // 72
    {340, 8, 400, 0.0f, 4.0f, 1, 0.502f, 29},   // 73
    {328, 1, 40, 0.0f, 4.0f, 0, 0.32f, -1},     // 74
    {328, 1, 40, 0.0f, 1.5f, 1, 0.32f, -1},     // 75
    {328, 1, 40, 0.0f, 2.5f, 1, 0.32f, -1},     // 76
};
static_assert(std::size(kShotRows) == kShotKindCount);

constexpr std::uint32_t kShotPriority = 0x3000;

gmEneShotWork& shotOf(play::gmObjTaskWork* o) { return o->workAs<gmEneShotWork>(); }

void lowerShotCount() {
    play::gmPlayState.enemyShotCount = static_cast<std::int16_t>(play::gmPlayState.enemyShotCount - 1);
}

void deleteShot(task::sysTask* task) {
    lowerShotCount();
    task::killTask(task);
}

void vanishShot(task::sysTask* task, play::gmObjTaskWork* o) {
    lowerShotCount();
    o->hitKind = play::hkNone;
    play::setAct(o, 0, 351);
    o->z = 0.23f;
    o->frame = -12;
    task->update = play::objVanish;
}

void velocityFromHeading(play::gmObjTaskWork* o, gmEneShotWork& s) {
    s.vx = std::cos(s.heading) * s.speed;
    s.vy = std::sin(s.heading) * s.speed;
    o->attr |= play::kAttrAngle;
    o->angle = -s.heading;
}

enum class StepEnd { kDeleted, kVanished, kGoes };

// The usual step: move, carried by the scroll unless fixed; off screen deletes, terrain or a hit vanishes,
// otherwise the shot registers as a striker. The caller ends with objStep unless the shot was deleted.
struct StepRule {
    float marginX = -16, marginY = -16;
    bool terrainStops = true;
    bool offScreenDeletes = true;
    std::uint32_t vanishOnHit = 0xFFFFFFFFu;  // hitFlags bits that make it vanish
};

StepEnd usualStep(task::sysTask* task, play::gmObjTaskWork* o, gmEneShotWork& s, const StepRule& rule) {
    o->x += s.vx;
    o->y += s.vy;
    if (!s.scrollFixed) {
        o->x += stage::scroll.scrollVX;
        o->y += stage::scroll.scrollVY;
    }
    if (rule.offScreenDeletes && !play::isOnScreen(o->x, o->y, rule.marginX, rule.marginY)) {
        deleteShot(task);
        return StepEnd::kDeleted;
    }
    if ((rule.terrainStops && stage::terrainAt(o->x, o->y)) || (o->hitFlags & rule.vanishOnHit)) {
        vanishShot(task, o);
        return StepEnd::kVanished;
    }
    stage::registerStriker(o);
    return StepEnd::kGoes;
}

void finish(play::gmObjTaskWork* o, StepEnd end) {
    if (end != StepEnd::kDeleted) play::objStep(o);
}

// ---- movement kinds ----

// The start of the kinds that only set their velocity from the heading and go on with their update.
template <task::TaskFn Update>
void headingStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    velocityFromHeading(o, shotOf(o));
    task->update = Update;
    Update(task);
}

void straightUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    finish(o, usualStep(task, o, shotOf(o), {}));
}

void sparkleUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    if (o->frame > 8) {
        deleteShot(task);
        return;
    }
    play::objStep(o);
}
void sparkleStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    o->x += app::randFloat(-8, 8);
    o->y += app::randFloat(-8, 8);
    o->hitKind = play::hkNone;
    task->update = sparkleUpdate;
    sparkleUpdate(task);
}

void bouncingUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    if (o->frame >= 0) {
        task->update = straightUpdate;
        straightUpdate(task);
        return;
    }
    StepRule rule;
    rule.terrainStops = false;
    const StepEnd end = usualStep(task, o, s, rule);
    if (end == StepEnd::kGoes && stage::terrainAt(o->x, o->y)) {
        if (!stage::terrainAt(o->x + s.vx, o->y - s.vy)) {
            s.vy = -s.vy;
        } else if (!stage::terrainAt(o->x - s.vx, o->y + s.vy)) {
            s.vx = -s.vx;
        } else {
            s.vx = -s.vx;
            s.vy = -s.vy;
        }
    }
    finish(o, end);
}
void bouncingStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    velocityFromHeading(o, shotOf(o));
    o->frame = -300;
    task->update = bouncingUpdate;
    bouncingUpdate(task);
}

void noneStart(task::sysTask* task) { deleteShot(task); }

void beamUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    o->x += s.vx + stage::scroll.scrollVX;
    o->y += stage::scroll.scrollVY;
    task::sysTask* owner = o->link.live();
    play::gmObjTaskWork* ow = owner ? play::objOf(owner) : nullptr;
    gmEnemyWork* oe = enemyOf(ow);
    if (ow && oe && ow->life >= 0 && (oe->shotKind == 6 || oe->shotKind == 7)) {
        o->y = ow->y;
    } else {
        o->link = task::TaskRef();
    }
    if (o->x - stage::scroll.scrollX < -48) {
        deleteShot(task);
        return;
    }
    stage::registerStriker(o);
    play::objStep(o);
}
void beamStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    s.vx = -s.speed;
    s.vy = 0;
    task->update = beamUpdate;
    beamUpdate(task);
}

float aimAt(float x, float y) { return std::atan2(play::gmPlayState.playerY - y, play::gmPlayState.playerX - x); }

void homingUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    if (o->frame >= 0) {
        task->update = straightUpdate;
        straightUpdate(task);
        return;
    }
    const float d = app::wrapAngle(aimAt(o->x, o->y) - s.heading);
    if (std::fabs(d) > 0.1f) s.heading += d > 0 ? 0.1f : -0.1f;
    velocityFromHeading(o, s);
    StepRule rule;
    rule.terrainStops = false;
    finish(o, usualStep(task, o, s, rule));
}
void homingStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    o->frame = -180;
    task->update = homingUpdate;
    homingUpdate(task);
}

void flashUpdate(task::sysTask* task) { deleteShot(task); }
void flashStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    stage::registerStriker(o);
    task->update = flashUpdate;
    play::objStep(o);
}

void orbitUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    task::sysTask* owner = o->link.live();
    play::gmObjTaskWork* ow = owner ? play::objOf(owner) : nullptr;
    gmEnemyWork* oe = enemyOf(ow);
    const float ownerAngle = ow ? ow->angle : 0.0f;
    const float theta = -(ownerAngle + s.heading);
    if (!ow || !oe || ow->life < 0 || oe->shotKind != 25) {
        s.vx = std::cos(theta) * s.speed;
        s.vy = std::sin(theta) * s.speed;
        o->link = task::TaskRef();
        task->update = straightUpdate;
        straightUpdate(task);
        return;
    }
    const float r = static_cast<float>(o->frame) * s.speed;
    o->x = ow->x + r * std::cos(theta);
    o->y = ow->y + r * std::sin(theta);
    if (!play::isOnScreen(o->x, o->y, -100, -100)) {
        deleteShot(task);
        return;
    }
    if (o->hitFlags) {
        vanishShot(task, o);
    } else {
        stage::registerStriker(o);
    }
    play::objStep(o);
}
void orbitStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    o->frame = 0;
    task->update = orbitUpdate;
    orbitUpdate(task);
}

void heavyUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    StepRule rule;
    rule.marginX = -96;
    rule.vanishOnHit = 0x100;
    finish(o, usualStep(task, o, shotOf(o), rule));
}

void splitterUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    StepRule rule;
    rule.vanishOnHit = 0;
    const StepEnd end = usualStep(task, o, s, rule);
    if (end == StepEnd::kGoes && --s.timer <= 0) {
        s.timer = app::randInt(85, 75);
        gmEneShotCreator c;
        const float j1 = app::randFloat(-0.1f, 0.1f);
        c.createShot(nullptr, 59, o->x, o->y, kPi / 2 + j1);
        const float j2 = app::randFloat(-0.1f, 0.1f);
        c.createShot(nullptr, 59, o->x, o->y, -kPi / 2 + j2);
    }
    finish(o, end);
}
void splitterStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    velocityFromHeading(o, s);
    s.timer = 5 + static_cast<std::int32_t>(app::randNext() % 85u);
    task->update = splitterUpdate;
    splitterUpdate(task);
}

void swingUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    if (s.timer == 0) {  // flying out
        const StepEnd end = usualStep(task, o, s, {});
        if (end == StepEnd::kGoes && o->frame > 0) {
            s.vx = s.vy = 0;
            o->frame = -15;
            s.timer = 1;
        }
        finish(o, end);
        return;
    }
    // stopped, turning
    o->angle += s.paramA * 2 / 15;
    while (o->angle >= kTwoPi) o->angle -= kTwoPi;
    if (o->frame >= 0) {
        s.heading -= s.paramA;
        s.speed = 4;
        velocityFromHeading(o, s);
        task->update = straightUpdate;
        straightUpdate(task);
        return;
    }
    const StepEnd end = usualStep(task, o, s, {});
    finish(o, end);
}
void swingStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    const float h = s.heading + s.paramA;
    s.vx = std::cos(h) * s.speed;
    s.vy = std::sin(h) * s.speed;
    o->attr |= play::kAttrAngle;
    o->angle = -h;
    o->frame = -15;
    s.timer = 0;
    task->update = swingUpdate;
    swingUpdate(task);
}

void acceleratingUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    s.speed = std::min(s.speed + s.paramB, s.paramA);
    s.vx = std::cos(s.heading) * s.speed;
    s.vy = std::sin(s.heading) * s.speed;
    finish(o, usualStep(task, o, s, {}));
}
void acceleratingStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    s.speed = 0;
    o->attr |= play::kAttrAngle;
    o->angle = -s.heading;
    task->update = acceleratingUpdate;
    acceleratingUpdate(task);
}

void shootableUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    if (o->hurtFlags) {
        s.vx = s.vy = 0;
        vanishShot(task, o);
        play::objStep(o);
        return;
    }
    const StepEnd end = usualStep(task, o, s, {});
    if (end == StepEnd::kGoes) stage::registerTarget(o);
    finish(o, end);
}

void turnerUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    if (s.timer > 0) {  // stopped: drift with the scroll, then turn toward the player
        o->x += stage::scroll.scrollVX;
        o->y += stage::scroll.scrollVY;
        if (--s.timer == 0) {
            const float v = std::fabs(s.vy);
            s.vx = play::gmPlayState.playerX <= o->x ? -v : v;
            s.vy = 0;
            o->angle += kPi / 2;
            s.scrollFixed = 0;
            task->update = straightUpdate;
        }
        stage::registerStriker(o);
        play::objStep(o);
        return;
    }
    const StepEnd end = usualStep(task, o, s, {});
    if (end == StepEnd::kGoes && o->frame >= 0) {
        const bool reached =
            (s.vy > 0 && o->y >= play::gmPlayState.playerY) || (s.vy < 0 && o->y <= play::gmPlayState.playerY);
        if (reached) s.timer = 10;
    }
    finish(o, end);
}
void turnerStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    velocityFromHeading(o, shotOf(o));
    o->frame = -10;
    shotOf(o).timer = 0;
    task->update = turnerUpdate;
    turnerUpdate(task);
}

void enteringUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    if (play::isOnScreen(o->x, o->y, 0, 0)) {
        task->update = straightUpdate;
        straightUpdate(task);
        return;
    }
    StepRule rule;
    rule.offScreenDeletes = false;
    finish(o, usualStep(task, o, shotOf(o), rule));
}

constexpr task::TaskFn kMovementStarts[] = {
    sparkleStart,
    headingStart<straightUpdate>,
    bouncingStart,
    noneStart,
    beamStart,
    homingStart,
    flashStart,
    orbitStart,
    headingStart<heavyUpdate>,
    splitterStart,
    swingStart,
    acceleratingStart,
    headingStart<shootableUpdate>,
    turnerStart,
    headingStart<enteringUpdate>,
};
static_assert(std::size(kMovementStarts) == 15);

// ---- volleys ----

enum class Layout { kStandard, kTwin, kSwing };

// Fires one shot of the volley; the twin volley fires two side by side instead.
void volleyShot(gmEneShotCreator& c, task::sysTask* owner, std::int16_t kind, float x, float y, float h, Layout layout,
                float swing) {
    if (layout == Layout::kTwin) {
        c.createShot(owner, kind, x + 3 * std::cos(h + kPi / 2), y + 3 * std::sin(h + kPi / 2), h);
        c.createShot(owner, kind, x + 3 * std::cos(h - kPi / 2), y + 3 * std::sin(h - kPi / 2), h);
        return;
    }
    play::gmObjTaskWork* shot = c.createShot(owner, kind, x, y, h);
    if (layout == Layout::kSwing && shot) shotOf(shot).paramA = swing;
}

// Steps 5-7 of a volley: muzzle and angle (aimed, snapped) with the angle offset; stores the aimed angle.
float volleyAngle(play::gmObjTaskWork* o, gmEnemyWork* e, float mx, float my) {
    float a;
    if (e->shotFlags & (sfAimAlways | sfAimOnce)) {
        a = aimAt(mx, my);
        if (e->shotFlags & sfSnap) a = snapAngle(a, e->shotSnap);
        e->shotAngle = app::wrapAngle(a);
        e->shotFlags = static_cast<std::uint16_t>(e->shotFlags & ~sfAimOnce);
    } else {
        a = e->shotAngle;
    }
    (void)o;
    return app::wrapAngle(e->shotAngleOffset + a);
}

void reloadTimer(gmEnemyWork* e) {
    if (e->shotInterval & 0x8000) {
        const auto lo = static_cast<std::int16_t>((e->shotInterval >> 8) & 0x7F);
        const auto hi = static_cast<std::int16_t>(e->shotInterval & 0xFF);
        e->shotTimer = app::randShort(hi, lo);
    } else {
        e->shotTimer = static_cast<std::int16_t>(e->shotInterval);
    }
}

void volley(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, Layout layout) {
    if (e->shotFlags & sfBursts) {
        if (--e->burstTimer < 0) {
            e->shotTimer = e->burstPause;
            e->burstTimer = e->burstPeriod;
            if (e->shotFlags & sfAimPerBurst) e->shotFlags |= sfAimOnce;
        }
    }
    if (--e->shotTimer >= 0) return;
    reloadTimer(e);
    if (e->shotChance != 0 && (app::randNext() & 0xFF) >= e->shotChance) return;
    const float mx = o->x + e->shotOffsetX;
    const float my = o->y + e->shotOffsetY;
    float g = volleyAngle(o, e, mx, my);
    if (e->shotFlags & sfArc) g = clampToArc(g, e->shotLimitBase, e->shotLimitWidth);

    gmEneShotCreator c;
    const std::int16_t kind = e->shotKind;
    const bool centre = (e->shotCount & 1) != 0;
    if (centre) volleyShot(c, task, kind, mx, my, g, layout, 0);
    const int pairs = e->shotCount / 2;
    if (e->shotFlags & sfFan) {
        float off = centre ? e->shotSpread : e->shotSpread / 2;
        for (int i = 0; i < pairs; ++i) {
            if (layout == Layout::kSwing) {
                volleyShot(c, task, kind, mx, my, g, layout, off);
                volleyShot(c, task, kind, mx, my, g, layout, -off);
            } else {
                volleyShot(c, task, kind, mx, my, g + off, layout, 0);
                volleyShot(c, task, kind, mx, my, g - off, layout, 0);
            }
            off += e->shotSpread;
        }
    } else {
        const float sx = std::sin(g) * e->shotSpread;
        const float sy = std::cos(g) * e->shotSpread;
        float u = centre ? sx : sx / 2;
        float v = centre ? sy : sy / 2;
        for (int i = 0; i < pairs; ++i) {
            volleyShot(c, task, kind, mx - u, my + v, g, layout, 0);
            volleyShot(c, task, kind, mx + u, my - v, g, layout, 0);
            u += sx;
            v += sy;
        }
    }
    e->bonusValue += c.value;
}

}  // namespace

const ShotKindRow* gmEneShotData::row(std::int32_t kind) const {
    if (kind < 0 || kind >= kShotKindCount) return nullptr;
    return &kShotRows[kind];
}

float snapAngle(float a, float step) {
    if (step == 0) return a;
    return step * std::trunc((a + step / 2) / step);
}

float clampToArc(float g, float base, float width) {
    float l = g - base;
    while (l < 0) l += kTwoPi;
    while (l >= kTwoPi) l -= kTwoPi;
    if (l < width) return g;
    return l < width / 2 + kPi ? base + width : base;
}

play::gmObjTaskWork* gmEneShotCreator::createShot(task::sysTask* owner, std::int32_t kind, float x, float y,
                                                  float heading) {
    play::gmObjTaskWork* ow = owner ? play::objOf(owner) : nullptr;
    gmEnemyWork* oe = enemyOf(ow);
    if (!oe || !(oe->shotFlags & sfOffScreen)) {
        if (!play::isOnScreen(x, y, 0, 0)) return nullptr;
    }
    const ShotKindRow* r = gmEneShotData{}.row(kind);
    if (!r) return nullptr;
    if (oe && (oe->state & kStateHeld)) {
        play::gmPlayState.scoreGain += 10;
        const std::uint32_t ev = r->value;
        const std::uint32_t f = static_cast<std::uint32_t>(oe->bonusValue);
        const std::uint32_t q = ev / 4;
        std::uint32_t h = ev;
        if (f > 8 * ev) {
            const std::uint32_t less = (f - 8 * ev) / 32;
            h = less >= ev ? q : std::max(q, ev - less);
        }
        value += static_cast<std::int32_t>(h);
        r = gmEneShotData{}.row(h == q ? kFloorSparkleKind : kSparkleKind);
    }
    if (play::gmPlayState.enemyShotCount >= kShotCap) return nullptr;
    task::sysTask* t = play::createObjTask(play::gameMainTask(), kShotPriority, task::kGroupPlay,
                                           kMovementStarts[r->movement], play::objDraw, "ENEMY SHOT");
    if (!t) return nullptr;
    play::gmPlayState.enemyShotCount = static_cast<std::int16_t>(play::gmPlayState.enemyShotCount + 1);
    play::gmObjTaskWork* o = play::objOf(t);
    o->hitKind = play::hkEnemyShot;
    o->x = x;
    o->y = y;
    o->z = r->z;
    play::setAct(o, 0, r->act);
    play::workResize(o, sizeof(gmEneShotWork));
    gmEneShotWork& s = shotOf(o);
    if (r->speedMin != 0) {
        s.speed = app::randFloat(r->speedMin, r->speed);
        s.paramA = r->speed;
        s.paramB = r->speedMin;
    } else {
        s.speed = r->speed;
    }
    s.heading = heading;
    s.scrollFixed = r->scrollFixed;
    if (owner) o->link = task::TaskRef(owner);
    if (r->sound != -1) render::playSe(r->sound);
    return o;
}

void loadGun(gmEnemyWork* e, const Gun& gun) {
    e->shotKind = gun.kind;
    e->shotCount = gun.count;
    e->shotFlags = gun.flags;
    e->shotSpread = gun.spread;
    e->shotInterval = gun.interval;
    e->shotTimer = gun.firstTimer;
    e->shotChance = gun.chance;
    if (gun.angle) e->shotAngle = *gun.angle;
    e->shotAngleOffset = 0;
    e->burstPeriod = gun.burstPeriod;
    e->burstPause = gun.burstPause;
    e->burstTimer = 0;
}

void fireVolley(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) { volley(task, o, e, Layout::kStandard); }
void fireTwinVolley(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) { volley(task, o, e, Layout::kTwin); }
void fireSwingVolley(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    volley(task, o, e, Layout::kSwing);
}

void firePairVolley(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (--e->shotTimer >= 0) return;
    reloadTimer(e);
    const float mx = o->x + e->shotOffsetX;
    const float my = o->y + e->shotOffsetY;
    const float g = volleyAngle(o, e, mx, my);
    gmEneShotCreator c;
    float off = 0.2f;
    for (int i = 0; i < e->shotCount / 2; ++i) {
        c.createShot(task, e->shotKind, mx, my, g + off);
        c.createShot(task, e->shotKind, mx, my, g - off);
        off += e->shotSpread;
    }
    e->bonusValue += c.value;
}

void fireRadialBurst(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    const float mx = o->x + e->shotOffsetX;
    const float my = o->y + e->shotOffsetY;
    const float a = aimAt(mx, my);
    gmEneShotCreator c;
    for (int k = 0; k < 4; ++k) {
        const float h = a - 3 * kPi / 8 + static_cast<float>(k) * kPi / 4;
        c.createShot(task, 67, mx, my, h);
        c.createShot(task, 68, mx, my, h);
        c.createShot(task, 69, mx, my, h);
    }
    for (int k = 0; k < 16; ++k) {
        const float j = app::randFloat(-0.3f, 0.3f);
        c.createShot(task, 59, mx, my, a - kPi / 2 + static_cast<float>(k) * kPi / 16 + j);
    }
    e->bonusValue += c.value;
    e->attack = 0;
}

}  // namespace enemy
