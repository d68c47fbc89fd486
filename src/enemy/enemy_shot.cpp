// Enemy shots and the volleys of the emitter.
#include "enemy/enemy_shot.hpp"

#include <algorithm>
#include <cmath>

#include "core/random.hpp"
#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "render/media_sets.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "world/game_main_task.hpp"
#include "world/play_state.hpp"

namespace enemy {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

// The shot kind table, one row per kind in kind order.
constexpr ShotKindRow kShotRows[] = {
    {.kind = 0, .act = 352, .movement = Movement::sparkle, .value = 1, .speed = 0, .scrollFixed = 1, .z = 0.21f},
    {.kind = 1, .act = 325, .movement = Movement::straight, .value = 100, .speed = 4},
    {.kind = 2, .act = 326, .movement = Movement::straight, .value = 100, .speed = 5},
    {.kind = 3, .act = 327, .movement = Movement::straight, .value = 60, .speed = 5},
    {.kind = 4, .act = 328, .movement = Movement::straight, .value = 40, .speedMin = 2.5f, .speed = 4.2f, .z = 0.37f},
    {.kind = 5, .act = 0, .movement = Movement::none, .value = 100, .speed = 0},
    {.kind = 6, .act = 1039, .movement = Movement::beam, .value = 100, .speed = 5, .z = 0.37f},
    {.kind = 7, .act = 1040, .movement = Movement::beam, .value = 100, .speed = 5, .z = 0.37f},
    {.kind = 8, .act = 328, .movement = Movement::straight, .value = 40, .speed = 2.7f},
    {.kind = 9, .act = 329, .movement = Movement::entering, .value = 100, .speed = 8, .scrollFixed = 1},
    {.kind = 10, .act = 327, .movement = Movement::straight, .value = 60, .speed = 3},
    {.kind = 11, .act = 326, .movement = Movement::straight, .value = 100, .speed = 4},
    {.kind = 12, .act = 325, .movement = Movement::straight, .value = 100, .speed = 3},
    {.kind = 13, .act = 328, .movement = Movement::straight, .value = 40, .speedMin = 2, .speed = 4},
    {.kind = 14, .act = 328, .movement = Movement::straight, .value = 40, .speed = 8},
    {.kind = 15, .act = 330, .movement = Movement::bouncing, .value = 100, .speed = 3},
    {.kind = 16, .act = 331, .movement = Movement::homing, .value = 100, .speed = 3},
    {.kind = 17, .act = 331, .movement = Movement::homing, .value = 100, .speed = 3.5f},
    {.kind = 18, .act = 332, .movement = Movement::straight, .value = 100, .speed = 8, .scrollFixed = 1},
    {.kind = 19, .act = 333, .movement = Movement::straight, .value = 100, .speed = 8, .scrollFixed = 1},
    {.kind = 20, .act = 326, .movement = Movement::straight, .value = 100, .speed = 1.8f},
    {.kind = 21, .act = 1060, .movement = Movement::flash, .value = 100, .speed = 0},
    {.kind = 22, .act = 1061, .movement = Movement::flash, .value = 100, .speed = 0},
    {.kind = 23, .act = 327, .movement = Movement::straight, .value = 60, .speedMin = 2.6f, .speed = 4.5f},
    {.kind = 24, .act = 334, .movement = Movement::heavy, .value = 400, .speedMin = 1, .speed = 2.7f, .scrollFixed = 1},
    {.kind = 25, .act = 335, .movement = Movement::orbit, .value = 40, .speed = 32, .scrollFixed = 1},
    {.kind = 26, .act = 336, .movement = Movement::orbit, .value = 40, .speed = 32, .scrollFixed = 1},
    {.kind = 27, .act = 338, .movement = Movement::straight, .value = 40, .speedMin = 3, .speed = 5, .scrollFixed = 1},
    {.kind = 28, .act = 337, .movement = Movement::straight, .value = 40, .speedMin = 3, .speed = 5, .scrollFixed = 1},
    {.kind = 29, .act = 328, .movement = Movement::straight, .value = 40, .speedMin = 3, .speed = 5, .scrollFixed = 1},
    {.kind = 30, .act = 348, .movement = Movement::straight, .value = 40, .speedMin = 3, .speed = 5, .scrollFixed = 1},
    {.kind = 31, .act = 337, .movement = Movement::straight, .value = 40, .speedMin = 3, .speed = 5, .scrollFixed = 1},
    {.kind = 32,
     .act = 340,
     .movement = Movement::heavy,
     .value = 400,
     .speed = 4,
     .scrollFixed = 1,
     .z = 0.502f,
     .sound = ids::se::crystal},
    {.kind = 33,
     .act = 340,
     .movement = Movement::heavy,
     .value = 400,
     .speed = 16,
     .scrollFixed = 1,
     .z = 0.502f,
     .sound = ids::se::crystal},
    {.kind = 34,
     .act = 353,
     .movement = Movement::sparkle,
     .value = 1,
     .speed = 0,
     .scrollFixed = 1,
     .z = 0.21f,
     .sound = ids::se::item},
    {.kind = 35, .act = 345, .movement = Movement::straight, .value = 100, .speedMin = 2, .speed = 4, .scrollFixed = 1},
    {.kind = 36, .act = 345, .movement = Movement::straight, .value = 100, .speedMin = 3, .speed = 3, .scrollFixed = 1},
    {.kind = 37, .act = 330, .movement = Movement::straight, .value = 100, .speedMin = 2, .speed = 4, .scrollFixed = 1},
    {.kind = 38,
     .act = 330,
     .movement = Movement::straight,
     .value = 100,
     .speedMin = 2.5f,
     .speed = 5,
     .scrollFixed = 1},
    {.kind = 39, .act = 330, .movement = Movement::straight, .value = 100, .speedMin = 3, .speed = 7, .scrollFixed = 1},
    {.kind = 40,
     .act = 330,
     .movement = Movement::straight,
     .value = 100,
     .speedMin = 3.5f,
     .speed = 8,
     .scrollFixed = 1},
    {.kind = 41, .act = 328, .movement = Movement::straight, .value = 40, .speed = 5},
    {.kind = 42, .act = 349, .movement = Movement::straight, .value = 40, .speed = 3},
    {.kind = 43, .act = 328, .movement = Movement::straight, .value = 40, .speed = 3},
    {.kind = 44, .act = 328, .movement = Movement::straight, .value = 40, .speed = 4},
    {.kind = 45, .act = 348, .movement = Movement::straight, .value = 40, .speed = 4},
    {.kind = 46, .act = 331, .movement = Movement::homing, .value = 100, .speed = 2.8f},
    {.kind = 47, .act = 328, .movement = Movement::straight, .value = 40, .speed = 5},
    {.kind = 48, .act = 328, .movement = Movement::straight, .value = 40, .speedMin = 2, .speed = 3.7f},
    {.kind = 49, .act = 348, .movement = Movement::straight, .value = 40, .speed = 4},
    {.kind = 50, .act = 330, .movement = Movement::bouncing, .value = 100, .speed = 3},
    {.kind = 51, .act = 326, .movement = Movement::straight, .value = 100, .speed = 8},
    {.kind = 52, .act = 349, .movement = Movement::straight, .value = 40, .speed = 4},
    {.kind = 53, .act = 328, .movement = Movement::straight, .value = 40, .speed = 3},
    {.kind = 54, .act = 330, .movement = Movement::straight, .value = 100, .speed = 4, .scrollFixed = 1, .z = 0.47f},
    {.kind = 55, .act = 346, .movement = Movement::straight, .value = 100, .speed = 6},
    {.kind = 56, .act = 330, .movement = Movement::straight, .value = 100, .speed = 2},
    {.kind = 57,
     .act = 338,
     .movement = Movement::straight,
     .value = 400,
     .speed = 6,
     .z = -0.6811f,
     .sound = ids::se::item},
    {.kind = 58, .act = 330, .movement = Movement::splitter, .value = 100, .speed = 4, .z = 0.3179f},
    {.kind = 59,
     .act = 327,
     .movement = Movement::straight,
     .value = 60,
     .speedMin = 1.5f,
     .speed = 2.5f,
     .z = 0.3179f},
    {.kind = 60,
     .act = 334,
     .movement = Movement::straight,
     .value = 400,
     .speedMin = 4.5f,
     .speed = 8,
     .scrollFixed = 1},
    {.kind = 61, .act = 343, .movement = Movement::swing, .value = 100, .speed = 6, .scrollFixed = 1},
    {.kind = 62,
     .act = 340,
     .movement = Movement::heavy,
     .value = 400,
     .speed = 4,
     .scrollFixed = 1,
     .z = 0.502f,
     .sound = ids::se::crystal},
    {.kind = 63,
     .act = 344,
     .movement = Movement::heavy,
     .value = 400,
     .speed = 4,
     .z = 0.502f,
     .sound = ids::se::crystal},
    {.kind = 64, .act = 326, .movement = Movement::straight, .value = 100, .speed = 8},
    {.kind = 65, .act = 326, .movement = Movement::straight, .value = 100, .speedMin = 1, .speed = 3, .scrollFixed = 1},
    {.kind = 66, .act = 330, .movement = Movement::straight, .value = 100, .speed = 3},
    {.kind = 67, .act = 343, .movement = Movement::accelerating, .value = 100, .speedMin = 0.1f, .speed = 3},
    {.kind = 68, .act = 343, .movement = Movement::accelerating, .value = 100, .speedMin = 0.15f, .speed = 3},
    {.kind = 69, .act = 343, .movement = Movement::accelerating, .value = 100, .speedMin = 0.3f, .speed = 3},
    {.kind = 70, .act = 347, .movement = Movement::shootable, .value = 80, .speed = 3},
    {.kind = 71,
     .act = 340,
     .movement = Movement::heavy,
     .value = 400,
     .speed = 4,
     .scrollFixed = 1,
     .z = 0.502f,
     .sound = ids::se::crystal},
    {.kind = 72, .act = 342, .movement = Movement::turner, .value = 400, .speed = 4, .scrollFixed = 1},
    {.kind = 73,
     .act = 340,
     .movement = Movement::heavy,
     .value = 400,
     .speed = 4,
     .scrollFixed = 1,
     .z = 0.502f,
     .sound = ids::se::crystal},
    {.kind = 74, .act = 328, .movement = Movement::straight, .value = 40, .speed = 4},
    {.kind = 75, .act = 328, .movement = Movement::straight, .value = 40, .speed = 1.5f, .scrollFixed = 1},
    {.kind = 76, .act = 328, .movement = Movement::straight, .value = 40, .speed = 2.5f, .scrollFixed = 1},
};
// row() accepts kinds up to kShotKindCount - 1, so the array has to hold exactly that many rows.
static_assert(std::size(kShotRows) == kShotKindCount);

// Same guard as for the enemy types: the kind number is used directly as an index, and a row out
// of place would give a shot the wrong picture, movement and value. The first mismatch makes the
// build fail.
constexpr bool shotRowsInOrder() {
    for (std::int32_t i = 0; i < kShotKindCount; ++i)
        if (kShotRows[i].kind != i) return false;
    return true;
}
static_assert(shotRowsInOrder());

constexpr std::uint32_t kShotPriority = 0x3000;

// Valid once createShot has sized the work area for a gmEneShotWork, which it does before the
// shot's first update.
gmEneShotWork& shotOf(play::gmObjTaskWork* o) { return o->workAs<gmEneShotWork>(); }

// Counterpart of the increment in createShot. Each shot has to pass here once, through deleteShot
// or vanishShot. A missed call would leave a place under kShotCap taken for good, and a second one
// would let too many shots exist.
void lowerShotCount() {
    play::gmPlayState.enemyShotCount = static_cast<std::int16_t>(play::gmPlayState.enemyShotCount - 1);
}

// Removes the shot without a picture effect. The caller must not step or register the object
// afterwards, which is why the step functions return or report kDeleted.
void deleteShot(task::sysTask* task) {
    lowerShotCount();
    task::killTask(task);
}

// Ends the shot but lets its task live on to play the vanish act. It stops counting toward the cap
// at once and can no longer be taken for an enemy shot. As update becomes objVanish, the shot's
// own movement does not run again and cannot lower the count a second time.
void vanishShot(task::sysTask* task, play::gmObjTaskWork* o) {
    lowerShotCount();
    o->hitKind = play::hkNone;
    play::setAct(o, 0, ids::act::shots::shot_vanish);
    o->z = 0.23f;
    o->frame = -12;
    task->update = play::objVanish;
}

// Rebuilds velocity and sprite angle together so that they agree. The sprite angle runs opposite
// to the heading: a heading of 0.5 gives an angle of -0.5. Call it again after changing heading or
// speed, as homing does.
void velocityFromHeading(play::gmObjTaskWork* o, gmEneShotWork& s) {
    s.vx = std::cos(s.heading) * s.speed;
    s.vy = std::sin(s.heading) * s.speed;
    o->attr |= play::kAttrAngle;
    o->angle = -s.heading;
}

// Tells the caller what is left of the shot. After kDeleted the object must be left alone, after
// kVanished it is still stepped to animate, and kGoes means it was registered and may do its extra
// work.
enum class StepEnd { kDeleted, kVanished, kGoes };

// The usual step: move, carried by the scroll unless fixed; off screen deletes, terrain or a hit vanishes,
// otherwise the shot registers as a striker. The caller ends with objStep unless the shot was deleted.
struct StepRule {
    float marginX = -16, marginY = -16;
    // When false, the caller deals with terrain itself, as bouncing does, or lets the shot pass
    // through it, as homing does.
    bool terrainStops = true;
    bool offScreenDeletes = true;
    // The default accepts any bit, so whatever hit is reported ends the shot. Heavy narrows it to
    // 0x100 and splitter sets 0, which means hits do not stop it.
    std::uint32_t vanishOnHit = 0xFFFFFFFFu;  // hitFlags bits that make it vanish
};

StepEnd usualStep(task::sysTask* task, play::gmObjTaskWork* o, gmEneShotWork& s, const StepRule& rule) {
    o->x += s.vx;
    o->y += s.vy;
    // The scroll goes into the position and not into vx and vy. Code that flips or rebuilds the
    // velocity therefore deals with the shot's own motion alone.
    if (!s.scrollFixed) {
        o->x += stage::scroll.scrollVX;
        o->y += stage::scroll.scrollVY;
    }
    // Tested before terrain and hits, so a shot that has left the screen is removed at once and
    // plays no vanish act.
    if (rule.offScreenDeletes && !play::isOnScreen(o->x, o->y, rule.marginX, rule.marginY)) {
        deleteShot(task);
        return StepEnd::kDeleted;
    }
    if ((rule.terrainStops && stage::terrainAt(o->x, o->y)) || (o->hitFlags & rule.vanishOnHit)) {
        vanishShot(task, o);
        return StepEnd::kVanished;
    }
    // Registration is renewed at each step. A shot that was deleted or began to vanish above has
    // returned already and can no longer strike.
    stage::registerStriker(o);
    return StepEnd::kGoes;
}

void finish(play::gmObjTaskWork* o, StepEnd end) {
    // Stepping a vanished shot is wanted, since its act has to advance; stepping a deleted one
    // would touch an object whose task was killed.
    if (end != StepEnd::kDeleted) play::objStep(o);
}

// ---- movement kinds ----

// The start of the kinds that only set their velocity from the heading and go on with their update.
template <task::TaskFn Update>
void headingStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    velocityFromHeading(o, shotOf(o));
    // Later updates go straight to Update. Calling it here as well makes the shot move in its
    // first step instead of standing still for one.
    task->update = Update;
    Update(task);
}

void straightUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    // The empty braces take the StepRule defaults: margins of -16, and terrain or any hit makes
    // the shot vanish. Several other movements end up here once their special phase is over.
    finish(o, usualStep(task, o, shotOf(o), {}));
}

void sparkleUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    // A sparkle lasts until its frame passes 8. It does not move and is not registered as a
    // striker, so it cannot hurt the player.
    if (o->frame > 8) {
        deleteShot(task);
        return;
    }
    play::objStep(o);
}
void sparkleStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    // Scatters the sparkle by up to 8 units on each axis, so that sparkles from one muzzle do not
    // all lie on the same point.
    o->x += app::randFloat(-8, 8);
    o->y += app::randFloat(-8, 8);
    o->hitKind = play::hkNone;
    task->update = sparkleUpdate;
    sparkleUpdate(task);
}

void bouncingUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    // The bouncing phase lasts while frame is below 0. From 0 on the shot becomes an ordinary
    // straight one, and the next terrain it meets makes it vanish.
    if (o->frame >= 0) {
        task->update = straightUpdate;
        straightUpdate(task);
        return;
    }
    StepRule rule;
    // usualStep would otherwise end the shot at the wall before the reflection below could be
    // worked out.
    rule.terrainStops = false;
    const StepEnd end = usualStep(task, o, s, rule);
    if (end == StepEnd::kGoes && stage::terrainAt(o->x, o->y)) {
        // Tries the next step with vy reversed, then with vx reversed, and keeps the first that
        // leads out of the terrain; if neither does, the shot turns straight back. With a velocity
        // of (3, 2), the point (x + 3, y - 2) is tried first, and if it is free vy becomes -2.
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
    // Sets the length of the bouncing phase, which ends when frame reaches 0.
    o->frame = -300;
    task->update = bouncingUpdate;
    bouncingUpdate(task);
}

