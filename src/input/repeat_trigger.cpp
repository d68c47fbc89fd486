// The repeat trigger's frame step.
#include "input/repeat_trigger.hpp"

#include "input/game_input.hpp"

namespace input {

// Feeds one of two input records, chosen by inputIndex, into step, which recomputes trigger on
// each call.
sysRepTrg repTrg[2];

void sysRepTrg::step(std::uint32_t held, std::uint32_t pressed) {
    if (pressed & buttonMask) {
        trigger = 1;
        counter = firstDelay;
        return;
    }
    trigger = 0;
    if (held & buttonMask) {
        if (--counter < 0) {
            trigger = 1;
            counter = repeatInterval;
        }
    } else {
        // A watched button seen held without its press therefore waits the repeat interval, not
        // the first delay.
        counter = repeatInterval;
    }
}

void sysRepTrg::update(const InputWords& playInput) {
    if (inputIndex == kPlayInput) {
        step(playInput[0], playInput[1]);
    } else {
        step(padInput.btnHeld, padInput.btnPressed);
    }
}

}  // namespace input
