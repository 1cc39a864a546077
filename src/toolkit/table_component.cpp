// TableComponent: construction, the table interface, cells and rows, layout and scrolling.
// The list-view protocol is in table_component_protocol.cpp, drawing in
// table_component_paint.cpp, mouse and keys in table_component_input.cpp.
#include "toolkit/table_component.h"

#include <QFontMetrics>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "foundation/exception.h"
#include "foundation/text_conversion.h"
#include "toolkit/handles.h"
#include "toolkit/key_table.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/resource_manager.h"
#include "toolkit/system_colors.h"

namespace toolkit {

namespace {
// The window style: child, visible, clipping its children, bordered, a tab stop, with the list
// bits of a report view whose idle scroll bars are hidden.
constexpr uint32_t TABLE_STYLE = 0x528100C9u;
// ensureVisible tests the window style for this bit. TABLE_STYLE does not contain it, so a table
// made by create can scroll to a row.
constexpr uint32_t LVS_NOSCROLL_STYLE = 0x2000u;
}  // namespace

TableComponent::TableComponent() {
    registerWindowClass("Table", "", CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, IDC_ARROW);
    // The calls name Component because Table's own versions send colour messages to the window,
    // and no window exists yet.
    Component::setForegroundColor(0x000000);
    Component::setBackgroundColor(0xFFFFFF);
    colours.normalText = 0x000000;
    colours.normalEven = getSysColor(COLOR_WINDOW);
    // A COLORREF holds blue in the high byte and red in the low one, so this is red E3, green ED,
    // blue FF: a pale blue stripe.
    colours.normalOdd = 0xFFEDE3;
}

// Runs while the columns, the model and the other members still exist; the base destructors follow
// with the window already gone.
TableComponent::~TableComponent() { TableComponent::destroy(); }

// Also the first step of create, so it must leave the object ready for a new window. The timer is
// killed while the window handle is still valid, and Table::destroy, which drops the window, comes
// last.
void TableComponent::destroy() {
    if (m_hWnd) killTimer(m_hWnd, AUTO_SCROLL_TIMER);
    autoScrollTimer = 0;
    setScrollWindow(nullptr);
    columns.clear();
    imageList = nullptr;
    extendedStyle = 0;
    model.reset();
    hotColumn = -1;
    mouseMode = MOUSE_IDLE;
    anchorRow = -1;
    Table::destroy();
}

bool TableComponent::create(HWND parent) {
    destroy();
    // Must follow destroy, which resets the model. fireSelectionChanged notifies model listeners
    // only while a model is present.
    model = std::make_unique<DefaultTableModel>();
    createHostWindow(parent, TABLE_STYLE, 0, 0, 0, 0, "This component is Table.");
    setScrollWindow(m_hWnd);
    // Set after the window is made, because the style travels as a message to m_hWnd, and after
    // destroy, which sets extendedStyle to 0.
    setExtendedStyle(static_cast<int>(LVS_EX_FULLROWSELECT));
    return m_hWnd != nullptr;
}

// The ownerData choice has no effect here: the rows live in the table's own columns either way.
bool TableComponent::create(HWND parent, bool) { return create(parent); }

// The base theme is applied first, so the text colours below take the foreground as it stands
// afterwards. Selected and inactive rows get the same colour for even and odd, so striping shows
// on normal rows only.
void TableComponent::applyTheme() {
    Table::applyTheme();
    colours.normalText = foregroundColor;
    colours.normalEven = 0x181818;
    colours.normalOdd = 0x242424;
    colours.selectedText = getSysColor(COLOR_HIGHLIGHTTEXT);
    colours.selectedEven = getSysColor(COLOR_HIGHLIGHT);
    colours.selectedOdd = getSysColor(COLOR_HIGHLIGHT);
    colours.inactiveText = foregroundColor;
    colours.inactiveEven = 0x505050;
    colours.inactiveOdd = 0x505050;
    repaint();
}

bool TableComponent::onCreate() {
    hotColumn = -1;
    mouseMode = MOUSE_IDLE;
    setScrollWindow(m_hWnd);
    return true;
}

LRESULT TableComponent::forwardSize(WPARAM, LPARAM) {
    // The height is read from the component, not from the message parameters. updateLayout follows
    // because a new height changes the rows per page, and with it the scroll range and possibly
    // the top row.
    for (TableColumn& column : columns) column.setBodyHeight(getHeight());
    updateLayout();
    return 0;
}

// ---- the table interface ----

bool TableComponent::isChecked(int row) {
    // The tick is stored in column 0's items, whichever column draws check boxes. A negative row
    // means the last one; in an empty table that gives -1 again, so hasRow must be asked before
    // the items are indexed.
    const TableColumn* column = columns.getColumn(0);
    if (!column) return false;
    if (row < 0) row = column->getItemCount() - 1;
    return column->hasRow(row) && column->items[static_cast<size_t>(row)].checked;
}

int TableComponent::getColumnCount() { return columns.getColumnCount(); }

void TableComponent::setExtendedStyle(int style) {
    sendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style));
    // enableCheckBoxes does nothing while column 0 does not exist, so the column's own flag is set
    // here only once there is a column.
    if (style & static_cast<int>(LVS_EX_CHECKBOXES)) enableCheckBoxes(0);
}

