// Scrolling by rows and pixels, the scroll bars, the wheel, auto-scroll, size changes and the
// repaint bands of text ranges.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

#include "editor/text/text_editor.h"
#include "editor/text/text_editor_view.h"
#include "toolkit/handles.h"

namespace editor {

using namespace toolkit;

// Cuts each step to what is left before the limit and tells whether anything moved: from topRow 95
// with a maximum of 100, a step of 10 becomes 5. If topRow is already beyond the maximum, say 103,
// a step down becomes -3 and brings it back. The maxima must be up to date, see updateScrollBars.
bool TextScrollBar::scrollBy(int dx, int dy) {
    if (dy < 0) dy = -std::min(-dy, topRow);
    else if (dy > 0) dy = std::min(dy, maxTopRow - topRow);
    if (dx < 0) dx = -std::min(-dx, scrollX);
    else if (dx > 0) dx = std::min(dx, maxScrollX - scrollX);
    scrollX += dx;
    topRow += dy;
    bool changed = dx != 0 || dy != 0;
    if (dx != 0 && scrollX > maxScrollX) {
        scrollX = maxScrollX;
        changed = true;
    }
    if (dy != 0 && topRow > maxTopRow) {
        topRow = maxTopRow;
        changed = true;
    }
    if (topRow < 0) topRow = 0;
    if (scrollX < 0) scrollX = 0;
    return changed;
}

// Works from the content and page sizes, not from the stored maxima, so it also holds right after
// the content shrank. Content shorter than the page sets the position to 0 and returns true, even
// if it was 0 before.
bool TextScrollBar::clamp() {
    bool changed = false;
    if (contentWidth - viewWidth < scrollX) {
        scrollX = std::max(0, contentWidth - viewWidth);
        changed = true;
    }
    if (totalRows - pageRows < topRow) {
        topRow = std::max(0, totalRows - pageRows);
        changed = true;
    }
    return changed;
}

namespace {

void pushBar(QAbstractScrollArea* area, bool vertical, bool shown, int total, int page, int position) {
    QScrollBar* bar = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    // The highest position still shows a full page: 100 rows with a page of 30 give the range 0 to
    // 70. Content that fits gives 0, and the bar is disabled.
    const int qtMax = std::max(0, total - std::max(page, 0));
    // Setting the range or value would otherwise emit valueChanged, and the editor's own update
    // would look like the user moving the bar.
    const QSignalBlocker block(bar);
    bar->setRange(0, qtMax);
    bar->setPageStep(std::max(page, 1));
    bar->setSingleStep(1);
    bar->setValue(std::clamp(position, 0, qtMax));
    bar->setEnabled(qtMax > 0);
    // Setting a policy lays the scroll area's children out again even when it is unchanged,
    // which would cost every key and scroll step a layout pass.
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (vertical && area->verticalScrollBarPolicy() != policy) area->setVerticalScrollBarPolicy(policy);
    else if (!vertical && area->horizontalScrollBarPolicy() != policy) area->setHorizontalScrollBarPolicy(policy);
}

}  // namespace

// Call this after any change to the rows, the content width or the position: it passes them to the
// bars and then derives the maxima that scrollBy clamps with.
void TextEditor::updateScrollBars() {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(m_hWnd)) {
        // A glide's step that moves the thumb by less than a pixel leaves the bar (and its
        // repaint) to the glide's end.
        const bool thumbStays =
            glideStep > 0 && scroll.totalRows / glideStep > std::max(1, area->verticalScrollBar()->height());
        if (!thumbStays) pushBar(area, true, style & WS_VSCROLL, scroll.totalRows, scroll.pageRows, scroll.topRow);
        pushBar(area, false, style & WS_HSCROLL, scroll.contentWidth, scroll.viewWidth, scroll.scrollX);
    }
    scroll.deriveMaxima();
    if (!isMultiLine()) scroll.maxTopRow = 0;
    verticalPosition = scroll.topRow;
    horizontalPosition = scroll.scrollX;
}

