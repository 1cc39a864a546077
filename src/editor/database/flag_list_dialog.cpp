/*
 * Edits the flags as text rows in a table and touches the file and the flag database only on OK.
 * onInitDialog copies the flags into rows and keeps a snapshot in shownRows; the buttons, the row
 * menu and the name field then change the table alone. onOk compares the rows with the snapshot,
 * saves them if they differ and reloads the database from the file. The table's update state also
 * serves as the guard that keeps selection and name field from triggering each other.
 */
#include "editor/database/flag_list_dialog.h"
#include "editor/text/ui_text.h"

#include <QLineEdit>

#include <cstdio>

#include "editor/database/control_keys.h"
#include "editor/database/record_save.h"
#include "editor/frame/unapplied_edits.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/menu.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kTableY = 24;
constexpr const char* kFileName = "FlagList.xml";


// Pads to three digits, 7 to "007"; larger numbers keep all their digits, and 16 bytes hold any
// 32-bit int.
std::u16string numberText(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%03d", value);
    return toWide(buffer);
}

}  // namespace

FlagListDialog::FlagListDialog() = default;

FlagListDialog::~FlagListDialog() = default;

bool FlagListDialog::onInitDialog() {
    HWND window = getHWND();
    newButton.create(window, kNewId, "New", 4, 4, 20, 20);
    deleteButton.create(window, kDeleteId, "Delete", 28, 4, 20, 20);
    nameField.createPane(window, 56, 4, 160, 20);
    if (auto* line = qobject_cast<QLineEdit*>(nameField.getHWND()))
        line->setPlaceholderText(QString::fromStdString(text("Name")));
    upButton.create(window, kUpId, "", 224, 4, 20, 20);
    downButton.create(window, kDownId, "", 248, 4, 20, 20);
    upButton.setBounds(224, 4, 20, 20);
    downButton.setBounds(248, 4, 20, 20);
    downButton.setDirection(1);
    table.create(window);
    table.setBounds(0, kTableY, 360, 440);
    table.addColumn("No", 32);
    table.addColumn("ID", 32);
    table.addColumn(text("Name"), 200);
    table.addColumn(text("Value"), 100);
    createButtons(OkId | CancelId);
    setTitleString(text("Flag Manager"));
    table.beginUpdate();
    const FlagDatabase& flags = FlagDatabase::getInstance();
    for (int i = 0; i < flags.size(); ++i) {
        const FlagModel* flag = flags.get(i);
        appendRow(numberText(i), toWide(std::to_string(flag->getId())), flag->getName(),
                  flag->getValue() ? u"true" : u"false");
    }
    table.endUpdate();
    // Taken from the filled table, not from the database, so that later comparisons set like
    // against like: cell text against cell text.
    shownRows = tableRows();
    centerOn(360, 500, nullptr);
    updateButtons();
    setControlKey(table.getHWND(), "table");
    setControlKey(nameField.getHWND(), "name");
    setControlKey(newButton.getHWND(), "new");
    setControlKey(deleteButton.getHWND(), "delete");
    setControlKey(upButton.getHWND(), "up");
    setControlKey(downButton.getHWND(), "down");
    return true;
}

void FlagListDialog::appendRow(const std::u16string& number, const std::u16string& id, const std::u16string& name,
                               const std::u16string& value) {
    // Row -1 appends; the returned index is the row the other cells go to.
    const int row = table.insertRow(number, -1);
    table.setValueAt(id, row, 1);
    table.setValueAt(name, row, 2);
    table.setValueAt(value, row, 3);
}

void FlagListDialog::onSize(WPARAM wParam, LPARAM lParam) {
    Dialog::onSize(wParam, lParam);
    // A size message can arrive before onInitDialog has created the table.
    if (!table.getHWND()) return;
    // The low word of lParam is the new width, the high word the new height. At a height of 500
    // the table gets 500 - 24 - 40 = 436; a very low window gives 0 instead of a negative height.
    const int width = loWord(static_cast<uintptr_t>(lParam));
    const int height = hiWord(static_cast<uintptr_t>(lParam));
    table.setBounds(0, kTableY, width, std::max(height - kTableY - 40, 0));
    table.setColumnWidth(1, 32);
    table.setColumnWidth(2, width / 2);
}

// Leaves out the "No" column, so the displayed number alone never counts as an edit. A moved row
// does, since the order of the rows is compared too.
std::vector<FlagTableRow> FlagListDialog::tableRows() {
    std::vector<FlagTableRow> rows;
    rows.reserve(table.getRowCount());
    for (int row = 0; row < table.getRowCount(); ++row)
        rows.push_back({table.getValueAt(row, 1), table.getValueAt(row, 2), table.getValueAt(row, 3)});
    return rows;
}

void FlagListDialog::selectOnly(int row) {
    table.clearSelection();
    // A row outside the table leaves nothing selected; deleteSelectedRows relies on this when it
    // has removed the end of the list.
    if (row < 0 || row >= table.getRowCount()) return;
    table.selectRow(row);
    table.ensureVisible(row);
}

void FlagListDialog::updateButtons() {
    const int selected = table.getSelectedIndex();
    const int count = table.getRowCount();
    enableWindow(deleteButton.getHWND(), selected >= 0);
    enableWindow(upButton.getHWND(), selected > 0);
    // With three rows, row 0 can only go down, row 2 only up and row 1 both ways.
    enableWindow(downButton.getHWND(), selected >= 0 && selected < count - 1);
    enableWindow(newButton.getHWND(), true);
}

