#include "game/app/window_placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace game::app {

QScreen* screenUnderCursor() {
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    return QGuiApplication::primaryScreen();
}

QMargins frameMarginsOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

QRect fitRectToMonitor(const QRect& monitor, const QRect& work, QRect rect) {
    rect.translate(work.left() - monitor.left(), work.top() - monitor.top());
    if (rect.right() > work.right()) rect.moveRight(work.right());
    if (rect.left() < work.left()) rect.moveLeft(work.left());
    if (rect.bottom() > work.bottom()) rect.moveBottom(work.bottom());
    if (rect.top() < work.top()) rect.setTop(work.top());
    return rect;
}

QRect storedWindowRect(int left, int top, int width, int height, const QRect& monitor, const QRect& work) {
    const QRect rect(std::clamp(left, -kLargestWindowSide, kLargestWindowSide),
                     std::clamp(top, -kLargestWindowSide, kLargestWindowSide), std::clamp(width, 1, kLargestWindowSide),
                     std::clamp(height, 1, kLargestWindowSide));
    return fitRectToMonitor(monitor, work, rect);
}

}  // namespace game::app
