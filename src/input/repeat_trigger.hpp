// sysRepTrg: a repeat trigger for tools inside the game (the stage-layer editor, the sound test). It fires on
// the frame a watched button is pressed, again after a first delay while it is held, then at a steady
// interval.
#pragma once

#include <cstdint>

#include "input/key_player.hpp"

namespace input {

class sysRepTrg {
public:
    // Which input record update() reads.
    enum Source : std::uint8_t {
        kLiveInput = 0,  // padInput
        kPlayInput = 1,  // play's input of the frame
    };

    sysRepTrg() = default;
    sysRepTrg(std::uint32_t mask, std::int16_t firstDelay, std::int16_t interval, std::uint8_t source = kLiveInput)
        : buttonMask(mask), counter(interval), firstDelay(firstDelay), repeatInterval(interval), inputIndex(source) {}
    virtual ~sysRepTrg() = default;

    // One frame from the record chosen by inputIndex: the live pad, or playInput (play's input of the frame).
    void update(const InputWords& playInput);
    // One frame from held and newly pressed game bits.
    void step(std::uint32_t held, std::uint32_t pressed);

    std::uint32_t buttonMask = 0;
    std::int16_t counter = 0;
    std::int16_t firstDelay = 0;
    std::int16_t repeatInterval = 0;
    std::uint8_t inputIndex = kLiveInput;
    std::uint8_t trigger = 0;  // 1 on the frames the trigger fires
};

// The game's two triggers.
extern sysRepTrg repTrg[2];

}  // namespace input
