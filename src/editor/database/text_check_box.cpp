/*
 * Paints a check box as a filled tile. paint selects the font, colours, fill and pen on the
 * Graphics, then drawBox and drawText rely on that state, so the selections must come before both
 * calls.
 */
#include "editor/database/text_check_box.h"

#include "foundation/text_conversion.h"
#include "toolkit/handles.h"
#include "toolkit/system_colors.h"

namespace editor {

TextCheckBox::TextCheckBox() { setCheckedFill(kCheckedFill); }

// The CheckBox painter's colours on a tile that covers the control; a disabled tile keeps its
// fill (only the caption turns grey).
void TextCheckBox::paint(Graphics& g) {
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(foregroundColor);
    g.setFillColor(backgroundColor);
    // Fills the full rectangle first, so the corners outside the rounded box show the background
    // colour.
    g.fillRect(0, 0, getWidth(), getHeight());
    if (isSelected()) g.setFillColor(checkedFill);
    else if (uncheckedFill != 0xFFFFFFFFu) g.setFillColor(uncheckedFill);
    g.setPen(PenSolid, 1, mouseOver ? 0xFF8264 : 0xC0C0C0);
    drawBox(g, 0, 0);
    drawText(g, 0, 0);
}

void TextCheckBox::drawCheckMark(Graphics&, int, int) {}

void TextCheckBox::drawBox(Graphics& g, int x, int y) {
    if (!hasFocus()) {
        g.drawRoundRect(x, y, getBoxWidth(), getBoxHeight(), 4, 4);
        return;
    }
    g.setPen(PenSolid, 2, kFocusOuter);
    g.drawRoundRect(x, y, getBoxWidth(), getBoxHeight(), 4, 4);
    // Without the hollow brush the inner ring would be filled again instead of only outlined.
    g.setHollowBrush();
    g.setPen(PenSolid, 1, kFocusInner);
    g.drawRoundRect(x + 1, y + 1, getBoxWidth() - 2, getBoxHeight() - 2, 2, 2);
}

void TextCheckBox::drawText(Graphics& g, int, int) {
    const std::u16string caption = toWide(getName());
    const int width = g.getStringWidth(caption);
    // A caption 40 wide on a tile 100 wide starts at 30.
    const int x = width < getWidth() ? (getWidth() - width) / 2 : 0;
    const int y = (getHeight() - g.getFontHeight()) / 2;
    g.setTextAlign(TextAlignLeft | TextAlignTop);
    const toolkit::HWND parent = toolkit::getParentWindow(m_hWnd);
    // A disabled parent greys the caption too, even when the control itself is enabled.
    if (!isEnabled() || (parent && !parent->isEnabled())) {
        toolkit::drawDisabledCaption(g, caption, x, y);
        return;
    }
    g.drawString(caption, x, y);
}

}  // namespace editor