bool TextEditor::clampScroll() { return scroll.clamp(); }

bool TextEditor::scrollBy(int dx, int dy) {
    QWidget* client = viewportOf(m_hWnd);
    if (isClearButtonShown() && client) {
        // The clear button keeps its place while the text moves, so its box is marked for
        // repainting, with 2 pixels more on each side for the thick strokes.
        const Edges box = getClearButtonEdges();
        client->update(box.left - 2, box.top - 2, box.right - box.left + 4, box.bottom - box.top + 4);
    }
    const int oldTop = scroll.topRow;
    const int oldX = scroll.scrollX;
    if (!scroll.scrollBy(dx, dy)) return false;
    // The distance really moved, which at either end of the text can be shorter than dy.
    const int dv = scroll.topRow - oldTop;
    const int dh = scroll.scrollX - oldX;
    // Pixels can be reused only for a vertical move shorter than the view. The frame is fixed to
    // the view's edges and would be dragged along, so with it everything is painted again.
    const bool blit = !showFrame && dh == 0 && std::abs(dv) < getVisibleRowCount();
    if (client) {
        if (blit) {
            const Edges area = getTextAreaEdges();
            const int rowHeight = getRowHeight();
            // Qt scrolls the pixels inside the rectangle and invalidates the strip the move
            // leaves there, so the rectangle is the whole text area (a rectangle of only the
            // rows that move would keep the rows they leave).
            const QRect textArea(0, area.top, viewWidth(), std::max(0, area.bottom - area.top));
            // Scrolling down moves the picture up: 3 rows of 20 pixels are a shift of -60.
            client->scroll(0, -dv * rowHeight, textArea);
            // Rows below the text area (the bottom margin) are painted again; the caret moved
            // with the pixels.
            client->update(0, area.bottom, viewWidth(), viewHeight() - area.bottom);
        } else {
            client->update();
        }
    }
    updateScrollBars();
    updateCaretPosition(client && blit);
    return true;
}

LRESULT TextEditor::onVScroll(int code) {
    // A reference into scroll, so the steps made through scroll.scrollBy show up in it and the
    // comparison below covers every case.
    int& top = scroll.topRow;
    const int before = top;
    switch (code) {
    case SB_LINEUP: scroll.scrollBy(0, -1); break;
    case SB_LINEDOWN: scroll.scrollBy(0, 1); break;
    case SB_PAGEUP: scroll.scrollBy(0, -scroll.pageRows); break;
    case SB_PAGEDOWN: scroll.scrollBy(0, scroll.pageRows); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: top = getTrackPosition(SB_VERT); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = scroll.maxTopRow; break;
    default: break;
    }
    if (top != before) {
        updateScrollBars();
        updateCaretPosition();
        invalidateAll();
    }
    return 0;
}

LRESULT TextEditor::onHScroll(int code) {
    int& x = scroll.scrollX;
    const int before = x;
    switch (code) {
    case SB_LINELEFT: scroll.scrollBy(-1, 0); break;
    case SB_LINERIGHT: scroll.scrollBy(1, 0); break;
    // A page is the width of the view, and a line step is a single pixel.
    case SB_PAGELEFT: scroll.scrollBy(-scroll.viewWidth, 0); break;
    case SB_PAGERIGHT: scroll.scrollBy(scroll.viewWidth, 0); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: x = getTrackPosition(SB_HORZ); break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = scroll.maxScrollX; break;
    default: break;
    }
    if (x != before) {
        updateScrollBars();
        updateCaretPosition();
        invalidateAll();
    }
    return 0;
}

bool TextEditor::onMouseWheel(int delta) {
    int lines = QApplication::wheelScrollLines();
    if (lines < 2) lines = 3;
    // Touchpads send parts of a notch: they are summed until they make whole notches.
    wheelRemainder += delta;
    // Division truncates toward zero, so both directions keep their remainder. Three deltas of 50
    // add up to 50, 100 and 150; the third yields one notch and leaves 30. A positive delta
    // scrolls up.
    const int notches = wheelRemainder / 120;
    wheelRemainder -= notches * 120;
    scrollBy(0, -notches * lines);
    updateCaretPosition();
    return true;
}