// Kind 5 uses this. The shot has already been counted by createShot, so it has to leave through
// deleteShot.
void noneStart(task::sysTask* task) { deleteShot(task); }

void beamUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    // The beam takes the scroll without looking at scrollFixed. Its vertical share matters only
    // for a beam that has come loose, since an attached one gets its y from the owner below.
    o->x += s.vx + stage::scroll.scrollVX;
    o->y += stage::scroll.scrollVY;
    task::sysTask* owner = o->link.live();
    play::gmObjTaskWork* ow = owner ? play::objOf(owner) : nullptr;
    gmEnemyWork* oe = enemyOf(ow);
    // The beam stays at its owner's height while the owner exists, has life left and still has a
    // beam kind loaded. Loading another gun is enough to let the beam go.
    if (ow && oe && ow->life >= 0 && (oe->shotKind == 6 || oe->shotKind == 7)) {
        o->y = ow->y;
    } else {
        // Dropping the link makes the release final: the beam does not snap back if the owner
        // loads a beam kind again later.
        o->link = task::TaskRef();
    }
    // Beams fly left, so just the left edge is tested, in screen coordinates. With scrollX at 1000
    // the beam is deleted once its x is below 952.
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
    // The heading given to createShot is ignored; a beam flies left at the kind's speed.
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
    // Wrapping picks the short way round. With a heading of 3.0 and the player at -3.0 the raw
    // difference is -6.0, which wraps to about 0.28, so the shot turns by +0.1 instead of swinging
    // back through zero.
    const float d = app::wrapAngle(aimAt(o->x, o->y) - s.heading);
    // Turns by at most 0.1 radians a step. Within 0.1 the heading is left alone, which keeps the
    // shot from wobbling around the target direction.
    if (std::fabs(d) > 0.1f) s.heading += d > 0 ? 0.1f : -0.1f;
    velocityFromHeading(o, s);
    StepRule rule;
    rule.terrainStops = false;
    finish(o, usualStep(task, o, s, rule));
}
void homingStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    // Homing ends when frame reaches 0. After that the shot keeps its last heading, and terrain,
    // which it could cross before, stops it.
    o->frame = -180;
    task->update = homingUpdate;
    homingUpdate(task);
}

