#pragma once
// "MarkerDatabase": the named colours with which rows of every record dialog are tagged
// (Data/Markers.xml, at most 30 rows). Each opening reads the file and starts on row 0; OK stores
// the shown marker and writes the file when the list differs from the file (a failure shows one
// message and keeps the dialog open); Cancel and the close box read the file again, dropping every unsaved edit. A file of
// more than 30 records: the opening says so, and a save writes the records past the rows back
// unchanged after them.
#include <memory>
#include <vector>

#include "database/editor_lists.h"
#include "database/marker_list_load.h"
#include "editor/database/game_database_dialog.h"
#include "editor/database/record_save.h"
#include "toolkit/color_picker.h"
#include "toolkit/events.h"

namespace editor {

class MarkerDatabaseDialog : public GameDatabaseDialog<MarkerDatabase, MarkerModel>, public toolkit::ChangeListener {
public:
    static constexpr const char* kFilePath = "Data/Markers.xml";

    MarkerDatabaseDialog();
    ~MarkerDatabaseDialog() override;

    bool onInitDialog() override;
    bool onOk() override { return save(); }
    bool onCancel() override;
    bool onClose() override { return onCancel(); }
    bool onApply() override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    bool save() override;
    int getMaxDataCount() override { return kMaxMarkers; }

    void showData(MarkerModel& record) override;
    void storeData(MarkerModel& record) override;
    void stateChanged(toolkit::ChangeEvent) override {}

    toolkit::ColorPicker& getColorPicker() { return colorPicker; }

private:
    // Reads the file: the first 30 records become the rows, the others are kept aside.
    void readMarkers();

    toolkit::ColorPicker colorPicker;
    std::vector<std::unique_ptr<MarkerModel>> beyond;
    // Every record's text, the ones kept aside included.
    SavedListText savedText;
};

// Runs the dialog modally over owner.
void runMarkerDatabaseDialog(toolkit::HWND owner);

}  // namespace editor
