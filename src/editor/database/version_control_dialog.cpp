/*
 * Edits the version-control list through controls that hold their own copy of the shown record.
 * onInitDialog loads the list and builds the controls, showData fills them from a record and
 * storeData writes them back. Rows, the selection and saving come from the base template. An
 * import changes just the list view, so it reaches the record through storeData like a typed edit.
 */
#include "editor/database/version_control_dialog.h"
#include "editor/text/ui_text.h"

#include <algorithm>

#include "database/item_database.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "toolkit/base_window.h"
#include "toolkit/file_chooser.h"
#include "toolkit/handles.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr int kRecordTableWidth = 130;
constexpr int kRightX = 134;
constexpr int kClientSize = 500;


}  // namespace

VersionControlDialog::VersionControlDialog() = default;
VersionControlDialog::~VersionControlDialog() = default;

bool VersionControlDialog::onInitDialog() {
    init();
    MyrItemList::getInstance().load("Item.dat", 255);
    VersionControlDatabase::loadList("VersionControls.xml", 0);
    HWND window = getHWND();
    setTitleString(text("VersionControlDatabase"));
    centerOn(kClientSize, kClientSize, nullptr);
    createRecordTable(0, 0, kRecordTableWidth);
    createMaximumButton();
    // createNameField returns the y from which the rest of the right column is placed. With y = 50
    // the label is at 54, the target field at 74, the import button at 114 and the list from 134
    // to 434.
    const int y = createNameField(kRightX, 4, 150, 20, true);
    createStaticText(window, text("Target Version Name"), kRightX, y + 4, 150, 20);
    targetField.createPane(window, kRightX, y + 24, 150, 20);
    importButton.create(window, kImportId, text("Set Data from Old GameData.gamedata..."), kRightX, y + 64, 300, 20);
    listView.create(window);
    listView.setBounds(kRightX, y + 84, 300, 300);
    createButtons(OkId | CancelId);
    // Disabled until showData has put a record into the controls, since an import needs one to
    // belong to.
    enableWindow(importButton.getHWND(), false);
    initRows();
    return false;
}

void VersionControlDialog::onSize(WPARAM wParam, LPARAM lParam) {
    GameDatabaseDialog::onSize(wParam, lParam);
    // A size message can arrive before onInitDialog has made the table; there is nothing to place
    // then.
    if (!itemTable.getHWND()) return;
    // A height of 500 gives a table of 460 with the button at 460 to 480. Below 40 the table
    // height stays at 0 instead of going negative.
    const int tableHeight = std::max(getHeight() - 40, 0);
    itemTable.setBounds(0, 0, kRecordTableWidth, tableHeight);
    maximumButton.setBounds(0, tableHeight, kRecordTableWidth, 20);
}

void VersionControlDialog::showData(VersionControlModel& record) {
    setName(record.getLocalizedName());
    idLabel.setText("ID: " + std::to_string(record.getId()));
    targetField.setText(toMultiByte(record.getTargetVersionName()));
    const auto& table = record.getItemIdCorrespondenceTable();
    // The list view gets a copy, so its edits leave the record alone until storeData runs.
    listView.setMap(std::map<int, int>(table.begin(), table.end()));
    enableWindow(importButton.getHWND(), true);
}

void VersionControlDialog::storeData(VersionControlModel& record) {
    record.setName(getName());
    record.setTargetVersionName(toWide(targetField.getText()));
    const std::map<int, int> table = listView.getMap();
    // The whole table is replaced, so pairs deleted in the list disappear from the record too.
    record.getItemIdCorrespondenceTable() = std::map<int32_t, int32_t>(table.begin(), table.end());
}

// The old selection is cleared before the range check, so an index such as -1 leaves no row
// selected.
void VersionControlDialog::selectRecord(int index) {
    itemTable.clearSelection();
    if (index >= 0 && index < itemTable.getRowCount()) {
        itemTable.selectRow(index);
        itemTable.ensureVisible(index);
    }
}

void VersionControlDialog::importGameData() {
    if (currentIndex < 0) return;
    FileDialogData data;
    data.owner = getHWND();
    data.filters = {{"GameData File", "*.gamedata"}};
    if (!getOpenFileName(data) || data.results.empty()) return;
    listView.importFromGameData(data.results.front());
}

void VersionControlDialog::onCommand(HWND control, int id, int code) {
    if (id == kImportId && control == importButton.getHWND()) {
        importGameData();
        return;
    }
    GameDatabaseDialog::onCommand(control, id, code);
}

bool VersionControlDialog::onApply() { return save(); }

bool VersionControlDialog::onOk() {
    // A list nobody changed keeps its file (its bytes and time; none is made where none was).
    return !hasEditsNotApplied() || onApply();
}

// storeData has already written earlier edits into the loaded records, so closing the window alone
// would not drop them; the list has to be read again.
bool VersionControlDialog::onCancel() {
    VersionControlDatabase::loadList("VersionControls.xml", 0);
    return true;
}

bool VersionControlDialog::onClose() { return onCancel(); }

void runVersionControlDialog(HWND parent) {
    VersionControlDialog dialog;
    Dialog::showModal(parent, dialog);
}

}  // namespace editor
