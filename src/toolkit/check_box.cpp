/*
 * Draws a two-state box with its caption and sizes the control to fit its text. paint works out
 * both positions from the style, then calls the virtual drawBox, drawCheckMark and drawText, so a
 * subclass can replace one part. The colours depend on the checked, hovered and enabled states.
 */
#include "toolkit/check_box.h"

#include <cstdlib>

#include "foundation/text_conversion.h"
#include "toolkit/system_colors.h"

namespace toolkit {

CheckBox::CheckBox() {
    registerWindowClass("CheckBox", "", 0, IDC_ARROW);
    setBoxSize(15, 15);
}

CheckBox::~CheckBox() = default;

bool CheckBox::create(HWND parent) { return create(parent, 0, "", 0, 0, 0, 0); }

bool CheckBox::create(HWND parent, const std::string& text, int x, int y, int width, int height) {
    return create(parent, 0, text, x, y, width, height);
}

bool CheckBox::create(HWND parent, int id, const std::string& text, int x, int y, int width,
                      int height) {
    return createButtonWindow(parent, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, id, text,
                              x, y, width, height, "");
}

void CheckBox::setBoxSize(int width, int height) {
    boxWidth = width;
    boxHeight = height;
}

void CheckBox::fitToText() {
    // A one-pixel surface is enough, as it serves just to measure. A 60-pixel caption beside a
    // 15-pixel box gives a width of 80.
    Graphics measure(1, 1);
    measure.setFont(font);
    const int textWidth = measure.getStringWidthA(getName());
    setSize(getBoxWidth() + textWidth + 5, getHeight());
}

void CheckBox::paint(Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(foregroundColor);
    g.setFillColor(backgroundColor);
    g.fillRect(0, 0, w, h);
    const bool leftText = getStyle() & BS_LEFTTEXT;
    // The fixed 17 leaves room for a 15-pixel box that starts at 1. With the caption on the left,
    // a control 120 wide has its box at 105.
    const int textX = leftText ? 2 : 17;
    const int boxX = leftText ? w - getBoxWidth() : 1;
    const int textY = (h - std::abs(font.height)) / 2;
    const int boxY = (h - getBoxHeight()) / 2 + 1;
    // With no unchecked fill set, the background colour chosen above remains the box's fill.
    if (isSelected()) g.setFillColor(checkedFill);
    else if (uncheckedFill != 0xFFFFFFFFu) g.setFillColor(uncheckedFill);
    COLORREF tick = markColor;
    if (mouseOver) {
        g.setPen(PenSolid, 1, 0xFF8264);
        tick = 0xFFFFFF;
    } else {
        g.setPen(PenSolid, 1, 0xC0C0C0);
    }
    // The box is drawn with the one-pixel pen before the tick's two-pixel pen is set; swapped, the
    // outline would thicken.
    drawBox(g, boxX, boxY);
    if (isSelected()) {
        g.setPen(PenSolid, 2, tick);
        drawCheckMark(g, boxX, boxY);
    }
    if (!isEnabled()) g.grayscale(Rect(boxX, textY, getBoxWidth(), getBoxHeight()));
    // Drawn after the grey conversion, so the caption keeps the colours drawText chooses.
    drawText(g, textX, textY);
}

// The offsets suit a 15-pixel box and do not follow setBoxSize; a subclass with another box size
// overrides this.
void CheckBox::drawCheckMark(Graphics& g, int x, int y) {
    g.drawLine(x + 2, y + 6, x + 5, y + 10, 0xFFFFFFFFu);
    g.drawLine(x + 5, y + 10, x + 12, y + 3, 0xFFFFFFFFu);
}

void CheckBox::drawBox(Graphics& g, int x, int y) {
    g.drawRoundRect(x, y, getBoxWidth() - 1, getBoxHeight(), 4, 4);
}

void CheckBox::drawText(Graphics& g, int x, int y) {
    // The focus frame surrounds the whole control, not just the caption.
    if (hasFocus()) g.drawFocusRect(Rect(0, 0, getWidth(), getHeight()));
    const std::u16string caption = toWide(getName());
    g.setTextAlign(TextAlignLeft | TextAlignTop);
    if (!isEnabled()) {
        drawDisabledCaption(g, caption, x, y);
        return;
    }
    g.drawString(caption, x, y);
}

// The grey copy comes last so that it lies over the highlight; the text colour is left grey
// afterwards.
void drawDisabledCaption(Graphics& g, const std::u16string& caption, int x, int y) {
    g.setTextColor(getSysColor(COLOR_BTNHIGHLIGHT));
    g.drawString(caption, x + 1, y + 1);
    g.setTextColor(getSysColor(COLOR_GRAYTEXT));
    g.drawString(caption, x, y);
}

}  // namespace toolkit
