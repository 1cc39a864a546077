/*
 * Builds a radio button on top of StateButton: it draws the mark and caption, answers the check
 * messages, and keeps one checked button per group. A click ends in uncheckSiblings, which walks
 * the parent's child windows and sends BM_SETCHECK with 0 to the group's other buttons. Each
 * RadioButton among them handles that message in its own windowProc, so the group shares no state
 * beyond child order and window styles.
 */
#include "toolkit/radio_button.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/text_conversion.h"
#include "toolkit/check_box.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

bool isRadioStyle(uint32_t style) { return (style & 9u) != 0; }

}  // namespace

RadioButton::RadioButton() { registerWindowClass("RadioButton", "", 0, IDC_ARROW); }

RadioButton::~RadioButton() = default;

bool RadioButton::create(HWND parent) { return create(parent, 0, "", 0, 0, 0, 0); }

bool RadioButton::create(HWND parent, const std::string& text, int x, int y, int width, int height) {
    return create(parent, 0, text, x, y, width, height);
}

bool RadioButton::create(HWND parent, int id, const std::string& text, int x, int y, int width,
                         int height) {
    return createButtonWindow(parent, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, id,
                              text, x, y, width, height, "");
}

LRESULT RadioButton::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == BM_GETCHECK) return isChecked() ? 1 : 0;
    // Sets this button alone and does not call uncheckSiblings, so the messages uncheckSiblings
    // sends do not start another walk. A sender that checks a button this way must clear the rest
    // of the group itself.
    if (message == BM_SETCHECK) {
        setChecked(wParam != 0);
        repaint(nullptr, false);
        return 0;
    }
    return StateButton::windowProc(window, message, wParam, lParam);
}

void RadioButton::paint(Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(foregroundColor);
    g.setFillColor(backgroundColor);
    g.fillRect(0, 0, w, h);
    const bool leftText = getStyle() & BS_LEFTTEXT;
    const int textX = leftText ? 1 : 17;
    // The absolute value is taken because a font height may be negative; with h = 20 and height
    // -12 the caption starts at (20 - 12) / 2 - 1 = 3.
    const int textY = (h - std::abs(font.height)) / 2 - 1;
    g.setFillColor(0xFAFAFA);
    const COLORREF ring = mouseOver ? 0xFFA460 : 0xE18040;
    const int x = leftText ? w - 16 : 1;
    const int y = (h - 15) / 2;
    g.setPen(PenSolid, 1, ring);
    g.drawEllipse(x, y, 15, 15);
    if (hasFocus()) g.drawFocusRect(Rect(0, 0, w, h - 1));
    if (isChecked()) {
        g.setFillColor(ring);
        g.setPen(PenSolid, 1, 0xFAFAFA);
        g.drawEllipse(x + 3, y + 3, 9, 9);
    }
    const std::u16string caption = toWide(getName());
    g.setTextAlign(TextAlignLeft | TextAlignTop);
    if (!isEnabled()) {
        drawDisabledCaption(g, caption, textX, textY);
        g.grayscale(Rect(0, 0, w, h));
        return;
    }
    g.drawString(caption, textX, textY);
}

void RadioButton::click(bool byKey) {
    // Clearing first makes the base click start from the unchecked state, even when the button was
    // already checked.
    if (isChecked()) setChecked(false);
    StateButton::click(byKey);
    if (isChecked()) uncheckSiblings();
}

void RadioButton::uncheckSiblings() {
    const std::vector<HWND> siblings = getChildWindows(getParent());
    const auto self = std::find(siblings.begin(), siblings.end(), m_hWnd);
    if (self == siblings.end()) return;
    // The reverse iterator made from self points at the child just before it. With A, B
    // (WS_GROUP), C, D, E (WS_GROUP) and D clicked, this loop clears C and stops at B, which ends
    // the previous group; the forward loop then clears E and stops.
    for (auto it = std::make_reverse_iterator(self); it != siblings.rend(); ++it) {
        const uint32_t style = getWindowStyle(*it);
        if (!isRadioStyle(style)) continue;
        if (style & WS_GROUP) break;
        sendMessage(*it, BM_SETCHECK, 0, 0);
    }
    // The last button of a group (WS_GROUP) has no group members after it.
    if (getWindowStyle(m_hWnd) & WS_GROUP) return;
    for (auto it = std::next(self); it != siblings.end(); ++it) {
        const uint32_t style = getWindowStyle(*it);
        if (!isRadioStyle(style)) continue;
        sendMessage(*it, BM_SETCHECK, 0, 0);
        if (style & WS_GROUP) break;
    }
}

}  // namespace toolkit
