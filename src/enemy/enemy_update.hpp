// The per-frame update of every enemy: its routines, erase, death with score, items and the death sequence of
// its kind, hit flash and sound, damage shade, and registration for the next hit check.
#pragma once

#include <cstdint>

#include "ids/acts.hpp"
#include "task/task.hpp"
#include "world/obj_work.hpp"

namespace enemy {

void enemyUpdate(task::sysTask* task);

// Red shade S for life L of M (0 above half life, 192 at life 0 and below).
[[nodiscard]] std::uint8_t damageShade(std::int32_t life, std::int32_t maxLife);

// An explosion effect under the game-main task at (x, y): act on slot 0, frame and depth as given.
task::sysTask* makeExplosion(float x, float y, std::int32_t act = ids::act::shots::blast,
                             std::int32_t frame = -18, float z = 0.34f);

}  // namespace enemy
