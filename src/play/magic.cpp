// The four magics: the load they hold, their casts and the WAVE, WALL, STAR and EBALL objects.
#include <algorithm>
#include <array>

#include "enemy/enemy_create.hpp"
#include "ids/acts.hpp"
#include "ids/sound_effects.hpp"
#include "play/attack.hpp"
#include "play/game_main.hpp"
#include "render/media_sets.hpp"
#include "stage/hit_check.hpp"
#include "stage/scroll.hpp"
#include "world/kind_work.hpp"
#include "world/obj_work.hpp"
#include "world/play_state.hpp"

namespace play {

namespace {

// An enemy whose life is pinned at the maximum; hits on it only make a sound.
constexpr std::uint32_t kEnemyInvincible = 0x400000;

constexpr float kMagicDepth = 0.412f;
// Two loads of 120 fit together and a third does not, which leaves room for 60 casts of load 1
// beside them.
constexpr std::int32_t kLoadCeiling = 300;
constexpr std::int32_t kGaugeMax = 16384;
constexpr std::uint16_t kSoundEvery = 30;

struct MagicRow {
    std::int32_t cost;
    std::uint16_t load;
};
// The loads must match those the cast functions pass to makeMagic, because an object gives back
// the amount it was handed, not the amount in this table.
constexpr std::array<MagicRow, 4> kMagicRows{{{512, 1}, {6144, 120}, {320, 1}, {6144, 120}}};
static_assert(kMagicRows.size() == 4);

bool validType(std::int32_t type) { return type >= 0 && type < 4; }

MagicWork& workOf(gmObjTaskWork* o) { return o->workAs<MagicWork>(); }

// Zeroing the object's load makes a second call harmless, so the shared total is never reduced
// twice for one object.
void giveBackLoad(gmObjTaskWork* o) {
    MagicWork& w = workOf(o);
    gmPlayState.magicLoad = static_cast<std::uint16_t>(std::max(0, gmPlayState.magicLoad - w.load));
    w.load = 0;
}

void explode(gmObjTaskWork* o, bool clingAlt) {
    giveBackLoad(o);
    explodePlayerObject(o, clingAlt);
}

// Positions are in the world, so adding the scroll's velocity makes an object's own speed relative
// to the view.
void carry(gmObjTaskWork* o) {
    o->x += stage::scroll.scrollVX;
    o->y += stage::scroll.scrollVY;
}

// The common start of a magic object's frame: once it has left the screen it gives its load back and goes,
// and once its life is spent it bursts. True when either happened and the frame ends there.
bool leftOrSpent(task::sysTask* task, gmObjTaskWork* o, bool offScreen, bool clingAlt) {
    if (offScreen) {
        giveBackLoad(o);
        task::killTask(task);
        return true;
    }
    // Life 0 still counts as alive. A wave is created with 0, so its first loss of life bursts it.
    if (o->life < 0) {
        render::playSe(ids::se::burst);
        explode(o, clingAlt);
        return true;
    }
    return false;
}

// Plays a contact sound at most every 30 frames.
void timedSound(MagicWork& w, std::int32_t se) {
    // The timer belongs to the object, and callers run tickSound afterwards in the same frame: it
    // is set to 30, leaves that frame at 29 and reaches 0 in time for a sound 30 frames after the
    // last.
    if (w.soundTimer == 0) {
        render::playSe(se);
        w.soundTimer = kSoundEvery;
    }
}
void tickSound(MagicWork& w) {
    if (w.soundTimer > 0) --w.soundTimer;
}

// Sounds of a target magic pushed by an enemy (0x4000) or hit by shots (0x8000).
void targetSounds(gmObjTaskWork* o) {
    MagicWork& w = workOf(o);
    // If both flags are set in one frame, this sound starts the timer and the next line stays
    // silent.
    if (o->hurtFlags & 0x4000) timedSound(w, (o->hitAttr & kEnemyInvincible) ? ids::se::clink : ids::se::option_hurt);
    if (o->hurtFlags & 0x8000) timedSound(w, ids::se::option_hurt);
    tickSound(w);
}

bool chargeGauge(std::int32_t type) {
    const MagicRow& row = kMagicRows[static_cast<std::size_t>(type)];
    // The gauge is tested first but paid last, after the load has been accepted, so a refused cast
    // costs neither. The type must be 0 to 3, as it has already indexed the table.
    if (gmPlayState.magicGauge < row.cost) return false;
    if (!magicLoadAdd(type)) return false;
    gmPlayState.magicGauge = static_cast<std::int16_t>(std::max(0, gmPlayState.magicGauge - row.cost));
    return true;
}

// From here on the object holds its load, and every path that ends it has to pass through
// giveBackLoad.
gmObjTaskWork* makeMagic(std::uint16_t load, task::TaskFn update, const char* name, std::uint32_t kind, float x,
                         float y, std::int32_t life, std::int32_t damage, std::int32_t act) {
    task::sysTask* t = createObjTask(gameMainTask(), kPriMagic, task::kGroupPlay, update, objDraw, name);
    if (!t) {
        // The load was taken for this object; nothing will give it back otherwise.
        gmPlayState.magicLoad = static_cast<std::uint16_t>(std::max(0, gmPlayState.magicLoad - load));
        return nullptr;
    }
    gmObjTaskWork* o = objOf(t);
    o->hitKind = hkMagic;
    o->attr = kind;
    o->x = x;
    o->y = y;
    o->z = kMagicDepth;
    o->life = life;
    workResize(o, sizeof(MagicWork));
    MagicWork& w = workOf(o);
    w.damage = damage;
    w.load = load;
    setAct(o, 0, act);
    return o;
}

// ---- WAVE

void waveUpdate(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    MagicWork& w = workOf(o);
    o->x += 12.0f;
    carry(o);
    if (leftOrSpent(task, o, !isOnScreen(o->x, o->y, -16, -16), (o->hitAttr & enemy::eaClingAlt) != 0)) return;
    // The damage follows the contact noted in the previous update. The update that first sees a
    // hit still sets 64, the next sets 4, and 64 returns one update after contact has stopped.
    w.damage = w.kindBytes[0] ? 4 : 64;
    w.kindBytes[0] = 0;
    if (o->hitFlags & 0x4000) {
        timedSound(w, (o->hitAttr & kEnemyInvincible) ? ids::se::clink : ids::se::option_hurt);
        w.kindBytes[0] = 1;
    }
    tickSound(w);
    stage::registerStriker(o);
    objStep(o);
}

// ---- WALL

void wallUpdate(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    // The wall does not add the scroll's velocity, so it stays at its place in the world until the
    // view moves past it.
    if (leftOrSpent(task, o, !isOnScreen(o->x, o->y, -16, -16), false)) return;
    targetSounds(o);
    stage::registerTarget(o);
    // The shade rises as life falls: life 15 gives 0, life 8 gives 7 * 256 / 15 = 119, and life 0
    // gives 256, which is capped because it would wrap to 0 in a byte.
    const auto g = static_cast<std::uint8_t>(std::min(255, (15 - o->life) * 256 / 15));
    o->shade[0] = 0;
    o->shade[1] = g;
    o->shade[2] = g;
    objStep(o);
}

// ---- STAR

struct StarStart {
    float vx, vy;
    std::int32_t act;
};
// castStars derives the sideways direction from the index, so the rows must keep alternating right
// and left, starting with right.
constexpr std::array<StarStart, 4> kStars{{{1, 8, ids::act::player::star_down},
                                           {-1, 8, ids::act::player::star_down},
                                           {1, -8, ids::act::player::star_up},
                                           {-1, -8, ids::act::player::star_up}}};

void starUpdate(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    MagicWork& w = workOf(o);
    // State 0 flies diagonally, 1 runs along a surface, and 2 has run into terrain and bursts on
    // the next update.
    std::uint8_t& state = w.kindBytes[2];
    const bool rightward = w.kindBytes[1] != 0;
    if (o->hitFlags & 0x4000) {
        render::playSe((o->hitAttr & kEnemyInvincible) ? ids::se::clink : ids::se::burst);
        explode(o, (o->hitAttr & enemy::eaClingAlt) != 0);
        return;
    }
    if (state == 2) {
        explode(o, false);
        return;
    }
    if (!isOnScreen(o->x, o->y, -16, -16)) {
        giveBackLoad(o);
        task::killTask(task);
        return;
    }
    // The probe point lies 16 units from the centre on the side the star moves towards, so the
    // same code serves floors and ceilings.
    const float ahead = w.vy > 0 ? 16.0f : -16.0f;
    const float step = w.vy > 0 ? 1.0f : -1.0f;
    if (state == 0) {
        o->x += w.vx;
        o->y += w.vy;
        if (stage::terrainAt(o->x, o->y + ahead)) {
            // Backs out one unit at a time until the probe is clear. With ground from y = 100 and
            // a star at y = 88, the probe at 104 takes five steps to reach 99, leaving the star at
            // 83. The limit of 16 ends the loop inside thick terrain.
            for (int i = 0; i < 16 && stage::terrainAt(o->x, o->y + ahead); ++i) o->y -= step;
            state = 1;
        }
    } else {
        o->x += rightward ? 8.0f : -8.0f;
        // Terrain at the probe means the surface rises and blocks the star. Nothing one unit
        // further means the surface has ended, so the star flies on with its first velocity.
        if (stage::terrainAt(o->x, o->y + ahead))
            state = 2;
        else if (!stage::terrainAt(o->x, o->y + ahead + step))
            state = 0;
    }
    stage::registerStriker(o);
    objStep(o);
}

// ---- EBALL

constexpr std::array<float, 8> kEballSpin{0.05f, 0.035f, 0.029f, 0.021f, 0.013f, 0.007f, 0.003f, 0.0f};
// Indexed by the life left from the charge, 0 to 7: the more the ball has absorbed, the longer it
// lasts in flight.
constexpr std::array<std::int32_t, 8> kEballFlyLife{2000, 1440, 1200, 880, 600, 380, 200, 140};

bool beyondScreen100(const gmObjTaskWork* o) { return !isOnScreen(o->x, o->y, -100, -100); }

void eballFly(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    MagicWork& w = workOf(o);
    if (leftOrSpent(task, o, beyondScreen100(o), false)) return;
    w.vx = std::min(12.0f, w.vx + 0.1f);
    const float oldX = o->x, oldY = o->y;
    o->x += w.vx;
    o->y += w.vy;
    if (stage::terrainAt(o->x, o->y)) {
        render::playSe(ids::se::burst);
        // The ball is put back but keeps its speed, so it hits again while the terrain blocks it.
        // At 16 per hit, a flight life of 140 is below 0 after nine hits, and the next update
        // bursts it.
        o->life -= w.damage;
        o->x = oldX;
        o->y = oldY;
    }
    if (o->hitFlags & 0x4000) {
        timedSound(w, (o->hitAttr & kEnemyInvincible) ? ids::se::clink : ids::se::option_hurt);
        // Contact takes off 0.5 against the 0.1 gained per frame, so a ball pressing on an enemy
        // slows to a halt instead of passing through at speed.
        w.vx = std::max(0.0f, w.vx - 0.5f);
    }
    tickSound(w);
    stage::registerStriker(o);
    objStep(o);
}

void eballCharge(task::sysTask* task) {
    gmObjTaskWork* o = objOf(task);
    MagicWork& w = workOf(o);
    // Being off the screen also leads here: eballFly, called at once, then removes the ball and
    // returns its load.
    if (o->life < 0 || beyondScreen100(o)) {
        render::playSe(ids::se::option_lost);
        const std::int32_t left = std::clamp(o->life, 0, 7);
        // Life must be refilled before eballFly runs, since that function bursts anything below 0.
        o->life = kEballFlyLife[static_cast<std::size_t>(left)];
        w.vx = 0;
        w.vy = 0;
        o->angle = 0;
        o->attr &= ~kAttrAngle;
        setAct(o, 0, ids::act::player::eball_strike);
        task->update = eballFly;
        eballFly(task);
        return;
    }
    o->attr |= kAttrAngle;
    // A fresh ball with life 7 does not spin; the spin quickens with each point lost, up to 0.05
    // per frame at 0.
    o->angle += kEballSpin[static_cast<std::size_t>(std::clamp(o->life, 0, 7))];
    targetSounds(o);
    stage::registerTarget(o);
    objStep(o);
}

}  // namespace

std::int32_t magicCost(std::int32_t type) {
    return validType(type) ? kMagicRows[static_cast<std::size_t>(type)].cost : 0;
}

bool magicLoadAllows(std::int32_t type) {
    if (!validType(type)) return false;
    // The sum is made in int, so it cannot wrap at 16 bits. A load of 180 still admits 120, as
    // exactly 300 is allowed.
    return gmPlayState.magicLoad + kMagicRows[static_cast<std::size_t>(type)].load <= kLoadCeiling;
}

bool magicLoadAdd(std::int32_t type) {
    if (!magicLoadAllows(type)) return false;
    gmPlayState.magicLoad =
        static_cast<std::uint16_t>(gmPlayState.magicLoad + kMagicRows[static_cast<std::size_t>(type)].load);
    return true;
}

bool castWave() {
    if (!chargeGauge(kWave)) return false;
    // The 64 passed here is replaced by waveUpdate before the wave first registers as a striker.
    makeMagic(1, waveUpdate, "MAGIC(WAVE)", kMagicWave, gmPlayState.playerX, gmPlayState.playerY, 0, 64,
              ids::act::player::wave);
    return true;
}

bool castWall() {
    if (!chargeGauge(kWall)) return false;
    // The life of 15 is also the divisor in wallUpdate's shade, so the two must change together.
    makeMagic(120, wallUpdate, "MAGIC(WALL)", kMagicWall, gmPlayState.playerX + 32, gmPlayState.playerY, 15, 1,
              ids::act::player::wall);
    return true;
}

bool castStars() {
    if (!chargeGauge(kStar)) return false;
    // The cast takes one load for all four stars; the first star holds it and gives it back.
    for (std::size_t i = 0; i < kStars.size(); ++i) {
        // The load is free again when the first star ends, even if the other three are still
        // flying.
        gmObjTaskWork* o = makeMagic(i == 0 ? 1 : 0, starUpdate, "MAGIC(STAR)", kMagicStar, gmPlayState.playerX + 25,
                                     gmPlayState.playerY, 64, 64, kStars[i].act);
        if (!o) continue;
        MagicWork& w = workOf(o);
        w.vx = kStars[i].vx;
        w.vy = kStars[i].vy;
        w.kindBytes[0] = i >= 2 ? 1 : 0;
        w.kindBytes[1] = (i % 2 == 0) ? 1 : 0;
    }
    return true;
}

bool castEball() {
    if (!chargeGauge(kEball)) return false;
    // Life 7 is the last index of the spin and flight-life tables. The damage of 16 is also what
    // each terrain hit costs the ball in flight.
    makeMagic(120, eballCharge, "MAGIC(EBALL)", kMagicEball, gmPlayState.playerX, gmPlayState.playerY, 7, 16,
              ids::act::player::eball);
    return true;
}

}  // namespace play
