/*
 * Implements the settings field that records a shortcut. A key press is packed with its modifiers
 * into one 16-bit code, and the displayed text is made from that code whenever it is needed, so
 * the two cannot disagree. Text set from outside is parsed into the same code.
 */
#include "game/app/hot_key_field.h"

#include "game/app/field_box.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/key_names.h"
#include "toolkit/key_table.h"

namespace game::app {

namespace {

using namespace toolkit;


// The sign bit of the key state says that the key is down.
bool held(int virtualKey) { return getKeyState(virtualKey) < 0; }

}  // namespace

bool HotKeyField::create(HWND parent) {
    registerWindowClass("HotKeyField", "", 0, IDC_ARROW);
    return Component::create(parent);
}

void HotKeyField::setFieldText(const std::u16string& name) {
    const uint16_t parsed = keyNameToCode(name);
    // The names' extended flag (bit 11) is the codes' bit 15.
    code = static_cast<uint16_t>((parsed & ~kKeyExtendedName) | ((parsed & kKeyExtendedName) != 0 ? kKeyExtendedCode : 0));
    repaint();
}

std::u16string HotKeyField::getFieldText() const { return code == 0 ? std::u16string() : keyCodeToName(code); }

bool HotKeyField::onKeyDown(WPARAM key, LPARAM lParam) {
    const bool shift = held(VK_SHIFT), ctrl = held(VK_CONTROL), alt = held(VK_MENU);
    if (key == VK_TAB) {
        moveFocus(!shift, getHWND());
        return true;
    }
    // Returning false leaves the key unhandled, which lets the dialog have it.
    if (key == VK_RETURN || key == VK_ESCAPE) return false;
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return true;
    // With a modifier held, Backspace and Delete are shortcuts like other keys.
    if ((key == VK_BACK || key == VK_DELETE) && !shift && !ctrl && !alt) {
        code = 0;
    } else {
        // Ctrl+R is key 0x52 with bit 9 set, so its code is 0x0252. Bit 24 of lParam marks an
        // extended key.
        code = static_cast<uint16_t>((key & 0xFF) | (shift ? kKeyShiftFlag : 0) | (ctrl ? kKeyCtrlFlag : 0) |
                                     (alt ? kKeyAltFlag : 0) | (((lParam >> 24) & 1) != 0 ? kKeyExtendedCode : 0));
    }
    repaint();
    return true;
}

bool HotKeyField::onLButtonDown(int, int) {
    setFocus();
    return true;
}

void HotKeyField::paint(Graphics& g) {
    const Rect client = getClientRectOf(*this);
    const int w = client.width;
    const int h = client.height;
    drawFieldBox(g, w, h, hasFocus());
    g.setBackgroundMode(Transparent);
    g.setTextColor(0);
    g.drawString(getFieldText(), 2, 3);
}

}  // namespace game::app