// Scrolls by the smallest distance that shows the row. With top row 10 and 5 rows per page, rows
// 10 to 14 are in view: row 7 becomes the top row, while row 20 moves the top to 16 and so appears
// last.
bool TableComponent::ensureVisible(int row) {
    if ((static_cast<uint32_t>(getStyle()) & LVS_NOSCROLL_STYLE) || columns.getColumnCount() == 0) return false;
    const int top = getTopIndex();
    const int page = getCountPerPage();
    if (row < top) {
        setVerticalPosition(std::max(row, 0));
    } else if (row > top + page - 1) {
        setVerticalPosition(std::max(row - page + 1, 0));
    } else {
        return true;
    }
    // getTopIndex reads the columns' topRow, not the scroll position; updateLayout limits the
    // position to the content and copies it there.
    updateLayout();
    repaint();
    return true;
}

void TableComponent::removeAllItems() {
    anchorRow = -1;
    // Read before the rows go, since afterwards nothing would be found. The selection event is
    // fired only if a row was selected; LVN_DELETEALLITEMS is fired even for an empty table.
    const int before = firstSelectedRow();
    for (TableColumn& column : columns) column.clearItems();
    updateLayout();
    repaint();
    if (before >= 0) fireSelectionChanged(-1, -1);
    fireEvent(LVN_DELETEALLITEMS, 0);
}

void TableComponent::removeItem(int row) {
    bool removed = false;
    // The call stands left of || on purpose: the other way round, the first success would skip the
    // remaining columns and leave them with different row counts.
    for (TableColumn& column : columns) removed = column.removeItem(row) || removed;
    if (!removed) return;
    // Keeps the anchor on the same row: with anchor 5, removing row 3 makes it 4. If the anchor
    // row itself goes, there is no anchor.
    if (anchorRow > row) --anchorRow;
    else if (anchorRow == row) anchorRow = -1;
    updateLayout();
    repaint();
    fireEvent(LVN_DELETEITEM, 0);
}

void TableComponent::removeRows(int first, int count) {
    if (count <= 0) return;
    // Cuts the range to existing rows: first -2 with count 5 covers -2 to 2, so rows 0 to 2 are
    // removed.
    const int start = std::max(first, 0);
    const int last = std::min(first + count - 1, getRowCount() - 1);
    if (last < start) return;
    for (TableColumn& column : columns) {
        // Goes from the last row up, because each removal shifts the rows below it and would
        // change the indices still to come.
        for (int row = last; row >= start; --row) column.removeItem(row);
    }
    // An anchor below the range moves up by the number of rows removed: with anchor 10, removing
    // rows 2 to 4 makes it 7. The whole range is reported with a single LVN_DELETEITEM.
    if (anchorRow > last) anchorRow -= last - start + 1;
    else if (anchorRow >= start) anchorRow = -1;
    updateLayout();
    repaint();
    fireEvent(LVN_DELETEITEM, 0);
}

int TableComponent::getRowCount() {
    // Column 0 speaks for the table. This holds because inserting and removing rows is done on
    // every column alike.
    const TableColumn* column = columns.getColumn(0);
    return column ? column->getItemCount() : 0;
}

std::string TableComponent::getItemText(int row, int column) { return toMultiByte(getValueAt(row, column)); }

// Stores the tick and repaints, but sends no notification from here. Negative rows and empty
// tables are handled as in isChecked.
void TableComponent::setChecked(int row, bool checked) {
    TableColumn* column = columns.getColumn(0);
    if (!column) return;
    if (row < 0) row = column->getItemCount() - 1;
    if (!column->hasRow(row)) return;
    column->items[static_cast<size_t>(row)].checked = checked;
    repaint();
}

