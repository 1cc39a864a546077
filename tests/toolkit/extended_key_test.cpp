/*
 * Presses keys in a real window and looks at bit 24 of the resulting WM_KEYDOWN parameter, the
 * extended-key flag. Keys that share a Qt code are told apart by the keypad modifier. For Ctrl and
 * Alt the side comes from the native key symbol instead, so those cases call the lookup functions
 * directly.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit_test_support.h"

namespace extended_key_test {
namespace {

using namespace toolkit_test;

// Uses a new window for each key, so the first WM_KEYDOWN recorded belongs to this press.
LPARAM keyDownParam(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    RecordingWindow window;
    EXPECT_TRUE(window.createWindow());
    HWND handle = window.getHWND();
    showActive(handle);
    QTest::keyPress(handle, key, modifiers);
    QTest::keyRelease(handle, key, modifiers);
    for (const Received& message : window.messages)
        if (message.code == WM_KEYDOWN) return message.lParam;
    ADD_FAILURE() << "no WM_KEYDOWN for " << key;
    // Reached only after a recorded failure; the 0 also fails the caller's repeat count check.
    return 0;
}

// Key fields and the game's key names tell Left from keypad 4 by the extended flag.
TEST(ExtendedKeys, KeyDownCarriesThePcKeyboardsExtendedFlag) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool extended;
    } cases[] = {
        {Qt::Key_Left, Qt::NoModifier, true},      {Qt::Key_Left, Qt::KeypadModifier, false},
        {Qt::Key_Delete, Qt::NoModifier, true},    {Qt::Key_PageDown, Qt::KeypadModifier, false},
        {Qt::Key_Enter, Qt::KeypadModifier, true}, {Qt::Key_Return, Qt::NoModifier, false},
        {Qt::Key_Slash, Qt::KeypadModifier, true}, {Qt::Key_Slash, Qt::NoModifier, false},
        {Qt::Key_Menu, Qt::NoModifier, true},      {Qt::Key_NumLock, Qt::NoModifier, true},
        {Qt::Key_A, Qt::NoModifier, false},        {Qt::Key_Control, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        const LPARAM param = keyDownParam(c.key, c.modifiers);
        // Shifting by 24 brings the flag to bit 0. The low 16 bits checked next hold the repeat
        // count, 1 for a single press.
        EXPECT_EQ(((param >> 24) & 1) != 0, c.extended) << c.key << " " << c.modifiers;
        EXPECT_EQ(param & 0xFFFF, 1) << c.key;  // the repeat count stays
    }
}

TEST(ExtendedKeys, RightCtrlAndAltAreExtended) {
    EXPECT_TRUE(toolkit::isExtendedKey(Qt::Key_Control, false, toolkit::isRightModifierSymbol(0xFFE4)));
    EXPECT_TRUE(toolkit::isExtendedKey(Qt::Key_Alt, false, toolkit::isRightModifierSymbol(0xFFEA)));
    // The Qt key is the same as in the first check, so the symbol alone changes the answer. A
    // symbol of 0 counts as not right.
    EXPECT_FALSE(toolkit::isExtendedKey(Qt::Key_Control, false, toolkit::isRightModifierSymbol(0xFFE3)));
    EXPECT_FALSE(toolkit::isExtendedKey(Qt::Key_Alt, false, toolkit::isRightModifierSymbol(0)));
}

}  // namespace
}  // namespace extended_key_test
