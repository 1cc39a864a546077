/*
 * Keeps a window's logical scroll position in step with its Qt scroll bars. Scroll messages pass
 * through onScroll to onScrollCode, which either steps through scrollBy or sets the position
 * directly, and then updateScrollBars pushes ranges and positions back to the bars. The limits
 * used by scrollBy come from the last updateScrollBars, so that must run after the content or page
 * size changes.
 */
#include "toolkit/scrollbar.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <algorithm>

#include "toolkit/handles.h"
#include "toolkit/resource_manager.h"

namespace toolkit {

namespace {

QScrollBar* barOf(HWND window, int bar) {
    auto* area = qobject_cast<QAbstractScrollArea*>(window);
    if (!area) return nullptr;
    return bar == SB_HORZ ? area->horizontalScrollBar() : area->verticalScrollBar();
}

// The classic range 0..max with page p as the Qt range 0..(max - (p - 1)), page step p.
void pushBar(HWND window, int bar, int content, int page, int position, bool hideWhenIdle) {
    QScrollBar* scrollBar = barOf(window, bar);
    if (!scrollBar) return;
    const int max = std::max(content - 1, 1);
    // Content 100 with page 20 gives max = 99 and qtMax = 99 - 19 = 80, the first line shown when
    // the last page is in view. A position of 95 would be set as 80.
    const int qtMax = std::max(max - std::max(page - 1, 0), 0);
    // Keeps setRange and setValue from emitting signals, so listeners do not take this update for
    // a scroll by the user.
    const QSignalBlocker block(scrollBar);
    scrollBar->setRange(0, qtMax);
    scrollBar->setPageStep(std::max(page, 1));
    scrollBar->setValue(std::clamp(position, 0, qtMax));
    const bool canScroll = qtMax > 0;
    // The static cast holds because barOf returned a bar, which it does only for a
    // QAbstractScrollArea.
    auto* area = static_cast<QAbstractScrollArea*>(window);
    const Qt::ScrollBarPolicy policy = !canScroll && hideWhenIdle ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn;
    if (bar == SB_HORZ) area->setHorizontalScrollBarPolicy(policy);
    else area->setVerticalScrollBarPolicy(policy);
    scrollBar->setEnabled(canScroll);
}

}  // namespace

void Scrollbar::scrollContent(int dx, int dy) {
    if (!scrollWindow) return;
    const int lineWidth = getLineWidth();
    const int lineHeight = getLineHeight();
    auto* area = qobject_cast<QAbstractScrollArea*>(scrollWindow);
    QWidget* client = area ? area->viewport() : scrollWindow;
    // Moving pixels needs both line sizes, even for a purely vertical scroll; otherwise the whole
    // client area is repainted. The signs are reversed because going forward moves the picture
    // back: dy = 3 with 16-pixel lines shifts it by -48.
    if (lineWidth != 0 && lineHeight != 0) {
        client->scroll(-dx * lineWidth, -dy * lineHeight);
    } else {
        client->update();
    }
}

LRESULT Scrollbar::onScroll(UINT message, WPARAM wParam) {
    if (message == WM_HSCROLL) return onHorizontalScroll(loWord(wParam), hiWord(wParam));
    return onVerticalScroll(loWord(wParam), hiWord(wParam));
}

void Scrollbar::updateScrollBars() {
    const uint32_t style = getWindowStyle(scrollWindow);
    pushBar(scrollWindow, SB_VERT, getContentHeight(), verticalPage, verticalPosition,
            style & SCROLL_HIDE_VERTICAL);
    pushBar(scrollWindow, SB_HORZ, getContentWidth(), horizontalPage, horizontalPosition,
            style & SCROLL_HIDE_HORIZONTAL);
    verticalMax = std::max(getContentHeight() - verticalPage, 0);
    horizontalMax = std::max(getContentWidth() - horizontalPage, 0);
    // The allowance depends on horizontalMax, so this check has to follow its recalculation above.
    if (getScrollBarAllowance() == 0) horizontalPosition = 0;
    if (horizontalMax >= 0 && horizontalMax < horizontalPosition) horizontalPosition = horizontalMax;
}

void Scrollbar::scrollBy(int dx, int dy) {
    // Limits the step so that the position stays within 0..max: at position 78 with max 80, a step
    // of 5 becomes 2. A step of 0 also pulls back a position beyond the maximum, for example from
    // 85 to 80.
    dy = dy < 0 ? std::max(dy, -verticalPosition) : std::min(dy, verticalMax - verticalPosition);
    dx = dx < 0 ? std::max(dx, -horizontalPosition) : std::min(dx, horizontalMax - horizontalPosition);
    verticalPosition += dy;
    horizontalPosition += dx;
    if (dx != 0 || dy != 0) {
        scrollContent(dx, dy);
        updateScrollBars();
    }
}

int Scrollbar::onScrollCode(bool horizontal, int code) {
    int& position = horizontal ? horizontalPosition : verticalPosition;
    const int before = position;
    const int page = horizontal ? horizontalPage : verticalPage;
    const int max = horizontal ? horizontalMax : verticalMax;
    auto step = [&](int delta) { horizontal ? scrollBy(delta, 0) : scrollBy(0, delta); };
    switch (code) {
    case SB_LINEUP: step(-1); break;
    case SB_LINEDOWN: step(1); break;
    case SB_PAGEUP: step(-page); break;
    case SB_PAGEDOWN: step(page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Read from the bar, not from the message, whose high word carries just 16 bits. A jump
        // like this repaints the whole client area instead of moving pixels.
        position = getTrackPosition(horizontal ? SB_HORZ : SB_VERT);
        invalidate(nullptr);
        break;
    case SB_TOP:
        position = 0;
        invalidate(nullptr);
        break;
    case SB_BOTTOM:
        position = max;
        invalidate(nullptr);
        break;
    default:
        break;
    }
    if (position != before) updateScrollBars();
    return 0;
}

int Scrollbar::onHorizontalScroll(int code, int) { return onScrollCode(true, code); }

int Scrollbar::onVerticalScroll(int code, int) { return onScrollCode(false, code); }

int Scrollbar::getTrackPosition(int bar) const {
    const QScrollBar* scrollBar = barOf(scrollWindow, bar);
    return scrollBar ? scrollBar->sliderPosition() : 0;
}

int Scrollbar::getScrollBarAllowance() const {
    return horizontalMax < 1 ? 0 : getVerticalScrollBarWidth();
}

void Scrollbar::invalidate(const Rect* rect) {
    if (!scrollWindow) return;
    auto* area = qobject_cast<QAbstractScrollArea*>(scrollWindow);
    QWidget* client = area ? area->viewport() : scrollWindow;
    if (rect) client->update(rect->x, rect->y, rect->width, rect->height);
    else client->update();
}

}  // namespace toolkit
