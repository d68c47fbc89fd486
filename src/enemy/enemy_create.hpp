// Enemy creation and the byte layout of the enemy record that stage data writes into.
//
// PLACEHOLDER: createEnemy here makes a bare enemy object (record sized and laid out, type's table row not
// applied, no behaviour) so that stage scripts run until the enemy type table is built.
#pragma once

#include <cstddef>
#include <cstdint>

#include "task/task.hpp"

namespace enemy {

// The enemy record (the object's work block): 136 bytes whose layout stage events rely on.
inline constexpr std::size_t kEnemyWorkBytes = 136;
inline constexpr std::size_t kParamOffset = 12;   // stage events copy their parameter bytes from here on
inline constexpr std::size_t kStateOffset = 108;  // 16-bit state bits
inline constexpr std::size_t kBonusValueOffset = 120;
inline constexpr std::size_t kReservedOneOffset = 124;  // float 1.0 at creation
inline constexpr std::size_t kDropBonusOffset = 134;

// State bits.
inline constexpr std::uint16_t kStateHeld = 0x1;
inline constexpr std::uint16_t kStateErase = 0x2;
inline constexpr std::uint16_t kStateWasHeld = 0x4;

// Enemy attribute bits in the object's attr word.
inline constexpr std::uint32_t eaBreaksMagic = 0x20000;
inline constexpr std::uint32_t eaNoCling = 0x40000;
inline constexpr std::uint32_t eaStriker = 0x80000;
inline constexpr std::uint32_t eaTarget = 0x100000;
inline constexpr std::uint32_t eaClingAlt = 0x2000000;
inline constexpr std::uint32_t eaBlocker = 0x40000000;

inline constexpr std::int32_t kEnemyTypeCount = 122;

// Creates an enemy of type under parent; nullptr for an unknown type or when it cannot be made.
task::sysTask* createEnemy(std::int32_t type, task::sysTask* parent);

}  // namespace enemy