// A flash exists for one step: flashStart registers it as a striker, and the next update deletes
// it.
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
    // For this movement the heading is an angle relative to the owner's sprite angle, so turning
    // the owner swings its orbit shots with it. The minus sign converts from sprite angle to
    // direction.
    const float theta = -(ownerAngle + s.heading);
    // Without a living owner that still fires kind 25 the shot is released. It flies straight
    // outward along its current ray, and clearing the link keeps it free.
    if (!ow || !oe || ow->life < 0 || oe->shotKind != 25) {
        s.vx = std::cos(theta) * s.speed;
        s.vy = std::sin(theta) * s.speed;
        o->link = task::TaskRef();
        task->update = straightUpdate;
        straightUpdate(task);
        return;
    }
    // The distance grows with frame, and the position is worked out anew from the owner each time.
    // At speed 32 the shot is on the owner at frame 0 and 96 units away at frame 3.
    const float r = static_cast<float>(o->frame) * s.speed;
    o->x = ow->x + r * std::cos(theta);
    o->y = ow->y + r * std::sin(theta);
    if (!play::isOnScreen(o->x, o->y, -100, -100)) {
        deleteShot(task);
        return;
    }
    // The position is not the sum of velocity steps, so usualStep cannot be used and its hit test
    // is repeated here. Terrain is not tested while the shot is attached.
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
    // Limits what can clear a heavy shot to hits that carry bit 0x100; other hits leave it flying.
    // Terrain still stops it, as the default rule is kept there.
    rule.vanishOnHit = 0x100;
    finish(o, usualStep(task, o, shotOf(o), rule));
}

void splitterUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    StepRule rule;
    // Hits do not end a splitter, but terrain and the screen edge do.
    rule.vanishOnHit = 0;
    const StepEnd end = usualStep(task, o, s, rule);
    // The timer runs down only for a shot that is still flying. The && keeps a shot that was
    // deleted or vanished in this step from splitting once more.
    if (end == StepEnd::kGoes && --s.timer <= 0) {
        s.timer = app::randInt(85, 75);
        gmEneShotCreator c;
        const float j1 = app::randFloat(-0.1f, 0.1f);
        // The pair leaves at right angles to heading 0, one to each side, and each shot draws its
        // own jitter of up to 0.1. Passing no owner means the new shots are not turned into
        // sparkles by a held enemy and have to start on screen.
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
    // A first delay of 5 to 89 steps keeps splitters fired together from splitting at the same
    // moment.
    s.timer = 5 + static_cast<std::int32_t>(app::randNext() % 85u);
    task->update = splitterUpdate;
    splitterUpdate(task);
}

void swingUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    // timer serves as the phase here: 0 while flying out, 1 while stopped and turning. The frame
    // count starts at -15 in both phases.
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
    // The turn adds paramA * 2 / 15 a step, which over 15 steps carries the sprite from one side
    // of the heading to the other. With heading 0 and paramA 0.3 the shot flies out at 0.3, turns
    // by 0.04 a step, then leaves at -0.3 with speed 4.
    if (o->frame >= 0) {
        s.heading -= s.paramA;
        s.speed = 4;
        velocityFromHeading(o, s);
        task->update = straightUpdate;
        straightUpdate(task);
        return;
    }
    // The velocity is 0 in this phase, so the call serves for the hit, terrain and edge tests and
    // for the registration.
    const StepEnd end = usualStep(task, o, s, {});
    finish(o, end);
}
void swingStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    // paramA holds the swing that volleyShot writes after createShot has returned. It can be read
    // here because this routine runs in the shot's first update, not during its creation.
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
    // paramB is the gain a step and paramA the top speed, taken from speedMin and speed of the
    // kind's row. Kind 67 gains 0.1 a step and reaches 3 after about 30 steps; kind 69 gains 0.3
    // and needs about 10. createShot fills both only when speedMin is not 0, so a kind with this
    // movement needs one.
    s.speed = std::min(s.speed + s.paramB, s.paramA);
    s.vx = std::cos(s.heading) * s.speed;
    s.vy = std::sin(s.heading) * s.speed;
    finish(o, usualStep(task, o, s, {}));
}
void acceleratingStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    // Discards the random speed createShot drew from the row's range, so that the shot starts from
    // rest.
    s.speed = 0;
    o->attr |= play::kAttrAngle;
    o->angle = -s.heading;
    task->update = acceleratingUpdate;
    acceleratingUpdate(task);
}

void shootableUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    // Tested before moving, so a shot that was hit vanishes where it was drawn and does not strike
    // again.
    if (o->hurtFlags) {
        s.vx = s.vy = 0;
        vanishShot(task, o);
        play::objStep(o);
        return;
    }
    const StepEnd end = usualStep(task, o, s, {});
    // Registering as a target on top of the striker registration is what lets this kind be hit. A
    // shot that has just been deleted or begun to vanish must stay out of the list.
    if (end == StepEnd::kGoes) stage::registerTarget(o);
    finish(o, end);
}

void turnerUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    gmEneShotWork& s = shotOf(o);
    // timer tells the phases apart: 0 while the shot flies along its heading, above 0 while it
    // stands still. While stopped it is carried by the scroll here, although its kind is marked
    // scrollFixed.
    if (s.timer > 0) {  // stopped: drift with the scroll, then turn toward the player
        o->x += stage::scroll.scrollVX;
        o->y += stage::scroll.scrollVY;
        if (--s.timer == 0) {
            // The size of the vertical speed is reused sideways, toward the side the player is on.
            // With vy at -4 and the player to the left, the new velocity is (-4, 0).
            const float v = std::fabs(s.vy);
            s.vx = play::gmPlayState.playerX <= o->x ? -v : v;
            s.vy = 0;
            o->angle += kPi / 2;
            // straightUpdate takes over from the next step. Clearing the flag lets it go on adding
            // the scroll, as this phase did by hand.
            s.scrollFixed = 0;
            task->update = straightUpdate;
        }
        stage::registerStriker(o);
        play::objStep(o);
        return;
    }
    const StepEnd end = usualStep(task, o, s, {});
    if (end == StepEnd::kGoes && o->frame >= 0) {
        // The shot stops once it has drawn level with the player in its direction of flight. A
        // shot without vertical speed does not meet either condition and flies on.
        const bool reached =
            (s.vy > 0 && o->y >= play::gmPlayState.playerY) || (s.vy < 0 && o->y <= play::gmPlayState.playerY);
        if (reached) s.timer = 10;
    }
    finish(o, end);
}
void turnerStart(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    velocityFromHeading(o, shotOf(o));
    // Holds back the level test during the first steps, so the shot gets clear of the muzzle
    // before it can stop.
    o->frame = -10;
    shotOf(o).timer = 0;
    task->update = turnerUpdate;
    turnerUpdate(task);
}

void enteringUpdate(task::sysTask* task) {
    play::gmObjTaskWork* o = play::objOf(task);
    // Once inside the screen the shot becomes a straight one and is deleted when it leaves. Until
    // then the off-screen deletion has to be off, or a shot started outside would be gone in its
    // first step.
    if (play::isOnScreen(o->x, o->y, 0, 0)) {
        task->update = straightUpdate;
        straightUpdate(task);
        return;
    }
    StepRule rule;
    rule.offScreenDeletes = false;
    finish(o, usualStep(task, o, shotOf(o), rule));
}

// The start routine of a movement kind.
task::TaskFn movementStart(Movement movement) {
    switch (movement) {
        case Movement::sparkle:
            return sparkleStart;
        case Movement::straight:
            return headingStart<straightUpdate>;
        case Movement::bouncing:
            return bouncingStart;
        case Movement::none:
            return noneStart;
        case Movement::beam:
            return beamStart;
        case Movement::homing:
            return homingStart;
        case Movement::flash:
            return flashStart;
        case Movement::orbit:
            return orbitStart;
        case Movement::heavy:
            return headingStart<heavyUpdate>;
        case Movement::splitter:
            return splitterStart;
        case Movement::swing:
            return swingStart;
        case Movement::accelerating:
            return acceleratingStart;
        case Movement::shootable:
            return headingStart<shootableUpdate>;
        case Movement::turner:
            return turnerStart;
        case Movement::entering:
            return headingStart<enteringUpdate>;
    }
    // A movement no case names ends as a shot that deletes itself in its first update, which also
    // gives its place in the count back.
    return noneStart;
}

// ---- volleys ----

enum class Layout { kStandard, kTwin, kSwing };

// Fires one shot of the volley; the twin volley fires two side by side instead.
void volleyShot(gmEneShotCreator& c, task::sysTask* owner, std::int16_t kind, float x, float y, float h, Layout layout,
                float swing) {
    if (layout == Layout::kTwin) {
        // The two shots start 3 units to either side of the muzzle, at right angles to the
        // heading, and fly in parallel 6 apart. With h = 0 they start at y + 3 and y - 3.
        c.createShot(owner, kind, x + 3 * std::cos(h + kPi / 2), y + 3 * std::sin(h + kPi / 2), h);
        c.createShot(owner, kind, x + 3 * std::cos(h - kPi / 2), y + 3 * std::sin(h - kPi / 2), h);
        return;
    }
    play::gmObjTaskWork* shot = c.createShot(owner, kind, x, y, h);
    // createShot can refuse, so the pointer is tested. The swing has to be written before the
    // shot's first update, where swingStart reads it.
    if (layout == Layout::kSwing && shot) shotOf(shot).paramA = swing;
}

// Steps 5-7 of a volley: muzzle and angle (aimed, snapped) with the angle offset; stores the aimed angle.
float volleyAngle(play::gmObjTaskWork* o, gmEnemyWork* e, float mx, float my) {
    float a;
    if (e->shotFlags & (sfAimAlways | sfAimOnce)) {
        a = aimAt(mx, my);
        if (e->shotFlags & sfSnap) a = snapAngle(a, e->shotSnap);
        // The stored angle is the aimed and snapped one, without the offset. Volleys that do not
        // aim reuse it, and so does a burst aimed once at its start.
        e->shotAngle = app::wrapAngle(a);
        // One-time aiming is used up here, while sfAimAlways stays set and aims anew for each
        // volley.
        e->shotFlags = static_cast<std::uint16_t>(e->shotFlags & ~sfAimOnce);
    } else {
        a = e->shotAngle;
    }
    (void)o;
    // The offset is added to the result and not to shotAngle, so it does not pile up from volley
    // to volley.
    return app::wrapAngle(e->shotAngleOffset + a);
}

void reloadTimer(gmEnemyWork* e) {
    // The top bit marks a packed range: bits 8 to 14 hold the lower bound and the low byte the
    // upper one. 0x9E3C gives 30 and 60, and the wait is drawn between them. Without the top bit
    // the value is the wait itself.
    if (e->shotInterval & 0x8000) {
        const auto lo = static_cast<std::int16_t>((e->shotInterval >> 8) & 0x7F);
        const auto hi = static_cast<std::int16_t>(e->shotInterval & 0xFF);
        e->shotTimer = app::randShort(hi, lo);
    } else {
        e->shotTimer = static_cast<std::int16_t>(e->shotInterval);
    }
}

