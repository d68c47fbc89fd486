// Controller input: the keyboard and the first game pad, read once per frame as pad bits, a hat angle and
// the fixed keys. Pads come and go while the game runs; the first one present is used.
#pragma once

#include <cstdint>

namespace kit {

// Pad bits: four directions, then pad button n (1..8) at padButtonBit(n).
inline constexpr std::uint32_t kPadDown = 0x1;
inline constexpr std::uint32_t kPadLeft = 0x2;
inline constexpr std::uint32_t kPadRight = 0x4;
inline constexpr std::uint32_t kPadUp = 0x8;
inline constexpr int kPadButtonCount = 8;
constexpr std::uint32_t padButtonBit(int n) { return 0x10u << (n - 1); }

// Keys that always act as game buttons, whatever the key assignment.
enum class FixedKey : std::uint8_t { z, x, c, escape };

// Starts the game-pad system and opens the first pad present; safe to call again. Without a pad system the
// keyboard still works.
void openInput();
// Closes the pad and stops the pad system.
void closeInput();

// The held pad bits: the first pad's directions (stick and d-pad) and buttons 1..8, and the arrow keys as
// directions.
std::uint32_t padBits();
// The first pad's hat in hundredths of a degree clockwise from up (0..35999), -1 when centred or absent.
std::int32_t hatAngle();
bool isKeyDown(FixedKey key);

}  // namespace kit
