/*
 * Arranges borrowed child windows in one row or column and relays what they report to the parent
 * window. Each bar is moved into this window's client widget when it is added, and is placed by
 * the next layout, which a size change runs. Commands and scroll messages from the bars are
 * posted, not sent, so the parent handles them later from its queue.
 */
#include "toolkit/tool_window.h"

#include <QWidget>
#include <algorithm>

#include "foundation/message_box.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"

namespace toolkit {

ToolWindow::ToolWindow() { registerWindowClass("ToolWindow", "", 0, IDC_ARROW); }

ToolWindow::~ToolWindow() { destroy(); }

void ToolWindow::destroy() {
    // Only the list is emptied: the bars are borrowed pointers, and nothing here deletes them.
    bars.clear();
    GroupComponent::destroy();
}

void ToolWindow::addToolBar(BaseWindow* bar) {
    if (bar == nullptr) return;
    HWND child = bar->getHWND();
    if (child == nullptr) {
        showMessage(std::string_view("addToolBar() the HWND of a Window is null!"), m_hWnd);
        return;
    }
    bars.push_back(Bar{bar, {0, 0, 0, 0}});
    if (QWidget* client = getClientWidget(m_hWnd)) {
        // Qt hides a widget when its parent changes, hence the show() after it.
        child->setParent(client);
        child->lower();
        child->show();
    }
}

void ToolWindow::setItemSpacing(int index, int value) {
    if (index < 0 || index >= getBarCount()) return;
    int* gaps = bars[static_cast<size_t>(index)].gaps;
    gaps[0] = 0;
    gaps[1] = value;
    gaps[2] = value;
    gaps[3] = 0;
}

void ToolWindow::layout(int width) {
    int total = 0;
    for (const Bar& bar : bars)
        if (HWND window = bar.window->getHWND()) total += window->width();
    int x = leftOffset;
    // When offset and bars do not fit, the offset gives way first. With width 300, offset 50 and
    // bars of 270 in total, x becomes 30; with bars of 350 it becomes 0 and the row is cut off at
    // the right.
    if (width - (leftOffset + total) < 0) x = std::max(0, width - total);
    int y = 0;
    for (const Bar& bar : bars) {
        HWND window = bar.window->getHWND();
        if (window == nullptr) continue;
        if (horizontal) {
            window->move(x, window->y());
            x += window->width();
        } else {
            window->move(0, y);
            y += window->height();
        }
    }
}

void ToolWindow::forwardCommand(WPARAM wParam, LPARAM lParam) {
    if (HWND parent = getParentWindow(m_hWnd)) postMessage(parent, WM_COMMAND, wParam, lParam);
}

LRESULT ToolWindow::forwardSize(WPARAM wParam, LPARAM lParam) {
    // The low word of lParam is taken as the new width.
    layout(loWord(static_cast<WPARAM>(lParam)));
    return GroupComponent::forwardSize(wParam, lParam);
}

LRESULT ToolWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == WM_HSCROLL || message == WM_VSCROLL) {
        if (HWND parent = getParentWindow(window)) postMessage(parent, message, wParam, lParam);
        return 0;
    }
    return GroupComponent::windowProc(window, message, wParam, lParam);
}

bool ToolWindow::onRButtonDown(int, int) {
    fireEvent(NM_RCLICK, 0);
    return true;
}

}  // namespace toolkit
