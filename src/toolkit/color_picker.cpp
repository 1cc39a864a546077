/*
 * Draws a button with a colour swatch and runs a Qt colour dialog when it is pressed. The button
 * is its own action listener, so a click goes through notifyParentAndAction to actionPerformed and
 * on to choose. There a colour is first stored with setColor and then announced with
 * fireColorChanged, so a listener that reads the picker finds the new colour.
 */
#include "toolkit/color_picker.h"
#include "media/qt_color.h"

#include <QColorDialog>
#include <QWidget>
#include <cstdlib>

#include "foundation/text_conversion.h"
#include "toolkit/system_colors.h"

namespace toolkit {

namespace {


COLORREF fromQColor(const QColor& color) { return makeColor(color.red(), color.green(), color.blue()); }

}  // namespace

ColorPicker::ColorPicker(const std::string& caption) : caption(caption) {
    customColors.fill(0xFFFFFF);
    setBackgroundColor(0xFFFFFF);
    setCornerRadius(4);
}

ColorPicker::~ColorPicker() = default;

bool ColorPicker::onCreate() {
    if (!caption.empty()) localize(caption);
    setActionListener(this);
    return true;
}

void ColorPicker::setColor(COLORREF value) {
    // Keeps the low 24 bits: 0xFF102030 is stored as 0x102030.
    color = value & 0xFFFFFFu;
    repaint(nullptr, false);
}

void ColorPicker::fireColorChanged() {
    ChangeEvent event(this, static_cast<int>(color), 0);
    fireChangeEvent(event);
}

void ColorPicker::actionPerformed(ActionEvent&) { choose(); }

void ColorPicker::click(bool byKey) {
    if (byKey) keyPressed = false; else mousePressed = false;
    repaint(nullptr, false);
    notifyParentAndAction();
}

void ColorPicker::choose() {
    const COLORREF old = color;
    QColorDialog dialog(m_hWnd ? m_hWnd->window() : nullptr);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setOption(QColorDialog::ShowAlphaChannel, false);
    // Qt's custom colours are shared by the whole application, so this picker's set is loaded
    // before the dialog runs and read back after it, on Cancel too.
    for (int i = 0; i < kCustomColorCount; ++i) {
        QColorDialog::setCustomColor(i, toQColor(customColors[static_cast<size_t>(i)]));
    }
    dialog.setCurrentColor(toQColor(old));
    // Connected after the start colour is set, so only the user's pointing is followed.
    QObject::connect(&dialog, &QColorDialog::currentColorChanged, [this](const QColor& live) {
        setColor(fromQColor(live));
        fireColorChanged();
    });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    for (int i = 0; i < kCustomColorCount; ++i) {
        customColors[static_cast<size_t>(i)] = fromQColor(QColorDialog::customColor(i));
    }
    // color has followed the dialog by now, so Cancel needs the saved value; the event below takes
    // previewing listeners back to it.
    setColor(accepted ? fromQColor(dialog.selectedColor()) : old);
    repaint(nullptr, false);
    fireColorChanged();
}

void ColorPicker::drawText(Graphics& g) {
    const int h = getHeight();
    const int s = std::abs(font.height);
    font.weight = 400;
    const int y = (h - s) / 2;
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(foregroundColor);
    g.setTextAlign(TextAlignLeft | TextAlignTop);
    if (!isEnabled()) {
        g.setTextColor(getSysColor(COLOR_BTNHIGHLIGHT));
        g.drawString(toWide(getName()), s + 7, y + 1);
        g.setTextColor(getSysColor(COLOR_GRAYTEXT));
        g.grayscale(Rect(0, 0, getWidth(), h));
    }
    g.drawString(toWide(getText()), s + 6, y);
}

void ColorPicker::paint(Graphics& g) {
    const int h = getHeight();
    const int s = std::abs(font.height);
    Button::paint(g);
    g.setPen(PenSolid, 1, 0);
    drawText(g);
    // Drawn after drawText, whose grayscale covers the whole button when disabled, so the swatch
    // keeps its colour. Height 24 and font height -12 give a 12 pixel square at y 6.
    g.setFillColor(color);
    g.drawRoundRect(2, (h - s) / 2, s, s, 4, 4);
}

}  // namespace toolkit
