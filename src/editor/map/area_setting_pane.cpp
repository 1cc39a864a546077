/*
 * Keeps a number palette, a set of fields and a table of areas in step with the area manager's
 * current area. A choice on the palette or in the table ends in selectArea, which moves the other
 * parts and then announces it; a field edit runs from forwardCommand through onFieldChanged and
 * storeArea into the selected areas and their rows. Both paths, and updateAreas, share the table's
 * updating state as a guard: while it is set, changes made by the pane itself are not taken for
 * the user's. Table rows and manager indices correspond one to one.
 */
#include "editor/map/area_setting_pane.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdio>

#include "database/enemy_table_database.h"
#include "foundation/text_conversion.h"
#include "foundation/string_table.h"
#include "map/area_manager.h"
#include "toolkit/handles.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/messages.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kFieldLeft = 84;  // until the captions are known
constexpr int kTableTop = 284;

std::u16string text(const char* key) { return toWide(StringTable::getNarrow(key)); }

// For the patterns used here the longest result is an 11-character int, a colon, a space and the
// terminator: 14 of the 16 bytes.
std::u16string format(const char* pattern, int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, pattern, number);
    return toWide(buffer);
}

// The row label of an enemy table id: its name (its id when the name is empty), or none.
bool enemyTableLabel(int id, std::u16string& label) {
    const EnemyTableDatabase& tables = EnemyTableDatabase::getInstance();
    const int position = tables.indexOf(id);
    const EnemyTableModel* table = position >= 0 ? tables.get(position) : nullptr;
    // label stays untouched on false; updateAreaRow then puts the default label in its place.
    if (!table) return false;
    label = table->getName().empty() ? toWide(std::to_string(id)) : table->getName();
    return true;
}

}  // namespace

AreaSettingPane::AreaSettingPane() { tilePane.setListener(this); }

AreaSettingPane::~AreaSettingPane() = default;

bool AreaSettingPane::create(HWND parent) { return Component::create(parent); }

bool AreaSettingPane::onCreate() {
    HWND self = getHWND();
    nameLabel = createStaticText(self, "", 4, 4, 80, 18);
    nameField.createPane(self, kFieldLeft, 4, 72, 18);
    enemyTableCaption = createStaticText(self, "", 4, 24, 80, 18);
    enemyTableBox.create(self, 0, kFieldLeft, 24, 72, 160);
    roomBox.create(self, "", 4, 44, 156, 18);
    teleportBlockBox.create(self, "", 4, 64, 156, 18);
    tilePane.create(self);
    tilePane.setBounds(2, 84, 160, 200);
    areaTable.create(self);
    areaTable.setBounds(0, kTableTop, kWidth, 100);
    areaTable.addColumn("", 108);
    areaTable.addColumn("", 36);
    areaTable.applyTheme();
    areaTable.setExtendedStyle(areaTable.getExtendedStyle() & ~0x1);
    // Needs the controls above to exist, since it fills their captions and places the fields by
    // the measured text.
    recaption();
    showWindow(self, false);
    return true;
}

void AreaSettingPane::recaption() {
    // Before onCreate there is nothing to caption, and onCreate calls this itself, so an early
    // call loses nothing.
    if (!nameLabel) return;
    setWindowText(nameLabel, StringTable::getNarrow("Name") + ":");
    setWindowText(enemyTableCaption, StringTable::getNarrow("EnemyTable"));
    roomBox.setText(StringTable::getNarrow("Area: Use area as room"));
    teleportBlockBox.setText(StringTable::getNarrow("Area: Block teleport intrusion"));
    // Must follow the captions, whose widths it measures.
    layOutFields();
    areaTable.setColumnTitle(0, StringTable::getNarrow("Area"));
    areaTable.setColumnTitle(1, StringTable::getNarrow("Type"));
    // The rows' types ("Area", "Room") are words of the language too.
    for (int row = 0; areaManager && row < areaManager->getAreaCount(); ++row) updateAreaRow(row);
    // Its first entry is "Default" in the language.
    refreshEnemyTables();
}

