#pragma once
// A field drawn like a text field that takes a shortcut key itself: the key pressed with its
// modifiers becomes the field's code (virtual key, bit 8 Shift, 9 Ctrl, 10 Alt, bit 15 for an
// extended key) and its text is that code's key name, so Ctrl+Left is "Ctrl+Left", not the
// keypad's "Ctrl+Num 4". Tab walks the focus; Backspace or Delete alone empty the field; a
// modifier alone changes nothing; Enter and Escape are left to the dialog.
#include <cstdint>
#include <string>

#include "toolkit/component.h"

namespace game::app {

class HotKeyField : public toolkit::Component {
public:
    bool create(toolkit::HWND parent) override;
    // The name is read with keyNameToCode; a text that names nothing empties the field.
    void setFieldText(const std::u16string& name);
    std::u16string getFieldText() const;
    uint16_t getCode() const { return code; }

    void paint(Graphics& g) override;
    bool onKeyDown(toolkit::WPARAM key, toolkit::LPARAM lParam) override;
    bool onLButtonDown(int x, int y) override;

private:
    uint16_t code = 0;
};

}  // namespace game::app
