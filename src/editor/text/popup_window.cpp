#include "editor/text/popup_window.h"

#include <QWidget>

#include "toolkit/handles.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

PopupWindow::PopupWindow() { registerWindowClass("PopupWindow", "", 0, IDC_ARROW); }

PopupWindow::~PopupWindow() { destroy(); }

bool PopupWindow::create(HWND parent) {
    destroy();
    if (!createHostWindow(parent, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0)) return false;
    // The tool-tip type is never activated when shown (a tool window is, on some platforms), so
    // the owner keeps the keyboard focus.
    m_hWnd->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_hWnd->setAttribute(Qt::WA_ShowWithoutActivating);
    m_hWnd->setFocusPolicy(Qt::NoFocus);
    shown = true;
    owner = parent;
    return true;
}

void PopupWindow::setVisible(bool visible) {
    shown = visible;
    BaseWindow::setVisible(visible);
}

LRESULT PopupWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    return BaseWindow::windowProc(window, message, wParam, lParam);
}

}  // namespace editor