LRESULT TextEditor::forwardSize(WPARAM wParam, LPARAM) {
    if (wParam == SIZE_MINIMIZED || !widths.hasFont()) return 0;
    applyMarginPercentages();
    // A new width can wrap the lines differently and give the rows new numbers. The line at the
    // top is therefore noted before layoutAll, and afterwards its new first row is brought back to
    // the top.
    const int topLine = getDocument().getLineIndex(scroll.topRow, true);
    layoutAll();
    if (topLine >= 0 && topLine < getDocument().getLineCount()) {
        const int firstRow = getDocument().getWrapInfo(topLine)->firstRow;
        scroll.scrollBy(0, firstRow - scroll.topRow);
        updateScrollBars();
    }
    if (wParam != SIZE_RESTORED && clampScroll()) updateScrollBars();
    invalidateAll();
    updateCaretPosition();
    goalX = caretX;
    return 0;
}

// Timer 3 blinks the caret, timer 2 ends itself on its first tick, and timer 1 scrolls while the
// pointer is outside the auto-scroll edges. Ticks of 1 or 2 that do not match timerId are ignored.
bool TextEditor::onTimer(uintptr_t id, LPARAM) {
    if (id == 3) {
        caretShown = !caretShown;
        QWidget* client = viewportOf(m_hWnd);
        // The caret is 2 pixels wide; the strip takes in one more on each side.
        if (client) client->update(caretX - 1, caretY, 4, getRowHeight());
        return true;
    }
    if (id == 2 && timerId == 2) {
        killAutoScrollTimer();
        return true;
    }
    if (id != 1 || timerId != 1) return true;
    const WindowPoint p = getMousePosition();
    const Edges r = getAutoScrollEdges();
    if (r.contains(p.x, p.y)) return true;
    int dx = 0, dy = 0;
    if (isMultiLine()) {
        int d = 0;
        if (p.y > r.bottom) d = r.bottom - p.y;
        else if (p.y < r.top) d = p.y - r.top;
        // The overshoot is summed over the ticks, and a scroll happens once the sum passes 100. A
        // pointer 30 pixels outside scrolls on the fourth tick, one 101 pixels outside on each
        // tick.
        autoScrollDistance += std::abs(d);
        // The step grows with the distance: 300 pixels below scroll 300 / 150 + 1 = 3 rows, 300
        // above scroll 1 + 300 / 130 = 3 rows up.
        if (d != 0) dy = p.y > r.bottom ? std::abs(d) / 150 + 1 : -1 - std::abs(d) / 130;
    }
    if (!isWordWrap()) {
        int d = 0;
        if (p.x > r.right) d = r.right - p.x;
        else if (p.x < r.left) d = p.x - r.left;
        autoScrollDistance += std::abs(d);
        if (d != 0) dx = p.x > r.right ? std::abs(d) : -std::abs(d);
    }
    if (autoScrollDistance > 100) {
        scrollBy(dx, dy);
        autoScrollDistance = 0;
        // The pointer has not moved but the text under it has, so its position is handled once
        // more.
        onMouseMove(p.x, p.y);
    }
    return true;
}

int TextEditor::getRowOfPosition(int position) const {
    int line = 0, column = 0;
    getDocument().getLineAndColumn(position, &line, &column);
    return getDocument().getRowOf(line, column);
}

