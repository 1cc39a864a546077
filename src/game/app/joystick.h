#pragma once
// The gamepad: one reading per frame of joystick 0 through a source. The program's source is
// SDL's joystick subsystem alone (raw buttons, so "Button N" is button N - 1; the device looked
// for at most once a second while none is open); tests give the mapping a fake.
#include <cstdint>
#include <memory>

#include "game/windows/input_state.h"

struct _SDL_Joystick;

namespace game::app {

class JoystickSource {
public:
    virtual ~JoystickSource() = default;
    // No device, or an error: a reading with ok false (nothing changes).
    virtual JoystickReading read(uint32_t now) = 0;
};

class SdlJoystickSource : public JoystickSource {
public:
    SdlJoystickSource();
    ~SdlJoystickSource() override;
    JoystickReading read(uint32_t now) override;

private:
    bool initialized = false;
    _SDL_Joystick* joystick = nullptr;
    bool looked = false;
    uint32_t lastLook = 0;
};

// The SDL hat bits (up 1, right 2, down 4, left 8) as hundredths of a degree; centred 0xFFFF.
uint32_t hatToPov(uint8_t hat);

}  // namespace game::app
