/*
 * Edits the shared marker list in place, one marker at a time, through a name field and a colour
 * picker. Opening loads the list and cuts it to the rows the dialog can show, holding the surplus
 * records in beyond. Saving appends copies of that surplus for the length of the write and then
 * takes them off again, so the list has the same size before and after.
 */
#include "editor/database/marker_database_dialog.h"

#include "database/marker_list_load.h"
#include "editor/database/control_keys.h"
#include "editor/database/record_save.h"
#include "foundation/message_box.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_element.h"

namespace editor {

using namespace toolkit;

namespace {

constexpr const char* kFileName = "Markers.xml";
constexpr int kTableWidth = 130;

}  // namespace

MarkerDatabaseDialog::MarkerDatabaseDialog() : colorPicker(StringTable::getNarrow("BackgroundColor")) {}

MarkerDatabaseDialog::~MarkerDatabaseDialog() = default;

bool MarkerDatabaseDialog::onInitDialog() {
    init();
    setTitleString(StringTable::getNarrow("MarkerDatabase"));
    // The list is cut to kMaxMarkers before the table and its rows are created.
    readMarkers();
    createRecordTable(0, 0, kTableWidth);
    createMaximumButton();
    createNameField(134, 4, 160, 20, true);
    colorPicker.create(getHWND(), StringTable::getNarrow("BackgroundColor"), 134, 48, 160, 20);
    // stateChanged is empty, so a picked colour reaches the record when storeData reads the
    // picker, not at the moment of picking.
    colorPicker.addChangeListener(static_cast<ChangeListener*>(this));
    createButtons(OkId | CancelId);
    initRows();
    centerOn(500, 500, nullptr);
    setControlKey(getItemTable().getHWND(), "list");
    setControlKey(getNameField().getHWND(), "name");
    setControlKey(getIdLabel().getHWND(), "id");
    setControlKey(colorPicker.getHWND(), "colour");
    return false;
}

void MarkerDatabaseDialog::onSize(WPARAM wParam, LPARAM lParam) {
    BaseGameDatabaseDialog::onSize(wParam, lParam);
    // A size message may come before onInitDialog has created the table.
    if (!getItemTable().getHWND()) return;
    const int height = hiWord(static_cast<uintptr_t>(lParam));
    getItemTable().setBounds(0, 0, kTableWidth, std::max(height - 24, 0));
    getMaximumButton().setBounds(0, height - 24, kTableWidth, 20);
}

void MarkerDatabaseDialog::readMarkers() {
    MarkerDatabase& markers = MarkerDatabase::getInstance();
    beyond.clear();
    markers.load(kFileName, 0);
    // Taken before the surplus is removed, since save compares against the text of the list with
    // the surplus put back.
    savedText.take(markers.writeListText(), !markers.isUnread());
    const int count = markers.size();
    if (count <= kMaxMarkers) return;
    // The records past the rows the dialog has are kept aside, as read, and written back after
    // the shown ones.
    for (int i = kMaxMarkers; i < count; ++i) {
        // Copied through XML because the originals are removed below. With 35 records and a limit
        // of 30, indices 30 to 34 are copied and five are removed from the end.
        if (const std::unique_ptr<Element> element = markers.get(i)->toXmlElement()) {
            auto copy = std::make_unique<MarkerModel>();
            copy->fromXmlElement(*element);
            beyond.push_back(std::move(copy));
        }
    }
    while (markers.size() > kMaxMarkers) markers.remove(markers.size() - 1);
    showMessage(std::string(kFilePath) + " holds " + std::to_string(count) + " markers; this dialog shows the first " +
                std::to_string(kMaxMarkers) + ". The other " + std::to_string(count - kMaxMarkers) +
                " are kept as they are when the list is saved.");
}

bool MarkerDatabaseDialog::save() {
    if (MarkerModel* record = dataAt(currentIndex)) storeData(*record);
    MarkerDatabase& markers = MarkerDatabase::getInstance();
    const int shown = markers.size();
    // Fresh copies go into the list, so beyond stays whole for the next save. The list is cut back
    // to the shown records whether or not the write succeeded.
    for (const auto& record : beyond) {
        auto copy = std::make_unique<MarkerModel>();
        copy->fromXmlElement(*record->toXmlElement());
        markers.insert(std::move(copy), markers.size());
    }
    const bool saved = savedText.saveIfChanged(markers.writeListText(), [] {
        return saveRecordFile(kFilePath, [] { return MarkerDatabase::getInstance().save(); });
    });
    while (markers.size() > shown) markers.remove(markers.size() - 1);
    return saved;
}

bool MarkerDatabaseDialog::onCancel() {
    loadMarkerList(kFileName);
    return true;
}

bool MarkerDatabaseDialog::onApply() {
    const bool saved = save();
    if (saved) setApplyEnabled(false);
    return saved;
}

void MarkerDatabaseDialog::showData(MarkerModel& record) {
    setName(record.getLocalizedName());
    getIdLabel().setText("ID: " + std::to_string(record.getId()));
    colorPicker.setColor(record.getBackgroundColor());
}

void MarkerDatabaseDialog::storeData(MarkerModel& record) {
    record.setName(getName());
    record.setBackgroundColor(colorPicker.getColor());
}

void runMarkerDatabaseDialog(HWND owner) {
    MarkerDatabaseDialog dialog;
    Dialog::showModal(owner, dialog);
}

}  // namespace editor