// Behaves like a click: without Ctrl the row replaces the selection, with Ctrl its selected state
// is toggled and other rows keep theirs. The Ctrl key is read at the time of the call, even when
// the call comes from code.
void TableComponent::selectRow(int row) {
    const int before = firstSelectedRow();
    int state = TABLE_ROW_SELECTED;
    if (isControlHeld()) {
        if (const TableColumn* column = columns.getColumn(0); column && (column->getState(row) & TABLE_ROW_SELECTED)) {
            state = 0;
        }
    } else {
        // Clears the state arrays directly, focus bits included, so no message is sent per row.
        for (TableColumn& column : columns) std::fill(column.rowStates.begin(), column.rowStates.end(), 0);
    }
    LVITEM item;
    item.state = static_cast<uint32_t>(state);
    // Limits the change to the selected bit; with state 0 the same message deselects the row.
    item.stateMask = LVIS_SELECTED;
    sendMessage(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    const int after = firstSelectedRow();
    // Compares the first selected row, not the whole set: if row 2 is selected and Ctrl adds row
    // 5, the first stays 2 and no event is fired here; adding row 1 fires one with row 1.
    if (after != before) fireSelectionChanged(after, 0);
}

// Writes the states directly instead of calling selectRow, which would clear the previous row on
// each call, or toggle rows while Ctrl is held. No selection event is fired from here.
void TableComponent::selectAll() {
    for (TableColumn& column : columns) {
        for (int row = column.getItemCount() - 1; row >= 0; --row) column.setState(row, TABLE_ROW_SELECTED);
    }
    repaint();
}

std::vector<std::u16string> TableComponent::getRowValues(int row) {
    std::vector<std::u16string> values;
    values.reserve(static_cast<size_t>(columns.getColumnCount()));
    for (int c = 0; c < columns.getColumnCount(); ++c) values.push_back(getValueAt(row, c));
    return values;
}

void TableComponent::setRowValues(int row, const std::vector<std::u16string>& values) {
    // Surplus values are dropped, since setValueAt refuses a missing column; columns beyond the
    // last value keep their text.
    for (size_t i = 0; i < values.size(); ++i) setValueAt(values[i], row, static_cast<int>(i));
}

int TableComponent::insertRowAt(const std::u16string& text, int index) {
    // Checked before any column is touched, so a row goes into all columns or none. An index equal
    // to the row count is valid and appends.
    if (columns.getColumnCount() == 0 || index < 0 || index > getRowCount()) return -1;
    bool first = true;
    for (TableColumn& column : columns) {
        // The text goes to the first column, and the others get an empty cell so that all columns
        // keep the same number of rows.
        column.insertItem(index, first ? text : std::u16string());
        first = false;
    }
    // The anchor stays with its row: with anchor 4, inserting at 4 makes it 5. An anchor of -1 is
    // unaffected, as index is at least 0 here.
    if (anchorRow >= index) ++anchorRow;
    updateLayout();
    if (isRowOnScreen(index)) repaint();
    return index;
}

// ---- scrolling ----

int TableComponent::getContentHeight() { return getRowCount(); }

int TableComponent::getContentWidth() {
    const TableColumn* last = columns.getColumn(columns.getColumnCount() - 1);
    return last ? last->getRight() : 0;
}

LRESULT TableComponent::onScroll(UINT message, WPARAM wParam) {
    const LRESULT result = Scrollbar::onScroll(message, wParam);
    // The scroll position and the columns' topRow are separate copies; without this step
    // getTopIndex would still answer the old top row.
    for (TableColumn& column : columns) column.topRow = verticalPosition;
    return result;
}

// ---- cells ----

bool TableComponent::setValueAt(const std::u16string& text, int row, int column) {
    TableColumn* target = columns.getColumn(column);
    if (!target) return false;
    if (row < 0) row = target->getItemCount() - 1;
    if (target->hasRow(row)) {
        target->items[static_cast<size_t>(row)].text = text;
        if (isRowOnScreen(row)) repaint();
    }
    return true;
}

bool TableComponent::setValueAt(const std::string& text, int row, int column) {
    return setValueAt(toWide(text), row, column);
}

std::u16string TableComponent::getValueAt(int row, int column) const {
    const TableColumn* source = columns.getColumn(column);
    // A negative row is not turned into the last row here, as setValueAt does; it goes to hasRow
    // as it is.
    if (!source || !source->hasRow(row)) return {};
    return source->items[static_cast<size_t>(row)].text;
}

int TableComponent::insertRow(const std::u16string& text, int index) {
    // Only -1 is turned into an append; other negative indices reach insertRowAt and are refused
    // with -1.
    return insertRowAt(text, index == -1 ? getRowCount() : index);
}

int TableComponent::insertRow(const std::string& text, int index) { return insertRow(toWide(text), index); }

void TableComponent::setRowNumbersVisible(bool visible, int column) {
    TableColumn* target = columns.getColumn(column);
    if (!target) throw Exception("Exception: Column index is out of bounds.");
    target->rowNumbers = visible;
    repaint();
}

void TableComponent::enableCheckBoxes(int column) {
    TableColumn* target = columns.getColumn(column);
    if (!target) return;
    // Sends the message itself, because setExtendedStyle would call back into this method without
    // end. The message replaces the whole style, so the current bits are sent along with the new
    // one.
    sendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                static_cast<LPARAM>(extendedStyle | static_cast<int>(LVS_EX_CHECKBOXES)));
    target->checkBoxes = true;
    repaint();
}

