/*
 * Combines a text window and an optional column ruler in one component. create builds both child
 * windows and registers the markup colours; after that, changes of size, visibility or ruler go
 * through layout, which divides the area between the two. layout does nothing until the
 * component's own window exists.
 */
#include "editor/database/message_editor.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/text_conversion.h"
#include "media/graphics.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"

namespace editor {

using namespace toolkit;

MessageEditor::TextEditor2::~TextEditor2() = default;

bool MessageEditor::TextEditor2::onSetFocus(HWND previous) {
    // The text window's parent is the message editor, and the parent of that is the dialog. The
    // dialog compares the handle in lparam with its editors to learn which one took the focus
    // last.
    const HWND pane = getParentWindow(m_hWnd);
    if (pane) sendMessage(getParentWindow(pane), WM_COMMAND, 0, reinterpret_cast<LPARAM>(pane));
    return TextEditor::onSetFocus(previous);
}

MessageEditor::RulerPane::RulerPane() {
    font.height = 10;
    backgroundColor = 0x3C3C3C;
    foregroundColor = 0xC8C8C8;
}

MessageEditor::RulerPane::~RulerPane() = default;

void MessageEditor::RulerPane::paint(Graphics& g) {
    const int bottom = g.getHeight();
    g.setFillColor(backgroundColor);
    g.fillRect(0, 0, g.getWidth(), bottom);
    g.setTextColor(foregroundColor);
    g.setFont(font);
    g.setBackgroundMode(1);  // transparent
    g.setPen(0, 1, foregroundColor);
    int x = 2;
    // Runs one step past the last column to draw the closing edge. With 30 columns of 16 pixels x
    // goes from 2 to 482; multiples of 5 get a full line and a number, the others a short tick.
    for (int i = 0; i <= columnCount; ++i) {
        const bool last = i == columnCount;
        if (i % 5 == 0 || last) {
            g.drawLine(x, 0, x, bottom, foregroundColor);
            g.drawString(toWide(std::to_string(i)), x + 4, bottom - std::abs(font.height));
        } else {
            g.drawLine(x, 0, x, 5, foregroundColor);
        }
        if (!last) g.drawLine(x + columnWidth / 2, 0, x + columnWidth / 2, 5, foregroundColor);
        x += columnWidth;
    }
}

MessageEditor::MessageEditor() = default;
MessageEditor::~MessageEditor() = default;

bool MessageEditor::create(HWND parent) {
    if (!Component::create(parent)) return false;
    ruler.create(m_hWnd);
    ruler.setVisible(rulerVisible);
    textEditor.create(m_hWnd);
    setupColoring();
    return true;
}

void MessageEditor::setupColoring() {
    textEditor.setKeywordStyle(u"\"", kQuoteColor, 0);
    textEditor.setKeywordStyle(u"_NUMBER", kNumberColor, 0);
    // Each escape key is two characters, a backslash and the sign after it, not a control
    // character.
    for (const char16_t* key : {u"\\n", u"\\f", u"\\!", u"\\.", u"\\^", u"font", u"playbgm", u"playbgs", u"playse"}) {
        textEditor.setKeywordStyle(key, kMarkupColor, 0);
    }
}

void MessageEditor::setBounds(int x, int y, int width, int height) {
    Component::setBounds(x, y, width, height);
    layout();
}

void MessageEditor::setVisible(bool visible) {
    Component::setVisible(visible);
    if (visible) layout();
}

void MessageEditor::setRulerVisible(bool visible) {
    rulerVisible = visible;
    ruler.setVisible(visible);
    layout();
}

void MessageEditor::layout() {
    if (!m_hWnd) return;
    const int width = getWidth();
    const int height = getHeight();
    if (rulerVisible) {
        ruler.setBounds(0, 0, width, RulerPane::kHeight);
        textEditor.setBounds(0, RulerPane::kHeight, width, std::max(height - RulerPane::kHeight, 0));
    } else {
        textEditor.setBounds(0, 0, width, height);
    }
}

}  // namespace editor
