// Controller input on SDL: the keyboard state, and the first game pad through the GameController API when SDL
// knows its layout, as a plain joystick otherwise. Device events arrive through the window's message pump.
#include <SDL.h>

#include "kit/input.hpp"
#include "kit/sdl_internal.hpp"

namespace kit {

namespace {

// Stick deflection that counts as a direction (half of the axis range).
constexpr Sint16 kStickThreshold = 16384;

// At most one device is open at a time. An open controller also sets joystick, so a non-null
// joystick means "some pad is open", and controller decides which SDL interface is used to read
// and close it.
struct PadState {
    bool started = false;
    // Stays true after closeInput, so that reopening does not register the listener a second time.
    bool listening = false;
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;  // the controller's joystick, or a plain joystick
    SDL_JoystickID id = -1;
};

PadState pad;

// Closing a controller also releases the joystick that belongs to it, so only one of the two close
// calls may run.
void closePad() {
    if (pad.controller)
        SDL_GameControllerClose(pad.controller);
    else if (pad.joystick)
        SDL_JoystickClose(pad.joystick);
    pad.controller = nullptr;
    pad.joystick = nullptr;
    pad.id = -1;
}

// Opens the first device that can be opened, preferring the controller interface.
void openFirstPad() {
    // Keeps a pad that is already open, so plugging in a second one changes nothing. Device events
    // that arrive after closeInput stop here too.
    if (!pad.started || pad.joystick) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // A recognised controller that fails to open is not tried as a plain joystick; the loop
        // goes on to the next device.
        if (SDL_IsGameController(i)) {
            if (SDL_GameController* controller = SDL_GameControllerOpen(i)) {
                pad.controller = controller;
                pad.joystick = SDL_GameControllerGetJoystick(controller);
            }
        } else {
            pad.joystick = SDL_JoystickOpen(i);
        }
        if (pad.joystick) {
            // i is only a position in the current device list. The instance id stays with the
            // device, and it is what a removal event carries.
            pad.id = SDL_JoystickInstanceID(pad.joystick);
            return;
        }
    }
}

void onDeviceEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYDEVICEADDED:
            openFirstPad();
            break;
        case SDL_JOYDEVICEREMOVED:
            if (event.jdevice.which == pad.id) {
                closePad();
                // Another pad may still be connected, so it takes over at once.
                openFirstPad();
            }
            break;
        default:
            break;
    }
}

// Hundredths of a degree for a combination of up/right/down/left, -1 for none or a contradiction.
std::int32_t angleOf(bool up, bool right, bool down, bool left) {
    // Opposite directions cancel out, so up and down together leave only the sideways part. Up
    // with right gives dx 1 and dy -1, hence row 0, column 2: 4500.
    const int dx = (right ? 1 : 0) - (left ? 1 : 0);
    const int dy = (down ? 1 : 0) - (up ? 1 : 0);
    static constexpr std::int32_t kAngles[3][3] = {
        {31500, 0, 4500},       // up-left, up, up-right
        {27000, -1, 9000},      // left, centre, right
        {22500, 18000, 13500},  // down-left, down, down-right
    };
    return kAngles[dy + 1][dx + 1];
}

// The position in the table is the button number less one: A is button 1, START is button 8. If
// kPadButtonCount grew without new entries, the rest would be zero, which SDL defines as A.
constexpr SDL_GameControllerButton kControllerButtons[kPadButtonCount] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
};

// Each axis is tested by itself, so a diagonal sets two bits. SDL's y axis grows downwards: x
// -20000 with y 20000 gives left and down.
std::uint32_t stickBits(Sint16 x, Sint16 y) {
    std::uint32_t bits = 0;
    if (x <= -kStickThreshold) bits |= kPadLeft;
    if (x >= kStickThreshold) bits |= kPadRight;
    if (y <= -kStickThreshold) bits |= kPadUp;
    if (y >= kStickThreshold) bits |= kPadDown;
    return bits;
}

// The left stick and the directional pad are merged, so either one can steer.
std::uint32_t controllerBits(SDL_GameController* c) {
    std::uint32_t bits = stickBits(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                                   SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) bits |= kPadUp;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) bits |= kPadDown;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) bits |= kPadLeft;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) bits |= kPadRight;
    for (int n = 1; n <= kPadButtonCount; ++n)
        if (SDL_GameControllerGetButton(c, kControllerButtons[n - 1])) bits |= padButtonBit(n);
    return bits;
}

std::uint32_t joystickBits(SDL_Joystick* j) {
    std::uint32_t bits = 0;
    // Axes 0 and 1 are taken as x and y, and a device with fewer than two gives no direction here.
    if (SDL_JoystickNumAxes(j) >= 2) bits |= stickBits(SDL_JoystickGetAxis(j, 0), SDL_JoystickGetAxis(j, 1));
    const int buttons = SDL_JoystickNumButtons(j);
    // Pad buttons count from 1, SDL's from 0. The second condition keeps the loop within the
    // buttons the device has.
    for (int n = 1; n <= kPadButtonCount && n <= buttons; ++n)
        if (SDL_JoystickGetButton(j, n - 1)) bits |= padButtonBit(n);
    return bits;
}

}  // namespace

void openInput() {
    if (!pad.listening) {
        detail::addEventListener(onDeviceEvent);
        pad.listening = true;
    }
    if (!pad.started) {
        // After a failure started stays false, so the next openInput tries again; until then
        // padBits works from the keyboard alone.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) != 0) {
            SDL_Log("game pads unavailable: %s", SDL_GetError());
            return;
        }
        pad.started = true;
    }
    // Also picks up a pad when the subsystem was already running and none was open.
    openFirstPad();
}

// The pad is closed before the subsystem it depends on shuts down. A second call finds nothing
// left to close.
void closeInput() {
    closePad();
    if (pad.started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    pad.started = false;
}

// SDL refreshes the key array while it pumps events, so the result is as recent as the last pump.
// Keyboard and pad bits are combined, not ranked.
std::uint32_t padBits() {
    std::uint32_t bits = 0;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    if (keys[SDL_SCANCODE_UP]) bits |= kPadUp;
    if (keys[SDL_SCANCODE_DOWN]) bits |= kPadDown;
    if (keys[SDL_SCANCODE_LEFT]) bits |= kPadLeft;
    if (keys[SDL_SCANCODE_RIGHT]) bits |= kPadRight;
    if (pad.controller)
        bits |= controllerBits(pad.controller);
    else if (pad.joystick)
        bits |= joystickBits(pad.joystick);
    return bits;
}

// On a controller the directional pad stands in for the hat. Neither the stick nor the arrow keys
// count here.
std::int32_t hatAngle() {
    if (pad.controller) {
        SDL_GameController* c = pad.controller;
        return angleOf(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP),
                       SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                       SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                       SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
    }
    if (!pad.joystick || SDL_JoystickNumHats(pad.joystick) < 1) return -1;
    const Uint8 hat = SDL_JoystickGetHat(pad.joystick, 0);
    // SDL reports a diagonal as two set bits, so right and up together give 4500.
    return angleOf(hat & SDL_HAT_UP, hat & SDL_HAT_RIGHT, hat & SDL_HAT_DOWN, hat & SDL_HAT_LEFT);
}

// The key's enum value indexes the table, so both must keep the same order. Scancodes name
// physical positions: on a German keyboard the first entry is the key that types Y.
bool isKeyDown(FixedKey key) {
    static constexpr SDL_Scancode kScancodes[] = {SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_ESCAPE};
    return SDL_GetKeyboardState(nullptr)[kScancodes[static_cast<int>(key)]] != 0;
}

}  // namespace kit