void volley(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e, Layout layout) {
    // Burst guns lay a second cycle over the shot timer. With burstPeriod 60 and burstPause 20 the
    // first call puts 20 into shotTimer, the first volley comes on call 21, and the next pause
    // begins on call 62. The pause thus lies inside the period and is not added to it.
    if (e->shotFlags & sfBursts) {
        if (--e->burstTimer < 0) {
            e->shotTimer = e->burstPause;
            e->burstTimer = e->burstPeriod;
            // One new aim for the whole burst: the next volley aims, and the ones after it repeat
            // the same angle.
            if (e->shotFlags & sfAimPerBurst) e->shotFlags |= sfAimOnce;
        }
    }
    // Counts below zero before firing, so an interval of n fires on each (n + 1)th call; with 5,
    // that is the sixth.
    if (--e->shotTimer >= 0) return;
    reloadTimer(e);
    // 0 means no chance test; otherwise a volley is fired in shotChance of 256 cases, 64 being one
    // in four. The timer is already reloaded, so a failed draw costs a full interval, while a
    // pending sfAimOnce is kept for the next volley.
    if (e->shotChance != 0 && (app::randNext() & 0xFF) >= e->shotChance) return;
    const float mx = o->x + e->shotOffsetX;
    const float my = o->y + e->shotOffsetY;
    float g = volleyAngle(o, e, mx, my);
    // Limits this volley's direction alone. shotAngle keeps the direction before clamping.
    if (e->shotFlags & sfArc) g = clampToArc(g, e->shotLimitBase, e->shotLimitWidth);

    gmEneShotCreator c;
    const std::int16_t kind = e->shotKind;
    // An odd count puts one shot in the middle and pairs the rest: 5 makes one centre shot and two
    // pairs, 4 makes two pairs.
    const bool centre = (e->shotCount & 1) != 0;
    if (centre) volleyShot(c, task, kind, mx, my, g, layout, 0);
    const int pairs = e->shotCount / 2;
    if (e->shotFlags & sfFan) {
        // An even count starts at half the spread, so neighbours are equally far apart in both
        // cases. With a spread of 0.2, three shots lie at 0 and ±0.2, four at ±0.1 and ±0.3.
        float off = centre ? e->shotSpread : e->shotSpread / 2;
        for (int i = 0; i < pairs; ++i) {
            if (layout == Layout::kSwing) {
                // Swing shots all get the same heading; the offset travels in paramA. Each shot
                // flies out on its own side and later crosses over to the other.
                volleyShot(c, task, kind, mx, my, g, layout, off);
                volleyShot(c, task, kind, mx, my, g, layout, -off);
            } else {
                volleyShot(c, task, kind, mx, my, g + off, layout, 0);
                volleyShot(c, task, kind, mx, my, g - off, layout, 0);
            }
            off += e->shotSpread;
        }
    } else {
        // Without sfFan the shots are parallel, and shotSpread is a distance instead of an angle,
        // laid out at right angles to g. With g = 0, a spread of 10 and two shots, they start 5 to
        // either side of the muzzle in y.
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
    // Added after the last shot, so all shots of one volley are valued against the same earlier
    // total. The sum is 0 unless the enemy was held.
    e->bonusValue += c.value;
}

}  // namespace

const ShotKindRow* gmEneShotData::row(std::int32_t kind) const {
    if (kind < 0 || kind >= kShotKindCount) return nullptr;
    return &kShotRows[kind];
}

float snapAngle(float a, float step) {
    // A step of 0 switches snapping off and avoids a division by zero. With a step of π/4, an
    // angle of 1.0 gives 1.77 steps after the half step is added, is cut to 1 and becomes 0.785.
    if (step == 0) return a;
    return step * std::trunc((a + step / 2) / step);
}

float clampToArc(float g, float base, float width) {
    // Measures how far g lies past base, brought into one full turn by the loops below, so arcs
    // that cross the zero angle work too.
    float l = g - base;
    while (l < 0) l += kTwoPi;
    while (l >= kTwoPi) l -= kTwoPi;
    if (l < width) return g;
    // Outside the arc the nearer edge wins. The far side's midpoint lies at width / 2 + π: with
    // base 0 and width 1 that is 3.64, so a distance of 2 gives 1 and a distance of 5 gives 0.
    return l < width / 2 + kPi ? base + width : base;
}

