/*
 * Edits an encounter table as rows of text: while a record is shown, the list's cells hold its
 * priorities and enemy ids, and storeEntries parses them back into the record. The choice box and
 * the number field sit beside the rows: typing a priority writes it to the selected rows, and
 * selecting a row loads both controls. The filling flag breaks that circle while code, not the
 * author, is changing them. The dialog at the end supplies the record's id and name and passes the
 * rest to the table.
 */
#include "editor/database/enemy_table_page.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "database/enemy_database.h"
#include "editor/database/choice_fillers.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/handles.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

// The placeholder is display text only. Storing reads the ID column, so an entry whose enemy is
// gone keeps its id.
std::string enemyName(int enemyId) {
    const MyrEnemyData* enemy = MyrEnemyList::getInstance().getById(enemyId);
    return enemy ? toMultiByte(enemy->getLocalizedName()) : "???";
}

}  // namespace

bool EnemyTableTable::onCreate() {
    GroupComponent::onCreate();
    table.create(m_hWnd);
    // Without this style a list view hides its selection highlight while another control has the
    // focus.
    table.setStyle(table.getStyle() & ~static_cast<int>(LVS_SHOWSELALWAYS));
    table.addColumn("No", 28);
    table.addColumn(StringTable::getNarrow("Priority"), 72);
    table.addColumn(StringTable::getNarrow("Leading Enemy"), 142);
    table.addColumn("ID", 30);
    numberField.createPane(m_hWnd, 0, 320, numberWidth, 20);
    // As wide as a priority of three digits and the arrows need (the tool row keeps the width).
    numberWidth = std::max(numberWidth, numberField.computeTextWidth() + 15);
    numberField.setBounds(0, 320, numberWidth, 20);
    numberField.setToolTip(StringTable::getNarrow("Priority"), 500);
    // Created after numberWidth has been widened, since its left edge and its width both depend on
    // it: field, box and kToolbarWidth add up to 270.
    choice.createPane(m_hWnd, numberWidth, 320, 270 - numberWidth - kToolbarWidth, 300);
    toolbar.setDirectionButtonsShown(true);
    toolbar.create(m_hWnd);
    toolbar.setItemTable(&table);
    toolbar.setListener(this);
    return false;
}

bool EnemyTableTable::onCommand(HWND control, int, int code) {
    // refreshEnemies, addEntry and onRowSelected change the controls themselves; their echoes must
    // not be taken for the author's edits.
    if (filling) return false;
    if (control == numberField.getHWND() && (code == EN_CHANGE || code == EN_UPDATE)) {
        const std::string priority = std::to_string(numberField.getIntValue());
        // The number goes to every selected row at once, and with no row selected nothing counts
        // as edited.
        const std::vector<int> rows = table.getSelectedIndices();
        for (int row : rows) table.setItemText(priority, row, PriorityColumn);
        if (!rows.empty()) notifyEdited();
    } else if (control == choice.getHWND() && code == CBN_SELCHANGE) {
        const int row = findRow(std::to_string(chosenEnemyId()), IdColumn);
        // Choosing an enemy already in the table jumps to its row. Otherwise the selection stays
        // as it is and updateTools decides whether the enemy can be added.
        if (row >= 0) {
            table.clearSelection();
            table.ensureVisible(row);
            table.selectRow(row);
        }
        updateTools();
    }
    return false;  // the page hears every command too
}

// A null record leaves the rows standing and only refreshes the tools. Otherwise the table is
// emptied first, so each setRow call meets an index equal to the row count and appends.
void EnemyTableTable::showEntries(const EnemyTableModel* record) {
    if (record) {
        table.beginUpdate();
        table.removeAllItems();
        for (int i = 0; i < record->getEntryCount(); ++i) setRow(i, record->getEnemyId(i), record->getPriority(i));
        table.endUpdate();
        renumberRows();
    }
    updateTools();
}

// The entries are replaced as a whole, in the order the rows have now, so sorting or moving rows
// changes the stored order.
void EnemyTableTable::storeEntries(EnemyTableModel& record) {
    record.clearEntries();
    for (int i = 0; i < table.getRowCount(); ++i) {
        record.addEntry(getRowEnemyId(i), std::atoi(table.getItemText(i, PriorityColumn).c_str()));
    }
}

void EnemyTableTable::setRow(int row, int enemyId, int priority) {
    if (row < 0) return;
    // From here on row is the index insertItem returned, not the one asked for. The number cell
    // stays empty, so callers run renumberRows afterwards.
    if (row >= table.getRowCount()) row = table.insertItem("", table.getRowCount());
    table.setItemText(std::to_string(priority), row, PriorityColumn);
    table.setItemText(enemyName(enemyId), row, EnemyColumn);
    table.setItemText(std::to_string(enemyId), row, IdColumn);
}

