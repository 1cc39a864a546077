/*
 * Implements an editable row table with add and remove buttons, and a version of it for carried
 * items. A button press leads to insertRowAt or removeSelectedRows, which change the table, fix
 * the selection and tell the parent; a ticked box arrives through tableChanged instead. The item
 * version keeps a byte per row beside the table, in step with the row order, for data no column
 * holds. A record's items enter through showItems, which does not report an edit, and leave
 * through readItems.
 */
#include "editor/database/table_tool_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "database/item_database.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

bool isCellChecked(TableComponent& table, int row, int column) {
    const TableColumn* target = table.getColumns().getColumn(column);
    return target && target->hasRow(row) && target->items[size_t(row)].checked;
}

// Writes the flag straight into the column's item, so filling a row does not pass through
// tableChanged as a tick would.
void setCellChecked(TableComponent& table, int row, int column, bool checked) {
    TableColumn* target = table.getColumns().getColumn(column);
    if (!target || !target->hasRow(row)) return;
    target->items[size_t(row)].checked = checked;
    table.repaint();
}

BaseTableToolWindow::BaseTableToolWindow() { registerWindowClass("BaseTableToolWindow", "", 0, IDC_ARROW); }
BaseTableToolWindow::~BaseTableToolWindow() { BaseTableToolWindow::destroy(); }

bool BaseTableToolWindow::onCreate() {
    GroupComponent::onCreate();
    plusButton.create(m_hWnd, "+", 0, 0, 20, 20);
    minusButton.create(m_hWnd, "-", 20, 0, 20, 20);
    table.create(m_hWnd);
    if (table.getModel()) table.getModel()->addTableModelListener(this);
    // Virtual, so it runs here and not in the constructor, where the derived columns could not be
    // reached yet.
    setupColumns();
    return true;
}

bool BaseTableToolWindow::onCommand(HWND control, int, int) {
    if (!control) return true;
    if (control == plusButton.getHWND()) {
        const int selected = table.getSelectedIndex();
        insertRowAt(selected < 0 ? table.getRowCount() : selected + 1);
    } else if (control == minusButton.getHWND()) {
        removeSelectedRows();
    } else {
        return false;
    }
    updateTools();
    return true;
}

LRESULT BaseTableToolWindow::forwardSize(WPARAM, LPARAM) {
    if (table.getHWND()) table.setBounds(0, kStripHeight, getWidth(), std::max(getHeight() - kStripHeight, 0));
    return 0;
}

void BaseTableToolWindow::tableChanged(TableModelEvent& event) {
    table.beginUpdate();
    updateTools();
    table.endUpdate();
    // Row changes are reported by the methods that make them for the author, so reporting them
    // here too would double the message and make a refill look like an edit.
    if (event.type == TableModelEvent::CHECK_TOGGLED) notifyEdited();
}

void BaseTableToolWindow::updateTools() { minusButton.setEnabled(table.getSelectedIndex() >= 0); }

void BaseTableToolWindow::insertRowAt(int row) {
    row = table.insertRow(u"", std::clamp(row, 0, table.getRowCount()));
    if (row < 0) return;
    table.clearSelection();
    table.selectRow(row);
    table.ensureVisible(row);
    notifyEdited();
}

void BaseTableToolWindow::removeSelectedRows() {
    std::vector<int> rows = table.getSelectedIndices();
    if (rows.empty()) return;
    std::sort(rows.begin(), rows.end());
    // From the last upwards, so removing one row does not shift those still to go. Rows 1 and 3 of
    // 5 go as 3, then 1; three remain and min(1, 2) selects the row that was 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) table.removeItem(*it);
    const int count = table.getRowCount();
    if (count > 0) table.selectRow(std::min(rows.front(), count - 1));
    notifyEdited();
}

void BaseTableToolWindow::notifyEdited() {
    if (!m_hWnd) return;
    // Laid out like a control's own notification: id in the low word, code in the high word,
    // handle in lParam. Sending waits until the parent has handled it.
    sendMessage(getParentWindow(m_hWnd), WM_COMMAND, makeWParam(getDlgCtrlId(m_hWnd), kRowsEdited),
                reinterpret_cast<LPARAM>(m_hWnd));
}

bool TableToolWindow::onCreate() {
    BaseTableToolWindow::onCreate();
    choice.createPane(m_hWnd, 40, 0, 120, 200);
    return true;
}

