/*
 * Shows a string table file as rows, lets them be edited through two fields, a candidate list and
 * a row menu, and writes them back. loadFile() fills the table, and onInitDialog() then keeps a
 * copy of its texts, which both save() and the Escape check compare with the current rows. Control
 * messages arrive in onCommand() and table messages in onNotify(). Selecting a row fills the
 * fields, and typing in the Value field changes a row, so selectionChanged() marks the table as
 * updating to stop valueEdited() from answering its own writes.
 */
#include "editor/frame/string_table_dialog.h"
#include "editor/text/ui_text.h"

#include <QLineEdit>

#include <algorithm>
#include <cstdio>

#include "editor/frame/app_frame.h"
#include "editor/frame/language_manager.h"
#include "editor/frame/project_data_file.h"
#include "editor/frame/unapplied_edits.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/utilities.h"
#include "platform/notifier.h"
#include "platform/path_resolver.h"
#include "toolkit/base_window.h"
#include "toolkit/handles.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/menu.h"

namespace editor {

namespace fs = std::filesystem;
using namespace toolkit;

namespace {

constexpr int kFieldX = 4;
constexpr int kFieldY = 28;
// The fields' top 28, their height 20 and a gap of 4 give 52.
constexpr int kTableY = 52;
constexpr int kDropDownHeight = 330;


void setPlaceholder(TextField& field, const char* key) {
    // A field whose window is not a QLineEdit is left without a placeholder.
    if (auto* line = qobject_cast<QLineEdit*>(field.getHWND())) line->setPlaceholderText(QString::fromStdString(text(key)));
}

}  // namespace

void StringTableDialog::CandidateList::adjustDropDownList(HWND list) {
    ComboBox::adjustDropDownList(list);
    // The box itself is only 20 pixels wide, so the list takes its least width from leastWidth,
    // which onSize() sets to half the dialog.
    leastListWidth = std::max(leastListWidth, leastWidth);
}

bool StringTableDialog::EntryTable::onRButtonDown(int x, int y) {
    const bool handled = TableComponent::onRButtonDown(x, y);
    // Sent after the base has handled the click, so the row menu that onNotify() opens works on
    // the selection as the base left it.
    notifyParent(NM_RCLICK);
    return handled;
}

// The path is built from this->project because the parameter of the same name has already been
// moved from; this relies on project being declared before filePath. When projectDataFile() gives
// no path, filePath stays empty and save() refuses to write.
StringTableDialog::StringTableDialog(fs::path project, fs::path program, bool secondLanguage)
    : project(std::move(project)),
      program(std::move(program)),
      secondLanguage(secondLanguage),
      filePath(projectDataFile(this->project, secondLanguage ? "StringTable2.xml" : "StringTable.xml").value_or(fs::path())) {}

StringTableDialog::~StringTableDialog() = default;

bool StringTableDialog::onInitDialog() {
    HWND window = getHWND();
    plusButton.create(window, kPlusId, "+", 4, 4, 20, 20);
    minusButton.create(window, kMinusId, "-", 26, 4, 20, 20);
    enableWindow(minusButton.getHWND(), false);
    nameField.createPane(window, kFieldX, kFieldY, 640, 20);
    setPlaceholder(nameField, "Name");
    candidates.setEditable(true);
    candidates.create(window, kCandidatesId, 624, kFieldY, 20, 160);
    valueField.createPane(window, kFieldX, kFieldY, 640, 20);
    setPlaceholder(valueField, "Value");
    table.create(window);
    table.setBounds(0, kTableY, 640, 20);
    table.addColumn("No", 0);
    table.addColumn(text("Name"), 200);
    table.addColumn(text("Value"), 100);
    createButtons(OkId | CancelId);
    centerOn(640 + 2 * 20 + 20, 500, nullptr);
    loadFile();
    // Taken only after loadFile(), so the loaded rows do not count as edits.
    textsAtOpening = shownTexts();
    return true;
}

// The number column is left out, so only names, values and their order decide whether something
// was edited.
std::vector<std::u16string> StringTableDialog::shownTexts() {
    std::vector<std::u16string> texts;
    for (int row = 0; row < table.getRowCount(); ++row) {
        texts.push_back(table.getValueAt(row, 1));
        texts.push_back(table.getValueAt(row, 2));
    }
    return texts;
}

LRESULT StringTableDialog::dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Returning 1 here keeps the message from Dialog, so the window stays open with its rows.
    if (keepsEditsOnEscapeOrClose(message, wParam, lParam, [this] { return shownTexts() != textsAtOpening; })) return 1;
    return Dialog::dispatchMessage(window, message, wParam, lParam);
}