play::gmObjTaskWork* gmEneShotCreator::createShot(task::sysTask* owner, std::int32_t kind, float x, float y,
                                                  float heading) {
    play::gmObjTaskWork* ow = owner ? play::objOf(owner) : nullptr;
    gmEnemyWork* oe = enemyOf(ow);
    // A shot has to start on screen unless its owner sets sfOffScreen. Shots made without an owner
    // cannot be excused.
    if (!oe || !(oe->shotFlags & sfOffScreen)) {
        if (!play::isOnScreen(x, y, 0, 0)) return nullptr;
    }
    const ShotKindRow* r = gmEneShotData{}.row(kind);
    if (!r) return nullptr;
    // While its owner is held, a shot becomes a harmless sparkle that pays score and value. This
    // comes before the cap test, so the payment is made even when no sparkle can be created.
    if (oe && (oe->state & kStateHeld)) {
        play::gmPlayState.scoreGain += 10;
        const std::uint32_t ev = r->value;
        const std::uint32_t f = static_cast<std::uint32_t>(oe->bonusValue);
        const std::uint32_t q = ev / 4;
        std::uint32_t h = ev;
        // The full value is paid until the enemy has yielded 8 times the shot's value; after that
        // it falls by 1 for each 32 more, down to a quarter. For a value of 100 and a total of
        // 1120 it is 90, and at 3200 it reaches the floor of 25.
        if (f > 8 * ev) {
            const std::uint32_t less = (f - 8 * ev) / 32;
            // The comparison protects the subtraction: the numbers are unsigned, and ev - less
            // would wrap when less is larger.
            h = less >= ev ? q : std::max(q, ev - less);
        }
        value += static_cast<std::int32_t>(h);
        // Replaces the row, so picture, movement, depth and sound all come from the sparkle kind.
        // A different sparkle shows that the value has sunk to its floor.
        r = gmEneShotData{}.row(h == q ? kFloorSparkleKind : kSparkleKind);
    }
    if (play::gmPlayState.enemyShotCount >= kShotCap) return nullptr;
    // The shot is a child of the game-main task and not of the enemy that fired it. The enemy is
    // reached through link alone.
    task::sysTask* t = play::createObjTask(play::gameMainTask(), kShotPriority, task::kGroupPlay,
                                           movementStart(r->movement), play::objDraw, "ENEMY SHOT");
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
    // A speedMin above 0 makes the speed random: kind 4 draws between 2.5 and 4.2. The two bounds
    // are also kept in paramA and paramB, where accelerating shots read them.
    if (r->speedMin != 0) {
        s.speed = app::randFloat(r->speedMin, r->speed);
        s.paramA = r->speed;
        s.paramB = r->speedMin;
    } else {
        s.speed = r->speed;
    }
    s.heading = heading;
    s.scrollFixed = r->scrollFixed;
    // Beam and orbit shots ask this reference whether their owner is still live before they follow
    // it.
    if (owner) o->link = task::TaskRef(owner);
    if (r->sound != -1) render::playSe(r->sound);
    return o;
}

// Replaces the settings of the previous gun. shotSnap and the arc limits are not part of a Gun and
// keep their old values, so a gun that uses them needs them set separately.
void loadGun(gmEnemyWork* e, const Gun& gun) {
    e->shotKind = gun.kind;
    e->shotCount = gun.count;
    e->shotFlags = gun.flags;
    e->shotSpread = gun.spread;
    e->shotInterval = gun.interval;
    e->shotTimer = gun.firstTimer;
    e->shotChance = gun.chance;
    // A gun without an angle keeps the enemy's current one, so changing guns does not have to
    // change the direction of fire.
    if (gun.angle) e->shotAngle = *gun.angle;
    e->shotAngleOffset = 0;
    e->burstPeriod = gun.burstPeriod;
    e->burstPause = gun.burstPause;
    // A burst gun therefore begins with its pause: the first call takes this below 0 and replaces
    // firstTimer with burstPause.
    e->burstTimer = 0;
}

void fireVolley(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) { volley(task, o, e, Layout::kStandard); }
void fireTwinVolley(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) { volley(task, o, e, Layout::kTwin); }
void fireSwingVolley(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    volley(task, o, e, Layout::kSwing);
}

// A simpler volley that leaves out bursts, the chance test and the arc limit. The middle stays
// open: there is no centre shot, and an odd count loses its last one.
void firePairVolley(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (--e->shotTimer >= 0) return;
    reloadTimer(e);
    const float mx = o->x + e->shotOffsetX;
    const float my = o->y + e->shotOffsetY;
    const float g = volleyAngle(o, e, mx, my);
    gmEneShotCreator c;
    // The first pair is always 0.2 to either side, whatever the spread. Four shots with a spread
    // of 0.1 lie at ±0.2 and ±0.3.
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
        // Four directions a quarter of π apart, centred on the player, from a - 3π/8 to a + 3π/8.
        // Each gets three shots that gain speed at different rates, so they draw out into a line.
        const float h = a - 3 * kPi / 8 + static_cast<float>(k) * kPi / 4;
        c.createShot(task, 67, mx, my, h);
        c.createShot(task, 68, mx, my, h);
        c.createShot(task, 69, mx, my, h);
    }
    for (int k = 0; k < 16; ++k) {
        const float j = app::randFloat(-0.3f, 0.3f);
        // Sixteen more shots cover the half turn facing the player. Their jitter of up to 0.3 is
        // wider than the step of about 0.2 between them, which breaks up the even pattern.
        c.createShot(task, 59, mx, my, a - kPi / 2 + static_cast<float>(k) * kPi / 16 + j);
    }
    e->bonusValue += c.value;
    // Clears the attack routine, so the burst is fired once and has to be installed again for
    // another.
    e->attack = 0;
}

}  // namespace enemy
