// The winged machine's design data that its tests read: its mode order, the points it flies to and the shape of
// its two wings.
#pragma once

#include <array>
#include <cstdint>

namespace enemy {

inline constexpr float kMachineRestY = 380;                       // the screen height its fall settles at
inline constexpr float kMachineModeX = 470, kMachineModeY = 230;  // the screen point it flies to between modes
inline constexpr std::int32_t kMachineModeFrames = 600;
inline constexpr std::int32_t kMachineFinalFrames = 900;
inline constexpr std::array<std::uint8_t, 6> kMachineModeOrder{0, 1, 2, 0, 1, 2};
inline constexpr std::uint8_t kMachineFinalMode = 3;

inline constexpr int kWingJoints = 10;
// Where the two wing roots sit on the body (offsets from its middle): the far wing's above, the near wing's below.
inline constexpr float kWingRootX[2] = {30, 40}, kWingRootY[2] = {-44, 34};
// The length of each link of a wing, from the root out to the tip.
inline constexpr std::array<float, kWingJoints> kWingLinks{22, 21, 20, 19, 18, 17, 16, 15, 14, 13};

// A point of a wing: an offset from the body's middle and the heading (radians) its link runs along.
struct WingPoint {
    float x, y, heading;
};
// Joint k of a wing at a given beat and sweep (joint 0 lies at the root; kWingJoints gives the tip).
[[nodiscard]] WingPoint wingPoint(int wing, int k, float beat, float beatAmp);

}  // namespace enemy
