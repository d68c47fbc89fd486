// Game buttons: once per frame the keyboard and the first pad become one word of game buttons, with the
// buttons pressed and released this frame and an auto-repeat word for menus. Which pad button gives which
// named button comes from keyMasks (the key assignment); Z, X, C and Escape always work as well.
#pragma once

#include <array>
#include <cstdint>

namespace input {

// Game button bits.
inline constexpr std::uint32_t kBtnUp = 0x1;
inline constexpr std::uint32_t kBtnDown = 0x2;
inline constexpr std::uint32_t kBtnLeft = 0x4;
inline constexpr std::uint32_t kBtnRight = 0x8;
inline constexpr std::uint32_t kBtnYes = 0x10;
inline constexpr std::uint32_t kBtnNo = 0x20;
inline constexpr std::uint32_t kBtnPause = 0x40;
inline constexpr std::uint32_t kBtnShot = 0x80;
inline constexpr std::uint32_t kBtnOption = 0x100;
inline constexpr std::uint32_t kBtnMagicNext = 0x200;  // M-CHNG N
inline constexpr std::uint32_t kBtnMagicPrev = 0x400;  // M-CHNG R
inline constexpr int kGameButtonCount = 11;

// Pad bits that the key assignment may change: buttons 1..8.
inline constexpr std::uint32_t kPadButtonMask = 0xFF0;

// Per game bit (in bit order), the pad bits that hold it.
extern std::array<std::uint32_t, kGameButtonCount> keyMasks;
// The masks at start-up: directions, YES+SHOT on button 1, NO+OPTION on 2, M-CHNG N on 3, PAUSE on 4.
std::array<std::uint32_t, kGameButtonCount> defaultKeyMasks();

// The live input record; rewritten by every input step.
struct PadInput {
    std::uint32_t btnHeld = 0;      // game bits
    std::uint32_t btnPressed = 0;   // went down this frame
    std::uint32_t btnReleased = 0;  // went up this frame
    std::uint32_t padHeld = 0;      // raw pad bits
    std::uint32_t padPressed = 0;
    std::uint32_t padReleased = 0;
    std::array<std::uint32_t, 6> words() const {
        return {btnHeld, btnPressed, btnReleased, padHeld, padPressed, padReleased};
    }
};

extern PadInput padInput;
// Menu auto-repeat in game bits: a press, then the held buttons 19 frames later and every 5 frames after.
extern std::uint32_t padRepeat;

// What the controller showed in one frame.
struct RawInput {
    std::uint32_t pad = 0;   // pad bits: the pad and the arrow keys
    std::int32_t hat = -1;   // hundredths of a degree clockwise from up, -1 centred
    std::uint32_t keys = 0;  // game bits of the fixed keys that are down
};

// Direction bits (pad bits) of a hat angle by 45-degree sectors; 0 when centred.
std::uint32_t hatDirections(std::int32_t hat);

// Clears the memory of the previous frame (pad, keys, repeat timer); padInput and padRepeat are left.
void resetInputState();

// One input step from a raw reading: presses and releases against the previous frame, the game bits through
// keyMasks, the fixed keys, and the repeat word. The hat adds directions only when usePov is set.
void stepInput(const RawInput& raw, bool usePov);

// Reads the kit's keyboard and pad into a RawInput.
RawInput readRawInput();

// Start-up: opens the controller and forgets the previous frame.
void initInput();
// Start-up hook: initInput, then the key assignment from the button file.
void startInput();
// Frame hook: reads the controller and runs one input step.
void updateInput(bool usePov);

}  // namespace input
