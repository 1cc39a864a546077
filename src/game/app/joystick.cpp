/*
 * Reads the first joystick through SDL and turns its state into one plain reading per call. The
 * device is opened when a read finds one and closed when it is unplugged, so a gamepad can come
 * and go while the program runs.
 */
#include "game/app/joystick.h"

#include <SDL.h>

#include <algorithm>

namespace game::app {

uint32_t hatToPov(uint8_t hat) {
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFF;
    }
}

SdlJoystickSource::SdlJoystickSource() {
    // SDL drops joystick input while none of its own windows has the focus, and the game's window
    // is Qt's. The hint has to be set before the subsystem starts.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The joystick brings up SDL's events, which would take SIGINT and SIGTERM for a quit event
    // nobody reads; the program handles them itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    initialized = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

SdlJoystickSource::~SdlJoystickSource() {
    // The device is closed before the subsystem it belongs to is shut down.
    if (joystick) SDL_JoystickClose(joystick);
    if (initialized) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

JoystickReading SdlJoystickSource::read(uint32_t now) {
    JoystickReading reading;
    if (!initialized) return reading;
    SDL_JoystickUpdate();
    if (joystick && !SDL_JoystickGetAttached(joystick)) {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    if (!joystick) {
        // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 5 is 21 ms.
        // The looked flag lets the first read search at once.
        if (looked && now - lastLook < 1000) return reading;
        looked = true;
        lastLook = now;
        if (SDL_NumJoysticks() < 1) return reading;
        joystick = SDL_JoystickOpen(0);
        if (!joystick) return reading;
        // A newly opened device needs an update of its own before its state can be read below.
        SDL_JoystickUpdate();
    }
    reading.ok = true;
    // Moves SDL's range of -32768 to 32767 to 0 to 65535.
    reading.x = static_cast<uint32_t>(SDL_JoystickGetAxis(joystick, 0) + 32768);
    reading.y = static_cast<uint32_t>(SDL_JoystickGetAxis(joystick, 1) + 32768);
    // The mask has 32 bits, so further buttons are ignored.
    const int buttons = std::min(SDL_JoystickNumButtons(joystick), 32);
    for (int i = 0; i < buttons; ++i) {
        if (SDL_JoystickGetButton(joystick, i)) reading.buttons |= 1u << i;
    }
    reading.hasPov = SDL_JoystickNumHats(joystick) > 0;
    reading.pov = reading.hasPov ? hatToPov(SDL_JoystickGetHat(joystick, 0)) : 0xFFFF;
    return reading;
}

}  // namespace game::app
