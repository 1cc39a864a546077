#pragma once
// What every gallery picture is made with: the grey ground the sections sit on, a bare top-level
// window for a section's controls, showing and activating a window offscreen, waiting for the
// window system while processing events, synthetic pointer input and grabbing a window.
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPoint>
#include <QPointF>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "toolkit/base_window.h"

class QWidget;

namespace toolkit {
class Dialog;
}

namespace toolkit_gallery {

// The ground under every section and page (COLORREF; the grey is the same in either order).
uint32_t groundColorRef(bool dark);
QColor groundColor(bool dark);
// A picture of the ground alone, width x height.
QImage groundImage(int width, int height, bool dark);
// A picture of the ground, width x height, with `picture` drawn at `at`.
QImage onGround(const QImage& picture, int width, int height, bool dark, QPoint at = QPoint());

// A top-level window of its own window class, the parent of a section's controls.
class SectionWindow : public toolkit::BaseWindow {
public:
    explicit SectionWindow(const std::string& className);
};

// Processes events until ready() holds (at most two seconds), then once more for what the
// last turn queued.
void waitUntil(const std::function<bool()>& ready);
// Processes what is pending five times over, so the repaints state changes asked for have run.
void flushEvents();
// waitUntil's wait, then flushEvents: the state holds and its repaints are done.
void settle(const std::function<bool()>& ready);

// Moves a top-level window to the screen's origin, shows and activates it, and waits until it
// is the active window (the focus and the active colours depend on it).
void showActive(QWidget* window);

// A section that is one dialog: shows it modeless and active, has `setStates` set its states,
// settles until `ready` holds and grabs it opaque. Nothing when it could not be shown; the
// dialog stays open for the caller to end what it holds and close it.
std::optional<QImage> grabDialog(toolkit::Dialog& dialog, const std::function<void()>& setStates,
                                 const std::function<bool()>& ready);

// A pointer event as the window system would deliver it, at client position `at`: a move
// without a button, or a press or release of the left button (the toolkit reads the pointer
// from the latest one).
void sendPointer(QWidget* window, QEvent::Type type, QPointF at);

// The window as drawn, without alpha (every section window paints its whole area).
QImage grabOpaque(QWidget* window);

}  // namespace toolkit_gallery
