/*
 * Builds the colours and columns that a table draws from, and passes table events to listeners. A
 * column keeps two parallel vectors, cells and row states, and inserts, removes and clears them
 * together so that one index fits both. The column model hands out pointers into its own vector,
 * while the table model does nothing but call its listeners on the caller's stack, in order.
 */
#include "toolkit/table_model.h"

#include <algorithm>

#include "toolkit/system_colors.h"

namespace toolkit {

// System colours are read once, here; a table keeps them until another TableColours is built and
// assigned.
TableColours::TableColours()
    : headerText(getSysColor(COLOR_WINDOWTEXT)),
      headerBackground(getSysColor(COLOR_BTNFACE)),
      normalText(0x000000),
      normalEven(getSysColor(COLOR_WINDOW)),
      normalOdd(0xFFEDE3),
      selectedText(getSysColor(COLOR_HIGHLIGHTTEXT)),
      selectedEven(getSysColor(COLOR_HIGHLIGHT)),
      selectedOdd(getSysColor(COLOR_HIGHLIGHT)),
      inactiveText(0x000000),
      inactiveEven(0xCCCCCC),
      inactiveOdd(0xCCCCCC),
      hotText(0x000000),
      hotBackground(0xFFE8CC) {}

// The colours pointer is stored, not copied, so the colours must outlive the column.
TableColumn::TableColumn(std::u16string name, int x, int width, int bodyHeight, TableColours* colours)
    : name(std::move(name)),
      header(x, 0, width, HEADER_HEIGHT),
      body(x, 0, width, bodyHeight),
      colours(colours) {}

void TableColumn::setWidth(int width) {
    if (header.width == 0) return;
    header.width = width;
    body.width = width;
}

void TableColumn::setX(int x) {
    header.x = x;
    body.x = x;
}

void TableColumn::setState(int row, int state) {
    if (hasRow(row)) rowStates[static_cast<size_t>(row)] = state;
}

bool TableColumn::insertItem(int row, std::u16string text) {
    // A row equal to the count is accepted and appends: with 3 rows, 0 to 3 are valid and 4 is
    // refused.
    if (row < 0 || row > getItemCount()) return false;
    TableItem item;
    item.text = std::move(text);
    items.insert(items.begin() + row, std::move(item));
    rowStates.insert(rowStates.begin() + row, 0);
    return true;
}

bool TableColumn::removeItem(int row) {
    if (!hasRow(row)) return false;
    items.erase(items.begin() + row);
    rowStates.erase(rowStates.begin() + row);
    return true;
}

void TableColumn::clearItems() {
    items.clear();
    rowStates.clear();
    savedStates.clear();
    topRow = 0;
}

int TableColumn::getSavedState(int row) const {
    // Rows added since the states were saved had no state then.
    if (row < 0 || row >= static_cast<int>(savedStates.size())) return 0;
    return savedStates[static_cast<size_t>(row)];
}

TableColumn* TableColumnModel::getColumn(int index) {
    if (index < 0 || index >= getColumnCount()) return nullptr;
    // Points into the vector, so a later add or clear can leave it dangling.
    return &columns[static_cast<size_t>(index)];
}

const TableColumn* TableColumnModel::getColumn(int index) const {
    if (index < 0 || index >= getColumnCount()) return nullptr;
    return &columns[static_cast<size_t>(index)];
}

void TableModel::addTableModelListener(TableModelListener* listener) {
    if (!listener || std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) return;
    listeners.push_back(listener);
}

void TableModel::removeTableModelListener(TableModelListener* listener) {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

bool TableModel::fireTableChanged(TableModelEvent& event) {
    if (listeners.empty()) return false;
    // Indexed, because a listener that registers another may make the vector reallocate, which
    // would invalidate iterators.
    for (size_t i = 0; i < listeners.size(); ++i) listeners[i]->tableChanged(event);
    return true;
}

}  // namespace toolkit
