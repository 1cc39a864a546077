#pragma once
// The data side of TableComponent: its colours, cells, columns (each column holds one cell and
// one state word per row), the column model, and the table model with its listeners and
// events. The model carries no data of its own: it is where the table announces selection
// changes and check-box toggles to whoever listens.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/color.h"
#include "media/rect.h"
#include "toolkit/events.h"

namespace toolkit {

class ImageList;

// The eleven colours of a table: header, normal rows, selected rows while the table has the
// focus, and selected rows without it. Rows alternate between the even and odd backgrounds.
struct TableColours {
    TableColours();

    COLORREF headerText;
    COLORREF headerBackground;
    COLORREF normalText;
    COLORREF normalEven;
    COLORREF normalOdd;
    COLORREF selectedText;
    COLORREF selectedEven;
    COLORREF selectedOdd;
    COLORREF inactiveText;
    COLORREF inactiveEven;
    COLORREF inactiveOdd;
    // The row under the pointer with hot tracking on.
    COLORREF hotText;
    COLORREF hotBackground;
};

// One cell.
struct TableItem {
    std::u16string text;
    int image = 0;
    bool showCheckBox = false;  // copied from the column before each draw
    bool checked = false;
};

// Row state bits as the table stores them.
enum : int { TABLE_ROW_FOCUSED = 1, TABLE_ROW_SELECTED = 2 };

class TableColumn {
public:
    static constexpr int HEADER_HEIGHT = 20;
    static constexpr int ROW_HEIGHT = 16;

    TableColumn(std::u16string name, int x, int width, int bodyHeight, TableColours* colours);

    int getX() const { return header.x; }
    int getWidth() const { return header.width; }
    int getRight() const { return header.x + header.width; }
    // A column made 0 wide stays 0 wide: a width is taken only while the width is not 0.
    void setWidth(int width);
    void setX(int x);
    void setBodyHeight(int height) { body.height = height; }
    int getItemCount() const { return static_cast<int>(items.size()); }
    bool hasRow(int row) const { return row >= 0 && row < getItemCount(); }
    // The stored state of row, 0 for a row that does not exist.
    int getState(int row) const { return hasRow(row) ? rowStates[static_cast<size_t>(row)] : 0; }
    // Stores the state of an existing row; other rows are ignored.
    void setState(int row, int state);
    // Inserts a cell (and a clear state) before row; false, and nothing changes, when row is
    // outside 0..count.
    bool insertItem(int row, std::u16string text);
    // Removes a row's cell and state; false for a row that does not exist.
    bool removeItem(int row);
    void clearItems();
    void saveStates() { savedStates = rowStates; }
    void dropSavedStates() { savedStates.clear(); }
    int getSavedState(int row) const;

    std::u16string name;
    Rect header;
    Rect body;
    std::vector<TableItem> items;
    // One state word per row, moved with its row when rows are inserted or removed.
    std::vector<int> rowStates;
    std::vector<int> savedStates;
    const ImageList* imageList = nullptr;  // not owned: the table's list, set before each paint
    bool checkBoxes = false;
    bool rowNumbers = false;
    int topRow = 0;
    int rowHeight = ROW_HEIGHT;
    TableColours* colours = nullptr;
};

// The columns of a table, in order.
class TableColumnModel {
public:
    // Null for an index that is not a column.
    TableColumn* getColumn(int index);
    const TableColumn* getColumn(int index) const;
    int getColumnCount() const { return static_cast<int>(columns.size()); }
    void add(TableColumn column) { columns.push_back(std::move(column)); }
    void clear() { columns.clear(); }
    std::vector<TableColumn>::iterator begin() { return columns.begin(); }
    std::vector<TableColumn>::iterator end() { return columns.end(); }
    std::vector<TableColumn>::const_iterator begin() const { return columns.begin(); }
    std::vector<TableColumn>::const_iterator end() const { return columns.end(); }

private:
    std::vector<TableColumn> columns;
};

class TableModel;

// What changed in a table: a selection change (id -101, type 3; the new first selected row as
// first and last row, -1 for none) or a check box the user toggled (id 0, type 4, the cell).
class TableModelEvent : public BaseEventObject<TableModel> {
public:
    enum : int { SELECTION_CHANGED = 3, CHECK_TOGGLED = 4 };

    TableModelEvent(TableModel* model, int id, int column, int firstRow, int lastRow, int type)
        : BaseEventObject(model, id, 0), model(model), column(column), firstRow(firstRow),
          lastRow(lastRow), type(type) {}

    TableModel* model;
    int column;
    int firstRow;
    int lastRow;
    int type;
};

class TableModelListener {
public:
    virtual ~TableModelListener() = default;
    virtual void tableChanged(TableModelEvent& event) = 0;
};

class TableModel {
public:
    virtual ~TableModel() = default;
    virtual int getRowCount() const = 0;
    virtual int getColumnCount() const = 0;
    virtual std::u16string getValueAt(int row, int column) const = 0;

    // Listeners are not owned; a listener is registered once.
    void addTableModelListener(TableModelListener* listener);
    void removeTableModelListener(TableModelListener* listener);
    // Calls every listener in order of registration; false when there is none. A listener
    // may register or remove listeners while it runs: the list is read again after each call.
    bool fireTableChanged(TableModelEvent& event);

private:
    std::vector<TableModelListener*> listeners;
};

// The table's model: no rows or columns of its own, only the listeners.
class DefaultTableModel : public TableModel {
public:
    int getRowCount() const override { return 0; }
    int getColumnCount() const override { return 0; }
    std::u16string getValueAt(int, int) const override { return {}; }
};

}  // namespace toolkit
