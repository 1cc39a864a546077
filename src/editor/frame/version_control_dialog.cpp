/*
 * Edits the list of version control records, one at a time, beside a table of their names. The
 * index current says which record the controls on the right belong to; selectRecord() stores them
 * into that record, moves the index and shows the next. These edits go straight into the shared
 * VersionControlDatabase, not into a copy. OK therefore stores the last record and saves, while
 * Cancel and the close box load the list again to drop the changes.
 */
#include "editor/frame/version_control_dialog.h"

#include <algorithm>
#include <cstdio>

#include "database/editor_lists.h"
#include "database/item_database.h"
#include "editor/frame/app_frame.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "platform/notifier.h"
#include "toolkit/base_window.h"
#include "toolkit/file_chooser.h"
#include "toolkit/handles.h"
#include "toolkit/list_view_messages.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kRecordTableWidth = 130;
constexpr int kRightX = 134;

std::string text(const char* key) { return StringTable::getNarrow(key); }

VersionControlDatabase& records() { return VersionControlDatabase::getInstance(); }

// Asks the number of records (0 to the maximum).
class CountDialog : public Dialog {
public:
    explicit CountDialog(int count) : count(count) {}
    bool onInitDialog() override {
        field.createPane(getHWND(), 8, 8, 160, 20);
        field.localize(text("Maximum"));
        field.setRange(0, VersionControlDialog::kMaximumRecords);
        field.setValue(count);
        setTitleString(text("Change Maximum"));
        createButtons(OkId | CancelId);
        centerOn(176, 64, nullptr);
        return true;
    }
    bool onOk() override {
        // Doubles as the result: the caller reads count after the dialog was closed with OK.
        count = std::clamp(field.getIntValue(), 0, VersionControlDialog::kMaximumRecords);
        return true;
    }
    int count;

private:
    UpDownTextField field;
};

}  // namespace

VersionControlDialog::VersionControlDialog() = default;
VersionControlDialog::~VersionControlDialog() = default;

bool VersionControlDialog::onInitDialog() {
    // No record is shown yet, so the first selectRecord() has nothing to store and the still empty
    // fields cannot overwrite record 0.
    current = -1;
    MyrItemList::getInstance().load("Item.dat", 255);
    VersionControlDatabase::loadList("VersionControls.xml", 0);
    HWND window = getHWND();
    setTitleString(text("VersionControlDatabase"));
    recordTable.create(window);
    recordTable.addColumn(text("Name"), kRecordTableWidth - 4);
    recordTable.setBounds(0, 0, kRecordTableWidth, 476);
    changeMaximumButton.create(window, kChangeMaximumId, text("Change Maximum") + "...", 0, 476, kRecordTableWidth, 24);
    idLabel = createStaticText(window, "ID: ", kRightX, 4, 150, 20);
    nameField.createPane(window, kRightX, 24, 150, 20);
    const int y = 44;
    createStaticText(window, "Target Version Name", kRightX, y + 4, 150, 20);
    targetField.createPane(window, kRightX, y + 24, 150, 20);
    importButton.create(window, kImportId, text("Set Data from Old GameData.gamedata..."), kRightX, y + 64, 300, 20);
    listView.create(window);
    listView.setBounds(kRightX, y + 84, 300, 300);
    createButtons(OkId | CancelId);
    fillRecordRows();
    // With an empty list, -1 clears the fields and disables the import button.
    selectRecord(records().size() > 0 ? 0 : -1);
    centerOn(500, 500, nullptr);
    return false;
}

void VersionControlDialog::onSize(WPARAM wParam, LPARAM lParam) {
    Dialog::onSize(wParam, lParam);
    // A size message can arrive before onInitDialog has created the table.
    if (!recordTable.getHWND()) return;
    const int height = hiWord(static_cast<uintptr_t>(lParam));
    // The button keeps its 24 at the bottom and the table takes the rest: a height of 500 gives
    // 476, as at creation. A height below 24 gives 0 and not a negative size.
    recordTable.setBounds(0, 0, kRecordTableWidth, std::max(height - 24, 0));
    changeMaximumButton.setBounds(0, std::max(height - 24, 0), kRecordTableWidth, 24);
}

void VersionControlDialog::fillRecordRows() {
    // While the update lasts, onNotify ignores the table's item changes, so rebuilding the rows
    // does not switch records.
    recordTable.beginUpdate();
    recordTable.removeAllItems();
    for (int i = 0; i < records().size(); ++i) {
        char number[16];
        // Three digits keep the names aligned: ID 7 is shown as "007: ".
        std::snprintf(number, sizeof number, "%03d: ", records().get(i)->getId());
        recordTable.insertItem(number + toMultiByte(records().get(i)->getLocalizedName()), -1);
    }
    recordTable.endUpdate();
}

std::string VersionControlDialog::getIdLabelText() const { return idLabel ? getWindowText(idLabel) : std::string(); }

