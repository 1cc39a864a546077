/*
 * Wraps a list-view control as a table: rows, columns, check marks and selection live in the
 * control, and nearly every method here is a message sent to m_hWnd. So create has to run before
 * the row and column methods are of use. The control's own messages come back through windowProc,
 * which offers them to the list-view procedure before the base class. Dragging a row is a small
 * state machine: beginDrag takes the mouse capture, dragOver follows the pointer, and endDrag
 * drops the row, with finishDragState as the common way out.
 */
#include "toolkit/table.h"

#include <QWidget>
#include <algorithm>

#include "foundation/text_conversion.h"
#include "toolkit/drag_image.h"
#include "toolkit/handles.h"
#include "toolkit/image_list.h"
#include "toolkit/key_table.h"
#include "toolkit/list_view_control.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

// The message carries only the record's address, so the record must stay alive until sendMessage
// returns; the callers here pass locals.
LPARAM recordParam(void* record) { return reinterpret_cast<LPARAM>(record); }

// Capped so that a bright channel does not wrap: 240 + 24 gives 255, where a plain cast of 264
// would give 8.
uint8_t lighter(int channel) { return static_cast<uint8_t>(std::min(channel + 24, 255)); }

}  // namespace

Table::Table() = default;

Table::~Table() { Table::destroy(); }

// The cells behind the text get a shade 24 steps lighter per channel than the control's
// background. Without a window only the base call runs.
void Table::setBackgroundColor(COLORREF color) {
    if (m_hWnd) {
        sendMessage(m_hWnd, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(color));
        const COLORREF text = makeColor(lighter(colorRed(color)), lighter(colorGreen(color)),
                                        lighter(colorBlue(color)));
        sendMessage(m_hWnd, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(text));
    }
    Component::setBackgroundColor(color);
}

void Table::setForegroundColor(COLORREF color) {
    if (m_hWnd) sendMessage(m_hWnd, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(color));
    Component::setForegroundColor(color);
}

// The drag is ended first, while m_hWnd can still be used to reset the cursor and give back the
// capture. Both create and the destructor come through here, so it must also work with no window
// or drag.
void Table::destroy() {
    finishDragState();
    Component::destroy();
    updating = false;
}

bool Table::create(HWND parent) { return create(parent, false); }

LRESULT Table::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        // Asking for Tab here makes it arrive as WM_KEYDOWN below instead of being consumed by
        // dialog navigation.
        return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        if (wParam == VK_TAB) {
            // getKeyState is negative while a key is down, so the first argument is true for Tab
            // and false for Shift+Tab.
            moveFocus(getKeyState(VK_SHIFT) >= 0, window);
            return 0;
        }
        break;
    default:
        break;
    }
    // The result alone cannot tell whether a message was dealt with, since 0 is a valid answer;
    // the flag decides whether the base class sees it.
    bool handled = false;
    const LRESULT result = listViewProcedure(window, message, wParam, lParam, handled);
    if (handled) return result;
    return BaseWindow::windowProc(window, message, wParam, lParam);
}

// Any earlier window is destroyed first, even when the null parent then makes the call fail. With
// ownerData the control is created with LVS_OWNERDATA, where the rows' content is supplied by the
// owner on request.
bool Table::create(HWND parent, bool ownerData) {
    destroy();
    if (!parent) return false;
    auto* view = new ListViewControl(getClientWidget(parent));
    const uint32_t style = kListViewStyle | (ownerData ? LVS_OWNERDATA : 0u);
    bindWindow(view, this, "SysListView32", style, WS_EX_TOOLWINDOW);
    className = "SysListView32";
    view->setGeometry(0, 0, 0, 0);
    subclassWindow(view);
    setWindowText(view, std::string(kListViewText));
    // Sent to m_hWnd, so it has to follow the steps that attach the window.
    setExtendedStyle(kDefaultExtendedStyle);
    view->show();
    return m_hWnd != nullptr;
}

