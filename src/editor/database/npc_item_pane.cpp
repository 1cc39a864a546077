/*
 * Edits an NPC's goods with the table as the working copy: showItems turns the items into rows,
 * storeItems parses the cell texts back into items. The item choice and the gold field mirror the
 * selected row; an edit there runs from onCommand through rowEdited into the row, and a selection
 * change runs the other way through tableChanged. The filling flag keeps values the code itself
 * puts into the controls from being taken for edits. Adding, removing, moving and editing end in
 * reportChange, which tells the dialog.
 */
#include "editor/database/npc_item_pane.h"

#include <algorithm>
#include <string>

#include "database/item_database.h"
#include "editor/database/npc_message_property_pane.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/events.h"
#include "toolkit/handles.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kItemRow = 20;
constexpr int kTableY = 19;
constexpr int kComboWidth = 130;

// Cells hold text, so numbers are parsed back from them. An empty cell, a text without a leading
// number or one too large for an int makes stoi throw and counts as 0.
int cellNumber(TableComponent& table, int row, int column) {
    try {
        return std::stoi(toMultiByte(table.getValueAt(row, column)));
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

std::u16string getItemNameAt(int index) {
    const MyrItemModel* item = MyrItemList::getInstance().get(index);
    return item ? item->getLocalizedName() : u"Null";
}

int getItemIdAt(int index) {
    const MyrItemModel* item = MyrItemList::getInstance().get(index);
    return item ? item->getId() : -1;
}

int getItemIndex(int itemId) { return MyrItemList::getInstance().indexOf(itemId); }

NpcItemPane::NpcItemPane() { registerWindowClass("NpcItemPane", "", 0, IDC_ARROW); }

NpcItemPane::~NpcItemPane() { NpcItemPane::destroy(); }

bool NpcItemPane::onCreate() {
    GroupComponent::onCreate();
    addButton.create(m_hWnd, "+", 0, 0, 20, 20);
    removeButton.create(m_hWnd, "-", 20, 0, 20, 20);
    upButton.create(m_hWnd, "", 48, 0, 20, 20);
    downButton.create(m_hWnd, "", 68, 0, 20, 20);
    upButton.setBounds(48, 0, 20, 20);
    downButton.setBounds(68, 0, 20, 20);
    downButton.setDirection(1);
    table.create(m_hWnd);
    table.setBounds(0, kTableY, 120, 120);
    table.addColumn("ID", 0);
    table.addColumn(StringTable::getNarrow("Items"), 120);
    table.addColumn(StringTable::getNarrow("Gold"), 60);
    table.addColumn("Stock", 0);
    if (table.getModel()) table.getModel()->addTableModelListener(this);
    itemCombo.create(m_hWnd, 1, 0, kTableY + 124, kComboWidth, 300);
    goldField.createPane(m_hWnd, kComboWidth, kTableY + 124, 70, kItemRow);
    goldField.setRange(0, kMaxGold);
    updateButtons();
    return true;
}

LRESULT NpcItemPane::forwardSize(WPARAM, LPARAM) {
    const int width = getWidth();
    const int height = getHeight();
    // Sizing does nothing until onCreate has made the table.
    if (!table.getHWND()) return 0;
    // At height 300 the table covers 19 to 279 and the controls start at 280, which leaves one
    // pixel between them.
    table.setBounds(0, kTableY, width, std::max(height - 40, 0));
    itemCombo.setBounds(0, height - kItemRow, kComboWidth, 300);
    goldField.setBounds(kComboWidth, height - kItemRow, std::max(width - kComboWidth, 0), kItemRow);
    return 0;
}

// The id cell is what storeItems and rowEdited read back; the name is looked up for display and is
// not stored.
void NpcItemPane::setRow(int row, const NPC::Item& item) {
    if (row < 0 || row >= table.getRowCount()) return;
    table.setValueAt(std::to_string(item.getId()), row, IdColumn);
    table.setValueAt(getItemNameAt(getItemIndex(item.getId())), row, NameColumn);
    table.setValueAt(std::to_string(item.getGold()), row, GoldColumn);
    table.setValueAt(std::to_string(item.getStock()), row, StockColumn);
}

void NpcItemPane::showItems(const NPC& npc) {
    filling = true;
    table.beginUpdate();
    table.removeAllItems();
    for (const NPC::Item& item : npc.getItems()) setRow(table.insertRow(u"", -1), item);
    table.endUpdate();
    filling = false;
    updateButtons();
}

void NpcItemPane::storeItems(NPC& npc) {
    // The NPC's list is rebuilt from nothing, so the order of the rows becomes the order of the
    // items.
    std::vector<NPC::Item>& items = npc.getItems();
    items.clear();
    for (int row = 0; row < table.getRowCount(); ++row)
        items.emplace_back(cellNumber(table, row, IdColumn), cellNumber(table, row, GoldColumn),
                           cellNumber(table, row, StockColumn));
}

void NpcItemPane::refreshItemList() {
    const int row = table.getSelectedIndex();
    // The entry to keep is worked out before the box is emptied. It comes from the selected row's
    // id, not its old position, because the item list may have changed order since the last fill.
    int keep = row >= 0 ? getItemIndex(cellNumber(table, row, IdColumn)) : itemCombo.getSelectedIndex();
    filling = true;
    itemCombo.removeAllItems();
    const MyrItemList& items = MyrItemList::getInstance();
    for (int i = 0; i < items.size(); ++i) itemCombo.addItem(npcChoiceText(i, items.get(i)->getLocalizedName()));
    itemCombo.setSelectedIndex(std::max(keep, 0));
    filling = false;
}

void NpcItemPane::reportChange() {
    ChangeEvent event(this, 0, 0);
    fireChangeEvent(event);
}

void NpcItemPane::rowEdited() {
    const int row = table.getSelectedIndex();
    if (row < 0) return;
    // A row whose item the item list lacks keeps its item until another one is chosen.
    const int index = itemCombo.getSelectedIndex();
    const int id = index >= 0 ? getItemIdAt(index) : cellNumber(table, row, IdColumn);
    setRow(row, NPC::Item(id, goldField.getIntValue(), -1));
    reportChange();
}

void NpcItemPane::addRow() {
    const int row = table.insertRow(u"", -1);
    if (row < 0) return;
    setRow(row, NPC::Item(getItemIdAt(itemCombo.getSelectedIndex()), goldField.getIntValue(), -1));
    // Clearing first leaves the new row as the single selection even if several rows were
    // selected.
    table.clearSelection();
    table.selectRow(row);
    table.ensureVisible(row);
    updateButtons();
    reportChange();
}

void NpcItemPane::removeSelectedRows() {
    std::vector<int> rows = table.getSelectedIndices();
    if (rows.empty()) return;
    std::sort(rows.begin(), rows.end());
    table.beginUpdate();
    // Removing from the highest row down keeps the remaining indices valid: with rows 1 and 3
    // selected, taking out 1 first would shift 3 to 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) table.removeItem(*it);
    table.endUpdate();
    const int count = table.getRowCount();
    table.clearSelection();
    // With rows 3 and 4 of five removed, three are left and min(3, 2) selects row 2, the new last
    // one.
    if (count > 0) table.selectRow(std::min(rows.front(), count - 1));
    updateButtons();
    reportChange();
}

void NpcItemPane::moveSelectedRow(int step) {
    const int from = table.getSelectedIndex();
    const int to = from + step;
    // The test of from is needed on its own: with nothing selected, from is -1 and a step down
    // gives to = 0, which would pass the range test.
    if (from < 0 || to < 0 || to >= table.getRowCount()) return;
    table.moveRow(from, to, true);
    updateButtons();
    reportChange();
}

void NpcItemPane::updateButtons() {
    const int selected = table.getSelectedIndex();
    const int count = table.getRowCount();
    removeButton.setEnabled(selected >= 0);
    upButton.setEnabled(selected > 0);
    downButton.setEnabled(selected >= 0 && selected < count - 1);
}

bool NpcItemPane::onCommand(HWND control, int, int code) {
    if (!control) return true;
    if (control == addButton.getHWND()) addRow();
    else if (control == removeButton.getHWND()) removeSelectedRows();
    else if (control == upButton.getHWND()) moveSelectedRow(-1);
    else if (control == downButton.getHWND()) moveSelectedRow(1);
    else if (!filling && ((control == itemCombo.getHWND() && code == CBN_SELCHANGE) ||
                          (control == goldField.getHWND() && code == EN_CHANGE)))
        rowEdited();
    return true;
}

// The guard is set while the controls take the row's values, or each would come back through
// onCommand and rewrite the row with a half updated pair and a stock of -1. An id the item list
// lacks gives index -1, which rowEdited reads as "keep the row's id". Without a selection the
// controls keep their values, ready for the next added row.
void NpcItemPane::tableChanged(TableModelEvent& event) {
    if (event.type != TableModelEvent::SELECTION_CHANGED) return;
    const int row = table.getSelectedIndex();
    if (row >= 0) {
        filling = true;
        itemCombo.setSelectedIndex(getItemIndex(cellNumber(table, row, IdColumn)));
        goldField.setValue(cellNumber(table, row, GoldColumn));
        filling = false;
    }
    updateButtons();
}

}  // namespace editor
