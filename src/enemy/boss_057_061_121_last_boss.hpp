// The last boss's design data that its tests read: its script rows, its barrier and the posts of its minions.
#pragma once

#include <array>
#include <cstdint>

#include "task/task.hpp"

namespace enemy {

inline constexpr std::int32_t kBarrierStrength = 80000;
inline constexpr std::int32_t kBarrierDrain = 100;       // a frame, while the option holds it with magic left
inline constexpr float kBarrierOffsetX = 120, kBarrierOffsetY = 50;
inline constexpr std::int16_t kLastBossDefaultLimit = 7200;
inline constexpr int kLastBossRowLength = 100;
inline constexpr int kGunnerCount = 10;

// Script row r, byte p: n > 0 starts phase n, n < 0 waits -n seconds, 0 moves on to the next row.
[[nodiscard]] std::int8_t lastBossScript(int row, int pos);

// Where the gunners of phase 8 stop, as offsets from the core.
inline constexpr std::array<float, kGunnerCount> kGunnerX{-120, -120, -200, -200, -280, -60, -60, -340, -340, -160};
inline constexpr std::array<float, kGunnerCount> kGunnerY{-150, 150, -90, 90, 0, -200, 200, -170, 170, 0};

// The crystal the finale releases: it waits, is caught by the flying option and ends the stage when the option
// brings it to the heroine. When it cannot be made the stage ends at once.
inline constexpr std::int32_t kCrystalWait = 120;
inline constexpr std::int32_t kCrystalLeadIn = 300, kNoCrystalLeadIn = 180;
task::sysTask* releaseCrystal(task::sysTask* core);
// The finale's start: the heroine can no longer be hurt, moves through walls and lets go of the option's controls.
void lockPlayerForFinale();

}  // namespace enemy
