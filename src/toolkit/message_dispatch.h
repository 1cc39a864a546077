#pragma once
// Sending and posting messages, the default procedure, and what the hosts share with the
// procedures while one Qt event is turned into messages.
#include <QRect>

#include <string>
#include <vector>

#include "toolkit/messages.h"

class QObject;
class QPainter;
class QWidget;
class Graphics;

namespace toolkit {

// Runs the window's procedure now and answers its result (0 for a window without object or a
// stale handle). From another thread the call runs on the main thread and waits.
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message (any thread, first in first out); dropped when the window is gone or
// replaced at delivery. False when there is no such window now.
bool postMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The default procedure: WM_CLOSE destroys the window, WM_ERASEBKGND fills the class
// background while painting, WM_MOUSEWHEEL goes on to the parent widget; else 0, and the Qt
// event the message came from goes on as not handled.
LRESULT defWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The message now being handled is "not handled": the Qt event it came from goes on.
void markNotHandled();

// Sends the message on behalf of a Qt event; notHandled tells whether the event should go on.
LRESULT deliverMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& notHandled);

// Files dropped on a window: WM_DROPFILES' wparam points at this record.
struct DroppedFiles {
    std::vector<std::string> names;  // UTF-8 local paths
};
using HDROP = const DroppedFiles*;

// Painting: while a host paints, WM_PAINT handlers draw their surface through it.
struct PaintScope {
    PaintScope(QWidget* widget, QPainter* painter, QRect rect = QRect());
    ~PaintScope();
    QWidget* widget;
    QPainter* painter;
    QRect rect;
    PaintScope* previous;
};
// The rectangle the paint event of window asks for (client coordinates), valid while its
// WM_PAINT runs; an invalid rectangle outside a paint.
QRect getPaintRect(HWND window);
// Draws the surface at (0, 0) of the window now painting (nothing outside a paint).
void drawSurface(HWND window, Graphics& surface);
// Fills the client area of the window now painting.
void fillClientArea(HWND window, uint32_t color);
// The painter of the window now painting (null outside its paint), for the one window that
// draws straight onto its widget instead of through a surface (the movie window).
QPainter* currentPainter(HWND window);

// True while some event handler of window (or of a descendant) is running, so the widget
// must not be deleted now.
bool isHandlingEvent(HWND window);
struct EventScope {
    explicit EventScope(HWND window);
    ~EventScope();
    HWND window;
};

// Installs the receiver of posted messages (main thread, by toolkit::start).
void installMessageQueue(QObject* parent);

}  // namespace toolkit
