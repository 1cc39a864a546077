#pragma once
// BaseTableToolWindow: a "+" and a "-" button in a 20-pixel strip above a table; "+" inserts a
// row after the selected one (at the end without a selection), "-" removes the selected rows.
// Every change of the rows and every tick of a box is told to the parent as a WM_COMMAND with
// kRowsEdited. TableToolWindow: the items a party character carries, with the item choice in
// the strip, the hidden id column, the "*" (equipped) and "?" (bit 5) boxes and the name.
#include <vector>

#include "editor/database/character_form.h"
#include "toolkit/combo_box.h"
#include "toolkit/component.h"
#include "toolkit/glyph_buttons.h"
#include "toolkit/table_component.h"
#include "toolkit/table_model.h"

namespace editor {

class BaseTableToolWindow : public toolkit::GroupComponent, public toolkit::TableModelListener {
public:
    static constexpr int kStripHeight = 20;
    static constexpr int kRowsEdited = 0x7E02;

    BaseTableToolWindow();
    ~BaseTableToolWindow() override;

    bool onCreate() override;
    bool onCommand(toolkit::HWND control, int id, int code) override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void tableChanged(toolkit::TableModelEvent& event) override;
    virtual void setupColumns() = 0;
    // "-" is enabled exactly when a row is selected.
    virtual void updateTools();
    // Inserts an empty row at the index, selects it and scrolls to it.
    virtual void insertRowAt(int row);
    // Removes the selected rows from the last upwards, then selects the row at the first removed
    // index (the last row when that is past the end).
    virtual void removeSelectedRows();

    toolkit::TableComponent& getTable() { return table; }
    toolkit::PlusButton& getPlusButton() { return plusButton; }
    toolkit::MinusButton& getMinusButton() { return minusButton; }

protected:
    void notifyEdited();

    toolkit::PlusButton plusButton;
    toolkit::MinusButton minusButton;
    toolkit::TableComponent table;
};

class TableToolWindow : public BaseTableToolWindow {
public:
    enum Column { IdColumn = 0, EquippedColumn = 1, MarkedColumn = 2, NameColumn = 3 };

    bool onCreate() override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void setupColumns() override;
    // Adds: "+" is enabled while the rows are fewer than the row limit.
    void updateTools() override;
    // Fills the new row from the chosen item; an id above 254 is refused and the row removed.
    void insertRowAt(int row) override;
    void removeSelectedRows() override;

    void refreshItemChoices();
    void showItems(const std::vector<CarriedItem>& rows);
    std::vector<CarriedItem> readItems();
    // The number of rows "+" may reach (CarriedItemRows::rowLimit of the project's slots).
    void setRowLimit(int limit) { rowLimit = limit; }
    toolkit::ComboBox& getChoice() { return choice; }

private:
    void setRow(int row, const CarriedItem& item);

    toolkit::ComboBox choice;
    // The stored state byte of each row (kept for an id no item has).
    std::vector<uint8_t> storedStates;
    int rowLimit = CarriedItemRows::kMaxRows;
};

// The check box of a cell of a table with check-box columns.
bool isCellChecked(toolkit::TableComponent& table, int row, int column);
void setCellChecked(toolkit::TableComponent& table, int row, int column, bool checked);

}  // namespace editor
