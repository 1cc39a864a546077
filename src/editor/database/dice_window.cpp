#include "editor/database/dice_window.h"

#include <algorithm>
#include <cstdio>

#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/messages.h"

namespace editor {

std::string dicePreviewText(const Dice& dice) {
    const int n = dice.number;
    const int s = dice.sides;
    const int b = dice.bonus;
    const int average = (n == 0 || s == 0) ? b : b + static_cast<int>(n * (s * (s + 1) / 2.0) / s);
    const int minimum = s != 0 ? b + n : b;
    const int maximum = n * s + b;
    char text[48];
    std::snprintf(text, sizeof text, "%d %d-%d", average, minimum, maximum);
    return text;
}

namespace {
constexpr int kCaptionWidth = 50;
}  // namespace

DiceWindow::DiceWindow() = default;
DiceWindow::~DiceWindow() = default;

bool DiceWindow::createDice(toolkit::HWND parent, int x, int y, int width, const char* captionKey) {
    if (!toolkit::GroupComponent::create(parent)) return false;
    const int previewWidth = width * 2 / 3;
    setBounds(x, y, previewVisible ? width + previewWidth : width, 18);
    const int left = captionKey ? kCaptionWidth : 0;
    if (captionKey) {
        caption.create(m_hWnd, captionKey, 0, 0, kCaptionWidth, 18);
        caption.localize(captionKey);
    }
    const int w = (width - left) / 3;
    for (int i = 0; i < 3; ++i) {
        fields[i].createPane(m_hWnd, left + i * w, 0, w, 18);
        fields[i].setRange(i == 0 ? 1 : 0, 255);
    }
    preview.create(m_hWnd, "", width + 4, 0, std::max(previewWidth - 4, 0), 18);
    if (preview.getHWND()) preview.getHWND()->setVisible(previewVisible);
    return true;
}

void DiceWindow::setPreviewVisible(bool visible) {
    previewVisible = visible;
    if (preview.getHWND()) preview.getHWND()->setVisible(visible);
}

void DiceWindow::setDice(const Dice& dice) {
    shownValues[0] = dice.number;
    shownValues[1] = dice.sides;
    shownValues[2] = dice.bonus;
    for (int i = 0; i < 3; ++i) {
        fields[i].setValue(shownValues[i]);
        shownTexts[i] = fields[i].getName();
    }
    // Showing a value is no edit.
    for (bool& flag : edited) flag = false;
    updatePreview();
}

Dice DiceWindow::getDice() const {
    int values[3];
    for (int i = 0; i < 3; ++i) {
        const bool untouched = !edited[i] && fields[i].getName() == shownTexts[i];
        values[i] = untouched ? shownValues[i] : fields[i].getIntValue() & 0xFF;
    }
    return Dice(values[0], values[1], values[2]);
}

void DiceWindow::setEnabled(bool enable) {
    for (toolkit::UpDownTextField& field : fields) field.setEnabled(enable);
}

bool DiceWindow::onCommand(toolkit::HWND control, int, int code) {
    // A change of a field's text is the author's edit of that field, even when it shows the
    // same text again (1 typed over the 1 that stands for a stored 0).
    if (code == toolkit::EN_CHANGE) {
        for (int i = 0; i < 3; ++i)
            if (control && control == fields[i].getHWND()) edited[i] = true;
    }
    toolkit::sendMessage(toolkit::getParentWindow(m_hWnd), toolkit::WM_COMMAND, 0,
                         reinterpret_cast<toolkit::LPARAM>(m_hWnd));
    updatePreview();
    return true;
}

void DiceWindow::updatePreview() {
    if (previewVisible && preview.getHWND()) preview.setText(dicePreviewText(getDice()));
}

}  // namespace editor
