/*
 * Shows a short description in a text area under a caption that counts its length. Text enters
 * through setText, which converts stored line breaks for display; typing comes back as EN_UPDATE
 * through onCommand, which rebuilds the caption. The given and the shown form are both kept, so
 * that getName can tell an edited text from an untouched one.
 */
#include "editor/database/description_window.h"

#include <QAbstractScrollArea>

#include <cstdio>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/messages.h"

namespace editor {

namespace {

constexpr int kCaptionHeight = 16;

// Swaps the two characters backslash and n for the two characters CR and LF, so the length stays
// the same. A backslash before another character, or at the very end, is copied as it is.
std::string withLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += "\r\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

DescriptionWindow::DescriptionWindow() { registerWindowClass("DescriptionWindow", "", 0, toolkit::IDC_ARROW); }
DescriptionWindow::~DescriptionWindow() { DescriptionWindow::destroy(); }

std::string DescriptionWindow::getName() const {
    const std::string text = area.getName();
    return text == shownText ? givenText : text;
}

void DescriptionWindow::setText(const std::string& text) {
    givenText = text;
    area.setText(withLineBreaks(text));
    // Read back from the area instead of keeping the converted string, so a change the area itself
    // makes to the text does not count as an edit.
    shownText = area.getName();
}

bool DescriptionWindow::onCommand(toolkit::HWND, int, int code) {
    if (code == toolkit::EN_UPDATE) updateCaption();
    return true;
}

bool DescriptionWindow::onCreate() {
    setToolTip(StringTable::getNarrow("Description: Number of characters that can be entered"), 500);
    area.createPane(m_hWnd, 0, kCaptionHeight, 250, 32);
    // Two lines at most: the box shows both and needs no scroll bars over them.
    if (auto* box = qobject_cast<QAbstractScrollArea*>(area.getHWND())) {
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    area.setMaxLines(2);
    area.setKeyTranslation(9, 13);
    // Applies a limit that setLimit stored before the area existed.
    area.setLimitText(limit);
    return true;
}

toolkit::LRESULT DescriptionWindow::forwardSize(toolkit::WPARAM, toolkit::LPARAM) {
    // The area starts 16 pixels down and ends 2 above the bottom: at height 60 it is 42 high and
    // covers 16 to 58.
    if (area.getHWND()) area.setBounds(0, kCaptionHeight, getWidth(), getHeight() - 18);
    return 0;
}

void DescriptionWindow::paint(Graphics& g) {
    g.setFillColor(backgroundColor);
    g.fillRect(0, 0, getWidth(), getHeight());
    g.setFont(font);
    g.setBackgroundMode(Transparent);
    g.setTextColor(foregroundColor);
    g.drawString(toWide(caption), 5, 0);
}

bool DescriptionWindow::isTextFocused() const { return area.hasFocus(); }

// May be called before or after creation. The caption shows the new limit from the next
// updateCaption on.
void DescriptionWindow::setLimit(int bytes) {
    limit = bytes;
    if (area.getHWND()) area.setLimitText(bytes);
}

void DescriptionWindow::updateCaption() {
    char count[32];
    std::snprintf(count, sizeof count, " %d/%d ", area.getTextLength(), limit);
    caption = StringTable::getNarrow("Description") + count + suffix;
    repaint();
}

}  // namespace editor
