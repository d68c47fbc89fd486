// Enemy shots: the kinds table, the shot creator with its conversion of a held enemy's shots into score
// sparkles, the movement kinds, and the volleys the emitter in the enemy record fires.
#pragma once

#include <cstdint>
#include <optional>

#include "task/task.hpp"
#include "world/enemy_work.hpp"
#include "world/obj_work.hpp"

namespace enemy {

// How a shot moves: each kind has a start routine, run in the shot's first update, that installs its frame
// routine.
enum class Movement : std::uint8_t {
    sparkle,       // a converted shot: jumps a little, stands, goes after 8 frames
    straight,      // flies along its heading
    bouncing,      // straight, bouncing off terrain for its first 300 frames
    none,          // deleted at once
    beam,          // runs left at the owner's height while the owner fires beams
    homing,        // turns toward the player for 180 frames, then flies straight
    flash,         // a striker for one frame
    orbit,         // moves out from its owner along the owner's angle; flies straight once let go
    heavy,         // passes through the player, the option and blockers; only terrain and the shot erase stop it
    splitter,      // drops pairs of kind-59 shots up and down at random intervals
    swing,         // flies out at heading + paramA, stops and swings round to heading - paramA
    accelerating,  // speeds up by paramB a frame to paramA
    shootable,     // player shots destroy it
    turner,        // turns toward the player once level with her
    entering,      // straight, kept while it has not yet come on screen
};

inline constexpr std::int16_t kNoSound = -1;

// One row of the shot kind table: a row names its own kind and every field that differs from the defaults.
struct ShotKindRow {
    std::int16_t kind = -1;  // the row's own number, checked against its place
    std::uint16_t act = 0;   // the act of slot 0
    Movement movement = Movement::none;
    std::uint16_t value = 0;       // worth when converted
    float speedMin = 0;            // 0: fixed speed, else drawn from [speedMin, speed); accelerating: acceleration
    float speed = 0;               // accelerating: top speed
    std::uint8_t scrollFixed = 0;  // 1: not carried by the scroll velocity
    float z = 0.32f;
    std::int16_t sound = kNoSound;  // sound effect played when the shot is made
};

inline constexpr std::int32_t kShotKindCount = 77;
inline constexpr std::int16_t kShotCap = 256;
inline constexpr std::int16_t kSparkleKind = 0;
inline constexpr std::int16_t kFloorSparkleKind = 34;

// The shot object's 32-byte work block. The firing enemy is kept in the object's link (it never dangles).
struct gmEneShotWork {
    float vx, vy;
    float speed;
    float heading;
    std::uint8_t scrollFixed;
    std::uint8_t pad[3];
    std::int32_t timer;  // splitter countdown
    float paramA, paramB;
};
static_assert(sizeof(gmEneShotWork) == 32);

// Stateless accessor of the shot kinds.
class gmEneShotData {
public:
    [[nodiscard]] const ShotKindRow* row(std::int32_t kind) const;
};

// Made on the stack for one volley; value gathers the worth of the shots it converted.
class gmEneShotCreator {
public:
    std::int32_t value = 0;
    // Makes a shot of kind at world (x, y); owner may be none. Returns the shot's object, or nullptr when the
    // position is off screen (unless the owner fires off screen), the kind is unknown or 256 shots live.
    play::gmObjTaskWork* createShot(task::sysTask* owner, std::int32_t kind, float x, float y, float heading);
};

// One gun: what a behaviour loads into the emitter in one go. The firing angle is loaded only where the row
// gives one; aimed guns, and guns whose behaviour turns them each frame, leave it as it is.
struct Gun {
    std::int16_t kind;
    std::uint8_t count = 1;
    std::uint16_t flags = 0;
    float spread = 0;
    std::uint16_t interval;                     // frames between volleys minus one, or randomInterval
    std::int16_t firstTimer = 0;                // countdown to the first volley
    std::uint8_t chance = 0;                    // 0 always fires, else in 256ths
    std::optional<float> angle = std::nullopt;  // radians
    std::int16_t burstPeriod = 0;               // with sfBursts: a burst every burstPeriod + 1 frames,
    std::int16_t burstPause = 0;                // the timer reloaded with burstPause at its start
};

// An interval drawn at every reload from [lo, hi).
constexpr std::uint16_t randomInterval(std::uint16_t lo, std::uint16_t hi) {
    return static_cast<std::uint16_t>(0x8000 | (lo << 8) | hi);
}
// An interval that never runs out by itself (the behaviour sets the timer when it wants a volley).
inline constexpr std::uint16_t kNeverInterval = 32767;

// Loads gun into e's emitter: kind, count, flags, spread, interval, the first timer, chance, the angle where the
// row gives one, the burst period and pause with the first burst starting at the next volley, and no angle
// offset. The caller installs the volley routine.
void loadGun(gmEnemyWork* e, const Gun& gun);

// Attack routines.
void fireVolley(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);
void fireTwinVolley(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);
void firePairVolley(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);
void fireSwingVolley(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);
void fireRadialBurst(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);

// Snaps a to multiples of step, truncating toward zero.
[[nodiscard]] float snapAngle(float a, float step);
// Keeps g inside the arc [base, base + width): outside it goes to the nearer end.
[[nodiscard]] float clampToArc(float g, float base, float width);

}  // namespace enemy