void AreaSettingPane::layOutFields() {
    int labelWidth = 0;
    for (HWND label : {nameLabel, enemyTableCaption})
        labelWidth = std::max(labelWidth,
                              label->fontMetrics().horizontalAdvance(QString::fromStdString(getWindowText(label))));
    // A widest label of 90 pixels puts the fields at 100 and makes the pane at least 100 + 120 + 4
    // = 224 wide. Labels of 30 pixels or less give 40, and 40 + 120 + 4 is just kWidth.
    const int fieldLeft = std::max(4 + labelWidth + 6, 40);
    roomBox.fitToText();
    teleportBlockBox.fitToText();
    paneWidth = std::max({kWidth, fieldLeft + kMinFieldWidth + 4, 4 + roomBox.getWidth() + 4,
                          4 + teleportBlockBox.getWidth() + 4});
    // Labels start at x = 4, so this width ends them where the fields begin.
    setWindowSize(nameLabel, fieldLeft - 4, 18);
    setWindowSize(enemyTableCaption, fieldLeft - 4, 18);
    nameField.setBounds(fieldLeft, 4, paneWidth - 4 - fieldLeft, 18);
    enemyTableBox.setBounds(fieldLeft, 24, paneWidth - 4 - fieldLeft, 160);
}

LRESULT AreaSettingPane::forwardSize(WPARAM wParam, LPARAM lParam) {
    const int width = loWord(static_cast<uintptr_t>(lParam));
    const int height = hiWord(static_cast<uintptr_t>(lParam));
    // The table alone takes up the height left below kTableTop: a height of 500 gives it 216, and
    // one under 284 gives it 0 instead of a negative size.
    if (areaTable.getHWND()) areaTable.setBounds(0, kTableTop, width, std::max(height - kTableTop, 0));
    return Component::forwardSize(wParam, lParam);
}

// An id that no table has gives empty parentheses.
std::u16string AreaSettingPane::getDefaultEnemyTableLabel() const {
    std::u16string name;
    const EnemyTableDatabase& tables = EnemyTableDatabase::getInstance();
    const int position = tables.indexOf(defaultEnemyTableId);
    if (const EnemyTableModel* table = position >= 0 ? tables.get(position) : nullptr) name = table->getName();
    return u"(" + name + u")";
}

void AreaSettingPane::updateAreaRow(int index) {
    const AreaModel* area = areaManager ? areaManager->getArea(index) : nullptr;
    if (!area || !areaTable.getHWND()) return;
    std::u16string label;
    if (!enemyTableLabel(area->getEnemyTableID(), label)) label = getDefaultEnemyTableLabel();
    // Area 3 named "Cave" with the table "Goblins" reads "03: Goblins Cave"; when its own table is
    // not found, the floor's default appears in parentheses instead.
    areaTable.setValueAt(format("%02d: ", area->getNumber()) + label + u" " + area->getName(), index, 0);
    areaTable.setValueAt(text(area->isRoom() ? "Room" : "Area"), index, 1);
}

void AreaSettingPane::refreshEnemyTables() {
    if (!enemyTableBox.getHWND()) return;
    const int selected = enemyTableBox.getSelectedIndex();
    enemyTableBox.removeAllItems();
    // Item 0 is the default, so the table at position p is item p + 1. showCurrentArea and
    // storeArea rely on this shift.
    enemyTableBox.addItem(StringTable::getNarrow("Default") + toMultiByte(getDefaultEnemyTableLabel()));
    const EnemyTableDatabase& tables = EnemyTableDatabase::getInstance();
    for (int p = 0; p < tables.size(); ++p) {
        const EnemyTableModel* table = tables.get(p);
        enemyTableBox.addItem(toMultiByte(format("%03d: ", p) + (table ? table->getName() : std::u16string())));
    }
    // The old position is restored after the refill: -1 becomes the default entry, and a position
    // past a shortened list becomes the last one.
    enemyTableBox.setSelectedIndex(std::clamp(selected, 0, enemyTableBox.getItemCount() - 1));
}

void AreaSettingPane::showCurrentArea() {
    const AreaModel* area = areaManager ? areaManager->getCurrentArea() : nullptr;
    // Without a current area the fields keep their contents, which updateAreas can then store into
    // a newly made area.
    if (!area) return;
    nameField.setText(toMultiByte(area->getName()));
    roomBox.setStateAndRepaint(area->isRoom());
    teleportBlockBox.setStateAndRepaint(area->getTeleportIntrusionBlock());
    const int position = EnemyTableDatabase::getInstance().indexOf(area->getEnemyTableID());
    // An unknown table (-1) selects item 0, the default; position 4 selects item 5.
    enemyTableBox.setSelectedIndex(std::max(position, -1) + 1);
}

