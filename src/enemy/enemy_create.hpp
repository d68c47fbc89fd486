// The enemy type table and the creation of enemies under the live-enemy cap.
#pragma once

#include <cstdint>

#include "task/task.hpp"
#include "world/enemy_work.hpp"

namespace enemy {

struct EnemyTypeRow {
    std::int32_t type;  // the row's own number, checked against its place
    std::int32_t life;
    std::int32_t score;
    std::uint8_t deathKind;
    std::uint32_t attr;
    std::int32_t priority;
    float z;
    std::uint8_t actSlot;
    std::uint16_t act;  // 0 = none
    float shotOffsetX, shotOffsetY;
    std::int32_t drainRate;  // 16.16
    EnemyRoutine init = nullptr;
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
