// The repeat trigger's frame step.
#include "input/rep_trg.hpp"

#include "input/game_input.hpp"
#include "play/play_state.hpp"

namespace input {

// Turns held and newly pressed button words into a trigger flag; update picks the input record and
// step runs the countdown.
sysRepTrg repTrg[2];

void sysRepTrg::step(std::uint32_t held, std::uint32_t pressed) {
    if (pressed & buttonMask) {
        trigger = 1;
        counter = firstDelay;
        return;
    }
    trigger = 0;
    if (held & buttonMask) {
        // The decrement precedes the test, so a counter of 3 fires on the fourth held frame.
        if (--counter < 0) {
            trigger = 1;
            counter = repeatInterval;
        }
    } else {
        counter = repeatInterval;
    }
}

void sysRepTrg::update() {
    if (inputIndex == kPlayInput) {
        const auto& words = play::gmPlayState.playInput;
        step(words[0], words[1]);
    } else {
        step(padInput.btnHeld, padInput.btnPressed);
    }
}

}  // namespace input
