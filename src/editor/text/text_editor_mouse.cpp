// The caret's pixels, hit testing, the mouse buttons (click, drag-select, double and third
// click, the gutter, the clear button), the pointer shape, focus and sentence selection.
#include <QApplication>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>

#include "editor/text/text_editor.h"
#include "editor/text/text_editor_view.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"

namespace editor {

using namespace toolkit;

namespace {

// Translates between text positions and pixels, and drives the caret and the selection from the
// mouse. hitTest goes from a point to a position and walkRowTo from a position to an x; both add
// up the same character widths. The button handlers form a small state machine over mouseMode,
// pressInSelection and timerId: a press picks the mode, moves act on it, and the release returns
// it to Idle. The focus handlers start and stop the caret's blinking and clear the keyboard state.
bool isLeadSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isTrailSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// Serves as the default in onMouseMove, where a value that is neither the arrow nor the hand ends
// up as the I-beam shape.
constexpr int IDC_IBEAM = 32513;

}  // namespace

// The distance from x to the next tab stop, with stops counted from the text's left edge. With a
// width of 32, the edge at 10 and x at 50, it is 32 - 40 % 32 = 24. Exactly on a stop it is a full
// width, so a tab has a width there too.
int TextEditor::tabAdvance(float x) const {
    // Keeps the remainder below from dividing by zero.
    const int width = std::max(1, tabWidthPixels);
    return width - ((static_cast<int>(x) - getTextLeft()) % width);
}

// Finds the caret position nearest to a point. Points outside the text are pulled to the closest
// row and column, and hit.x and hit.y are the caret's pixels there, not the point passed in.
TextEditor::Hit TextEditor::hitTest(int x, int y) const {
    Hit hit;
    const text::TextDocument& document = getDocument();
    const int rowHeight = std::max(1, getRowHeight());
    // Any point above the text counts as one row up. Without this, integer division would round a
    // small negative offset to 0 and stay on the top row; moveCaretByKey relies on it to go up
    // from there.
    if (y < margins.top) y = margins.top - rowHeight;
    const int rightEdge = viewWidth() - getRightInset();
    if (x > rightEdge) x = rightEdge;
    int row = (y - margins.top) / rowHeight + scroll.topRow;
    if (row < 0) row = 0;
    const int totalRows = getLayoutInfo().totalRows;
    if (totalRows > 0 && row >= totalRows) row = totalRows - 1;
    // Worked out from the limited row, so the caret sits on a row's top edge.
    hit.y = (row - scroll.topRow) * rowHeight + margins.top;
    int line = document.getLineIndex(row, true);
    if (line >= document.getLineCount()) line = document.getLineCount() - 1;
    if (line < 0) line = 0;
    const std::u16string text = document.getLine(line);
    const text::WrapInfo* info = document.getWrapInfo(line);
    int from = 0, to = static_cast<int>(text.size());
    int rowInLine = row - info->firstRow;
    // A row needs a following entry in rowStarts, which gives its end. Otherwise the whole line is
    // walked as a single row.
    if (rowInLine >= 0 && rowInLine + 1 < static_cast<int>(info->rowStarts.size())) {
        from = info->rowStarts[static_cast<size_t>(rowInLine)];
        to = info->rowStarts[static_cast<size_t>(rowInLine) + 1];
    } else {
        rowInLine = 0;
    }
    to = std::min(to, static_cast<int>(text.size()));
    const float spaceWidth = getSpaceWidth(line, rowInLine);
    const int textLeft = getTextLeft();
    float x0 = static_cast<float>(textLeft - getHorizontalOffset());
    int column = from;
    float width = 0;
    bool inside = false;
    int i = from;
    for (; i < to; ++i) {
        const char16_t c = text[static_cast<size_t>(i)];
        // Stops in front of the line break, so a click far to the right puts the caret before it.
        if (c == u'\r' || c == u'\n') break;
        int step = 1;
        if (c == u'\t') width = static_cast<float>(tabAdvance(x0));
        else if (c == u' ') width = spaceWidth;
        else if (isLeadSurrogate(c) && i + 1 < to && isTrailSurrogate(text[static_cast<size_t>(i) + 1])) {
            width = static_cast<float>(getPairWidth(c, text[static_cast<size_t>(i) + 1]));
            // Both halves count as one character, so the caret cannot land between them.
            step = 2;
        } else {
            width = static_cast<float>(getCharWidth(c));
        }
        x0 += width;
        if (static_cast<float>(x) < x0) {
            inside = true;
            column = i;
            // x0 is now the character's right edge, and its middle decides the side. With a right
            // edge of 40 and a width of 10, x = 33 gives the left side (column i, pixel 30) and x
            // = 37 the right (the column after it, pixel 40).
            if (x0 - static_cast<float>(x) >= width / 2) {
                hit.x = static_cast<int>(x0 - width);
            } else {
                hit.x = static_cast<int>(x0);
                column = i + step;
            }
            break;
        }
        i += step - 1;
    }
    if (!inside) {
        // The point lies beyond the last character: i stands at the line break or at the end of
        // the row, and that becomes the column.
        column = i;
        hit.x = static_cast<int>(x0);
    }
    hit.line = line;
    hit.column = column;
    hit.index = document.getLineStart(line) + column;
    return hit;
}

// The x pixel of a column in a given row. The widths must be added up just as in hitTest, or the
// caret would be drawn beside the place that was clicked.
float TextEditor::walkRowTo(int line, int row, int column, Hit*, int) const {
    const text::TextDocument& document = getDocument();
    const std::u16string text = document.getLine(line);
    const text::WrapInfo* info = document.getWrapInfo(line);
    int rowInLine = row - info->firstRow;
    int from = 0;
    // Starts at the row's first column; a row outside the table is measured from the start of the
    // line.
    if (rowInLine >= 0 && rowInLine < static_cast<int>(info->rowStarts.size())) {
        from = info->rowStarts[static_cast<size_t>(rowInLine)];
    } else {
        rowInLine = 0;
    }
    const float spaceWidth = getSpaceWidth(line, rowInLine);
    float x0 = static_cast<float>(getTextLeft() - getHorizontalOffset());
    const int end = std::min(column, static_cast<int>(text.size()));
    for (int i = from; i < end; ++i) {
        const char16_t c = text[static_cast<size_t>(i)];
        if (c == u'\r' || c == u'\n') break;
        if (c == u'\t') x0 += static_cast<float>(tabAdvance(x0));
        else if (c == u' ') x0 += spaceWidth;
        else if (isLeadSurrogate(c) && i + 1 < end && isTrailSurrogate(text[static_cast<size_t>(i) + 1])) {
            x0 += static_cast<float>(getPairWidth(c, text[static_cast<size_t>(i) + 1]));
            ++i;
        } else {
            x0 += static_cast<float>(getCharWidth(c));
        }
    }
    return x0;
}

// The index is limited to the text, and y is the middle of the row, so the point lies inside the
// row and not on its border.
WindowPoint TextEditor::clientPointOf(int index) const {
    int line = 0, column = 0;
    getDocument().getLineAndColumn(std::clamp(index, 0, getDocument().getLength()), &line, &column);
    const int row = getDocument().getRowOf(line, column);
    const int x = static_cast<int>(walkRowTo(line, row, column, nullptr, 0));
    return {x, rowTop(row) + getRowHeight() / 2};
}

// Recomputes the caret's pixels from its line and column, for use after the caret or the layout
// has changed. setCaretFromPoint goes the other way and starts from pixels.
void TextEditor::updateCaretPosition(bool blitted) {
    if (!m_hWnd || caret.caretLine >= getDocument().getEntryCount()) return;
    const int row = getDocument().getRowOf(caret.caretLine, caret.caretColumn);
    QWidget* client = viewportOf(m_hWnd);
    // The old place must be marked for repainting before caretX and caretY are overwritten, or the
    // old caret would stay on screen.
    if (client && !blitted) client->update(caretX - 1, caretY, 4, getRowHeight());
    caretY = rowTop(row);
    caretX = static_cast<int>(walkRowTo(caret.caretLine, row, caret.caretColumn, nullptr, 0));
    if (client && (!blitted || !caretShown)) client->update(caretX - 1, caretY, 4, getRowHeight());
    caretShown = true;
    if (QApplication::instance() && hasFocus()) {
        client->setAttribute(Qt::WA_InputMethodEnabled, !isReadOnly());
        // Tells the input method that the rectangle has changed. This comes after the new pixels
        // are stored, since onImeRequest answers from them.
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
}

// Moves the caret end of the selection and leaves the anchor alone. Callers that want a plain
// caret have to set the anchor themselves.
void TextEditor::setCaretFromPoint(int x, int y) {
    const Hit hit = hitTest(x, y);
    // Taken before the caret changes, so that text which drops out of the selection is repainted
    // as well.
    const text::TextRange before = getSelectionRange();
    caret.caretIndex = hit.index;
    caret.caretLine = hit.line;
    caret.caretColumn = hit.column;
    QWidget* client = viewportOf(m_hWnd);
    if (client) client->update(caretX - 1, caretY, 4, getRowHeight());
    // The pixels come straight from the hit. An index at a wrap boundary belongs to the end of one
    // row and the start of the next, and this keeps the row that was pointed at.
    caretX = hit.x;
    caretY = hit.y;
    if (client) client->update(caretX - 1, caretY, 4, getRowHeight());
    invalidateRange(before.start, before.end);
    const text::TextRange after = getSelectionRange();
    invalidateRange(after.start, after.end);
    if (editorListener) editorListener->onSelectionChanged();
}

// Selects the lines from a to b, given in either order. withLineEnd adds the last line's break, be
// it CR, LF or both; indentBlock leaves it out.
void TextEditor::selectLines(int a, int b, bool withLineEnd) {
    const text::TextDocument& document = getDocument();
    const int length = document.getLength();
    if (length == 0) return;
    const int start = document.getLineStart(std::min(a, b));
    int end = document.getLineStart(std::max(a, b));
    while (end < length && !text::isLineBreak(document.getChar(end))) ++end;
    if (withLineEnd) {
        if (end < length && document.getChar(end) == u'\r') ++end;
        if (end < length && document.getChar(end) == u'\n') ++end;
    }
    select(start, end);
}

bool TextEditor::selectCurrentSentence() {
    const std::u16string& all = getDocumentText();
    if (all.empty()) return false;
    // Looks from the selection's start, so callers place the caret or collapse the selection first
    // to choose the sentence.
    const text::TextRange r = text::sentenceRange(all, getSelectionRange().start, -1);
    if (r.end > static_cast<int>(all.size())) return false;
    select(r.start, r.end);
    return true;
}

bool TextEditor::selectNextSentence() {
    const std::u16string& all = getDocumentText();
    if (all.empty()) return false;
    const int end = getSelectionRange().end;
    const text::TextRange r = text::sentenceRange(all, end, 1);
    // An end that has not moved means there is no further sentence. As the search starts at the
    // selection's end, repeated calls walk through the text.
    if (r.end == end || r.end > static_cast<int>(all.size())) return false;
    select(r.start, r.end);
    return true;
}

bool TextEditor::selectSentenceFrom(int index) {
    const std::u16string& all = getDocumentText();
    if (all.empty()) return false;
    const int p = text::skipBlanks(all, index, false);
    // Nothing but blanks from the index on: the selection stays as it was.
    if (p >= static_cast<int>(all.size())) return false;
    select(p, text::findSentenceEnd(all, p));
    if (focusable && m_hWnd) setFocus();
    return true;
}

bool TextEditor::selectSentenceAtMouse() {
    if (getDocument().getLength() == 0 || !m_hWnd) return false;
    const WindowPoint p = getMousePosition();
    if (p.x < 0 || p.y < 0 || p.x >= viewWidth() || p.y >= viewHeight()) return false;
    // The caret goes under the pointer first, because selectCurrentSentence starts from the
    // current selection.
    setCaretPosition(hitTest(p.x, p.y).index);
    selectCurrentSentence();
    return true;
}

void TextEditor::toggleBookmarkAt(int line, bool repaintNow) {
    // A negative line stands for the caret's line.
    if (line < 0) line = caret.caretLine;
    const bool had = getBookmarks().hasBookmarks();
    toggleBookmark(line);
    // Setting the first bookmark or removing the last one changes whether there are any, and that
    // calls for a new layout. In the other cases a repaint is enough, and then only if asked for.
    if (had != getBookmarks().hasBookmarks()) relayout();
    else if (repaintNow) invalidateAll();
}

// timerId is 1 while auto-scrolling and 2 after a double click. It is cleared even without a
// window, so a later start is not blocked.
void TextEditor::killAutoScrollTimer() {
    if (timerId != 0 && m_hWnd) killTimer(m_hWnd, static_cast<uintptr_t>(timerId));
    timerId = 0;
}

// The order of the tests matters: third click, cancelling a running mode, clear button, bookmark
// column, press inside the selection, and only then a new selection.
bool TextEditor::onLButtonDown(int x, int y) {
    // onLButtonDblClk sets this value, so a press while it stands is the third click and selects a
    // sentence.
    if (timerId == 2) {
        mouseMode = MouseMode::SentenceSelecting;
        selectSentenceAtMouse();
        setCapture(m_hWnd);
        return true;
    }
    // A press during another mode cancels that mode and does nothing else.
    if (mouseMode != MouseMode::Idle) {
        mouseMode = MouseMode::Idle;
        return true;
    }
    if (isOnClearButton(x, y)) {
        clearAll();
        return true;
    }
    const text::TextRange old = getSelectionRange();
    const Hit hit = hitTest(x, y);
    if (isInBookmarkColumn(x, y)) {
        mouseMode = MouseMode::Idle;
        toggleBookmarkAt(hit.line, true);
        return true;
    }
    const bool shift = getKeyState(VK_SHIFT) < 0;
    // The selection's end does not count as inside: with 5 to 9 selected, a press at index 8 may
    // begin a drag, while one at 9 starts a new selection.
    if (!shift && old.start != old.end && x >= getTextLeft() && old.start <= hit.index && hit.index < old.end) {
        // A drag starts only once the pointer moved; a release without moving collapses.
        pressInSelection = true;
        pressIndex = hit.index;
        pressPoint = {x, y};
        return true;
    }
    mouseMode = MouseMode::Selecting;
    setCapture(m_hWnd);
    // With Shift the anchor stays, so the click extends the selection. Without it the anchor moves
    // before setCaretFromPoint runs, so that the range it repaints is already the new one.
    if (!shift) {
        caret.anchorIndex = hit.index;
        caret.anchorLine = hit.line;
        caret.anchorColumn = hit.column;
    }
    setCaretFromPoint(x, y);
    if (isInLineNumberColumn(x, y)) {
        selectLine(caret.caretLine);
        mouseMode = MouseMode::LineSelecting;
        // Runs one step of the line drag at once, so a click without movement already gives a line
        // selection.
        onMouseMove(x, y);
    }
    invalidateRange(old.start, old.end);
    if (editorListener) editorListener->onCaretMoved(hit.index);
    return true;
}

bool TextEditor::onLButtonUp(int x, int y) {
    // The button was released before the pointer had moved far enough for a drag, so the press was
    // a plain click: the selection collapses to that place.
    if (pressInSelection) {
        pressInSelection = false;
        setCaretPosition(hitTest(x, y).index);
        if (editorListener) editorListener->onCaretMoved(caret.caretIndex);
    }
    goalX = caretX;
    // Timer 2 has to outlast this release, which also follows a double click; otherwise a third
    // click could not be recognised.
    if (timerId != 2) killAutoScrollTimer();
    if (getCapture() == m_hWnd) releaseCapture();
    mouseMode = MouseMode::Idle;
    invalidateAll();
    return true;
}

bool TextEditor::onMouseMove(int x, int y) {
    if (pressInSelection) {
        const int distance = std::abs(x - pressPoint.x) + std::abs(y - pressPoint.y);
        // Horizontal and vertical movement are added together: 6 across and 4 down count as 10.
        if (distance >= QApplication::startDragDistance()) {
            pressInSelection = false;
            startDrag(pressIndex);
            if (editorListener) editorListener->onCaretMoved(pressIndex);
            mouseMode = MouseMode::Idle;
        }
        return true;
    }
    switch (mouseMode) {
    case MouseMode::Idle: {
        int cursor = IDC_IBEAM;
        if (isInLineNumberColumn(x, y)) cursor = IDC_ARROW;
        else if (isInBookmarkColumn(x, y) || isOnClearButton(x, y)) cursor = IDC_HAND;
        if (QWidget* client = viewportOf(m_hWnd)) {
            const Qt::CursorShape shape = cursor == IDC_ARROW  ? Qt::ArrowCursor
                                          : cursor == IDC_HAND ? Qt::PointingHandCursor
                                                               : Qt::IBeamCursor;
            // The shape is set only when it differs, as this runs on each idle move of the
            // pointer.
            if (client->cursor().shape() != shape) client->setCursor(shape);
        }
        return true;
    }
    case MouseMode::RightButtonDown: return true;
    default: break;
    }
    // Auto-scrolling stops while the pointer is within this rectangle and starts when it leaves.
    // Testing timerId for 0 keeps a running timer from being replaced.
    if (getAutoScrollEdges().contains(x, y)) {
        if (timerId == 1) killAutoScrollTimer();
    } else if (timerId == 0 && m_hWnd) {
        timerId = 1;
        autoScrollDistance = 0;
        setTimer(m_hWnd, 1, 10);
    }
    switch (mouseMode) {
    case MouseMode::SentenceSelecting: selectSentenceAtMouse(); break;
    case MouseMode::LineSelecting: {
        const text::TextDocument& document = getDocument();
        const int anchorLine = caret.anchorLine;
        const text::WrapInfo* info = document.getWrapInfo(anchorLine);
        const int r = std::max(0, info->getRowOf(caret.anchorColumn));
        const int lineStart = document.getLineStart(anchorLine);
        int anchor;
        if (caret.caretIndex > caret.anchorIndex) {
            // x 0 one row further down is the point where the pointer's own row ends, so that row
            // is selected whole.
            setCaretFromPoint(0, y + getRowHeight());
            // On the last row there is no row below to end at: the selection runs to the
            // text's end, so the last line is selected like every other.
            if (caret.caretIndex <= hitTest(0, y).index) {
                const int end = document.getLength();
                document.getLineAndColumn(end, &caret.caretLine, &caret.caretColumn);
                caret.caretIndex = end;
                updateCaretPosition();
            }
            // The anchor goes to the start of its own wrapped row, so that row is selected in full
            // as well.
            anchor = lineStart + (info->rowStarts.empty() ? 0 : info->rowStarts[static_cast<size_t>(r)]);
        } else {
            setCaretFromPoint(0, y);
            if (r + 1 < info->rowCount && r + 1 < static_cast<int>(info->rowStarts.size())) {
                anchor = lineStart + info->rowStarts[static_cast<size_t>(r) + 1];
            } else {
                anchor = anchorLine + 1 < document.getLineCount() ? document.getLineStart(anchorLine + 1)
                                                                  : document.getLength();
            }
        }
        int line = 0, column = 0;
        document.getLineAndColumn(anchor, &line, &column);
        // Index, line and column describe the same place and have to change together.
        caret.anchorIndex = anchor;
        caret.anchorLine = line;
        caret.anchorColumn = column;
        invalidateAll();
        break;
    }
    case MouseMode::Selecting: {
        const int before = caret.caretIndex;
        setCaretFromPoint(x, y);
        invalidateRange(before, caret.caretIndex);
        break;
    }
    default: break;
    }
    return true;
}

bool TextEditor::onLButtonDblClk(int x, int y) {
    const std::u16string& all = getDocumentText();
    if (all.empty() || y >= viewHeight() - getBottomInset()) return true;
    // A double click in the bookmark column counts as one more single click, so two quick clicks
    // set a bookmark and remove it again.
    if (isInBookmarkColumn(x, y)) {
        mouseMode = MouseMode::Idle;
        toggleBookmarkAt(hitTest(x, y).line, true);
        return true;
    }
    pressInSelection = false;
    const text::TextRange old = getSelectionRange();
    if (old.start != old.end) invalidateRange(old.start, old.end);
    const int length = static_cast<int>(all.size());
    // The first click of the pair has put the anchor here, and the word's two ends are searched
    // from that one index.
    const int at = caret.anchorIndex;
    const int start = wordBreakProc(all, at, length, 4);
    const int end = wordBreakProc(all, at, length, 5);
    select(start, end);
    // Marks the time in which another press counts as the third click; onLButtonDown tests for
    // this value.
    timerId = 2;
    if (m_hWnd) setTimer(m_hWnd, 2, 300);
    return true;
}

bool TextEditor::onRButtonDown(int, int) {
    // Pressed during another mode, the right button cancels that mode and leaves Idle, so
    // onRButtonUp then shows no menu.
    mouseMode = mouseMode == MouseMode::Idle ? MouseMode::RightButtonDown : MouseMode::Idle;
    pressInSelection = false;
    if (timerId == 1) killAutoScrollTimer();
    return true;
}

bool TextEditor::onRButtonUp(int, int) {
    if (mouseMode == MouseMode::Idle) return true;
    // Reset before the menu opens, so that the editor is already idle while it is shown.
    mouseMode = MouseMode::Idle;
    showContextMenu();
    return true;
}

bool TextEditor::onSetFocus(HWND previous) {
    if (!focusable) {
        updateCaretPosition();
        invalidateAll();
        // An editor that may not take the focus hands it back to the previous window and sends no
        // notification.
        if (previous) toolkit::setFocus(previous);
        return true;
    }
    caretShown = true;
    if (caretBlinking && m_hWnd && !blinkTimer) {
        // The flash time covers a full cycle of on and off, so half of it is the time between
        // switches: 1000 ms gives 500. With 0 the platform asks for no blinking, and no timer is
        // started.
        const int period = QGuiApplication::styleHints()->cursorFlashTime() / 2;
        if (period > 0) blinkTimer = setTimer(m_hWnd, 3, period) ? 3 : 0;
    }
    updateCaretPosition();
    invalidateAll();
    sendCommandNotification(EN_SETFOCUS);
    return true;
}

bool TextEditor::onKillFocus() {
    // The release of a held key may go to another window, and an accent key left in the set would
    // alter later Ctrl keys. A waiting high surrogate is dropped for a similar reason: its other
    // half can no longer be expected.
    heldKeys.clear();
    pendingHigh = 0;
    if (blinkTimer && m_hWnd) killTimer(m_hWnd, 3);
    blinkTimer = 0;
    invalidateAll();
    sendCommandNotification(EN_KILLFOCUS);
    return true;
}

}  // namespace editor
