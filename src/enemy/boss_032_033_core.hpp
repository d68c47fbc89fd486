// The core's design data that its tests read: the phase list and the satellites' orbit.
#pragma once

#include <array>
#include <cstdint>

namespace enemy {

inline constexpr int kCoreSatellites = 12;
inline constexpr float kCoreOrbitRadiusX = 140, kCoreOrbitRadiusY = 190;
inline constexpr int kCoreOrbitFrames = 400;                // one turn of the satellites
inline constexpr float kCoreHomeX = 540, kCoreHomeY = 240;  // the screen point the core drifts around

// Each entry is a phase of the core (0 drift, 1 shootable stream, 2 pulsed stream, 3 homing ring, 4 bouncing
// shots, 6 self-destruct); 5 starts the self-destruct warning.
extern const std::array<std::uint8_t, 55> kCorePhaseList;

}  // namespace enemy
