#include "game/app/window_placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace game::app {

QScreen* screenUnderCursor() {
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    return QGuiApplication::primaryScreen();
}

QRect fitRectToMonitor(const QRect& monitor, const QRect& work, QRect rect) {
    rect.translate(work.left() - monitor.left(), work.top() - monitor.top());
    if (rect.right() > work.right()) rect.moveRight(work.right());
    if (rect.left() < work.left()) rect.moveLeft(work.left());
    if (rect.bottom() > work.bottom()) rect.moveBottom(work.bottom());
    // A top above the work area moves the whole window down (one left on a monitor that is gone
    // keeps its size); only what then hangs below the work area is cut.
    if (rect.top() < work.top()) rect.moveTop(work.top());
    if (rect.bottom() > work.bottom()) rect.setBottom(work.bottom());
    return rect;
}

QRect storedWindowRect(int left, int top, int width, int height, const QRect& monitor, const QRect& work) {
    // The size first: a window as wide as the work area at most (else its left edge would meet
    // the work area's and the rest hang beyond the right edge) and as tall at most (else its
    // bottom would be cut), and never smaller than the smallest usable window.
    const int widest = std::clamp(work.width(), 1, kLargestWindowSide);
    const int tallest = std::clamp(work.height(), 1, kLargestWindowSide);
    const int w = std::clamp(width, std::min(kSmallestWindowWidth, widest), widest);
    const int h = std::clamp(height, std::min(kSmallestWindowHeight, tallest), tallest);
    return fitRectToMonitor(monitor, work,
                            QRect(std::clamp(left, -kLargestWindowSide, kLargestWindowSide),
                                  std::clamp(top, -kLargestWindowSide, kLargestWindowSide), w, h));
}

}  // namespace game::app
