/*
 * Shared steps for making gallery pictures: producing the ground, showing a window, waiting for
 * it, feeding it pointer events and grabbing it. The waits run the event loop by hand, because
 * activation, focus and repaints depend on events being processed while the calling code is still
 * running. grabDialog chains these steps for a dialog: show, activate, set states, settle, grab.
 */
#include "gallery_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "toolkit/dialog.h"
#include "toolkit/handles.h"

namespace toolkit_gallery {

namespace {

// Long enough for any window system answer offscreen; a condition that never holds costs this.
constexpr qint64 kWaitLimitMs = 2000;

// Gives up silently at the limit, so callers go on whether or not the condition held. It tests
// ready first: a condition that already holds processes no events here.
void processUntil(const std::function<bool()>& ready) {
    QElapsedTimer clock;
    clock.start();
    while (!ready() && clock.elapsed() < kWaitLimitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

uint32_t groundColorRef(bool dark) { return dark ? 0x202020 : 0xB0B0B0; }

QColor groundColor(bool dark) { return dark ? QColor(0x20, 0x20, 0x20) : QColor(0xB0, 0xB0, 0xB0); }

QImage groundImage(int width, int height, bool dark) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(groundColor(dark));
    return image;
}

QImage onGround(const QImage& picture, int width, int height, bool dark, QPoint at) {
    QImage image = groundImage(width, height, dark);
    QPainter painter(&image);
    painter.drawImage(at, picture);
    // Ends painting before the image is handed back, so no active painter still refers to it.
    painter.end();
    return image;
}

SectionWindow::SectionWindow(const std::string& className) {
    registerWindowClass(className, "", 0, toolkit::IDC_ARROW);
}

void waitUntil(const std::function<bool()>& ready) {
    processUntil(ready);
    QCoreApplication::processEvents();
}

void flushEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void settle(const std::function<bool()>& ready) {
    processUntil(ready);
    flushEvents();
}

void showActive(QWidget* window) {
    window->move(0, 0);
    window->show();
    window->activateWindow();
    waitUntil([window] { return window->isActiveWindow(); });
}

std::optional<QImage> grabDialog(toolkit::Dialog& dialog, const std::function<void()>& setStates,
                                 const std::function<bool()>& ready) {
    if (!toolkit::Dialog::showModeless(nullptr, dialog)) return std::nullopt;
    QWidget* window = dialog.getHWND();
    showActive(window);
    setStates();
    settle(ready);
    return grabOpaque(window);
}

void sendPointer(QWidget* window, QEvent::Type type, QPointF at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // Qt's buttons() describes the state after the event, so a release names the left button as
    // its cause but no longer counts it as held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, window->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

QImage grabOpaque(QWidget* window) { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace toolkit_gallery
