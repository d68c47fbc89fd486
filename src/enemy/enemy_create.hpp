// The enemy type table and the creation of enemies under the live-enemy cap.
#pragma once

#include <cstdint>

#include "task/task.hpp"
#include "world/enemy_work.hpp"

namespace enemy {

// A 16.16 fixed-point number from a decimal one (the drain rate's unit).
constexpr std::int32_t fixed16(double v) { return static_cast<std::int32_t>(v * 65536.0); }

// One row of the type table. A row names its own type and the fields in which it differs from the ordinary
// enemy the defaults describe: it touches the player and can be hit, dies in the usual blast, sits at the usual
// priority and depth, and yields magic at the rate of 1.0.
struct EnemyTypeRow {
    std::int32_t type = -1;  // the row's own number, checked against its place
    std::int32_t life = 0;   // also maxLife; kLifeMax for the invincible types
    std::int32_t score = 0;
    std::uint8_t deathKind = 1;
    std::uint32_t attr = eaStriker | eaTarget;  // OR-ed into the object's attr
    std::int32_t priority = 0x2000;
    float z = 0.35f;
    std::uint8_t actSlot = 0;
    std::uint16_t act = 0;  // the first act; 0 = none
    float shotOffsetX = 0, shotOffsetY = 0;
    std::int32_t drainRate = fixed16(1);  // 16.16: the option's drain a frame is drainRate x 16 / 65536
    EnemyRoutine init = nullptr;          // installed as think; none: the enemy stands, takes hits and dies
};

inline constexpr std::int32_t kEnemyTypeCount = 122;
inline constexpr std::int16_t kEnemyCap = 100;

// Stateless accessor of the type table used during creation.
class gmEnemyData {
public:
    // The row of type; nullptr for a number outside the table.
    [[nodiscard]] const EnemyTypeRow* row(std::int32_t type) const;
};

// Makes enemies; holds no state, callers make one on the stack around their calls.
class gmEnemyCreator {
public:
    // Creates an enemy of type under parent (the game-main task, or a boss for its parts). None for an unknown
    // type, a missing parent, or when 100 counted enemies live (bosses are never counted). The type's behaviour
    // starts in the enemy's first update, so the caller places it and fills its record first.
    task::sysTask* createEnemy(std::int32_t type, task::sysTask* parent);
};

// Shorthand for gmEnemyCreator{}.createEnemy.
task::sysTask* createEnemy(std::int32_t type, task::sysTask* parent);

// True when the type's row names a behaviour routine.
[[nodiscard]] bool typeHasBehaviour(std::int32_t type);

}  // namespace enemy
