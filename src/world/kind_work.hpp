// Work blocks of the player-side kinds whose fields other subsystems read or write (the hit check, the stage
// end): the player, her shots, the option and magic. Offsets are those of the kinds' byte layouts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace play {

struct PlayerWork {
    std::uint8_t recentreStarted = 0;  // the recentring state has run its first frame
    std::uint8_t inWall = 0;           // crushed into terrain: moves through walls
    std::uint8_t unused2[2] = {};
    std::int8_t tilt = 0;
    std::uint8_t unused5 = 0;
    std::int16_t invulnTime = 0;
    std::int8_t shotWait = 0;
    std::int8_t magicWait = 0;
    std::int8_t holdFire = 0;
    std::uint8_t unused11[2] = {};
    std::uint8_t optionEnabled = 0;
    std::uint8_t unused14[2] = {};
    float flyVX = 0;
    float flyVY = 0;
};
static_assert(sizeof(PlayerWork) == 24);
static_assert(offsetof(PlayerWork, invulnTime) == 6 && offsetof(PlayerWork, optionEnabled) == 13 &&
              offsetof(PlayerWork, flyVX) == 16);

struct ShotWork {
    std::int32_t damage = 0;
    std::uint8_t large = 0;
    std::uint8_t pad[3] = {};
    float vx = 0, vy = 0;
};
static_assert(sizeof(ShotWork) == 16);

// The cling target is not in the block: the option keeps it in its record's link (a weak task reference).
struct OptionWork {
    std::int8_t state = 0;  // 0 attached, 1 flying, 2 clinging, 3 repelled
    std::uint8_t pad[3] = {};
    float vx = 0, vy = 0;
    std::uint32_t unused12 = 0;
    float clingX = 0, clingY = 0;  // offset from the target while clinging
    std::uint8_t stretched = 0;
    std::uint8_t pad25[15] = {};
};
static_assert(sizeof(OptionWork) == 40 && offsetof(OptionWork, clingX) == 16 && offsetof(OptionWork, stretched) == 24);

inline constexpr std::int8_t kOptionClinging = 2;
inline constexpr std::int8_t kOptionRepelled = 3;

struct MagicWork {
    std::int32_t damage = 0;
    float vx = 0, vy = 0;
    std::uint16_t load = 0;
    std::uint16_t soundTimer = 0;
    std::uint8_t kindBytes[4] = {};
};
static_assert(sizeof(MagicWork) == 20);

// Magic sub-kinds in attr bits 16-18.
inline constexpr std::uint32_t kMagicKindMask = 0x70000;
inline constexpr std::uint32_t kMagicWave = 0x00000;
inline constexpr std::uint32_t kMagicWall = 0x10000;
inline constexpr std::uint32_t kMagicStar = 0x20000;
inline constexpr std::uint32_t kMagicEball = 0x30000;

}  // namespace play
