/*
 * Runs a small list with its editors underneath. windowProc sends list notifications to onNotify
 * and, while a row is dragged, gives the mouse messages to the table. Sorting, dropping, adding,
 * removing and moving rows change the table directly, and a change made this way ends in
 * notifyEdited, which tells the parent window. Column 0 shows the row number, so whatever reorders
 * or removes rows calls renumberRows before it notifies. The subclass gives the editors their
 * meaning through addEntry, updateTools and onRowSelected.
 */
#include "editor/database/base_data_table.h"

#include <algorithm>
#include <vector>

#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/messages.h"
#include "toolkit/system_colors.h"

namespace editor {

using namespace toolkit;

BaseDataTable::BaseDataTable() { registerWindowClass("BaseDataTable", "", 0, IDC_ARROW); }
// The window is destroyed here in the body, while the table and editor members still exist; they
// go only after it.
BaseDataTable::~BaseDataTable() { BaseDataTable::destroy(); }

int BaseDataTable::compareCells(const std::string&, const std::string&, int) const { return 0; }

LRESULT BaseDataTable::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && lParam) return onNotify(*reinterpret_cast<NotifyHeader*>(lParam));
    if (table.isDragging()) {
        if (message == WM_MOUSEMOVE) {
            table.dragOver(window, lParam, true);
            return 0;
        }
        if (message == WM_LBUTTONUP) {
            // Renumbering and notifying depend on endDrag's answer, so a drop that changes nothing
            // does not mark the page as edited.
            if (table.endDrag(true)) {
                renumberRows();
                notifyEdited();
            }
            return 0;
        }
    }
    return GroupComponent::windowProc(window, message, wParam, lParam);
}

LRESULT BaseDataTable::onNotify(NotifyHeader& header) {
    if (header.hwndFrom != table.getHWND()) return 0;
    switch (header.code) {
    case LVN_ITEMCHANGED:
        // sortByColumn clears and restores the selection between beginUpdate and endUpdate;
        // without this test the editors would follow rows that are only half rewritten.
        if (!table.isDragging() && !table.isUpdating()) onRowSelected();
        return 0;
    case LVN_BEGINDRAG:
        toolkit::setFocus(table.getHWND());
        table.beginDrag(m_hWnd, reinterpret_cast<const NMLISTVIEW*>(&header));
        return 0;
    case LVN_COLUMNCLICK:
        sortByColumn(reinterpret_cast<const NMLISTVIEW*>(&header)->iSubItem);
        return 0;
    case NM_CUSTOMDRAW:
        return onCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(&header));
    default:
        return 0;
    }
}

void BaseDataTable::sortByColumn(int column) {
    if (!hasCompare()) return;
    const int rows = table.getRowCount();
    struct Row {
        std::vector<std::u16string> values;
        std::string key;
        bool selected;
    };
    std::vector<Row> all;
    all.reserve(static_cast<size_t>(rows));
    const std::vector<int> selection = table.getSelectedIndices();
    // Each row is copied with its sort key and selection first, because the rows are then
    // overwritten in place.
    for (int i = 0; i < rows; ++i) {
        all.push_back({table.getRowValues(i), table.getItemText(i, column),
                       std::find(selection.begin(), selection.end(), i) != selection.end()});
    }
    // Rows with equal cells keep their order: keys B, A, B come out as A, first B, second B.
    // Sorting by one column and then another therefore keeps the first as the order within ties.
    std::stable_sort(all.begin(), all.end(),
                     [&](const Row& a, const Row& b) { return compareCells(a.key, b.key, column) < 0; });
    table.beginUpdate();
    table.clearSelection();
    for (int i = 0; i < rows; ++i) table.setRowValues(i, all[static_cast<size_t>(i)].values);
    // The selection follows the content, not the position: a selected row 4 that sorts to row 1 is
    // selected there.
    for (int i = 0; i < rows; ++i) {
        if (all[static_cast<size_t>(i)].selected) table.selectRow(i);
    }
    table.endUpdate();
    // The copied values brought their old numbers along in column 0.
    renumberRows();
    notifyEdited();
    const HWND header = reinterpret_cast<HWND>(toolkit::sendMessage(table.getHWND(), LVM_GETHEADER));
    // Passing 0 for the other columns removes the arrow left by an earlier sort.
    for (int i = 0; i < table.getColumnCount(); ++i) setHeaderSortArrow(header, i, i == column ? HDF_SORTDOWN : 0);
}

void BaseDataTable::renumberRows() {
    for (int i = 0; i < table.getRowCount(); ++i) table.setItemText(std::to_string(i + 1), i, 0);
}

LRESULT BaseDataTable::onCustomDraw(NMLVCUSTOMDRAW& draw) {
    // This answer asks the list for a notification per item; without it the stage handled below
    // would not arrive.
    if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.dwDrawStage != CDDS_ITEMPREPAINT) return 0;
    const int row = static_cast<int>(draw.dwItemSpec);
    const std::vector<int> selected = table.getSelectedIndices();
    if (std::find(selected.begin(), selected.end(), row) == selected.end()) return 0;
    if (table.hasFocus()) {
        draw.clrText = getSysColor(COLOR_HIGHLIGHTTEXT);
        draw.clrTextBk = getSysColor(COLOR_HIGHLIGHT);
    } else {
        draw.clrTextBk = kInactiveSelection;
    }
    return CDRF_NEWFONT;
}

bool BaseDataTable::onAddRow(TableToolbar&) {
    const int rows = table.getRowCount();
    addEntry();
    // addEntry may leave the table as it was, so the row count decides whether anything was
    // edited.
    if (table.getRowCount() != rows) notifyEdited();
    return true;
}

void BaseDataTable::onRowsRemoved(TableToolbar&) {
    renumberRows();
    updateTools();
    notifyEdited();
}

void BaseDataTable::onRowMoved(TableToolbar&) {
    renumberRows();
    updateTools();
    notifyEdited();
}

void BaseDataTable::notifyEdited() {
    if (!m_hWnd) return;
    // Has the form of a control's own notification: the control id in the low word, the code in
    // the high word and the window in lParam.
    sendMessage(getParentWindow(m_hWnd), WM_COMMAND, makeWParam(getDlgCtrlId(m_hWnd), kRowsEdited), reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT BaseDataTable::forwardSize(WPARAM, LPARAM) {
    const int width = getWidth();
    const int height = getHeight();
    const int bar = kToolRowHeight;
    if (table.getHWND()) table.setBounds(0, 0, width, height - bar);
    if (numberField.getHWND()) numberField.setBounds(0, height - bar, numberWidth, bar);
    // The choice box takes what the other two leave: a width of 300 with a number field of 32
    // gives 300 - 92 - 32 = 176, and the tool bar starts at 208.
    if (choice.getHWND()) choice.setBounds(numberWidth, height - bar, width - kToolbarWidth - numberWidth, 300);
    if (toolbar.getHWND()) toolbar.setBounds(width - kToolbarWidth, height - bar, kToolbarWidth, bar);
    return 0;
}

}  // namespace editor
