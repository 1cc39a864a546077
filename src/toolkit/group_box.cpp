#include "toolkit/group_box.h"

#include <QWidget>
#include <algorithm>

#include "foundation/text_conversion.h"
#include "toolkit/handles.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

// Height the title is taken to have where the frame stays out of it.
constexpr int kTitleHeight = 12;

}  // namespace

GroupBox::GroupBox() {
    setForegroundColor(0xFF3214);
    registerWindowClass("GroupBox", "", 0, IDC_ARROW);
}

GroupBox::~GroupBox() = default;

bool GroupBox::create(HWND parent) { return create(parent, "", 0, 0, 0, 0); }

bool GroupBox::create(HWND parent, const std::string& text, int x, int y, int width, int height) {
    destroy();
    if (!createHostWindow(parent, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP | 7, x, y,
                          width, height, text)) {
        return false;
    }
    if (!text.empty()) localize(text);
    return true;
}

void GroupBox::forwardCommand(WPARAM wParam, LPARAM lParam) {
    sendMessage(getParent(), WM_COMMAND, wParam, lParam);
}

void GroupBox::paint(Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    g.setFont(font);
    Component::paint(g);  // transparent text in the foreground colour on the background
    g.setPen(border.style, border.width, border.color);
    g.drawRoundRect(0, 6, w, h - 6, 8, 8);
    // The frame stays out of the title: its box is filled again before the title is drawn.
    const std::u16string title = toWide(getText());
    if (title.empty()) return;
    g.setFillColor(backgroundColor);
    g.fillRect(8, 0, g.getStringWidth(title), kTitleHeight);
    g.drawString(title, 8, 0);
}

void GroupBox::fitToChildren() {
    if (!m_hWnd) return;
    int right = 20;
    int bottom = 20;
    for (HWND child : getChildWindows(m_hWnd)) {
        const QRect r = child->geometry();
        right = std::max(right, r.x() + r.width());
        bottom = std::max(bottom, r.y() + r.height());
    }
    setBounds(0, 0, right + 4, bottom + 6);
}

}  // namespace toolkit
