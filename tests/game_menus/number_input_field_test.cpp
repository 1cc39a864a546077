// The number field: key sequences against the maximum and leading zeros, button B's delete and
// end, the keypad's wrap and its keys through button A, and the keyboard's keys.
#include "game/menus/number_input_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus_fixture.h"

namespace {

using game::GameInputNumberField;
using Input = ScriptInputState;

// Each test builds its own field, so nothing carries over between them, and the fixture adds
// nothing to WindowTest. The field is driven by three routes: key names passed to input(),
// scripted frames through nextFrame() and update(), and key codes through keyPressed(). The
// digits, the number and the ended flag show the outcome.
class NumberInputFieldTest : public game_test::WindowTest {};

TEST_F(NumberInputFieldTest, SequencesAgainstTheMaximum) {
    struct Case {
        int32_t maximum;
        std::vector<std::u16string> keys;
        std::u16string digits;
        int64_t number;
        bool ended;
    };
    // A number over the maximum becomes the maximum: with 1234, a fourth 9 would make 9999, so the
    // digits turn into 1234, and with 0 a 7 turns into 0. A lone 0 gives way to the next digit. An
    // empty field reads as -1, which keeps it apart from an entered 0, and keys after OK or End
    // change nothing.
    const Case cases[] = {
        {99999999, {u"0", u"5"}, u"5", 5, false},
        {99999999, {u"5", u"0"}, u"50", 50, false},
        {99999999, {u"0", u"0"}, u"0", 0, false},
        {1234, {u"9", u"9", u"9"}, u"999", 999, false},
        {1234, {u"9", u"9", u"9", u"9"}, u"1234", 1234, false},
        {99999999, {u"9", u"9", u"9", u"9", u"9", u"9", u"9", u"9", u"9"}, u"99999999", 99999999, false},
        {99999999, {u"1", u"2", u"BS"}, u"1", 1, false},
        {99999999, {u"BS"}, u"", -1, false},
        {99999999, {u"4", u"OK", u"2"}, u"4", 4, true},
        {99999999, {u"End", u"2"}, u"", -1, true},
        {0, {u"7"}, u"0", 0, false},
    };
    for (const Case& c : cases) {
        GameInputNumberField field;
        field.setMaximum(c.maximum);
        for (const std::u16string& key : c.keys) field.input(key);
        EXPECT_EQ(field.getDigits(), c.digits);
        EXPECT_EQ(field.getNumber(), c.number);
        EXPECT_EQ(field.isEnded(), c.ended);
    }
}

TEST_F(NumberInputFieldTest, ButtonBDeletesThenEnds) {
    GameInputNumberField field;
    field.input(u"3");
    field.input(u"1");
    nextFrame({'X'});
    field.update();
    EXPECT_EQ(field.getDigits(), u"3");
    // The first pass deletes the remaining 3; only the second, meeting an empty field, ends it.
    for (int i = 0; i < 2; ++i) {
        nextFrame({'X'});
        field.update();
    }
    EXPECT_TRUE(field.isEnded());
    EXPECT_EQ(field.getNumber(), -1);
}

TEST_F(NumberInputFieldTest, KeypadWrapsAndButtonATypesItsKey) {
    GameInputNumberField field;
    auto& keypad = field.getKeypad();
    EXPECT_EQ(keypad.currentKey(), u"5");
    const struct {
        // Each move starts where the last one stopped, so the order of the rows matters: 5, 4,
        // round to 6, up to 9, over the top to OK, back to 9, round to 7.
        int key;
        std::u16string_view expected;
    } moves[] = {
        {Input::kVkLeft, u"4"}, {Input::kVkLeft, u"6"}, {Input::kVkUp, u"9"},
        {Input::kVkUp, u"OK"},  {Input::kVkDown, u"9"}, {Input::kVkRight, u"7"},
    };
    for (const auto& move : moves) {
        nextFrame({move.key});
        field.update();
        EXPECT_EQ(keypad.currentKey(), move.expected);
    }
    nextFrame({'Z'});
    field.update();
    EXPECT_EQ(field.getDigits(), u"7");
    field.reset();
    EXPECT_EQ(keypad.currentKey(), u"5");
    EXPECT_EQ(field.getDigits(), u"");
}

TEST_F(NumberInputFieldTest, KeyboardKeys) {
    GameInputNumberField field;
    EXPECT_TRUE(field.keyPressed('4'));
    EXPECT_TRUE(field.keyPressed('2'));
    EXPECT_TRUE(field.keyPressed(0x2E));
    EXPECT_TRUE(field.keyPressed(0x60 + 3));  // the numeric keypad's digits are swallowed
    EXPECT_EQ(field.getDigits(), u"4");
    // The result tells whether the field took the key, not whether the digits changed: the
    // swallowed key above returned true and left "4".
    EXPECT_FALSE(field.keyPressed('A'));
    EXPECT_TRUE(field.keyPressed(0x23));
    EXPECT_TRUE(field.isEnded());
}

}  // namespace