void StringTableDialog::onSize(WPARAM wParam, LPARAM lParam) {
    Dialog::onSize(wParam, lParam);
    // A size message can arrive before onInitDialog() has created the controls.
    if (!table.getHWND()) return;
    const int width = loWord(static_cast<uintptr_t>(lParam));
    const int height = hiWord(static_cast<uintptr_t>(lParam));
    // With a width of 640, half is 316: the Name field spans 4 to 300, the candidate button 300 to
    // 320 and the Value field 322 to 638. The max() calls below keep a very narrow window from
    // giving negative sizes.
    const int half = (width - kFieldX - 4) / 2;
    nameField.setBounds(kFieldX, kFieldY, std::max(half - 20, 0), 20);
    candidates.setBounds(kFieldX + half - 20, kFieldY, 20, kDropDownHeight);
    candidates.leastWidth = half;
    valueField.setBounds(kFieldX + half + 2, kFieldY, std::max(half, 0), 20);
    table.setBounds(0, kTableY, width, std::max(height - kTableY - 36, 0));
    table.setColumnWidth(1, std::max(half, 0));
}

void StringTableDialog::loadDefaults() {
    defaults = std::make_unique<StringTable>(findResourceFile(project, program, "Resources/StringTable.xml"));
    if (secondLanguage) {
        // The second language starts from an empty table, so its defaults come from the project's
        // own first table and the StringTable2.xml resource, merged in that order.
        defaults->clear();
        if (const auto file = projectDataFile(project, "StringTable.xml")) mergeStringTableFile(*defaults, *file);
        mergeStringTableFile(*defaults, findResourceFile(project, program, "Resources/StringTable2.xml"));
    } else if (!defaults->getFilePath().empty()) {
        defaults->load();
    }
}

void StringTableDialog::loadFile() {
    StringTableFile file;
    // A missing or empty file counts as read and simply gives no rows; only a file that fails to
    // parse sets unread, which later blocks save().
    unread = !file.read(filePath);
    table.beginUpdate();
    table.removeAllItems();
    for (const StringRow& row : file.getRows()) appendRow(row, table.getRowCount());
    table.endUpdate();
    setTitleString(filePath.string() + " - " + text("StringTable Manager"));
    // Has to come before missingKeys(), which dereferences defaults.
    loadDefaults();
    candidates.removeAllItems();
    for (const std::u16string& key : missingKeys(*defaults, file.getRows())) candidates.addItem(toMultiByte(key));
    enableWindow(candidates.getHWND(), candidates.getItemCount() > 0);
}

void StringTableDialog::appendRow(const StringRow& row, int index) {
    char number[16];
    // The number is the row count before the insertion, so the first row is "000", and a row put
    // in the middle of 12 gets "012". Existing rows are not renumbered; the code addresses rows by
    // index, not by this label.
    std::snprintf(number, sizeof number, "%03d", table.getRowCount());
    const int at = table.insertRow(toWide(number), index);
    table.setValueAt(row.name, at, 1);
    table.setValueAt(row.value, at, 2);
}

void StringTableDialog::selectOnly(int row) {
    table.clearSelection();
    // An index outside the table just leaves nothing selected; deleteSelectedRows() passes -1 once
    // the last row is gone.
    if (row < 0 || row >= table.getRowCount()) return;
    table.selectRow(row);
    table.ensureVisible(row);
}

