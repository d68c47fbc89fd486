// The fortress's design data that its tests read: the phase list, and the sizes of its pose table and arm cycle.
#pragma once

#include <array>
#include <cstdint>

namespace enemy {

inline constexpr std::size_t kFortressPoses = 9;
inline constexpr std::size_t kFortressCycleSteps = 26;

// Each entry is a phase of the core (0 sway, 1 arm strike, 2 arm cycle, 3 hatch, 4 charge, 6 self-destruct);
// 7 starts the self-destruct warning and 5 moves on at once.
extern const std::array<std::uint8_t, 48> kFortressPhaseList;

}  // namespace enemy
