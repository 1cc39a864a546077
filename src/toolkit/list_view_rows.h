#pragma once
// The row model of the list view: per row the state bits (the state-image index in bits 12-15),
// the item data, the image index and the UTF-16 cells; per column the title, format bits and
// width. The rows are the truth: selection, focus, drop highlight and check marks are state
// bits, and the view draws from them.
#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "toolkit/messages.h"

namespace toolkit {

struct ListRow {
    uint32_t state = 0;
    LPARAM data = 0;
    int image = -1;
    std::vector<std::u16string> cells;  // cells[c]; missing cells read as empty
};

struct ListColumn {
    std::u16string title;
    int format = HDF_LEFT | HDF_STRING;  // HDF_ bits (the sort arrow included)
    int width = 0;
    LPARAM data = 0;
};

class ListViewRows : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int count() const { return static_cast<int>(rows.size()); }
    int columns() const { return static_cast<int>(columnList.size()); }
    bool isRow(int row) const { return row >= 0 && row < count(); }
    bool isColumn(int column) const { return column >= 0 && column < columns(); }
    ListRow& row(int index) { return rows[static_cast<size_t>(index)]; }
    const ListRow& row(int index) const { return rows[static_cast<size_t>(index)]; }
    ListColumn& column(int index) { return columnList[static_cast<size_t>(index)]; }
    const ListColumn& column(int index) const { return columnList[static_cast<size_t>(index)]; }
    // The cell's text; empty for a cell that does not exist.
    const std::u16string& cell(int row, int column) const;

    // index is kept within 0..count; answers the index used.
    int insertRow(int index, ListRow row);
    void removeRow(int index);
    void removeAll();
    void setCell(int row, int column, std::u16string text);
    int insertColumn(int index, ListColumn column);
    void removeColumn(int index);
    // Tells the view that the row (or the header, for the columns) needs drawing again.
    void rowChanged(int row);
    void columnChanged(int column);
    // Orders the rows stably by before(a, b).
    template <class Before>
    void sortRows(Before before);

private:
    std::vector<ListRow> rows;
    std::vector<ListColumn> columnList;
};

template <class Before>
void ListViewRows::sortRows(Before before) {
    Q_EMIT layoutAboutToBeChanged();
    std::stable_sort(rows.begin(), rows.end(), before);
    Q_EMIT layoutChanged();
}

}  // namespace toolkit
