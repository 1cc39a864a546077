/*
 * Draws small buttons whose face is a symbol and not a caption. GlyphButton fixes the size at
 * creation, and its drawText sets the pen, works out the centre and calls the subclass's
 * drawGlyph, which places its lines relative to that centre. HamburgerButton derives from Button
 * directly, draws its own bars and decides whether it keeps the focus.
 */
#include "toolkit/glyph_buttons.h"

#include <QWidget>

#include "toolkit/handles.h"
#include "toolkit/system_colors.h"

namespace toolkit {

namespace {

constexpr int kGlyphButtonSize = 20;

}  // namespace

// Whatever size the button was created with gives way to 20 x 20; movesToOrigin decides whether
// its position is kept.
bool GlyphButton::onCreate() {
    const bool result = Button::onCreate();
    if (movesToOrigin()) {
        setBounds(0, 0, kGlyphButtonSize, kGlyphButtonSize);
    } else {
        setBounds(getX(), getY(), kGlyphButtonSize, kGlyphButtonSize);
    }
    return result;
}

void GlyphButton::drawText(Graphics& g) {
    g.setPen(PenSolid, 2, isEnabled() ? kGlyphColor : kGlyphDisabledColor);
    // On a 20 x 20 button the centre is (10, 10), or (10, 11) while pressed, so the glyph moves
    // down with the press.
    drawGlyph(g, getWidth() / 2, getHeight() / 2 + (isPressed() ? 1 : 0));
}

void GlyphButton::line(Graphics& g, int x1, int y1, int x2, int y2) {
    g.drawLine(x1, y1, x2, y2, 0xFFFFFFFFu);
}

DirectionButton::~DirectionButton() = default;

void DirectionButton::drawGlyph(Graphics& g, int cx, int cy) {
    // Around (10, 10), the up chevron runs from (4, 13) and (16, 13) to its tip at (10, 7); down
    // mirrors it.
    if (direction == 0) {
        line(g, cx - 6, cy + 3, cx, cy - 3);
        line(g, cx + 6, cy + 3, cx, cy - 3);
    } else if (direction == 1) {
        line(g, cx - 6, cy - 3, cx, cy + 3);
        line(g, cx + 6, cy - 3, cx, cy + 3);
    }
}

MinusButton::~MinusButton() = default;

void MinusButton::drawGlyph(Graphics& g, int cx, int cy) { line(g, cx - 6, cy, cx + 5, cy); }

PlusButton::~PlusButton() = default;

void PlusButton::drawGlyph(Graphics& g, int cx, int cy) {
    line(g, cx - 6, cy, cx + 5, cy);
    line(g, cx, cy - 5, cx, cy + 5);
}

CloseButton::~CloseButton() = default;

void CloseButton::drawGlyph(Graphics& g, int cx, int cy) {
    line(g, cx - 5, cy - 5, cx + 6, cy + 6);
    line(g, cx - 5, cy + 5, cx + 6, cy - 5);
}

MaximizeButton::~MaximizeButton() = default;

void MaximizeButton::drawGlyph(Graphics& g, int cx, int cy) {
    const int w = getWidth();
    const int h = getHeight();
    if (active) {
        // The ground is filled first so that the frame and the diagonal stay visible on top of it.
        g.setFillColor(0x969696);
        g.fillRect(0, 0, w, h);
    }
    g.drawFocusRect(Rect(3, 3, w - 6, h - 6));
    // At 20 x 20, r is 7 and the diagonal runs from (3, 3) to (16, 16), corner to corner of the
    // 14-pixel frame.
    const int r = h / 2 - 3;
    line(g, cx - r, cy - r, cx + r - 1, cy + r - 1);
}

HamburgerButton::~HamburgerButton() = default;

bool HamburgerButton::onCreate() {
    // Puts the stored choice into the window style, since a setFocusable call made before the
    // window existed could only store it.
    setFocusable(focusable);
    return Button::onCreate();
}

void HamburgerButton::setFocusable(bool value) {
    focusable = value;
    if (!m_hWnd) return;
    const int style = getStyle();
    // Only the tab-stop bit changes. Without it canTakeFocus refuses the button, so the Tab walk
    // passes it by.
    setStyle(value ? (style | static_cast<int>(WS_TABSTOP)) : (style & ~static_cast<int>(WS_TABSTOP)));
}

bool HamburgerButton::onSetFocus(HWND previous) {
    if (focusable) return Button::onSetFocus(previous);
    if (previous) {
        toolkit::setFocus(previous);
    } else {
        // With no earlier window to give the focus back to, the button drops it.
        m_hWnd->clearFocus();
    }
    return true;
}

void HamburgerButton::drawText(Graphics& g) {
    const COLORREF color = isEnabled() ? foregroundColor : getSysColor(COLOR_GRAYTEXT);
    g.setPen(PenSolid, 1, color);
    g.setFillColor(color);
    const int w = getWidth();
    const int c = g.getHeight() / 2;
    // For a height of 20 the bars start at 5, 9 and 13, each 2 high, with 4 pixels free at either
    // side.
    for (int y : {c - 5, c - 1, c + 3}) g.drawRoundRect(4, y, w - 8, 2, 0, 0);
}

}  // namespace toolkit