// Fills the controls from the record at current, or empties them when there is none.
void VersionControlDialog::showData() {
    const VersionControlModel* record = records().get(current);
    nameField.setText(record ? toMultiByte(record->getLocalizedName()) : std::string());
    setWindowText(idLabel, record ? "ID: " + std::to_string(record->getId()) : std::string("ID: "));
    targetField.setText(record ? toMultiByte(record->getTargetVersionName()) : std::string());
    listView.setMap(record ? std::map<int, int>(record->getItemIdCorrespondenceTable().begin(),
                                                record->getItemIdCorrespondenceTable().end())
                           : std::map<int, int>());
    enableWindow(importButton.getHWND(), record != nullptr);
}

// Takes the controls into the record at current, in memory only, and renews its row, as the name
// may have changed. Does nothing without a record.
void VersionControlDialog::storeData() {
    VersionControlModel* record = records().get(current);
    if (!record) return;
    record->setName(toWide(nameField.getText()));
    record->setTargetVersionName(toWide(targetField.getText()));
    const std::map<int, int> table = listView.getMap();
    record->getItemIdCorrespondenceTable() = std::map<int32_t, int32_t>(table.begin(), table.end());
    char number[16];
    std::snprintf(number, sizeof number, "%03d: ", record->getId());
    recordTable.setItemText(number + toMultiByte(record->getLocalizedName()), current, 0);
}

void VersionControlDialog::selectRecord(int index) {
    // An index past the end becomes the last record: 7 of 5 records gives 4, and an empty list
    // gives -1.
    if (index >= records().size()) index = records().size() - 1;
    // Choosing the shown record again changes nothing, which also ends the round from a row
    // selection back to here. An index of -1 goes on, so that the fields are cleared.
    if (index == current && index >= 0) return;
    // Has to run before current moves, or the old record's fields would be written into the new
    // one.
    storeData();
    current = index;
    showData();
    if (current < 0 || recordTable.getSelectedIndex() == current) return;
    // The row is selected inside an update so that onNotify does not answer to it.
    recordTable.beginUpdate();
    recordTable.clearSelection();
    recordTable.selectRow(current);
    recordTable.ensureVisible(current);
    recordTable.endUpdate();
}

void VersionControlDialog::setRecordCount(int count) {
    count = std::clamp(count, 0, kMaximumRecords);
    const int size = records().size();
    if (count == size) return;
    // Pending edits are saved into their record first, because current is reset below. They stay
    // there even if the question is answered No.
    storeData();
    if (count < size) {
        if (!platform::notifier().askYesNo(AppFrame::kCaption,
                                           text("The records after the new maximum are deleted. Continue?"),
                                           platform::NotifyIcon::Question, false)) {
            return;
        }
        // From the end down, so the remaining indexes do not shift: going from 5 to 3 removes 4,
        // then 3.
        for (int i = size; i-- > count;) records().remove(i);
    } else {
        for (int i = size; i < count; ++i) records().insert(std::make_unique<VersionControlModel>(), i);
        records().fixIds(1);
    }
    // The fields may belong to a record just deleted; without this reset, selectRecord() would
    // store them into whatever is now at that index.
    current = -1;
    fillRecordRows();
    // Picks the last record there was before, as far as it still exists: 5 to 8 gives 4, 5 to 3
    // gives 2, 0 to 3 gives 0 and any count to 0 gives -1.
    selectRecord(std::min(std::max(size - 1, 0), count - 1));
}

void VersionControlDialog::changeMaximum() {
    CountDialog dialog(records().size());
    if (Dialog::showModal(getHWND(), dialog)) setRecordCount(dialog.count);
}

void VersionControlDialog::importGameData() {
    if (current < 0) return;
    FileDialogData data;
    data.owner = getHWND();
    data.filters = {{"GameData File", "*.gamedata"}};
    if (!getOpenFileName(data) || data.results.empty()) return;
    // Changes the list view alone; the record receives the table with the next storeData().
    listView.importFromGameData(data.results.front());
}

void VersionControlDialog::onCommand(HWND control, int id, int code) {
    switch (id) {
    case kChangeMaximumId: changeMaximum(); return;
    case kImportId: importGameData(); return;
    default: Dialog::onCommand(control, id, code);
    }
}

LRESULT VersionControlDialog::onNotify(WPARAM wParam, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
    if (header && header->hwndFrom == recordTable.getHWND() && header->code == LVN_ITEMCHANGED) {
        if (!recordTable.isUpdating()) {
            const int selected = recordTable.getSelectedIndex();
            // Clearing a selection is reported too and gives -1; it is passed over, so the shown
            // record stays.
            if (selected >= 0) selectRecord(selected);
        }
        return 0;
    }
    return Dialog::onNotify(wParam, lParam);
}

bool VersionControlDialog::onApply() {
    // The shown record was not stored by a switch to another, so its fields are taken over before
    // saving.
    storeData();
    return records().save();
}

bool VersionControlDialog::onOk() { return onApply(); }

bool VersionControlDialog::onCancel() {
    // Switching records has already put edits into the shared list, so closing the dialog alone
    // would leave them there.
    VersionControlDatabase::loadList("VersionControls.xml", 0);
    return true;
}

bool VersionControlDialog::onClose() { return onCancel(); }

void runVersionControlDialog(HWND parent) {
    VersionControlDialog dialog;
    Dialog::showModal(parent, dialog);
}

}  // namespace editor
