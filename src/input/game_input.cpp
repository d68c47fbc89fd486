// The per-frame input step and its state.
#include "input/game_input.hpp"

#include "input/button_config.hpp"
#include "kit/input.hpp"

namespace input {

// Turns one reading of the keyboard and pad per frame into game-button words. updateInput passes
// the result of readRawInput to stepInput, which compares it with the frame kept in memory and
// rewrites padInput and padRepeat. Pad bits go through keyMasks, while keyboard keys arrive as
// game bits already. startInput has to run before the first step, since it opens the controller,
// clears the memory and loads the assignment.
std::array<std::uint32_t, kGameButtonCount> defaultKeyMasks() {
    return {
        kit::kPadUp,
        kit::kPadDown,
        kit::kPadLeft,
        kit::kPadRight,
        kit::padButtonBit(1),  // YES
        kit::padButtonBit(2),  // NO
        kit::padButtonBit(4),  // PAUSE
        kit::padButtonBit(1),  // SHOT
        kit::padButtonBit(2),  // OPTION
        kit::padButtonBit(3),  // M-CHNG N
        0,                     // M-CHNG R
    };
}

std::array<std::uint32_t, kGameButtonCount> keyMasks = defaultKeyMasks();
PadInput padInput;
std::uint32_t padRepeat = 0;

namespace {

constexpr std::int16_t kRepeatDelay = 18;
constexpr std::int16_t kRepeatInterval = 4;

struct InputMemory {
    std::uint32_t previousPad = 0;
    std::uint32_t previousKeys = 0;
    std::int16_t repeatTimer = 0;
};

InputMemory memory;

// Game bits of the pad bits in raw, through keyMasks.
std::uint32_t gameBits(std::uint32_t raw) {
    std::uint32_t bits = 0;
    // One pad bit can set several game bits: with the start-up masks, button 1 gives both YES and
    // SHOT. A mask of 0 never matches.
    for (int i = 0; i < kGameButtonCount; ++i)
        if (raw & keyMasks[static_cast<std::size_t>(i)]) bits |= 1u << i;
    return bits;
}

}  // namespace

std::uint32_t hatDirections(std::int32_t hat) {
    // Centred has to be ruled out first, because -1 would otherwise pass the test below 2250 and
    // read as up.
    if (hat == -1) return 0;
    if (hat < 2250 || hat > 33749) return kit::kPadUp;
    if (hat < 6750) return kit::kPadUp | kit::kPadRight;
    if (hat < 11250) return kit::kPadRight;
    if (hat < 15750) return kit::kPadRight | kit::kPadDown;
    if (hat < 20250) return kit::kPadDown;
    if (hat < 24750) return kit::kPadDown | kit::kPadLeft;
    if (hat < 29250) return kit::kPadLeft;
    return kit::kPadLeft | kit::kPadUp;
}

// A button still held across the reset counts as newly pressed at the next step.
void resetInputState() { memory = InputMemory{}; }

void stepInput(const RawInput& input, bool usePov) {
    std::uint32_t raw = input.pad;
    if (usePov) raw |= hatDirections(input.hat);
    // Edges are taken for pad and keyboard separately, so with the start-up masks pressing Z while
    // button 1 is held marks YES as pressed again.
    const std::uint32_t rawPressed = raw & ~memory.previousPad;
    const std::uint32_t rawReleased = memory.previousPad & ~raw;
    memory.previousPad = raw;

    const std::uint32_t kb = input.keys;
    const std::uint32_t kbPressed = kb & ~memory.previousKeys;
    const std::uint32_t kbReleased = memory.previousKeys & ~kb;
    memory.previousKeys = kb;

    padInput.btnHeld = gameBits(raw) | kb;
    padInput.btnPressed = gameBits(rawPressed) | kbPressed;
    padInput.btnReleased = gameBits(rawReleased) | kbReleased;
    padInput.padHeld = raw;
    padInput.padPressed = rawPressed;
    padInput.padReleased = rawReleased;

    if (padInput.btnPressed != 0) {
        padRepeat = padInput.btnPressed;
        memory.repeatTimer = kRepeatDelay;
    } else {
        padRepeat = 0;
        if (padInput.btnHeld != 0) {
            // The timer has to fall below zero: 18 from a press counts down to 0 over 18 held
            // frames and fires on the 19th.
            if (--memory.repeatTimer < 0) {
                padRepeat = padInput.btnHeld;
                memory.repeatTimer = kRepeatInterval;
            }
        } else {
            memory.repeatTimer = kRepeatInterval;
        }
    }
}

RawInput readRawInput() {
    RawInput raw;
    raw.pad = kit::padBits();
    raw.hat = kit::hatAngle();
    if (kit::isKeyDown(kit::FixedKey::z)) raw.keys |= kBtnYes | kBtnShot;
    if (kit::isKeyDown(kit::FixedKey::x)) raw.keys |= kBtnNo | kBtnOption;
    if (kit::isKeyDown(kit::FixedKey::c)) raw.keys |= kBtnMagicNext;
    if (kit::isKeyDown(kit::FixedKey::escape)) raw.keys |= kBtnPause;
    return raw;
}

void initInput() {
    kit::openInput();
    resetInputState();
}

void startInput() {
    initInput();
    (void)loadButtonConfig();
}

void updateInput(bool usePov) { stepInput(readRawInput(), usePov); }

}  // namespace input