// Repaints from one row above the range to one row past the line that holds its end, not just to
// the end itself, as that line may run on over more rows. With topRow 10, a start in row 12 and
// the next line at row 15, the band covers view rows 1 to 5. An empty range repaints nothing.
void TextEditor::invalidateRange(int a, int b) {
    QWidget* client = viewportOf(m_hWnd);
    if (!client || a == b) return;
    const int length = getDocument().getLength();
    const int s = std::clamp(std::min(a, b), 0, length);
    const int e = std::clamp(std::max(a, b), 0, length);
    int top = getRowOfPosition(s) - scroll.topRow - 1;
    if (top < 0) top = 0;
    int line = 0, column = 0;
    getDocument().getLineAndColumn(e, &line, &column);
    int bottom;
    if (line + 1 < getDocument().getLineCount()) bottom = getDocument().getRowOf(line + 1, 0) - scroll.topRow;
    else bottom = scroll.totalRows - scroll.topRow;
    bottom += 1;
    // A negative value means that the range ended above the view; the band then takes the view's
    // height.
    if (bottom < 0) bottom = viewHeight() / std::max(1, getRowHeight());
    const int rowHeight = getRowHeight();
    client->update(0, margins.top + top * rowHeight, viewWidth(), (bottom - top) * rowHeight);
}

void TextEditor::invalidateAll() {
    if (QWidget* client = viewportOf(m_hWnd)) client->update();
}

void TextEditor::update() {
    QWidget* client = viewportOf(m_hWnd);
    if (!client || !client->isVisible()) return;
    // The top-level window paints its invalid regions (and only those) now.
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(client->window(), &request);
}

void TextEditor::setFirstVisibleRow(int row) {
    scroll.topRow = std::max(0, row);
    // The row was stored without an upper limit. The first call refreshes the maxima, clampScroll
    // pulls the position back if it lies past the end, and the second call gives the bars the
    // corrected value.
    updateScrollBars();
    clampScroll();
    updateScrollBars();
    updateCaretPosition();
    invalidateAll();
}

void TextEditor::ensureCaretVisible() {
    if (!m_hWnd) return;
    const int x = caretX - getTextLeft();
    const int width = getTextAreaWidth();
    int dx = 0;
    if (!isMultiLine() || (style & WS_HSCROLL)) {
        if (x < 0) dx = x;
        else if (x > width) dx = x - width;
    }
    const int visible = getVisibleRowCount();
    const int caretRow = getDocument().getRowOf(caret.caretLine, caret.caretColumn);
    const int anchorRow = getDocument().getRowOf(caret.anchorLine, caret.anchorColumn);
    const int top = scroll.topRow;
    int dy = 0;
    if (caretRow < top || anchorRow < top) {
        dy = caretRow - top;
        // When the selection runs downward, the view goes further up to take in the anchor as
        // well, by one page at most. With top 50, anchor 40 and caret 45, dy is -5 - 5 = -10, so
        // row 40 comes to the top.
        if (caretRow > anchorRow) dy -= std::min(caretRow - anchorRow, visible);
    }
    // Puts the caret on the last row but one: with top 10, 20 visible rows and the caret in row
    // 30, dy is 2. Being tested last, it overrides the step up, so the caret wins when both ends
    // do not fit.
    if (caretRow > top + visible - 2 && visible > 0) dy = caretRow - (top + visible - 2);
    if (dx != 0 || dy != 0) {
        scrollBy(dx, dy);
        if (clampScroll()) updateCaretPosition();
    }
}

void TextEditor::scrollCaretLineToQuarter() {
    const int row = lineFromChar(-1);
    const Edges area = getTextAreaEdges();
    // A text area of 400 pixels with lines of 20 holds 20 rows, so the caret's line goes 5 rows
    // below the top.
    const int quarter = ((area.bottom - area.top) / std::max(1, lineHeight)) / 4;
    const int d = row - scroll.topRow - quarter;
    if (std::abs(d) > 100) {
        scrollBy(0, d);
        update();
        return;
    }
    // Up to 100 rows are scrolled one at a time, and update() paints each step at once, so the
    // text is seen to glide. Without it the repaints would merge into a single jump, as is done
    // above for longer distances.
    for (int i = 0; i < std::abs(d); ++i) {
        scrollBy(0, d > 0 ? 1 : -1);
        update();
    }
}

}  // namespace editor
