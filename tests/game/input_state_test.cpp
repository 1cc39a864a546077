// The frame poll: presses, the game's own key repeat, the injected key, the action keys and
// the gamepad mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/key_assignment.h"
#include "game/windows/input_state.h"

using game::GameInputState;
using game::JoystickReading;

namespace {

constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;

class InputStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        setKeyAssignment(0, 'X');
        setKeyAssignment(1, 'Z');
    }
    void TearDown() override {
        for (int slot = 0; slot < kKeyAssignmentCount; ++slot) setKeyAssignment(slot, 0);
    }

    // The times (one frame every 16 ms from 0 to `until`) at which `code` counted as typed.
    std::vector<uint32_t> typedTimes(int code, uint32_t until, uint32_t addUpAt = 0) {
        std::vector<uint32_t> times;
        input.setHeld(code, true);
        for (uint32_t now = 0; now <= until; now += 16) {
            if (addUpAt && now == addUpAt) input.setHeld(kUp, true);
            input.update(now);
            if (input.isKeyTyped(code)) times.push_back(now);
        }
        return times;
    }

    GameInputState input;
};

}  // namespace

TEST_F(InputStateTest, ArrowRepeatsAfterDelayPlusIntervalThenEveryInterval) {
    EXPECT_EQ(typedTimes(kLeft, 600), (std::vector<uint32_t>{0, 288, 384, 480, 576}));
}

TEST_F(InputStateTest, ChangingTheArrowMaskRestartsThePeriod) {
    // Up joins at 160 (a new mask, no pulse): its press sets the next pulse to 360, so Left's next
    // pulse comes after 440.
    EXPECT_EQ(typedTimes(kLeft, 600, 160), (std::vector<uint32_t>{0, 448, 544}));
}

TEST_F(InputStateTest, OtherKeysRepeatAfterDelayPlusTwiceTheInterval) {
    EXPECT_EQ(typedTimes('Q', 900), (std::vector<uint32_t>{0, 368, 544, 720, 896}));
}

TEST_F(InputStateTest, TheInjectedKeyCountsOnceWithoutBeingHeld) {
    input.injectKey('Q');
    input.update(0);
    EXPECT_EQ(input.getKeyState('Q'), 0xC0);
    EXPECT_TRUE(input.isAnyKeyTyped());
    input.update(16);
    EXPECT_EQ(input.getKeyState('Q'), 0);
    EXPECT_EQ(input.getLastKey(), 0);
}

TEST_F(InputStateTest, TwoKeysInOneFrameMakeTheHigherTheLastKey) {
    input.setHeld('A', true);
    input.setHeld('M', true);
    input.update(0);
    EXPECT_EQ(input.getLastKey(), 'M');
}

TEST_F(InputStateTest, EnterIsOkWhateverKeyActionAHas) {
    setKeyAssignment(1, 'Q');
    input.setHeld(13, true);
    input.update(0);
    EXPECT_TRUE(input.isButtonATyped());
    EXPECT_FALSE(input.isButtonBTyped());
    input.setHeld(13, false);
    input.setHeld('X', true);
    input.update(16);
    EXPECT_TRUE(input.isButtonBTyped());
}

TEST_F(InputStateTest, ClearingTheTablesMakesAHeldKeyGoDownAgain) {
    input.setHeld('Q', true);
    input.update(0);
    input.update(16);
    EXPECT_EQ(input.getKeyState('Q'), 0x80);
    input.clearTables();
    EXPECT_EQ(input.getKeyState('Q'), 0);
    input.update(32);
    EXPECT_EQ(input.getKeyState('Q'), 0xC0);
}