void TableComponent::setShowFocusRow(bool show) {
    showFocusRow = show;
    repaint();
}

// ---- geometry ----

int TableComponent::getHeaderHeight() const {
    const TableColumn* column = columns.getColumn(0);
    return column ? column->header.height : TableColumn::HEADER_HEIGHT;
}

int TableComponent::getRowHeight() const {
    const TableColumn* column = columns.getColumn(0);
    return column ? column->rowHeight : TableColumn::ROW_HEIGHT;
}

int TableComponent::getTopIndex() const {
    const TableColumn* column = columns.getColumn(0);
    return column ? column->topRow : 0;
}

int TableComponent::getCountPerPage() const {
    // Counts whole rows only: height 215, header 20, no scroll bar allowance and rows of 18 leave
    // 195, which gives 10. A window lower than its header gives a negative room, hence the limit
    // at 0.
    const int room = getHeight() - getHeaderHeight() - getScrollBarAllowance();
    return std::max(room / getRowHeight(), 0);
}

int TableComponent::measureColumn(int column, const LogFont& measureFont, int row) const {
    const TableColumn* source = columns.getColumn(column);
    if (!source) return 0;
    const QFontMetrics fontMetrics(toQFont(measureFont));
    auto widthOf = [&](const std::u16string& text) {
        return fontMetrics.horizontalAdvance(QString::fromStdU16String(text));
    };
    // With a row given, the answer is the bare text width of that cell, without the extras added
    // below.
    if (row >= 0) return source->hasRow(row) ? widthOf(source->items[static_cast<size_t>(row)].text) : 0;
    // A negative row asks for the width that fits the column; its title is not measured. A widest
    // text of 50 with check boxes and row numbers but no image list gives 50 + 4 + 16 + 24 = 94,
    // and an empty plain column gives 24.
    int widest = 20;
    for (const TableItem& item : source->items) widest = std::max(widest, widthOf(item.text));
    int width = widest + 4;
    if (imageList) width += 16;
    if (source->checkBoxes) width += 16;
    if (source->rowNumbers) width += 24;
    return width;
}

// Brings page sizes, scroll positions, ranges and the columns' topRow back into step; call it
// after a change to rows, columns or size. Without columns it changes nothing.
void TableComponent::updateLayout() {
    if (columns.getColumnCount() == 0) return;
    setVerticalPage(getCountPerPage());
    setHorizontalPage(getWidth() - (getVerticalMax() >= 1 ? getVerticalScrollBarWidth() : 0));
    // Keeps the last page full: with 100 rows and 10 per page, position 95 becomes 90. If the rows
    // then drop to 8, the position becomes 0.
    verticalPosition = std::min(verticalPosition, std::max(0, getContentHeight() - verticalPage));
    horizontalPosition = std::min(horizontalPosition, std::max(0, getContentWidth() - horizontalPage));
    // The ranges hold at once; the bars themselves are set once per event-loop turn, so filling
    // a table row by row does not reconfigure them for every row.
    verticalMax = std::max(getContentHeight() - verticalPage, 0);
    horizontalMax = std::max(getContentWidth() - horizontalPage, 0);
    if (horizontalMax < 1) horizontalPosition = 0;
    for (TableColumn& column : columns) column.topRow = verticalPosition;
    if (!m_hWnd || scrollBarsPending) return;
    scrollBarsPending = true;
    QTimer::singleShot(0, m_hWnd, [this, alive = std::weak_ptr<bool>(lifetime)] {
        if (alive.expired()) return;
        scrollBarsPending = false;
        if (m_hWnd) updateScrollBars();
    });
}

// Rows from the top row to one past the page are on the screen (a row inserted there moves the
// rows below it); filling rows further down repaints nothing.
bool TableComponent::isRowOnScreen(int row) const {
    const int top = getTopIndex();
    // With top row 10 and 5 rows per page this accepts rows 10 to 16.
    return row >= top && row <= top + getCountPerPage() + 1;
}