bool Table::isChecked(int row) {
    const LRESULT state = sendMessage(m_hWnd, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
    // State image 1 is the empty box and 2 the ticked one. Any index but 1 counts as checked,
    // including 0, a row without a state image; moveRowTo therefore asks only when check boxes are
    // on.
    return stateImageMaskToIndex(static_cast<uint32_t>(state)) != 1;
}

int Table::getColumnCount() {
    // The columns are counted by the header, a child window of the list view.
    const auto header = reinterpret_cast<HWND>(sendMessage(m_hWnd, LVM_GETHEADER));
    return static_cast<int>(sendMessage(header, HDM_GETITEMCOUNT));
}

void Table::setColumnWidth(int column, int width) {
    sendMessage(m_hWnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), makeLParam(width, 0));
}

void Table::setExtendedStyle(int style) {
    // A zero mask replaces the whole extended style, so bits missing from style are switched off.
    // To add one, combine it with getExtendedStyle.
    sendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style);
}

bool Table::ensureVisible(int row) {
    return sendMessage(m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), 0) != 0;
}

void Table::removeAllItems() { sendMessage(m_hWnd, LVM_DELETEALLITEMS); }

void Table::removeItem(int row) { sendMessage(m_hWnd, LVM_DELETEITEM, static_cast<WPARAM>(row)); }

int Table::getExtendedStyle() { return static_cast<int>(sendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE)); }

int Table::getRowCount() { return static_cast<int>(sendMessage(m_hWnd, LVM_GETITEMCOUNT)); }

std::string Table::getItemText(int row, int column) {
    LVITEM item;
    item.iSubItem = column;
    sendMessage(m_hWnd, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), recordParam(&item));
    return toMultiByte(item.pszText);
}

// Index -1 appends. Returns the index the control gave the row, negative on failure.
int Table::insertItem(const std::string& text, int index) {
    if (index == -1) index = getRowCount();
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = toWide(text);
    return static_cast<int>(sendMessage(m_hWnd, LVM_INSERTITEMA, 0, recordParam(&item)));
}

void Table::putItemText(const std::string& text, int row, int column) {
    if (row == -1) row = getRowCount();
    // Column 0 creates the row and the other columns only fill an existing one, so a row must be
    // started with column 0.
    if (column == 0) {
        insertItem(text, row);
        return;
    }
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    item.pszText = toWide(text);
    sendMessage(m_hWnd, LVM_SETITEMA, 0, recordParam(&item));
}

void Table::setChecked(int row, bool checked) {
    // LVM_SETITEMSTATE reads -1 as every row; one row is meant here.
    if (row < 0) return;
    LVITEM item;
    // The mask limits the change to the check image, leaving selection and focus as they were.
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = indexToStateImageMask(checked ? 2 : 1);
    sendMessage(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row), recordParam(&item));
}

// Adds the row to the selection without clearing the others, which selectAll relies on. Negative
// rows are refused because -1 would address every row.
void Table::selectRow(int row) {
    if (row < 0) return;
    LVITEM item;
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    sendMessage(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row), recordParam(&item));
}

void Table::selectAll() {
    for (int row = getRowCount() - 1; row >= 0; --row) selectRow(row);
}

std::vector<std::u16string> Table::getRowValues(int row) {
    std::vector<std::u16string> values;
    const int columns = getColumnCount();
    // The header count is -1 on failure; unclamped, it would become a huge size_t in reserve.
    values.reserve(static_cast<size_t>(std::max(columns, 0)));
    for (int column = 0; column < columns; ++column) {
        LVITEM item;
        item.iSubItem = column;
        sendMessage(m_hWnd, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), recordParam(&item));
        values.push_back(std::move(item.pszText));
    }
    return values;
}

void Table::setRowValues(int row, const std::vector<std::u16string>& values) {
    if (row == -1) row = getRowCount() - 1;
    for (size_t column = 0; column < values.size(); ++column) {
        setItemText(values[column], row, static_cast<int>(column));
    }
}

void Table::setItemText(const std::string& text, int row, int column) { setItemText(toWide(text), row, column); }

void Table::setItemText(const std::u16string& text, int row, int column) {
    // Here -1 means the last row, while in insertItem it means one past it: with 5 rows, 4 against
    // 5.
    if (row == -1) row = getRowCount() - 1;
    LVITEM item;
    item.iSubItem = column;
    item.pszText = text;
    sendMessage(m_hWnd, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), recordParam(&item));
}