TEST_F(InputStateTest, GamepadHatAxesAndButtons) {
    struct Case {
        JoystickReading pad;
        std::vector<int> down;
    };
    auto reading = [](uint32_t x, uint32_t y, uint32_t pov, uint32_t buttons = 0) {
        JoystickReading pad;
        pad.ok = true;
        pad.x = x;
        pad.y = y;
        pad.pov = pov;
        pad.buttons = buttons;
        return pad;
    };
    const Case cases[] = {
        {reading(32767, 32767, 4500), {kUp, kRight}},
        {reading(32767, 32767, 22500), {kDown, kLeft}},
        {reading(12767, 32767, 0xFFFF), {kLeft}},
        {reading(12768, 52768, 0xFFFF), {}},
        {reading(52769, 12767, 0xFFFF), {kRight, kUp}},
        {reading(32767, 52769, 0xFFFF, 1u << 1), {kDown, 'Z'}},
    };
    for (const Case& c : cases) {
        GameInputState state;
        state.update(0, c.pad);
        for (int code : {kLeft, kUp, kRight, kDown, int{'X'}, int{'Z'}}) {
            const bool expected = std::find(c.down.begin(), c.down.end(), code) != c.down.end();
            EXPECT_EQ((state.getKeyState(code) & 0x80) != 0, expected) << "code " << code << " pov " << c.pad.pov;
        }
    }
    // A failed reading changes nothing.
    GameInputState state;
    JoystickReading failed = reading(0, 0, 4500, ~0u);
    failed.ok = false;
    state.update(0, failed);
    EXPECT_EQ(state.getKeyState(kLeft), 0);
}

TEST(GamepadButtonText, OnlyButtonOneToThirtyOne) {
    EXPECT_EQ(game::gamepadMaskOfText("Button 1"), 1u);
    EXPECT_EQ(game::gamepadMaskOfText("Button 31"), 1u << 30);
    for (const char* text : {"Button 32", "Button 0", "Button", "button 1", "Key 1", "", "Button x"}) {
        EXPECT_EQ(game::gamepadMaskOfText(text), 0u) << text;
    }
}

// A late frame (the release not read yet) is no hold; a consumed key stays held without acting
// until it is released and pressed again.
TEST_F(InputStateTest, ALateFrameAndAConsumedKeyDoNotActAgain) {
    input.setHeld(kDown, true);
    input.update(0);
    EXPECT_TRUE(input.isKeyTyped(kDown));
    input.update(416);
    EXPECT_FALSE(input.isKeyTyped(kDown));
    input.setHeld('Q', true);
    input.update(432);
    EXPECT_TRUE(input.isKeyTyped('Q'));
    input.consumeHeldKeys();
    for (uint32_t now = 448; now <= 1200; now += 16) {
        input.update(now);
        EXPECT_FALSE(input.isKeyTyped('Q')) << now;
        EXPECT_FALSE(input.isKeyTyped(kDown)) << now;
        EXPECT_EQ(input.getKeyState('Q'), 0x80) << now;
    }
    input.setHeld('Q', false);
    input.update(1216);
    input.setHeld('Q', true);
    input.update(1232);
    EXPECT_TRUE(input.isKeyTyped('Q'));
}

// A key the X server repeats comes as release and press pairs: held again by its repeat
// (keepHeld), a spent key does not act again, even when a frame read the release in between,
// and a held arrow goes on repeating at the game's own pace.
TEST_F(InputStateTest, AKeyHeldAgainByItsRepeatIsNoNewPress) {
    input.setHeld('Q', true);
    input.update(0);
    EXPECT_TRUE(input.isKeyTyped('Q'));
    input.consumeHeldKeys();
    for (const bool frameBetween : {false, true}) {
        input.setHeld('Q', false);
        if (frameBetween) input.update(16);
        input.keepHeld('Q');
        for (uint32_t now = 32; now <= 800; now += 16) {
            input.update(now);
            EXPECT_FALSE(input.isKeyTyped('Q')) << frameBetween << " " << now;
        }
    }
    input.setHeld(kDown, true);
    input.update(816);
    input.setHeld(kDown, false);
    input.update(832);
    input.keepHeld(kDown);
    std::vector<uint32_t> typed;
    for (uint32_t now = 848; now <= 1400; now += 16) {
        input.update(now);
        if (input.isKeyTyped(kDown)) typed.push_back(now);
    }
    EXPECT_FALSE(typed.empty());                      // it repeats on
    EXPECT_NE(typed.front(), 848u) << "a new press";  // but is no new press
}
