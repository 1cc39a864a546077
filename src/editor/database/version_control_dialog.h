#pragma once
// The item-ID version control dialog: the version-control records (a target version name and an
// old-to-new item id table each) on the record dialog template, so it copies, pastes, clears,
// marks and drags rows like the other database dialogs; at most 30 records. The shown record is
// stored on every selection change; OK stores and saves Data/VersionControls.xml; Cancel and
// the close box read the file again, dropping the edits.
#include "editor/database/game_database_dialog.h"
#include "editor/database/item_id_map_list_view.h"
#include "toolkit/button.h"
#include "toolkit/text_area.h"

namespace editor {

class VersionControlDialog : public GameDatabaseDialog<VersionControlDatabase, VersionControlModel> {
public:
    static constexpr int kMaximumRecords = 30;
    enum : int { kImportId = 101 };

    VersionControlDialog();
    ~VersionControlDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    bool onApply() override;
    bool onCancel() override;
    bool onClose() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    int getMaxDataCount() override { return kMaximumRecords; }
    void showData(VersionControlModel& record) override;
    void storeData(VersionControlModel& record) override;

    // Selects the row of the record (a click on it: the shown record is stored first).
    void selectRecord(int index);
    int getCurrentRecord() const { return currentIndex; }

    toolkit::Table& getRecordTable() { return itemTable; }
    toolkit::TextField& getTargetField() { return targetField; }
    ItemIdMapListView& getListView() { return listView; }
    std::string getIdLabelText() const { return idLabel.getText(); }

private:
    void importGameData();

    toolkit::TextField targetField;
    toolkit::Button importButton;
    ItemIdMapListView listView;
};

// Builds the dialog and runs it modally over the parent.
void runVersionControlDialog(toolkit::HWND parent);

}  // namespace editor