LRESULT TableToolWindow::forwardSize(WPARAM wParam, LPARAM lParam) {
    BaseTableToolWindow::forwardSize(wParam, lParam);
    if (choice.getHWND()) choice.setBounds(40, 0, std::max(getWidth() - 40, 0), 200);
    return 0;
}

void TableToolWindow::setupColumns() {
    // The order has to match the Column enum. The ID column has no width but carries the id text
    // that readItems parses.
    table.addColumn("ID", 0);
    table.addColumn("*", 16);
    table.addColumn("?", 16);
    table.addColumn(StringTable::getNarrow("Items"), 120);
    table.enableCheckBoxes(EquippedColumn);
    table.enableCheckBoxes(MarkedColumn);
}

void TableToolWindow::updateTools() {
    BaseTableToolWindow::updateTools();
    plusButton.setEnabled(table.getRowCount() < rowLimit);
}

void TableToolWindow::insertRowAt(int row) {
    const MyrItemModel* item = MyrItemList::getInstance().get(choice.getSelectedIndex());
    if (item) {
        const std::u16string name = item->getLocalizedName();
        // Checked before a row is inserted, so a refused item leaves the table as it was.
        if (!acceptIdOrRefuse(name, item->getId(), 0, 254)) return;
    }
    row = std::clamp(row, 0, table.getRowCount());
    BaseTableToolWindow::insertRowAt(row);
    storedStates.insert(storedStates.begin() + row, uint8_t(0));
    // Without a chosen item the row stays without an id, and readItems passes over it.
    if (item) setRow(row, {static_cast<int>(item->getId()), false, false, 0});
}

void TableToolWindow::removeSelectedRows() {
    // The states go before the base call, which removes the selected rows and tells the parent; by
    // then states and rows must match again.
    std::vector<int> rows = table.getSelectedIndices();
    std::sort(rows.begin(), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < static_cast<int>(storedStates.size())) storedStates.erase(storedStates.begin() + *it);
    }
    BaseTableToolWindow::removeSelectedRows();
}

void TableToolWindow::refreshItemChoices() {
    const int selected = choice.getSelectedIndex();
    choice.removeAllItems();
    const MyrItemList& items = MyrItemList::getInstance();
    for (int i = 0; i < items.size(); ++i) choice.addItem(toMultiByte(items.get(i)->getLocalizedName()));
    choice.setSelectedIndex(std::max(selected, 0));
}

void TableToolWindow::setRow(int row, const CarriedItem& item) {
    const MyrItemModel* known = MyrItemList::getInstance().getById(item.itemId);
    char number[16];
    std::snprintf(number, sizeof number, "%03d", item.itemId);
    // Id 7 is kept as 7 in the hidden column and, if it has no name, shown as 007.
    table.setValueAt(std::to_string(item.itemId), row, IdColumn);
    // An item the list lacks, or a blank record (a padded row given its id), shows its number.
    const std::u16string name = known ? known->getLocalizedName() : std::u16string();
    table.setValueAt(name.empty() ? std::string(number) : toMultiByte(name), row, NameColumn);
    setCellChecked(table, row, EquippedColumn, item.equipped);
    setCellChecked(table, row, MarkedColumn, item.marked);
    if (row < static_cast<int>(storedStates.size())) storedStates[size_t(row)] = item.state;
}

void TableToolWindow::showItems(const std::vector<CarriedItem>& rows) {
    table.beginUpdate();
    table.removeAllItems();
    // Sized first because setRow drops the state of a row past the end of the vector.
    storedStates.assign(rows.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        table.insertRow(u"", -1);
        setRow(static_cast<int>(i), rows[i]);
    }
    table.endUpdate();
    updateTools();
}

std::vector<CarriedItem> TableToolWindow::readItems() {
    std::vector<CarriedItem> rows;
    for (int i = 0; i < table.getRowCount(); ++i) {
        const std::string id = table.getItemText(i, IdColumn);
        // Skipped rows make the result shorter than the table, so states are looked up by the
        // table index i, not by the position in the result.
        if (id.empty()) continue;
        CarriedItem item;
        item.itemId = std::atoi(id.c_str());
        item.equipped = isCellChecked(table, i, EquippedColumn);
        item.marked = isCellChecked(table, i, MarkedColumn);
        item.state = i < static_cast<int>(storedStates.size()) ? storedStates[size_t(i)] : 0;
        rows.push_back(item);
    }
    return rows;
}

}  // namespace editor
