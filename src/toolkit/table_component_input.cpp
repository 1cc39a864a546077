// TableComponent's mouse and keys: selection by click, Ctrl+click and rubber band (with
// automatic scrolling while the band is held outside the rows), check boxes, column resizing at
// the header dividers, the wheel and keyboard navigation, and the notifications they raise.
#include <QApplication>

#include <algorithm>
#include <cstdlib>

#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/table_component.h"

namespace toolkit {

namespace {
// The header band in hit tests.
constexpr int HEADER_BAND = 20;
// How near a divider the pointer must be to grab it.
constexpr int DIVIDER_REACH = 8;
// Credit the auto-scroll timer gathers before it scrolls one step.
constexpr int AUTO_SCROLL_THRESHOLD = 100;
constexpr int KEY_A = 'A';
}  // namespace

// ---- hit tests ----

int TableComponent::rowAt(int x, int y, int* columnOut) const {
    // Columns keep their positions in content coordinates, so the scroll offset is added to the
    // pointer: at offset 50 a click at x = 10 is looked up at 60.
    const int contentX = x + horizontalPosition;
    for (int i = 0; i < columns.getColumnCount(); ++i) {
        const TableColumn& column = *columns.getColumn(i);
        // The right edge is exclusive, so a shared border belongs to the column on its right. A y
        // inside the header is refused, which keeps the division below from seeing a negative
        // value.
        if (y < column.header.height || contentX < column.getX() || contentX >= column.getRight()) continue;
        // With a header of 20, rows of 18 and topRow 3, y = 60 gives 40 / 18 = 2, plus 3 makes row
        // 5.
        const int row = (y - column.header.height) / column.rowHeight + column.topRow;
        if (row >= column.getItemCount()) continue;
        if (columnOut) *columnOut = i;
        return row;
    }
    return -1;
}

// The box of a cell lies at (2, 2) to (14, 14) inside the cell, in content coordinates, so a
// table scrolled sideways finds the box where it is drawn.
bool TableComponent::hitCheckBox(int x, int y) const {
    const int contentX = x + horizontalPosition;
    for (const TableColumn& column : columns) {
        if (!column.checkBoxes) continue;
        // Above the rows the difference is negative, so its remainder is zero or less and the
        // header cannot hit. Only the place within a row is tested, not that the row exists.
        const int inRow = (y - (column.header.y + column.header.height)) % column.rowHeight;
        if (contentX >= column.getX() + 2 && contentX < column.getX() + 14 && inRow >= 2 && inRow < 14) {
            return true;
        }
    }
    return false;
}

// Besides answering, this sets hotColumn: on true to the column left of the divider, which the
// resize code then reads, otherwise to the column under the pointer or -1. Outside the header band
// hotColumn stays as it was.
bool TableComponent::hitColumnDivider(int x, int y) {
    if (y < 0 || y >= HEADER_BAND || columns.getColumnCount() == 0) return false;
    hotColumn = -1;
    int edge = -horizontalPosition;
    for (int i = 0; i < columns.getColumnCount(); ++i) {
        const int width = columns.getColumn(i)->getWidth();
        edge += width;
        // With columns of 100 and 50 and no scrolling, x = 95 is 5 from the first divider and
        // grabs column 0; x = 120 is 20 and 30 away from the two and only makes column 1 hot.
        if (std::abs(edge - x) < DIVIDER_REACH) {
            hotColumn = i;
            return true;
        }
        if (edge - width <= x && x < edge) hotColumn = i;
    }
    return false;
}

Rect TableComponent::autoScrollRect() const {
    const Rect client = getClientRect(m_hWnd);
    return Rect::fromEdges(client.left(), client.top() + getHeaderHeight() / 2, client.right(),
                           client.bottom() - getRowHeight() / 2);
}

// ---- mouse ----

int TableComponent::clickAt(int x, int y) {
    int columnIndex = 0;
    const int row = rowAt(x, y, &columnIndex);
    if (row < 0) {
        clearSelection();
        return -1;
    }
    if (hitCheckBox(x, y)) {
        TableItem& cell = columns.getColumn(columnIndex)->items[static_cast<size_t>(row)];
        cell.checked = !cell.checked;
        if (model) {
            TableModelEvent event(model.get(), 0, columnIndex, row, row, TableModelEvent::CHECK_TOGGLED);
            model->fireTableChanged(event);
        }
        repaint();
        return -1;
    }
    selectRow(row);
    anchorRow = row;
    return row;
}

bool TableComponent::onLButtonDown(int x, int y) {
    pointerX = x;
    pointerY = y;
    if (y > getHeaderHeight()) {
        // Saved before clickAt alters the selection, because followBand with Ctrl held inverts
        // against this copy.
        for (TableColumn& column : columns) column.saveStates();
        const int before = firstSelectedRow();
        const int row = clickAt(x, y);
        mouseMode = MOUSE_IDLE;
        if (row == -1 && hitCheckBox(x, y)) return true;
        mouseMode = MOUSE_BAND;
        // Band corners are content coordinates, so they stay on their row while the table scrolls:
        // y = 60 with ten rows of 18 scrolled off is stored as 240.
        bandStart = {x + horizontalPosition, y + verticalPosition * getRowHeight()};
        bandEnd = bandStart;
        // After a change made by selectRow this is the second notice of the same change.
        if (row != before) fireSelectionChanged(row, 0);
        return true;
    }
    if (hitColumnDivider(x, y)) {
        mouseMode = MOUSE_RESIZE;
        setCursor(m_hWnd, IDC_SIZEWE);
    } else {
        fireEvent(LVN_COLUMNCLICK, 0);
    }
    return true;
}

bool TableComponent::onMouseMove(int x, int y) {
    pointerX = x;
    pointerY = y;
    if (!mouseOver) onMouseEnter();
    switch (mouseMode) {
    case MOUSE_BAND:
        followBand(x, y);
        break;
    case MOUSE_RESIZE:
        setCursor(m_hWnd, IDC_SIZEWE);
        if (const TableColumn* column = columns.getColumn(hotColumn)) {
            // The new width runs from the column's left edge to the pointer: at scroll offset 30,
            // x = 150 over a column starting at 100 gives 80.
            setColumnWidth(hotColumn, x + horizontalPosition - column->getX());
        }
        break;
    default: {
        const int before = hotColumn;
        const bool onDivider = hitColumnDivider(x, y);
        // Below the header no column is hot.
        if (y >= HEADER_BAND) hotColumn = -1;
        setCursor(m_hWnd, onDivider ? IDC_SIZEWE : IDC_ARROW);
        const int rowBefore = hotRow;
        if (hotTracking) hotRow = y >= getHeaderHeight() ? rowAt(x, y) : -1;
        if (hotColumn != before || hotRow != rowBefore) repaint();
        break;
    }
    }
    return true;
}

void TableComponent::onMouseLeave() {
    Table::onMouseLeave();
    if (hotRow == -1) return;
    hotRow = -1;
    repaint();
}

void TableComponent::setHotTracking(bool on) {
    hotTracking = on;
    // With tracking off onMouseMove no longer touches hotRow, so a row still lit has to be cleared
    // here.
    if (!on && hotRow != -1) {
        hotRow = -1;
        repaint();
    }
}

// Works out the selection afresh from both band corners on each call, so rows are released again
// when the band shrinks. Mouse moves call it, and so does onTimer after a scroll step.
void TableComponent::followBand(int x, int y) {
    if (autoScrollRect().contains(x, y)) {
        if (autoScrollTimer) killTimer(m_hWnd, AUTO_SCROLL_TIMER);
        autoScrollTimer = 0;
    } else if (!autoScrollTimer) {
        // The id is kept only if the timer really started, so after a failure the next move
        // outside the rectangle tries again.
        if (setTimer(m_hWnd, AUTO_SCROLL_TIMER, AUTO_SCROLL_INTERVAL)) autoScrollTimer = AUTO_SCROLL_TIMER;
        autoScrollCredit = 0;
    }
    const int rowHeight = getRowHeight();
    bandEnd = {std::max(x + horizontalPosition, 0), std::max(y + verticalPosition * rowHeight, 0)};

    const std::vector<int> before = selectedRows();
    const int top = std::min(bandStart.y, bandEnd.y);
    const int height = std::abs(bandStart.y - bandEnd.y);
    const bool control = isControlHeld();
    for (TableColumn& column : columns) {
        const int headerHeight = column.header.height;
        const int first = (top - headerHeight) / column.rowHeight;
        if (first < 0) continue;
        // The remainder counts the part of the first row above the band. With header 20 and rows
        // of 18, a band from 50 to 80 has first = 1 and (30 + 12) / 18 + 1 = 3, so rows 1 to 3.
        const int count = (height + (top - headerHeight) % column.rowHeight) / column.rowHeight + 1;
        // A band wholly below the last row gives last < first, and neither loop over the band's
        // rows runs.
        const int last = std::min(first + count, column.getItemCount()) - 1;
        if (control) {
            // Rows the band covers are inverted against the selection at the button down; the
            // others keep that selection.
            for (int row = 0; row < column.getItemCount(); ++row) column.setState(row, column.getSavedState(row));
            for (int row = last; row >= first; --row) {
                column.setState(row, column.getSavedState(row) ^ TABLE_ROW_SELECTED);
            }
        } else {
            std::fill(column.rowStates.begin(), column.rowStates.end(), 0);
            for (int row = first; row <= last; ++row) column.setState(row, TABLE_ROW_SELECTED);
        }
    }
    // Compared as whole lists, so moves within the same rows send no notice.
    if (selectedRows() != before) fireSelectionChanged(-1, -1);
    repaint();
}

bool TableComponent::onTimer(uintptr_t timerId, LPARAM) {
    if (timerId != AUTO_SCROLL_TIMER) return false;
    if (mouseMode != MOUSE_BAND) return true;  // a tick left over from a band that ended
    const Rect area = autoScrollRect();
    const int x = pointerX;
    const int y = pointerY;
    if (area.contains(x, y)) return true;
    int dx = 0;
    int dy = 0;
    if (getVerticalMax() > 0) {
        if (y >= area.bottom()) {
            // Credit grows with the distance, so a pointer further out scrolls faster: 10 pixels
            // below the area passes the threshold of 100 on the eleventh tick, 60 pixels below on
            // the second.
            autoScrollCredit += std::abs(area.bottom() - y);
            dy = 1;
        } else if (y <= area.top()) {
            autoScrollCredit += std::abs(y);
            dy = -1;
        }
    }
    if (getHorizontalMax() > 0) {
        if (x >= area.right()) {
            autoScrollCredit += 10 * std::abs(area.right() - x);
            dx = 2;
        } else if (x <= area.left()) {
            autoScrollCredit += 10 * std::abs(x);
            dx = -2;
        }
    }
    if (autoScrollCredit > AUTO_SCROLL_THRESHOLD) {
        scrollBy(dx, dy);
        autoScrollCredit = 0;
        // rowAt and paintColumn read each column's own topRow, so it must follow verticalPosition
        // after the scroll.
        for (TableColumn& column : columns) column.topRow = verticalPosition;
        // The pointer has not moved but the content under it has, so the band end and the
        // selection are computed again.
        followBand(x, y);
    }
    return true;
}

bool TableComponent::onLButtonUp() {
    for (TableColumn& column : columns) column.dropSavedStates();
    if (autoScrollTimer) killTimer(m_hWnd, AUTO_SCROLL_TIMER);
    autoScrollTimer = 0;
    if (mouseMode == MOUSE_BAND) {
        // The mode is reset before the repaint because paint draws the band for as long as it is
        // MOUSE_BAND.
        mouseMode = MOUSE_IDLE;
        repaint();
    }
    mouseMode = MOUSE_IDLE;
    return true;
}

bool TableComponent::onRButtonDown(int x, int y) {
    // With two or more rows selected clickAt is not called, so a right click leaves that selection
    // as it is.
    if (selectedRows().size() < 2 && clickAt(x, y) == -1) fireEvent(LVN_ITEMCHANGED, 0);
    return Table::onRButtonDown(x, y);
}

bool TableComponent::onLButtonDblClk(int x, int y) {
    if (y > getHeaderHeight()) {
        fireEvent(NM_DBLCLK, 0);
    } else if (hitColumnDivider(x, y)) {
        // hitColumnDivider has just set hotColumn to the column left of the divider, and that
        // column takes its measured width.
        setColumnWidth(hotColumn, measureColumn(hotColumn, font, -1));
    } else {
        fireEvent(LVN_COLUMNCLICK, 0);
    }
    return true;
}

bool TableComponent::onMouseWheel(int, int, int, int notches) {
    int lines = QApplication::wheelScrollLines();
    if (lines < 2) lines = 1;
    setTopRow(verticalPosition - notches * lines);
    return true;
}

// ---- keys ----

bool TableComponent::onKeyDown(WPARAM key, LPARAM) {
    // Ctrl+A and Tab return before the dispatch below, so neither the key listeners nor the parent
    // hear of them from here.
    if (isControlHeld() && key == KEY_A) {
        selectAll();
        return true;
    }
    if (key == VK_TAB) {
        moveFocus(getKeyState(VK_SHIFT) >= 0, m_hWnd);
        return true;
    }
    KeyEvent event(this, static_cast<int>(key), 0);
    // A true answer from the listeners only holds back the notice to the parent; the arrow and
    // page keys still move the selection afterwards.
    if (!dispatchListeners("KeyListener", event)) {
        if (key == VK_RETURN) {
            fireEvent(NM_RETURN, 0);
        } else {
            NMLVKEYDOWN record;
            record.hdr = {m_hWnd, static_cast<uintptr_t>(getDlgCtrlId(m_hWnd)), LVN_KEYDOWN};
            record.wVKey = static_cast<uint16_t>(key);
            sendMessage(getParent(), WM_NOTIFY, key, reinterpret_cast<LPARAM>(&record));
        }
    }
    int step = 0;
    switch (key) {
    case VK_PRIOR: step = -5; break;
    case VK_NEXT: step = 5; break;
    case VK_UP: step = -1; break;
    case VK_DOWN: step = 1; break;
    default: return true;
    }
    const int count = getRowCount();
    // std::clamp needs its lower bound not above the upper one, and with no rows the upper bound
    // would be -1.
    if (count == 0) return true;
    const int row = std::clamp(anchorRow + step, 0, count - 1);
    ensureVisible(row);
    selectRow(row);
    repaint();
    anchorRow = row;
    return true;
}

}  // namespace toolkit
