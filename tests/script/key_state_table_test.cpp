/*
 * Checks how key bytes, the last pressed key and the arrow flag combine into typed answers.
 * press() and release() change a key's byte and its bookkeeping together, while setKeyState,
 * setLastKey and setArrowTyped change one part each, so that cases can build half-finished states.
 * beginFrame() drops the pulses of the old frame and leaves what is held. The last test covers the
 * ScriptInputState base class, whose default answers can be overridden singly.
 */
#include "script/key_state_table.h"

#include <gtest/gtest.h>

namespace {

constexpr int kZ = 'Z';
constexpr int kX = 'X';

// One row: setUp runs on a new table with A bound to Z and B to X, and the four flags are what the
// table must answer afterwards. The lambdas capture nothing, which lets them convert to a plain
// function pointer.
struct KeyCase {
    const char* name;
    void (*setUp)(KeyStateTable&);
    bool a;
    bool b;
    bool any;
    bool upTyped;
};

TEST(KeyStateTable, KeyTestsFollowTheFlagsAndTheActionKeys) {
    const KeyCase cases[] = {
        {"nothing", [](KeyStateTable&) {}, false, false, false, false},
        {"arrow with its flag", [](KeyStateTable& t) { t.press(ScriptInputState::kVkUp); }, false, false, false, true},
        {"arrow byte without the flag",
         [](KeyStateTable& t) { t.setKeyState(ScriptInputState::kVkUp, 0xC0); }, false, false, false, false},
        {"arrow repeat pulse",
         [](KeyStateTable& t) {
             // 0xA0 is the held bit 0x80 plus 0x20, without the 0x40 found in 0xC0. Together with
             // the arrow flag it still counts as typed.
             t.setKeyState(ScriptInputState::kVkUp, 0xA0);
             t.setArrowTyped(true);
         },
         false, false, false, true},
        {"A key pressed", [](KeyStateTable& t) { t.press(kZ); }, true, false, true, false},
        {"A byte without a last key", [](KeyStateTable& t) { t.setKeyState(kZ, 0xC0); }, false, false, false, false},
        {"A key only held", [](KeyStateTable& t) { t.setKeyState(kZ, 0x80); t.setLastKey(kZ); }, false, false, false,
         false},
        {"Enter", [](KeyStateTable& t) { t.press(ScriptInputState::kVkReturn); }, true, false, true, false},
        {"B key", [](KeyStateTable& t) { t.press(kX); }, false, true, true, false},
        {"A bound to Up, Up typed",
         [](KeyStateTable& t) {
             t.setActionKey(ScriptInputState::kActionA, ScriptInputState::kVkUp);
             t.press(ScriptInputState::kVkUp);
         },
         true, false, false, true},
        {"A bound to Up, byte without arrow flag",
         [](KeyStateTable& t) {
             t.setActionKey(ScriptInputState::kActionA, ScriptInputState::kVkUp);
             t.setKeyState(ScriptInputState::kVkUp, 0xC0);
             // A last key of Z does not stand in for the missing arrow flag, so A stays untyped.
             t.setLastKey(kZ);
         },
         false, false, false, false},
        {"unassigned A answers its pad code 194",
         [](KeyStateTable& t) {
             // With 0 in the slot the code falls back to 193 plus the slot, here 194, so pressing
             // 194 types A.
             t.setActionKey(ScriptInputState::kActionA, 0);
             t.press(194);
         },
         true, false, true, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyStateTable table;
        table.setActionKey(ScriptInputState::kActionA, kZ);
        table.setActionKey(ScriptInputState::kActionB, kX);
        c.setUp(table);
        EXPECT_EQ(table.isButtonATyped(), c.a);
        EXPECT_EQ(table.isButtonBTyped(), c.b);
        EXPECT_EQ(table.isAnyKeyTyped(), c.any);
        EXPECT_EQ(table.isKeyTyped(ScriptInputState::kVkUp), c.upTyped);
    }
}

TEST(KeyStateTable, OutOfRangeCodesAndSlots) {
    KeyStateTable table;
    table.setKeyState(-1, 0xFF);
    table.setKeyState(256, 0xFF);
    table.press(1000);
    EXPECT_EQ(table.getKeyState(-1), 0);
    EXPECT_EQ(table.getKeyState(256), 0);
    EXPECT_EQ(table.getLastKey(), 0);
    EXPECT_FALSE(table.isKeyTyped(1000));
    EXPECT_EQ(table.getActionKey(ScriptInputState::kActionL1), 197);
    EXPECT_EQ(table.getActionKey(ScriptInputState::kActionR1), 198);
    // A slot out of range is not stored, and reading it gives the same sum, here 292.
    table.setActionKey(99, kZ);
    EXPECT_EQ(table.getActionKey(99), 193 + 99);
}

TEST(KeyStateTable, BeginFrameKeepsOnlyTheHeldBit) {
    KeyStateTable table;
    table.press(kZ);
    table.press(ScriptInputState::kVkLeft);
    table.setKeyState(kX, 0x60);
    table.beginFrame();
    EXPECT_EQ(table.getKeyState(kZ), 0x80);
    EXPECT_EQ(table.getKeyState(ScriptInputState::kVkLeft), 0x80);
    EXPECT_EQ(table.getKeyState(kX), 0);
    EXPECT_FALSE(table.isArrowTyped());
    // The arrow press after Z did not take over the last key, and beginFrame keeps it, so it is
    // the lost pulse that makes isAnyKeyTyped false.
    EXPECT_EQ(table.getLastKey(), kZ);
    EXPECT_FALSE(table.isAnyKeyTyped());
    table.release(kZ);
    EXPECT_EQ(table.getLastKey(), 0);
    EXPECT_EQ(table.getKeyState(kZ), 0);
}

TEST(ScriptInputState, DefaultAnswersNothingAndOverridesStillWork) {
    ScriptInputState none;
    EXPECT_EQ(none.getKeyState(65), 0);
    EXPECT_EQ(none.getActionKey(ScriptInputState::kActionB), 193);
    EXPECT_FALSE(none.isButtonATyped());
    EXPECT_FALSE(none.isButtonBTyped());
    EXPECT_FALSE(none.isAnyKeyTyped());
    EXPECT_FALSE(none.isArrowRepeated());

    struct OnlyTests : ScriptInputState {
        bool isButtonATyped() override { return true; }
    } onlyTests;
    ScriptInputState& input = onlyTests;
    EXPECT_TRUE(input.isButtonATyped());
    EXPECT_FALSE(input.isAnyKeyTyped());
}

}  // namespace