void StringTableDialog::insertRow() {
    const int selected = table.getSelectedIndex();
    // With row 2 selected the new row becomes row 3. The name is not checked, so an empty or
    // repeated one gets a row too.
    const int at = selected < 0 ? table.getRowCount() : selected + 1;
    const std::string name = nameField.getText();
    appendRow({toWide(name), toWide(valueField.getText())}, at);
    selectOnly(at);
    enableWindow(minusButton.getHWND(), true);
    // The table now holds this key, so it is no longer offered. Deleting the row does not bring
    // the candidate back.
    const int candidate = candidates.findStringExact(name);
    if (candidate >= 0) candidates.deleteItem(candidate);
}

void StringTableDialog::deleteSelectedRows() {
    const std::vector<int> rows = table.getSelectedIndices();
    if (rows.empty()) return;
    table.beginUpdate();
    // Removing from the highest index down keeps the remaining indices valid.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) table.removeItem(*it);
    table.endUpdate();
    const int count = table.getRowCount();
    // Relies on the indices being in ascending order. Removing rows 2 and 4 of 7 leaves 5 rows and
    // selects row 2, formerly row 3; removing 5 and 6 leaves 5 rows and selects the last, row 4.
    selectOnly(std::min(rows.front(), count - 1));
    enableWindow(minusButton.getHWND(), table.getSelectedIndex() >= 0);
}

std::u16string StringTableDialog::defaultText(const std::u16string& key) {
    // Loads the defaults on demand when a lookup comes before loadFile() has done so.
    if (!defaults) loadDefaults();
    return defaults->get(key);
}

void StringTableDialog::runRowCommand(int id) {
    // Deletion handles the whole selection at once; the other commands rewrite only the value
    // column, row by row.
    if (id == kDelete) {
        deleteSelectedRows();
        return;
    }
    const std::vector<int> rows = table.getSelectedIndices();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const std::u16string value = table.getValueAt(*it, 2);
        const std::u16string name = table.getValueAt(*it, 1);
        switch (id) {
        case kToHalfWidth: table.setValueAt(toHalfWidth(value), *it, 2); break;
        case kToFullWidth: table.setValueAt(toFullWidth(value, u'[', u']'), *it, 2); break;
        case kValueFromName: table.setValueAt(name, *it, 2); break;
        case kValueFromDefault: table.setValueAt(defaultText(name), *it, 2); break;
        default: return;
        }
    }
    // Brings the new value into the Value field. Otherwise the field would keep the old text, and
    // the next keystroke there would write it back over the converted value.
    selectionChanged();
    table.repaint();
}

void StringTableDialog::fillRowMenu(PopupMenu& menu) {
    const bool enabled = table.getSelectedIndex() >= 0;
    menu.addItem(text("Delete"), kDelete, enabled);
    menu.addSeparator();
    menu.addItem(text("Convert the Value to Half-width characters"), kToHalfWidth, enabled);
    menu.addItem(text("Convert the Value to Full-width characters"), kToFullWidth, enabled);
    menu.addSeparator();
    menu.addItem(text("Set the Value from the Name"), kValueFromName, enabled);
    menu.addItem(text("Set the Value from the Default Value"), kValueFromDefault, enabled);
}

void StringTableDialog::showRowMenu() {
    PopupMenu menu;
    fillRowMenu(menu);
    const WindowPoint at = getCursorPos();
    // With TPM_RETURNCMD the chosen id comes back as the result, and 0 means the menu was
    // dismissed, which is why no command uses 0.
    if (const int chosen = menu.trackPopup(getHWND(), at.x, at.y, TPM_RETURNCMD)) runRowCommand(chosen);
}

void StringTableDialog::candidatePicked() {
    const std::string key = candidates.getText();
    if (key.empty()) return;
    // The name goes in first, so that if setting the value is reported as an edit, valueEdited()
    // looks for the new key and does not overwrite the row of the old one. No row is added until
    // "+" is pressed.
    nameField.setText(key);
    nameField.selectAll();
    valueField.setText(toMultiByte(defaultText(toWide(key))));
}