void Table::addColumn(const std::string& name, int width) {
    // The current count is both the insert position and the subitem number, so the new column goes
    // last.
    const int index = getColumnCount();
    LVCOLUMN column;
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    column.pszText = toWide(name);
    column.iSubItem = index;
    sendMessage(m_hWnd, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), recordParam(&column));
}

std::string Table::getColumnTitle(int column) {
    LVCOLUMN record;
    record.mask = LVCF_TEXT;
    sendMessage(m_hWnd, LVM_GETCOLUMNA, static_cast<WPARAM>(column), recordParam(&record));
    return toMultiByte(record.pszText);
}

void Table::setColumnTitle(int column, const std::string& name) {
    LVCOLUMN record;
    record.mask = LVCF_TEXT;
    record.pszText = toWide(name);
    sendMessage(m_hWnd, LVM_SETCOLUMNA, static_cast<WPARAM>(column), recordParam(&record));
}

int Table::getSelectedIndex() {
    // Starting from -1 makes the search include row 0. The result is the first selected row, or -1
    // if there is none.
    return static_cast<int>(sendMessage(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::vector<int> Table::getSelectedIndices() {
    std::vector<int> rows;
    const int count = getRowCount();
    for (int row = 0; row < count; ++row) {
        const LRESULT state =
            sendMessage(m_hWnd, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED | LVIS_FOCUSED);
        if ((state & LVIS_SELECTED) != 0) rows.push_back(row);
    }
    return rows;
}

void Table::clearSelection() {
    LVITEM item;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    sendMessage(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), recordParam(&item));
}

void Table::moveRow(int from, int to, bool select) {
    const int landed = moveRowTo(from, to);
    if (landed < 0 || !select) return;
    selectRow(landed);
    ensureVisible(landed);
}

// The target counts rows after the removal: moving 0 to 2 in A B C D gives B C A D. A target past
// the end lands last. Returns the new index, or -1 if nothing was moved, which includes from equal
// to to.
int Table::moveRowTo(int from, int to) {
    if (from < 0 || to < 0 || from == to || from >= getRowCount()) return -1;
    const bool checkBoxes = (getExtendedStyle() & LVS_EX_CHECKBOXES) != 0;
    const bool checked = checkBoxes && isChecked(from);
    // Text and check must be read before removeItem, which discards them.
    const std::vector<std::u16string> values = getRowValues(from);
    removeItem(from);
    // The rows that follow the removed one moved up; every row keeps its own state, so only
    // the moved row's check is carried over.
    const int landed = insertItem("", std::min(to, getRowCount()));
    if (landed < 0) return -1;
    setRowValues(landed, values);
    if (checkBoxes) setChecked(landed, checked);
    return landed;
}

void Table::setCheckedMask(uint32_t mask) {
    const int count = getRowCount();
    // Bit n stands for row n, so mask 5 checks rows 0 and 2. Rows from 32 on are unchecked, and
    // testing row first avoids a shift wider than the mask.
    for (int row = 0; row < count; ++row) setChecked(row, row < 32 && ((mask >> row) & 1u) != 0);
}

uint32_t Table::getCheckedMask() {
    uint32_t mask = 0;
    const int count = std::min(getRowCount(), 32);
    for (int row = 0; row < count; ++row)
        if (isChecked(row)) mask |= 1u << row;
    return mask;
}

void Table::setRowData(int row, LPARAM value) {
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    item.iSubItem = 0;
    item.lParam = value;
    sendMessage(m_hWnd, LVM_SETITEMA, 0, recordParam(&item));
}

void Table::beginDrag(HWND capture, const NMLISTVIEW* notification) {
    if (notification == nullptr || !m_hWnd) return;
    finishDragState();
    ListPoint origin;
    dragImage.reset(reinterpret_cast<ImageList*>(
        sendMessage(m_hWnd, LVM_CREATEDRAGIMAGE, static_cast<WPARAM>(notification->iItem), recordParam(&origin))));
    if (dragImage) {
        const WindowPoint action{notification->ptAction.x, notification->ptAction.y};
        dragWindow = std::make_unique<DragImageWindow>(m_hWnd, *dragImage);
        dragWindow->moveTo(clientToScreen(m_hWnd, action));
    }
    // The row to move is the first selected one, whereas the drag image is made from the row in
    // the notification.
    dragSourceRow = getSelectedIndex();
    captureWindow = capture;
    setCapture(capture);
    dragging = true;
}

int Table::rowAtScreen(WindowPoint screen) {
    const WindowPoint client = screenToClient(m_hWnd, screen);
    LVHITTESTINFO info;
    info.pt = {client.x, client.y};
    int row = static_cast<int>(sendMessage(m_hWnd, LVM_HITTEST, 0, recordParam(&info)));
    // LVM_HITTEST may miss a point over a later column; the subitem test finds the row there too.
    // Still negative when the pointer is on no row.
    if (row < 0) row = static_cast<int>(sendMessage(m_hWnd, LVM_SUBITEMHITTEST, 0, recordParam(&info)));
    return row;
}

std::pair<int, int> Table::getDragRows() {
    if (!dragging) return {0, 0};
    return {dragSourceRow, rowAtScreen(getCursorPos())};
}

void Table::clearDropHighlight() {
    LVITEM item;
    item.stateMask = LVIS_DROPHILITED;
    item.state = 0;
    sendMessage(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), recordParam(&item));
}

bool Table::dragOver(HWND window, LPARAM point, bool allowed) {
    if (!dragging) return false;
    const auto packed = static_cast<uintptr_t>(point);
    // The words are signed because a captured mouse can be left of or above the window: 0xFFFB
    // means -5, not 65531.
    const WindowPoint screen = clientToScreen(window, {signedLoWord(packed), signedHiWord(packed)});
    const int row = rowAtScreen(screen);
    int cursor = IDC_NO;
    if (row >= 0) {
        // Clearing every row first keeps the highlight on one row only. It is shown even when the
        // drop is not allowed; only the cursor tells the difference.
        clearDropHighlight();
        LVITEM item;
        item.stateMask = LVIS_DROPHILITED;
        item.state = LVIS_DROPHILITED;
        sendMessage(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row), recordParam(&item));
        if (allowed) cursor = IDC_ARROW;
    }
    setCursor(m_hWnd, cursor);
    setCursor(captureWindow, cursor);
    if (dragWindow) dragWindow->moveTo(screen);
    return true;
}