// The id is worked out from the rows on screen, so flags added but not yet saved are taken into
// account. The name is whatever the name field holds, and the number is the zero-based position:
// the thirteenth row shows "012".
void FlagListDialog::appendFlag() {
    const std::vector<FlagTableRow> rows = tableRows();
    appendRow(numberText(static_cast<int>(rows.size())), toWide(std::to_string(nextFlagId(rows))),
              nameField.getWideText(), u"false");
    selectOnly(table.getRowCount() - 1);
    updateButtons();
}

void FlagListDialog::deleteSelectedRows() {
    const std::vector<int> rows = table.getSelectedIndices();
    if (rows.empty()) return;
    table.beginUpdate();
    // Goes from the last selected row to the first, because removing a row shifts those below it.
    // With rows 2 and 5 selected, 5 goes first and 2 still names the right row.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) table.removeItem(*it);
    table.endUpdate();
    // Selects the row that has moved up into the first gap.
    selectOnly(rows.front());
    updateButtons();
    table.repaint();
}

void FlagListDialog::moveSelectedRow(int step) {
    const int selected = table.getSelectedIndex();
    const int to = selected + step;
    // Both checks are needed: with nothing selected, -1 and a step of 1 would give the valid
    // target 0.
    if (selected < 0 || to < 0 || to >= table.getRowCount()) return;
    table.moveRow(selected, to, true);
    updateButtons();
    table.repaint();
}

void FlagListDialog::fillRowMenu(PopupMenu& menu) {
    const bool enabled = table.getSelectedIndex() >= 0;
    menu.addItem(text("Set true"), kSetTrue, enabled);
    menu.addItem(text("Set false"), kSetFalse, enabled);
    menu.addSeparator();
    menu.addItem(text("Delete"), kDeleteRows, enabled);
}

void FlagListDialog::runRowCommand(int id) {
    if (id == kDeleteRows) {
        deleteSelectedRows();
        return;
    }
    // Other ids are ignored, so the assignment below can treat whatever is not kSetTrue as false.
    if (id != kSetTrue && id != kSetFalse) return;
    // Sets all selected rows, using the same two words that onInitDialog writes, so setting a flag
    // to the value it already has is no edit.
    for (const int row : table.getSelectedIndices()) table.setValueAt(id == kSetTrue ? u"true" : u"false", row, 3);
    updateButtons();
    table.repaint();
}

void FlagListDialog::showRowMenu() {
    PopupMenu menu;
    fillRowMenu(menu);
    const WindowPoint at = getCursorPos();
    // TPM_RETURNCMD makes the popup return the chosen id instead of sending a command; 0 means the
    // menu was dismissed.
    if (const int chosen = menu.trackPopup(getHWND(), at.x, at.y, TPM_RETURNCMD)) runRowCommand(chosen);
}

void FlagListDialog::selectionChanged() {
    const int row = table.getSelectedIndex();
    if (row >= 0) {
        // The open update makes nameEdited ignore the change that setText reports. With no row
        // selected the field keeps its text, which appendFlag can then use.
        table.beginUpdate();
        const std::u16string name = table.getValueAt(row, 2);
        if (nameField.getWideText() != name) nameField.setText(toMultiByte(name));
        table.endUpdate();
    }
    updateButtons();
}

// Copies each change in the field into the selected row at once. While the table is updating, the
// change came from selectionChanged and is already in the row; with no row selected, the text only
// waits for appendFlag.
void FlagListDialog::nameEdited() {
    if (table.isUpdating()) return;
    const int row = table.getSelectedIndex();
    if (row < 0) return;
    table.beginUpdate();
    table.setValueAt(nameField.getWideText(), row, 2);
    table.endUpdate();
    table.repaint();
}

void FlagListDialog::onCommand(HWND control, int id, int code) {
    switch (id) {
    case kNewId: appendFlag(); return;
    case kDeleteId: deleteSelectedRows(); return;
    case kUpId: moveSelectedRow(-1); return;
    case kDownId: moveSelectedRow(1); return;
    default: break;
    }
    // The name field is recognised by its window because it was created without an id here. Its
    // commands end at this point and don't reach Dialog.
    if (control && control == nameField.getHWND()) {
        if (code == EN_CHANGE) nameEdited();
        return;
    }
    Dialog::onCommand(control, id, code);
}

LRESULT FlagListDialog::onNotify(WPARAM wParam, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
    // Notifications from other windows belong to the base class; the table's own are answered here
    // with 0.
    if (!header || header->hwndFrom != table.getHWND()) return Dialog::onNotify(wParam, lParam);
    if (header->code == LVN_ITEMCHANGED) {
        selectionChanged();
    } else if (header->code == NM_RCLICK) {
        showRowMenu();
    }
    updateButtons();
    return 0;
}

LRESULT FlagListDialog::dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Returning 1 ends the message here, before Dialog could close the window. The rows are
    // compared inside the lambda, so the test sees the table as it is when called.
    if (keepsEditsOnEscapeOrClose(message, wParam, lParam, [this] { return tableRows() != shownRows; })) return 1;
    return Dialog::dispatchMessage(window, message, wParam, lParam);
}

bool FlagListDialog::onOk() {
    const std::vector<FlagTableRow> rows = tableRows();
    // Unchanged rows close the dialog without writing the file.
    if (rows == shownRows) return true;
    // A failed save returns false before the reload, leaving the database as it was and the edits
    // in the table.
    if (!saveRecordFile(std::string("Data/") + kFileName, [&rows] { return writeFlagTable(rows); })) return false;
    // The reload brings the flags in memory in line with the saved rows. It takes the bare file
    // name, while saving needs the path with "Data/".
    FlagDatabase::getInstance().load(kFileName, 0);
    return true;
}

}  // namespace editor