void StringTableDialog::valueEdited() {
    // Skips changes made while the table is updating, such as selectionChanged() filling the
    // field.
    if (table.isUpdating()) return;
    const std::u16string name = toWide(nameField.getText());
    for (int row = 0; row < table.getRowCount(); ++row) {
        if (table.getValueAt(row, 1) != name) continue;
        // Only the first row with this exact name is changed; without a match the text just waits
        // for "+". The value is stored before the row is selected, because selectionChanged()
        // copies the row's value into the field and would otherwise put the old text back over
        // what was typed.
        table.setValueAt(toWide(valueField.getText()), row, 2);
        if (table.getSelectedIndex() != row) selectOnly(row);
        table.ensureVisible(row);
        table.repaint();
        return;
    }
}

void StringTableDialog::selectionChanged() {
    const int row = table.getSelectedIndex();
    table.beginUpdate();
    // Without a selection the fields keep their texts, ready for a new row.
    if (row >= 0) {
        const std::string name = toMultiByte(table.getValueAt(row, 1));
        const std::string value = toMultiByte(table.getValueAt(row, 2));
        // Writing only a text that differs leaves the caret alone in a field being typed in.
        if (nameField.getText() != name) nameField.setText(name);
        if (valueField.getText() != value) valueField.setText(value);
    }
    table.endUpdate();
    enableWindow(minusButton.getHWND(), row >= 0);
}

void StringTableDialog::onCommand(HWND control, int id, int code) {
    switch (id) {
    // Command 1 only moves the focus and does not reach Dialog::onCommand().
    case 1: nameField.setFocus(); return;
    case kPlusId: insertRow(); return;
    case kMinusId: deleteSelectedRows(); return;
    case kCandidatesId:
        if (code == CBN_SELENDOK) candidatePicked();
        return;
    default: break;
    }
    // The Value field is recognised by its window, not by an id. Changes in the Name field do not
    // touch the table, so a row's name cannot be edited in place.
    if (control && control == valueField.getHWND() && code == EN_CHANGE) {
        valueEdited();
        return;
    }
    Dialog::onCommand(control, id, code);
}

LRESULT StringTableDialog::onNotify(WPARAM wParam, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
    if (!header || header->hwndFrom != table.getHWND()) return Dialog::onNotify(wParam, lParam);
    if (header->code == LVN_ITEMCHANGED) {
        selectionChanged();
    } else if (header->code == NM_RCLICK) {
        showRowMenu();
    }
    return 0;
}

bool StringTableDialog::save() {
    if (filePath.empty()) {
        // The data folder leads out of the project: nothing is written there.
        platform::notifier().showMessage(AppFrame::kCaption, platform::folderOutsideProjectMessage(project / "Data"), platform::NotifyIcon::Warning);
        return false;
    }
    // Rows as the file holds them leave it as it is (its bytes and time; no file is made).
    const std::vector<std::u16string> texts = shownTexts();
    // Tested before unread, so an untouched table over an unreadable file is accepted without a
    // message.
    if (texts == textsAtOpening) return true;
    if (unread) {
        // The table started empty in place of rows the reader could not take: writing it would
        // replace the author's file with what little was typed here.
        platform::notifier().showMessage(AppFrame::kCaption,
                                         filePath.string() + " could not be read; it is kept as it is and is not written.",
                                         platform::NotifyIcon::Warning);
        return false;
    }
    StringTableFile file;
    for (int row = 0; row < table.getRowCount(); ++row)
        file.getRows().push_back({table.getValueAt(row, 1), table.getValueAt(row, 2)});
    std::error_code error;
    // The error is not looked at here: if the folder cannot be made, the save below fails and
    // reports it.
    fs::create_directories(filePath.parent_path(), error);
    if (file.save(filePath)) {
        // The written rows become the new baseline, so Escape no longer asks about them and a
        // second save writes nothing.
        textsAtOpening = texts;
        return true;
    }
    platform::notifier().showMessage(AppFrame::kCaption, "Couldn't save " + filePath.string(),
                                     platform::NotifyIcon::Warning);
    return false;
}

bool StringTableDialog::onOk() { return save(); }

bool StringTableDialog::onApply() { return save(); }

}  // namespace editor