void TableComponent::setTopRow(int row) {
    // A row too near the end is allowed: updateLayout pulls it back, so with 30 rows and 10 per
    // page, row 28 ends as top row 20.
    setVerticalPosition(std::max(row, 0));
    updateLayout();
    repaint();
}

void TableComponent::setColumnWidth(int column, int width) {
    const int count = columns.getColumnCount();
    TableColumn* target = columns.getColumn(column);
    if (!target) return;
    // The last column is stretched to the edge by layoutColumns but not shrunk there. So when its
    // left neighbour changes, it is first set back to its content width: at an edge of 300,
    // widening the neighbour from 100 to 150 leaves the last column 150 instead of its old 200, if
    // its content fits.
    if (column == count - 1 - 1) {
        TableColumn* last = columns.getColumn(count - 1);
        last->setWidth(measureColumn(count - 1, font, -1));
    }
    // A width of 24 or less, negative numbers included, gives 24; 25 is the first value taken as
    // it is.
    target->setWidth(width < MIN_COLUMN_WIDTH + 1 ? MIN_COLUMN_WIDTH : width);
    layoutColumns();
    updateLayout();
    repaint();
}

// x positions from 0 in order; the last column reaches at least the right edge of the client
// area (left of a vertical scroll bar when one is shown).
void TableComponent::layoutColumns() {
    int x = 0;
    for (TableColumn& column : columns) {
        column.setX(x);
        x += column.getWidth();
    }
    TableColumn* last = columns.getColumn(columns.getColumnCount() - 1);
    if (!last) return;
    const int edge = getWidth() - (getVerticalMax() >= 1 ? getVerticalScrollBarWidth() : 0);
    // Widens but does not narrow: a last column starting at 180 and ending at 250 becomes 120 wide
    // for an edge of 300, while one reaching past the edge keeps its width and adds to the
    // horizontal scroll range.
    if (last->getRight() < edge) last->setWidth(edge - last->getX());
}

// ---- selection helpers ----

void TableComponent::storeState(int row, int state) {
    // Every column holds a copy of the row's state, which is why nextItem and selectedRows need to
    // read column 0 only.
    for (TableColumn& column : columns) column.setState(row, state);
}

int TableComponent::nextItem(int start, uint32_t relation) const {
    const TableColumn* column = columns.getColumn(0);
    if (!column) return -1;
    int bits = 0;
    if (relation & LVNI_SELECTED) bits |= TABLE_ROW_SELECTED;
    if (relation & LVNI_FOCUSED) bits |= TABLE_ROW_FOCUSED;
    if (bits == 0) return -1;
    // The start row itself is tested, so a search continuing after row r must pass r + 1. If both
    // relations are asked for, a row with either bit matches.
    for (int row = std::max(start, 0); row < column->getItemCount(); ++row) {
        if (column->getState(row) & bits) return row;
    }
    return -1;
}

int TableComponent::firstSelectedRow() { return nextItem(0, LVNI_SELECTED); }

std::vector<int> TableComponent::selectedRows() {
    std::vector<int> rows;
    const TableColumn* column = columns.getColumn(0);
    if (!column) return rows;
    for (int row = 0; row < column->getItemCount(); ++row) {
        if (column->getState(row) & TABLE_ROW_SELECTED) rows.push_back(row);
    }
    return rows;
}

void TableComponent::fireSelectionChanged(int firstRow, int column) {
    // Model listeners hear of the change first, then the component's event goes out. The event
    // object lives on the stack, so a listener must not keep a pointer to it.
    if (model) {
        TableModelEvent event(model.get(), LVN_ITEMCHANGED, column, firstRow, firstRow,
                              TableModelEvent::SELECTION_CHANGED);
        model->fireTableChanged(event);
    }
    fireEvent(LVN_ITEMCHANGED, 0);
}

// The key state's high bit means the key is down, which makes the value negative; the toggle bit
// alone does not.
bool TableComponent::isControlHeld() const { return getKeyState(VK_CONTROL) < 0; }

const QFontMetrics& TableComponent::cellMetrics() const {
    // Building font metrics is costly, so they are kept until the font differs from the one they
    // were built for. A rebuild replaces the object, so a returned reference must not be held
    // across a font change.
    if (!metrics || !(metricsFont == font)) {
        metricsQFont = std::make_unique<QFont>(toQFont(font));
        metrics = std::make_unique<QFontMetrics>(*metricsQFont);
        metricsFont = font;
    }
    return *metrics;
}

const QFont& TableComponent::cellMetricsFont() const {
    // Called for its effect: it makes sure metricsQFont exists and matches the current font before
    // it is dereferenced.
    cellMetrics();
    return *metricsQFont;
}

}  // namespace toolkit