void AreaSettingPane::storeArea(AreaModel* area, HWND control) {
    if (!area) return;
    const bool all = control == nullptr;
    if (all || control == enemyTableBox.getHWND()) {
        const int item = enemyTableBox.getSelectedIndex();
        // Item 0 and no selection both store -1, the default; item 5 stores the id of the table at
        // position 4.
        const EnemyTableModel* table = item > 0 ? EnemyTableDatabase::getInstance().get(item - 1) : nullptr;
        area->setEnemyTableID(table ? table->getId() : -1);
    }
    if (all || control == nameField.getHWND()) area->setName(toWide(nameField.getText()));
    if (all || control == roomBox.getHWND()) area->setRoom(roomBox.isSelected() ? 1 : 0);
    if (all || control == teleportBlockBox.getHWND()) area->setTeleportIntrusionBlock(teleportBlockBox.isSelected());
}

void AreaSettingPane::forwardCommand(WPARAM wParam, LPARAM lParam) {
    const HWND from = reinterpret_cast<HWND>(lParam);
    const int code = hiWord(wParam);
    if (!from) return;
    // The check boxes count with whatever code they send, while the text field and the combo box
    // send other notifications as well and count only when their content or choice changes.
    if (from == roomBox.getHWND() || from == teleportBlockBox.getHWND() ||
        (from == nameField.getHWND() && code == EN_UPDATE) ||
        (from == enemyTableBox.getHWND() && code == CBN_SELCHANGE)) {
        onFieldChanged(from);
    }
}

void AreaSettingPane::onFieldChanged(HWND control) {
    // showCurrentArea fills the fields while the table is updating, so a change heard then is not
    // an edit and must not be written into the selected areas.
    if (areaTable.isUpdating() || !areaManager) return;
    // Rewriting row texts can raise item-changed notifications; the updating state makes
    // selectArea ignore them.
    areaTable.beginUpdate();
    const std::vector<int> rows = areaTable.getSelectedIndices();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        storeArea(areaManager->getArea(*row), control);
        updateAreaRow(*row);
    }
    // Told once for the whole edit, after the selected areas hold the new value.
    if (listener) listener->onAreasChanged();
    areaTable.endUpdate();
}

// The single route by which a choice changes the current area. Index -1 clears the table's
// selection. Calls that arrive while the table is updating, such as those its own selectRow
// causes, return at once.
void AreaSettingPane::selectArea(int index, bool selectRow) {
    if (areaTable.isUpdating()) return;
    areaTable.beginUpdate();
    if (areaManager) {
        areaManager->setCurrentIndex(index);
        // The palette moves only when the area exists, so a number without an area stays shown.
        if (const AreaModel* area = areaManager->getArea(index)) selectTile(area->getNumber());
    }
    // With selectRow false the choice came from the table itself, and the rows the user picked
    // there are left alone.
    if (index < 0) {
        areaTable.clearSelection();
    } else if (selectRow) {
        areaTable.selectRow(index);
        areaTable.ensureVisible(index);
    }
    showCurrentArea();
    areaTable.endUpdate();
    // Comes after endUpdate, so a listener that calls back into the pane is not turned away by the
    // updating guard.
    announceSelection();
}

void AreaSettingPane::announceSelection() {
    if (getHWND()) notifyParent(kAreaSelectedCode);
    // Runs even when the pane has no window to notify from.
    if (selectionHook) selectionHook();
}

LRESULT AreaSettingPane::forwardNotify(WPARAM, LPARAM lParam) {
    if (!lParam) return 0;
    const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
    if (header->hwndFrom != areaTable.getHWND()) return 0;
    if (header->code == LVN_ITEMCHANGED) {
        const std::vector<int> rows = areaTable.getSelectedIndices();
        // With several rows selected the first becomes the current area, though edits still reach
        // them all.
        selectArea(rows.empty() ? -1 : rows.front(), false);
    } else if (header->code == NM_CLICK) {
        // A click on a row that is already selected changes nothing, so it is announced here to
        // let the frame scroll to the area again.
        announceSelection();
    }
    return 0;
}

LRESULT AreaSettingPane::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) return forwardNotify(wParam, lParam);
    return Component::windowProc(window, message, wParam, lParam);
}

