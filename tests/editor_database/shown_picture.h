#pragma once
// What a table shows on the screen (the window's backing store, painted by the event loop only
// where something was invalidated) against a fresh rendering of the same viewport: a change that
// never asked for a repaint leaves the two apart.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include "toolkit/messages.h"

namespace shown_picture {

inline QWidget* viewportOf(toolkit::HWND window) {
    auto* area = qobject_cast<QAbstractScrollArea*>(window);
    return area ? area->viewport() : window;
}

// Lets the window paint what was invalidated, as the event loop would.
inline void flushPaints(QWidget* widget) {
    QApplication::processEvents();
    QEvent request(QEvent::UpdateRequest);
    QApplication::sendEvent(widget->window(), &request);
}

// True when the screen shows what the window would paint now; null store: nothing to compare.
inline bool showsCurrentPicture(toolkit::HWND window) {
    QWidget* viewport = viewportOf(window);
    flushPaints(viewport);
    QBackingStore* store = viewport->backingStore();
    auto* shown = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
    if (!shown) return true;
    const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
    const QImage screen = shown->copy(QRect(at, viewport->size())).convertToFormat(QImage::Format_RGB32);
    const QImage fresh = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return screen == fresh;
}

}  // namespace shown_picture