int EnemyTableTable::getRowEnemyId(int row) { return std::atoi(table.getItemText(row, IdColumn).c_str()); }

int EnemyTableTable::findRow(const std::string& text, int column) {
    if (column < 0) return -1;
    for (int i = 0; i < table.getRowCount(); ++i) {
        if (table.getItemText(i, column) == text) return i;
    }
    return -1;
}

void EnemyTableTable::refreshEnemies() {
    filling = true;
    fillEnemyChoices(choice);
    // The names are looked up again from the ids in the rows, because an enemy may have been
    // renamed or removed.
    for (int i = 0; i < table.getRowCount(); ++i) table.setItemText(enemyName(getRowEnemyId(i)), i, EnemyColumn);
    filling = false;
}

// Gives -1, 0 or 1. Priorities sort the other way round from numbers and ids: "30" against "5"
// gives -1 in the priority column, so 30 comes first, but 1 in the ID column. Cells are compared
// as numbers, which puts id 9 before id 10.
int EnemyTableTable::compareCells(const std::string& a, const std::string& b, int column) const {
    if (column == EnemyColumn) {
        const int order = QString::fromStdString(a).localeAwareCompare(QString::fromStdString(b));
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    const int x = std::atoi(a.c_str());
    const int y = std::atoi(b.c_str());
    if (column == PriorityColumn) return x > y ? -1 : (x < y ? 1 : 0);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Uses the box's index directly as an index into the enemy list, so fillEnemyChoices has to add
// the enemies in list order without extra entries. onRowSelected relies on the same match in the
// other direction.
int EnemyTableTable::chosenEnemyId() {
    const MyrEnemyData* enemy = MyrEnemyList::getInstance().get(choice.getSelectedIndex());
    return enemy ? enemy->getId() : -1;
}

void EnemyTableTable::addEntry() {
    const int enemyId = chosenEnemyId();
    if (enemyId < 0) return;
    // An enemy has one row here: if it is listed, that row gets the new priority. A new one goes
    // below the selected row or, with none selected, at the row count, where setRow appends it
    // under the same index.
    int row = findRow(std::to_string(enemyId), IdColumn);
    if (row < 0) {
        const int selected = table.getSelectedIndex();
        row = selected < 0 ? table.getRowCount() : table.insertItem("", selected + 1);
    }
    filling = true;
    table.clearSelection();
    setRow(row, enemyId, numberField.getIntValue());
    renumberRows();
    table.ensureVisible(row);
    table.selectRow(row);
    filling = false;
    toolkit::setFocus(table.getHWND());
    // Needed here because onRowSelected returned early while filling was set.
    updateTools();
}

void EnemyTableTable::updateTools() {
    const int enemyId = chosenEnemyId();
    // Having no enemy chosen counts as listed, which keeps the plus button disabled.
    const bool listed = enemyId < 0 || findRow(std::to_string(enemyId), IdColumn) >= 0;
    toolbar.getPlusButton().setEnabled(!listed && table.getRowCount() < getMaxRowCount());
    toolbar.updateButtons();
    // Set again so that this condition has the last word on the button after updateButtons.
    toolbar.getPlusButton().setEnabled(!listed && table.getRowCount() < getMaxRowCount());
}

void EnemyTableTable::onRowSelected() {
    if (filling) return;
    const int row = table.getSelectedIndex();
    if (row >= 0) {
        // Without the flag, setValue would come back through onCommand as typing and write this
        // row's priority over every selected row.
        filling = true;
        choice.setSelectedIndex(MyrEnemyList::getInstance().indexOf(getRowEnemyId(row)));
        numberField.setValue(std::atoi(table.getItemText(row, PriorityColumn).c_str()));
        filling = false;
    }
    updateTools();
}

bool EnemyTableDialog::onInitDialog() {
    createRecordTable(4, 0, 130);
    createMaximumButton();
    const int y = createNameField(138, 4, 130, 20, true);
    nameField.setMaxLength(kNameBytes);
    entries.create(m_hWnd);
    entries.setBounds(138, y + 4 + 20, 280, 350);
    initRows();
    return true;
}

bool EnemyTableDialog::onSetActive() {
    // The choices come first: showEntries ends in updateTools, which finds the chosen enemy
    // through the box's index and needs it to match the current enemy list.
    entries.refreshEnemies();
    entries.showEntries(dataAt(getSelectedIndex()));
    return true;
}

void EnemyTableDialog::showData(EnemyTableModel& record) {
    getIdLabel().setText("ID: " + std::to_string(record.getId()));
    setName(record.getName());
    entries.showEntries(&record);
}

void EnemyTableDialog::storeData(EnemyTableModel& record) {
    record.setName(getName());
    entries.storeEntries(record);
}

}  // namespace editor
