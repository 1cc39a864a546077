#pragma once
// Window functions on handles: the calls the toolkit and its users make on any window, toolkit
// or standard control alike. Without a window they do nothing and answer 0, false or empty.
// Coordinates are logical pixels; "client" means relative to the window's own top-left.
#include <cstdint>
#include <string>
#include <vector>

#include "media/rect.h"
#include "toolkit/messages.h"

namespace toolkit {

struct WindowPoint {
    int x = 0;
    int y = 0;
    bool operator==(const WindowPoint&) const = default;
};

// Texts: UTF-8, and UTF-16 twins.
std::string getWindowText(HWND window);
std::u16string getWindowTextWide(HWND window);
void setWindowText(HWND window, const std::string& text);
void setWindowText(HWND window, const std::u16string& text);

// The parent toolkit window (the nearest ancestor with a record), or the owner of a top-level
// window; null for none.
HWND getParentWindow(HWND window);
HWND getDlgItem(HWND parent, int id);
int getDlgCtrlId(HWND window);
void setDlgCtrlId(HWND window, int id);
std::string getClassName(HWND window);
uint32_t getWindowStyle(HWND window);
void setWindowStyle(HWND window, uint32_t style);
uint32_t getWindowExStyle(HWND window);
void setWindowExStyle(HWND window, uint32_t style);
// GetAncestor(GA_ROOT): the top-level window containing window.
HWND getRootWindow(HWND window);
// True when window is a descendant of parent (not parent itself).
bool isChild(HWND parent, HWND window);

void showWindow(HWND window, bool show);
void enableWindow(HWND window, bool enable);
bool isWindowVisible(HWND window);
bool isWindowEnabled(HWND window);
void setFocus(HWND window);
// The toolkit window holding the keyboard focus, or the focus widget itself.
HWND getFocus();

// The window rectangle in screen coordinates (frame included for top-level windows).
Rect getWindowRect(HWND window);
Rect getClientRect(HWND window);
WindowPoint screenToClient(HWND window, WindowPoint point);
WindowPoint clientToScreen(HWND window, WindowPoint point);
// Moves (x, y relative to the parent's client area, screen for top-level) and sizes.
void moveWindow(HWND window, int x, int y, int width, int height);
void setWindowPosition(HWND window, int x, int y);
void setWindowSize(HWND window, int width, int height);
void invalidateRect(HWND window, const Rect* rect = nullptr);
// Paints pending updates at once.
void updateWindow(HWND window);
void setRedraw(HWND window, bool redraw);

// The latest pointer position the application saw (screen coordinates).
WindowPoint getCursorPos();
// High bit (0x8000 as a negative short) while the key is down, for the mouse buttons,
// VK_SHIFT / VK_CONTROL / VK_MENU and VK_TAB; 0 for other keys.
int16_t getKeyState(int virtualKey);

// Cursor ids and the window's cursor.
enum : int {
    IDC_ARROW = 32512,
    IDC_IBEAM = 32513,
    IDC_CROSS = 32515,
    IDC_SIZEWE = 32644,
    IDC_SIZENS = 32645,
    IDC_NO = 32648,
    IDC_HAND = 32649,
};
void setCursor(HWND window, int cursorId);

// Timers: WM_TIMER with the toolkit id every ms milliseconds until killTimer.
bool setTimer(HWND window, uintptr_t id, int ms);
void killTimer(HWND window, uintptr_t id);
// One WM_MOUSELEAVE when the pointer next leaves the window.
void trackMouseLeave(HWND window);
void dragAcceptFiles(HWND window, bool accept);

// Destroys the window: WM_DESTROY to it and to each descendant toolkit window, records gone,
// widgets deleted (later, when one of them is handling an event now).
void destroyWindow(HWND window);

}  // namespace toolkit
