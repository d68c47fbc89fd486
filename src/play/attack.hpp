// The heroine's attacks: volleys of shots, the option on its chain, and the four magics.
#pragma once

#include <cstdint>

#include "task/task.hpp"

namespace play {

struct gmObjTaskWork;

// Magic types as stored per slot in gmPlayState.magicTypes.
enum MagicType : std::int32_t { kWave = 0, kWall = 1, kStar = 2, kEball = 3 };

// Gauge cost of a magic type (0 for an unknown type).
std::int32_t magicCost(std::int32_t type);
// Volley tier of a gauge value: 0..7.
std::int32_t volleyTier(std::int32_t gauge);
// True when a cast of type would fit under the magic load ceiling (nothing is added).
bool magicLoadAllows(std::int32_t type);
// Adds the load of type to magicLoad; false (and nothing added) when the sum would pass 300.
[[nodiscard]] bool magicLoadAdd(std::int32_t type);

// Fires one volley of kind (0 plain, 1..4 magic type + 1) at (x, y) under the player task. Nothing when the
// shots would pass the tier's ceiling of live shots.
void firePlayerVolley(std::int32_t kind, task::sysTask* player, float x, float y, bool optionClings);

// Casts at the player's position; false when the gauge or the load refuses.
[[nodiscard]] bool castWave();
[[nodiscard]] bool castWall();
[[nodiscard]] bool castStars();
[[nodiscard]] bool castEball();

// Creates the OPTION with its 16 chain links under the player task.
task::sysTask* createOption(task::sysTask* player);
// Launch record for held direction bits under an option type (0 opposite, 1 same).
std::int32_t optionLaunchRecord(std::int32_t optionType, std::uint32_t held);

// Cleared when the option is created; the recentred player sets it to launch the option straight ahead.
extern std::uint8_t optionAutoLaunch;

// Shared explosion of the player's shots and magic: act 1095 for 6 frames after an eaClingAlt enemy, else
// act 283 for 8 frames; the object then vanishes.
void explodePlayerObject(gmObjTaskWork* o, bool clingAlt);

}  // namespace play
