/*
 * Makes a child window for a static text and paints it from the window's name: background first,
 * then the optional rule, then the text.
 */
#include "toolkit/label.h"

#include <cstdlib>

#include "foundation/text_conversion.h"

namespace toolkit {

Label::Label() { registerWindowClass("STATIC", "", 0, IDC_ARROW); }

Label::~Label() = default;

HWND Label::create(HWND parent, const std::string& text, int x, int y, int width, int height) {
    // A label can be created again: the old window goes first and the font returns to its default.
    destroy();
    font = LogFont{};
    // Asked for y 10 and height 20, the window covers 12 to 30, so its lower edge stays in place.
    if (!createHostWindow(parent, WS_CHILD | WS_VISIBLE | SS_NOTIFY, x, y + 2, width, height - 2,
                          text)) {
        return nullptr;
    }
    localize(text);
    return m_hWnd;
}

void Label::paint(Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    g.setFillColor(backgroundColor);
    g.setFont(font);
    g.setTextColor(foregroundColor);
    g.setBackgroundColor(backgroundColor);
    g.setBackgroundMode(Opaque);
    g.fillRect(0, 0, w, h);
    const std::u16string text = toWide(getName());
    if (text.empty()) return;
    // A negative font height is usual for Win32 fonts, hence the absolute value: -12 in a window
    // 18 high puts the text at 3.
    const int y = (h - std::abs(font.height)) / 2;
    int x = 0;
    if (static_cast<uint32_t>(getExStyle()) & WS_EX_STATICEDGE) {
        g.drawLine(0, h / 2 - 1, w, h / 2 - 1, foregroundColor);
    }
    if (static_cast<uint32_t>(getStyle()) & SS_CENTER) x = (w - g.getStringWidth(text)) / 2;
    g.drawString(text, x, y);
}

}  // namespace toolkit
