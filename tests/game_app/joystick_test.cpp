// The SDL source on an SDL virtual joystick: hat, axes and raw buttons reach the reading.
#include <gtest/gtest.h>

#include <SDL.h>

#include "game/app/joystick.h"

TEST(SdlJoystick, VirtualDeviceGivesHatAxesAndButtons) {
    game::app::SdlJoystickSource source;
    // No device yet: a failed reading.
    EXPECT_FALSE(source.read(0).ok);

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 2;
    desc.nbuttons = 31;
    desc.nhats = 1;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* device = SDL_JoystickOpen(index);
    ASSERT_NE(device, nullptr);
    SDL_JoystickSetVirtualHat(device, 0, SDL_HAT_RIGHTUP);
    SDL_JoystickSetVirtualAxis(device, 0, -32768);
    SDL_JoystickSetVirtualAxis(device, 1, 32767);
    SDL_JoystickSetVirtualButton(device, 0, 1);
    SDL_JoystickSetVirtualButton(device, 30, 1);

    // Looked for again only after a second.
    EXPECT_FALSE(source.read(500).ok);
    const game::JoystickReading reading = source.read(1000);
    ASSERT_TRUE(reading.ok);
    EXPECT_EQ(reading.pov, 4500u);
    EXPECT_TRUE(reading.hasPov);
    EXPECT_EQ(reading.x, 0u);
    EXPECT_EQ(reading.y, 65535u);
    EXPECT_EQ(reading.buttons, (1u << 0) | (1u << 30));

    game::GameInputState input;
    input.update(1000, reading);
    EXPECT_TRUE(input.getKeyState(37) & 0x80);  // x at the left end
    EXPECT_TRUE(input.getKeyState(40) & 0x80);  // y at the bottom
    EXPECT_TRUE(input.getKeyState(38) & 0x80);  // hat up-right
    EXPECT_TRUE(input.getKeyState(39) & 0x80);

    SDL_JoystickClose(device);
    SDL_JoystickDetachVirtual(index);
}

TEST(SdlJoystick, HatBitsAsDegrees) {
    EXPECT_EQ(game::app::hatToPov(SDL_HAT_CENTERED), 0xFFFFu);
    EXPECT_EQ(game::app::hatToPov(SDL_HAT_UP), 0u);
    EXPECT_EQ(game::app::hatToPov(SDL_HAT_LEFTDOWN), 22500u);
    EXPECT_EQ(game::app::hatToPov(SDL_HAT_LEFTUP), 31500u);
}