void AreaSettingPane::onTileChosen(int number) {
    // The listener hears the number even when there is no floor or no area with it.
    if (listener) listener->onTileChosen(number);
    // Also ends the loop in which selectArea commits a number on the palette and the palette
    // reports it back here.
    if (!areaManager || areaTable.isUpdating()) return;
    int found = -1;
    // Number 0 never matches an area. The first area with the number wins, and -1 makes selectArea
    // clear the selection.
    for (int i = 0; number != 0 && i < areaManager->getAreaCount() && found < 0; ++i)
        if (areaManager->getArea(i)->getNumber() == number) found = i;
    selectArea(found, true);
}

void AreaSettingPane::selectTile(int number) {
    tilePane.showTile(number);
    // Committing, not just showing, the number is what lets the palette report it to onTileChosen,
    // which finds the area.
    tilePane.selectTile(number, true);
    if (tilePane.getHWND()) tilePane.repaint(nullptr, false);
}

void AreaSettingPane::setAreaManager(AreaManager* manager, int defaultId) {
    areaManager = manager;
    // The rows' default label is the new floor's.
    defaultEnemyTableId = defaultId;
    // Keeps the removal and insertion of rows from changing the new manager's current index
    // through selectArea.
    areaTable.beginUpdate();
    const int number = tilePane.getSelectedIndex();
    areaTable.removeAllItems();
    listedNumbers.clear();
    for (int i = 0; manager && i < manager->getAreaCount(); ++i) {
        areaTable.insertRow(std::u16string(), i);
        updateAreaRow(i);
        // Areas the floor arrives with count as listed, so updateAreas does not overwrite them
        // with the fields' contents.
        listedNumbers.push_back(manager->getArea(i)->getNumber());
    }
    refreshEnemyTables();
    areaTable.endUpdate();
    // Chosen again only after endUpdate, since onTileChosen would ignore it before; the same
    // number now finds its area on the new floor.
    selectTile(number);
}

void AreaSettingPane::setDefaultEnemyTable(int id) {
    if (id == defaultEnemyTableId) return;
    defaultEnemyTableId = id;
    // Rows without a table of their own show the default's name, and so does the combo box's first
    // entry.
    for (int i = 0; areaManager && i < areaManager->getAreaCount(); ++i) updateAreaRow(i);
    refreshEnemyTables();
}

// Matches the rows to the manager's areas after the map editor changed them. It announces nothing,
// unlike selectArea.
void AreaSettingPane::updateAreas() {
    if (areaTable.isUpdating() || !areaManager) return;
    areaTable.beginUpdate();
    areaTable.clearSelection();
    const int count = areaManager->getAreaCount();
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) {
        if (areaTable.getRowCount() <= i) areaTable.insertRow(std::u16string(), i);
        AreaModel* area = areaManager->getArea(i);
        // Only an area the map editor has just made takes over the fields; an older current
        // area keeps its own values (its index may have moved under the pane).
        if (i == areaManager->getCurrentIndex() &&
            std::find(listedNumbers.begin(), listedNumbers.end(), area->getNumber()) == listedNumbers.end()) {
            // With 1 and 2 listed and a new current area 5, area 5 receives the name, table and
            // flags now in the fields.
            storeArea(area, nullptr);
        }
        updateAreaRow(i);
        numbers.push_back(area->getNumber());
    }
    while (areaTable.getRowCount() > count) areaTable.removeItem(areaTable.getRowCount() - 1);
    // Replaced only after the loop, which compares each area with the previous list.
    listedNumbers = std::move(numbers);
    // If the last of four areas was current and is gone, index 3 becomes 2, the last remaining
    // row. A negative index selects nothing.
    const int s = std::min(areaManager->getCurrentIndex(), areaTable.getRowCount() - 1);
    if (s >= 0) {
        if (const AreaModel* area = areaManager->getArea(s)) {
            selectTile(area->getNumber());
            // onTileChosen does not change the current index during an update, so the limited
            // index is set here.
            areaManager->setCurrentIndex(s);
        }
        areaTable.selectRow(s);
        areaTable.ensureVisible(s);
    }
    // Still inside the update, so filling the fields is not taken for an edit.
    showCurrentArea();
    areaTable.endUpdate();
}

}  // namespace editor
