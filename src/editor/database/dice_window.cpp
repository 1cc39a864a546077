/*
 * Edits a dice value in three number fields for count, sides and bonus, with an optional preview
 * of its average and range. setDice fills the fields, getDice reads them back, and a field's
 * command goes on to the parent before the preview is redone.
 */
#include "editor/database/dice_window.h"

#include <algorithm>
#include <cstdio>

#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/messages.h"

namespace editor {

// Two dice of 6 sides with bonus 3 give "10 5-15". The average drops its fraction, so one such die
// without bonus gives 3. Zero dice or zero sides leave the bonus alone, which also avoids a
// division by zero.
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

// The width covers the caption and fields; a visible preview adds two thirds more. Width 150 with
// a caption gives fields of 33 pixels and a pane of 250. Choose the preview's visibility before
// this call, since setPreviewVisible does not resize the pane.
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
        // Each field 0 to 255, the number of dice too: records hold 0 dice for a value that is
        // the bonus alone ("0,0,20"), and a field from 1 would show them as another value.
        fields[i].setRange(0, 255);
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
    const int values[3] = {dice.number, dice.sides, dice.bonus};
    for (int i = 0; i < 3; ++i) fields[i].setValue(values[i]);
    updatePreview();
}

Dice DiceWindow::getDice() const {
    // Keeps the low byte of each field, so every part is 0 to 255.
    return Dice(fields[0].getIntValue() & 0xFF, fields[1].getIntValue() & 0xFF, fields[2].getIntValue() & 0xFF);
}

void DiceWindow::setEnabled(bool enable) {
    for (toolkit::UpDownTextField& field : fields) field.setEnabled(enable);
}

bool DiceWindow::onCommand(toolkit::HWND, int, int) {
    // The id and code are 0, so the parent must recognise this window by the handle in lParam.
    toolkit::sendMessage(toolkit::getParentWindow(m_hWnd), toolkit::WM_COMMAND, 0,
                         reinterpret_cast<toolkit::LPARAM>(m_hWnd));
    updatePreview();
    return true;
}

void DiceWindow::updatePreview() {
    if (previewVisible && preview.getHWND()) preview.setText(dicePreviewText(getDice()));
}

}  // namespace editor
