/*
 * Stores the rows and columns and brackets each structural change with the Qt model signals, so
 * that an attached view keeps its indexes in step. Cells are stored per row and may be fewer than
 * the columns; reads treat the missing ones as empty and writes grow the row when needed.
 */
#include "toolkit/list_view_rows.h"

#include <algorithm>

namespace toolkit {

// Only the invisible root has rows. Answering count() for a valid parent would make a tree view
// see children under every row.
int ListViewRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int ListViewRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns(); }

QVariant ListViewRows::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return QString::fromStdU16String(cell(index.row(), index.column()));
}

QVariant ListViewRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !isColumn(section)) return {};
    return QString::fromStdU16String(column(section).title);
}

// Returns a reference, so the empty answer must outlive the call; hence the static. The reference
// to a stored cell lasts only until the row's cells or the rows change.
const std::u16string& ListViewRows::cell(int row, int column) const {
    static const std::u16string empty;
    if (!isRow(row) || column < 0) return empty;
    const auto& cells = rows[static_cast<size_t>(row)].cells;
    return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : empty;
}

int ListViewRows::insertRow(int index, ListRow row) {
    // Clamped before the begin call, which must announce the real position: 99 in a list of 3 rows
    // appends at 3.
    index = std::clamp(index, 0, count());
    beginInsertRows({}, index, index);
    rows.insert(rows.begin() + index, std::move(row));
    endInsertRows();
    return index;
}

void ListViewRows::removeRow(int index) {
    if (!isRow(index)) return;
    beginRemoveRows({}, index, index);
    rows.erase(rows.begin() + index);
    endRemoveRows();
}

void ListViewRows::removeAll() {
    if (rows.empty()) return;
    beginResetModel();
    rows.clear();
    endResetModel();
}

void ListViewRows::setCell(int row, int column, std::u16string text) {
    if (!isRow(row) || column < 0) return;
    auto& cells = rows[static_cast<size_t>(row)].cells;
    // Writing column 3 of a row with one cell grows it to four, with 1 and 2 empty.
    if (static_cast<size_t>(column) >= cells.size()) cells.resize(static_cast<size_t>(column) + 1);
    cells[static_cast<size_t>(column)] = std::move(text);
    // The text may lie beyond the last column; the signal then names the last column.
    const QModelIndex at = index(row, std::min(column, std::max(columns() - 1, 0)));
    Q_EMIT dataChanged(at, at);
}

// Rows too short to reach the new column are left alone, as their missing cells already read as
// empty.
int ListViewRows::insertColumn(int index, ListColumn column) {
    index = std::clamp(index, 0, columns());
    beginInsertColumns({}, index, index);
    columnList.insert(columnList.begin() + index, std::move(column));
    // The cells of the columns to the right move with their columns.
    for (ListRow& row : rows)
        if (static_cast<size_t>(index) < row.cells.size()) row.cells.insert(row.cells.begin() + index, std::u16string());
    endInsertColumns();
    return index;
}

void ListViewRows::removeColumn(int index) {
    if (!isColumn(index)) return;
    beginRemoveColumns({}, index, index);
    columnList.erase(columnList.begin() + index);
    for (ListRow& row : rows)
        if (static_cast<size_t>(index) < row.cells.size()) row.cells.erase(row.cells.begin() + index);
    endRemoveColumns();
}

// Needed after a change made through row(), which hands out a reference and emits nothing.
void ListViewRows::rowChanged(int row) {
    if (!isRow(row) || columns() == 0) return;
    Q_EMIT dataChanged(index(row, 0), index(row, columns() - 1));
}

void ListViewRows::columnChanged(int column) {
    if (!isColumn(column)) return;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

}  // namespace toolkit
