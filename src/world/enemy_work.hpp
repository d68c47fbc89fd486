// The enemy record every enemy keeps in its object's work block, the enemy attribute bits, and the routine
// slots its behaviour runs through. Stage events copy raw parameter bytes into the record from the param block
// on, so the byte layout below is part of the stage data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "task/task.hpp"
#include "world/enemy_params.hpp"
#include "world/obj_work.hpp"

namespace enemy {

struct gmEnemyWork;

// A behaviour, motion or attack routine, called with the enemy's task, object and record.
using EnemyRoutine = void (*)(task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e);

// Routines are kept in the record as 32-bit slot numbers (0 = none), so the record keeps its 4-byte fields on
// every platform. routineId registers a routine on first use; routineAt gives it back (nullptr for 0 or an
// unknown number).
std::uint32_t routineId(EnemyRoutine routine);
EnemyRoutine routineAt(std::uint32_t id);

// Life of the invincible types.
inline constexpr std::int32_t kLifeMax = 2147483647;

// Enemy attribute bits in the object's attr word (the draw-modifier bits 0-5 stay below them).
inline constexpr std::uint32_t eaBreaksMagic = 0x20000;
inline constexpr std::uint32_t eaNoCling = 0x40000;
inline constexpr std::uint32_t eaStriker = 0x80000;
inline constexpr std::uint32_t eaTarget = 0x100000;
inline constexpr std::uint32_t eaChild = 0x200000;
inline constexpr std::uint32_t eaInvincible = 0x400000;
inline constexpr std::uint32_t eaBoss = 0x800000;
inline constexpr std::uint32_t eaClingAlt = 0x2000000;
inline constexpr std::uint32_t eaChildScores = 0x4000000;
inline constexpr std::uint32_t eaNoShade = 0x8000000;
inline constexpr std::uint32_t eaNoFlash = 0x10000000;
inline constexpr std::uint32_t eaSelfDestructed = 0x20000000;
inline constexpr std::uint32_t eaBlocker = 0x40000000;
inline constexpr std::uint32_t eaBigBlast = 0x80000000;

// State bits.
inline constexpr std::uint16_t kStateHeld = 0x1;
inline constexpr std::uint16_t kStateErase = 0x2;
inline constexpr std::uint16_t kStateWasHeld = 0x4;

// Emitter flag bits.
inline constexpr std::uint16_t sfAimAlways = 0x1;
inline constexpr std::uint16_t sfAimOnce = 0x2;
inline constexpr std::uint16_t sfAimPerBurst = 0x4;
inline constexpr std::uint16_t sfFan = 0x8;
inline constexpr std::uint16_t sfArc = 0x10;
inline constexpr std::uint16_t sfSnap = 0x20;
inline constexpr std::uint16_t sfBursts = 0x40;
inline constexpr std::uint16_t sfOffScreen = 0x80;

struct gmEnemyWork {
    std::uint32_t think;              // 0
    std::uint32_t move;               // 4
    std::uint32_t attack;             // 8
    std::uint8_t param[kParamBytes];  // 12: the behaviour's own block (enemy_params.hpp); stage events write here
    float moveA;                      // 44
    float moveB;                      // 48
    std::uint8_t scrollFixed;         // 52
    std::uint8_t pad53[3];
    std::uint16_t shotFlags;  // 56
    std::uint8_t shotCount;   // 58
    std::uint8_t pad59;
    float shotSpread;            // 60
    std::uint16_t shotInterval;  // 64
    std::int16_t shotTimer;      // 66
    float shotOffsetX;           // 68
    float shotOffsetY;           // 72
    std::int16_t shotKind;       // 76
    std::uint8_t shotChance;     // 78
    std::uint8_t pad79;
    float shotAngle;           // 80
    float shotSnap;            // 84
    float shotLimitBase;       // 88
    float shotLimitWidth;      // 92
    float shotAngleOffset;     // 96
    std::int16_t burstTimer;   // 100
    std::int16_t burstPeriod;  // 102
    std::int16_t burstPause;   // 104
    std::uint8_t pad106[2];
    std::uint16_t state;  // 108
    std::uint8_t pad110[2];
    std::int32_t maxLife;     // 112
    std::int32_t scoreValue;  // 116
    std::int32_t bonusValue;  // 120
    float reserved;           // 124: 1.0 at creation
    std::int32_t drainRate;   // 128: 16.16
    std::uint8_t pad132;
    std::uint8_t deathKind;  // 133
    std::uint8_t dropBonus;  // 134
    std::uint8_t pad135;
};

inline constexpr std::size_t kEnemyWorkBytes = 136;
inline constexpr std::size_t kParamOffset = 12;
inline constexpr std::size_t kStateOffset = 108;
inline constexpr std::size_t kBonusValueOffset = 120;
inline constexpr std::size_t kReservedOneOffset = 124;
inline constexpr std::size_t kDropBonusOffset = 134;

static_assert(sizeof(gmEnemyWork) == kEnemyWorkBytes);
static_assert(offsetof(gmEnemyWork, param) == kParamOffset);
static_assert(offsetof(gmEnemyWork, moveA) == 44 && offsetof(gmEnemyWork, scrollFixed) == 52);
static_assert(offsetof(gmEnemyWork, shotFlags) == 56 && offsetof(gmEnemyWork, shotCount) == 58);
static_assert(offsetof(gmEnemyWork, shotSpread) == 60 && offsetof(gmEnemyWork, shotInterval) == 64);
static_assert(offsetof(gmEnemyWork, shotTimer) == 66 && offsetof(gmEnemyWork, shotOffsetX) == 68);
static_assert(offsetof(gmEnemyWork, shotKind) == 76 && offsetof(gmEnemyWork, shotChance) == 78);
static_assert(offsetof(gmEnemyWork, shotAngle) == 80 && offsetof(gmEnemyWork, shotAngleOffset) == 96);
static_assert(offsetof(gmEnemyWork, burstTimer) == 100 && offsetof(gmEnemyWork, burstPause) == 104);
static_assert(offsetof(gmEnemyWork, state) == kStateOffset && offsetof(gmEnemyWork, maxLife) == 112);
static_assert(offsetof(gmEnemyWork, bonusValue) == kBonusValueOffset);
static_assert(offsetof(gmEnemyWork, reserved) == kReservedOneOffset && offsetof(gmEnemyWork, drainRate) == 128);
static_assert(offsetof(gmEnemyWork, deathKind) == 133 && offsetof(gmEnemyWork, dropBonus) == kDropBonusOffset);

// The record of an enemy object; nullptr when its work block is not an enemy record.
inline gmEnemyWork* enemyOf(play::gmObjTaskWork* o) {
    if (!o || o->work.size() < kEnemyWorkBytes) return nullptr;
    return &o->workAs<gmEnemyWork>();
}

// The param block viewed as the behaviour's own layout T (enemy_params.hpp). Moving the block onto itself
// starts the life of a T that holds the block's bytes, so the reference reads and writes the same bytes without
// breaking the aliasing rules. The reference is good until the block is viewed as another layout.
template <typename T>
T& paramsAs(gmEnemyWork* e) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_aggregate_v<T>);
    static_assert(sizeof(T) <= kParamBytes && kParamOffset % alignof(T) == 0);
    return *std::launder(static_cast<T*>(std::memmove(e->param, e->param, sizeof(T))));
}

// Calls a routine slot when it holds one.
inline void callRoutine(std::uint32_t id, task::sysTask* task, play::gmObjTaskWork* o, gmEnemyWork* e) {
    if (EnemyRoutine r = routineAt(id)) r(task, o, e);
}

}  // namespace enemy
