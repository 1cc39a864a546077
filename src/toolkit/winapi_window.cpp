/*
 * Passes each window operation on to the toolkit's free functions with the stored handle, so the
 * window's state stays with the window, while colours and font are kept in the object. Colour and
 * position changes also ask for a repaint. The message procedure here answers 0 to everything;
 * derived classes override it to react.
 */
#include "toolkit/winapi_window.h"

#include <QWidget>

#include "toolkit/handles.h"
#include "toolkit/system_colors.h"
#include "toolkit/window_registry.h"

namespace toolkit {

WinApiWindow::WinApiWindow() : backgroundColor(getSysColor(COLOR_BTNFACE)) {}

WinApiWindow::~WinApiWindow() {
    if (m_hWnd) {
        // The record may meanwhile have been bound to another object, which must keep it. The
        // widget itself is not destroyed here.
        if (WindowRecord* record = findRecord(m_hWnd); record && record->object == this) {
            record->object = nullptr;
        }
    }
}

void WinApiWindow::setId(int id) { setDlgCtrlId(m_hWnd, id); }

// The qualifier is needed: the member of the same name hides the free function.
void WinApiWindow::setFocus() { toolkit::setFocus(m_hWnd); }

void WinApiWindow::setExStyle(int style) { setWindowExStyle(m_hWnd, static_cast<uint32_t>(style)); }

void WinApiWindow::setVisible(bool visible) { showWindow(m_hWnd, visible); }

void WinApiWindow::setEnabled(bool enabled) { enableWindow(m_hWnd, enabled); }

void WinApiWindow::setBackgroundColor(COLORREF color) {
    backgroundColor = color;
    repaint(nullptr, false);
}

void WinApiWindow::setForegroundColor(COLORREF color) {
    foregroundColor = color;
    repaint(nullptr, false);
}

void WinApiWindow::setLocation(int x, int y) {
    setWindowPosition(m_hWnd, x, y);
    repaint(nullptr, false);
}

HWND WinApiWindow::getHWND(int id) const { return id == 0 ? m_hWnd : getDlgItem(m_hWnd, id); }

int WinApiWindow::getStyle() const { return static_cast<int>(getWindowStyle(m_hWnd)); }

int WinApiWindow::getExStyle() const { return static_cast<int>(getWindowExStyle(m_hWnd)); }

std::string WinApiWindow::getText() const { return getWindowText(m_hWnd); }

std::u16string WinApiWindow::getTextWide() const { return getWindowTextWide(m_hWnd); }

int WinApiWindow::getWidth() const { return getWindowRect(m_hWnd).width; }

int WinApiWindow::getHeight() const { return getWindowRect(m_hWnd).height; }

// Without the handle test, an object with no window would claim the focus whenever getFocus
// returns null.
bool WinApiWindow::hasFocus() const { return m_hWnd && getFocus() == m_hWnd; }

bool WinApiWindow::isVisible() const { return isWindowVisible(m_hWnd); }

bool WinApiWindow::isEnabled() const { return isWindowEnabled(m_hWnd); }

void WinApiWindow::update() { updateWindow(m_hWnd); }

// The second argument is ignored, so false does not keep the old background.
void WinApiWindow::repaint(const Rect* rect, bool) { invalidateRect(m_hWnd, rect); }

HWND WinApiWindow::getParent() const { return getParentWindow(m_hWnd); }

void WinApiWindow::setStyle(int style) { setWindowStyle(m_hWnd, static_cast<uint32_t>(style)); }

LRESULT WinApiWindow::dispatchMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace toolkit
