#pragma once
// The item-ID version control dialog: the version-control records (a target version name and an
// old-to-new item id table each) on the left, the shown record on the right. The shown record is
// stored on every selection change; OK stores and saves Data/VersionControls.xml; Cancel and the
// close box read the file again, dropping the edits. Copy, paste, clear, markers and row dragging
// of the other database dialogs are not offered here.
#include "editor/frame/item_id_map_list_view.h"
#include "toolkit/button.h"
#include "toolkit/dialog.h"
#include "toolkit/table.h"
#include "toolkit/text_area.h"

namespace editor {

class VersionControlDialog : public toolkit::Dialog {
public:
    static constexpr int kMaximumRecords = 30;
    enum : int { kChangeMaximumId = 100, kImportId = 101 };

    VersionControlDialog();
    ~VersionControlDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    bool onApply() override;
    bool onCancel() override;
    bool onClose() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    toolkit::LRESULT onNotify(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;

    // Shows the record at the position (storing the one shown before).
    void selectRecord(int index);
    // Appends records with free ids or, after asking, drops records from the end (0 to 30).
    void setRecordCount(int count);
    int getCurrentRecord() const { return current; }

    toolkit::Table& getRecordTable() { return recordTable; }
    toolkit::TextField& getNameField() { return nameField; }
    toolkit::TextField& getTargetField() { return targetField; }
    ItemIdMapListView& getListView() { return listView; }
    std::string getIdLabelText() const;

private:
    void fillRecordRows();
    void showData();
    void storeData();
    void changeMaximum();
    void importGameData();

    toolkit::Table recordTable;
    toolkit::Button changeMaximumButton;
    toolkit::HWND idLabel = nullptr;
    toolkit::TextField nameField;
    toolkit::TextField targetField;
    toolkit::Button importButton;
    ItemIdMapListView listView;
    int current = -1;
};

// Builds the dialog and runs it modally over the parent.
void runVersionControlDialog(toolkit::HWND parent);

}  // namespace editor