void Table::finishDragState() {
    // The drag window goes before the image it was built from.
    dragWindow.reset();
    dragImage.reset();
    // Capture is released only if captureWindow still holds it, so another window's capture is not
    // taken away. The dragging flag is cleared last because these tests read it.
    if (dragging && getCapture() == captureWindow) releaseCapture();
    if (dragging) {
        setCursor(m_hWnd, IDC_ARROW);
        setCursor(captureWindow, IDC_ARROW);
    }
    captureWindow = nullptr;
    dragging = false;
}

bool Table::endDrag(bool move) {
    if (!dragging) return false;
    // This leaves dragSourceRow intact, so the move below can still use it.
    finishDragState();
    clearDropHighlight();
    const WindowPoint pointer = getCursorPos();
    const WindowPoint client = screenToClient(m_hWnd, pointer);
    const Rect area = getClientRect(m_hWnd);
    const bool inside = client.x >= 0 && client.y >= 0 && client.x < area.width && client.y < area.height;
    const int target = rowAtScreen(pointer);
    if (!inside || target < 0) return false;
    clearSelection();
    if (move) {
        const int landed = moveRowTo(dragSourceRow, target);
        // A row dropped on itself makes moveRowTo return -1; the target is then selected again,
        // since clearSelection has just deselected it.
        selectRow(landed >= 0 ? landed : target);
    }
    return true;
}

void setHeaderSortArrow(HWND header, int column, int arrow) {
    HDITEM item;
    item.mask = HDI_FORMAT;
    if (sendMessage(header, HDM_GETITEMA, static_cast<WPARAM>(column), recordParam(&item)) == 0) return;
    // The format is read and modified so that alignment and other bits survive. Both arrow bits
    // are cleared before the new one is set, so passing 0 removes the arrow.
    item.fmt = (item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN)) | arrow | HDF_STRING;
    sendMessage(header, HDM_SETITEMA, static_cast<WPARAM>(column), recordParam(&item));
}

}  // namespace toolkit
