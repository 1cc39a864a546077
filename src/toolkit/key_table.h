#pragma once
// Virtual-key codes: the classic key numbers kept as the program's own logical key codes (ini
// files store them), and the one table from Qt keys to them. The window layer uses it for
// WM_KEYDOWN / WM_KEYUP, the game's input layer for its key bindings.
namespace toolkit {

enum VirtualKey : int {
    VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04,
    VK_XBUTTON1 = 0x05, VK_XBUTTON2 = 0x06,
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D,
    VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
    VK_KANA = 0x15, VK_KANJI = 0x19, VK_ESCAPE = 0x1B, VK_CONVERT = 0x1C, VK_NONCONVERT = 0x1D,
    VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_SELECT = 0x29, VK_PRINT = 0x2A, VK_EXECUTE = 0x2B, VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F,
    // '0'..'9' are 0x30..0x39, 'A'..'Z' 0x41..0x5A.
    VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_SLEEP = 0x5F,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
    VK_F1 = 0x70, VK_F24 = 0x87,
    VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC,
    VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2,
};

// The virtual key of a Qt key (Qt::Key value); keypad digits and operators when keypad is set.
// 0 for a key without one.
int toVirtualKey(int qtKey, bool keypad = false);

// Whether a PC keyboard marks the key extended (bit 24 of a key message's parameter): the
// arrows, Insert, Delete, Home, End, Page Up and Page Down outside the keypad, keypad Enter and
// Divide, right Ctrl and right Alt, the Menu key and Num Lock.
bool isExtendedKey(int qtKey, bool keypad, bool rightSide);
// Whether a native key symbol (X11) is a right-hand Shift, Ctrl or Alt; platforms that give no
// symbol give 0, which counts as the left one.
bool isRightModifierSymbol(unsigned nativeVirtualKey);

}  // namespace toolkit
