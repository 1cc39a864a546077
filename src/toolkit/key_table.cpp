/*
 * Maps Qt key values to virtual-key numbers by lookups that keep no state. toVirtualKey tries the
 * keypad first, then the ranges that can be computed, then the table. isExtendedKey and
 * isRightModifierSymbol answer what the virtual key alone does not tell: which of two like keys
 * was pressed, and on which side.
 */
#include "toolkit/key_table.h"

#include <Qt>

#include <array>
#include <utility>

namespace toolkit {

namespace {

// Several Qt keys share one virtual key, such as Semicolon and Colon, so the table cannot be
// reversed. The array size must equal the number of pairs, as a larger one would append pairs of
// zeros.
constexpr std::array<std::pair<int, int>, 52> kNamedKeys{{
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR}, {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT}, {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE}, {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Kana_Shift, VK_KANA},
    {Qt::Key_Kanji, VK_KANJI}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Henkan, VK_CONVERT},
    {Qt::Key_Muhenkan, VK_NONCONVERT}, {Qt::Key_Space, VK_SPACE}, {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END}, {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP}, {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN}, {Qt::Key_Select, VK_SELECT}, {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Execute, VK_EXECUTE}, {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP}, {Qt::Key_Meta, VK_LWIN}, {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN}, {Qt::Key_Menu, VK_APPS}, {Qt::Key_Sleep, VK_SLEEP},
    {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1}, {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS}, {Qt::Key_Comma, VK_OEM_COMMA}, {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2}, {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_Less, VK_OEM_102},
}};

// 0 means that the keypad has no code of its own for the key, and toVirtualKey goes on with the
// general rules: keypad 5 gives 0x65 here, while keypad Home ends as VK_HOME.
int keypadKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_NUMPAD0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period: return VK_DECIMAL;
    case Qt::Key_Comma: return VK_SEPARATOR;
    case Qt::Key_Slash: return VK_DIVIDE;
    default: return 0;
    }
}

}  // namespace

int toVirtualKey(int qtKey, bool keypad) {
    if (keypad) {
        if (const int key = keypadKey(qtKey)) return key;
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;  // same numbers
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
    // F5 lies 4 above F1 and gives 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
    for (const auto& [qt, virtualKey] : kNamedKeys) {
        if (qt == qtKey) return virtualKey;
    }
    return 0;
}

// Qt reports the main Enter key as Key_Return, so Key_Enter needs no keypad test. rightSide counts
// only for Ctrl and Alt; a right Shift is not extended.
bool isExtendedKey(int qtKey, bool keypad, bool rightSide) {
    switch (qtKey) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Insert: case Qt::Key_Delete:
        return !keypad;
    case Qt::Key_Enter:
    case Qt::Key_Menu:
    case Qt::Key_NumLock:
        return true;
    case Qt::Key_Slash:
        return keypad;
    case Qt::Key_Control: case Qt::Key_Alt:
        return rightSide;
    default:
        return false;
    }
}

// Compares with the X11 keysyms of the right-hand keys; left ones, such as 0xFFE1 for left Shift,
// give false.
bool isRightModifierSymbol(unsigned nativeVirtualKey) {
    constexpr unsigned kShiftR = 0xFFE2;
    constexpr unsigned kControlR = 0xFFE4;
    constexpr unsigned kAltR = 0xFFEA;
    return nativeVirtualKey == kShiftR || nativeVirtualKey == kControlR || nativeVirtualKey == kAltR;
}

}  // namespace toolkit
