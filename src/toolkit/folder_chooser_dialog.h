#pragma once
// "Select a Folder": the open dialog in folder mode. Its file-name box and file-type list give
// way to a read-only drop-down that shows the name of the open folder; "Select Folder" takes
// the open folder (not a folder selected in the list) and closes the dialog.
#include <string>
#include <vector>

#include "toolkit/file_chooser.h"

class QComboBox;

namespace toolkit {

class FolderChooserDialog : public AbstractFileChooser {
public:
    // False without a filter (nothing is shown) and when the dialog ends without a folder.
    bool showDialog(HWND owner, const std::string& filter, const std::string& initialFolder);
    std::string getSelectedFolder() const { return result; }

    bool onInitDialog() override;
    void onSelectionChanged() override {}
    void onFolderChanged() override;
    bool onSize(WPARAM wParam, LPARAM lParam) override;
    bool onCommand(HWND control, int code, int id) override;

    HWND getFolderCombo() const;
    HWND getOkButton() const;

private:
    std::vector<std::string> selectedPaths;
    QComboBox* folderCombo = nullptr;
    std::string result;
};

}  // namespace toolkit
