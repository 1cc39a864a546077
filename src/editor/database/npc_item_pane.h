#pragma once
// "Items for Sell" of the NPC dialog: the items an NPC sells with their prices, one table row
// each (hidden id and stock columns), edited through the item choice and the gold field under
// the table; "+" appends a row, "-" removes the selected ones, the chevrons move a row. The
// pane tells its change listeners of every edit the author makes (showing an NPC is none).
#include <vector>

#include "database/npc_list.h"
#include "toolkit/combo_box.h"
#include "toolkit/component.h"
#include "toolkit/glyph_buttons.h"
#include "toolkit/table_component.h"
#include "toolkit/table_model.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

// Item name at a list position ("Null" past the end), item id at a position (-1 past the
// end), list position of an item id (-1 when no item has it).
std::u16string getItemNameAt(int index);
int getItemIdAt(int index);
int getItemIndex(int itemId);

class NpcItemPane : public toolkit::GroupComponent, public toolkit::TableModelListener {
public:
    enum Column : int { IdColumn = 0, NameColumn = 1, GoldColumn = 2, StockColumn = 3 };
    static constexpr int kMaxGold = 99999999;

    NpcItemPane();
    ~NpcItemPane() override;

    bool onCreate() override;
    bool onCommand(toolkit::HWND control, int id, int code) override;
    toolkit::LRESULT forwardSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    // A selection change shows the selected row in the item choice and the gold field.
    void tableChanged(toolkit::TableModelEvent& event) override;

    void showItems(const NPC& npc);
    void storeItems(NPC& npc);
    // Refills the item choice, keeping the selected row's item (else the current entry).
    void refreshItemList();

    // "+": a row for the chosen item and price at the end, selected.
    void addRow();
    // "-": the selected rows go; the row at the first removed position is selected.
    void removeSelectedRows();
    // The selected row one place up (-1) or down (+1).
    void moveSelectedRow(int step);
    void updateButtons();

    toolkit::TableComponent& getTable() { return table; }
    toolkit::PlusButton& getAddButton() { return addButton; }
    toolkit::MinusButton& getRemoveButton() { return removeButton; }
    toolkit::DirectionButton& getUpButton() { return upButton; }
    toolkit::DirectionButton& getDownButton() { return downButton; }
    toolkit::ComboBoxLight& getItemCombo() { return itemCombo; }
    toolkit::UpDownTextField& getGoldField() { return goldField; }

private:
    void setRow(int row, const NPC::Item& item);
    // The selected row takes the chosen item and the price (stock -1).
    void rowEdited();
    void reportChange();

    toolkit::TableComponent table;
    toolkit::PlusButton addButton;
    toolkit::MinusButton removeButton;
    toolkit::DirectionButton upButton;
    toolkit::DirectionButton downButton;
    toolkit::ComboBoxLight itemCombo;
    toolkit::UpDownTextField goldField;
    bool filling = false;
};

}  // namespace editor
