#pragma once
// "Select a Folder": the open dialog in folder mode, listing folders only. Its file-name box
// and file-type list give way to an editable drop-down, the folder name: it shows the folder
// highlighted in the list, or the open folder's name when none is, and takes a typed path
// (absolute, "~/..." or relative to the open folder). "Select Folder" answers the typed path
// when the name was typed, else the highlighted folder, else the open folder.
#include <string>

#include "toolkit/file_chooser.h"

class QComboBox;

namespace toolkit {

class FolderChooserDialog : public AbstractFileChooser {
public:
    // False without a filter (nothing is shown) and when the dialog ends without a folder.
    bool showDialog(HWND owner, const std::string& filter, const std::string& initialFolder);
    std::string getSelectedFolder() const { return result; }

    bool onInitDialog() override;
    void onSelectionChanged() override;
    void onFolderChanged() override;
    bool onSize(WPARAM wParam, LPARAM lParam) override;
    bool onCommand(HWND control, int code, int id) override;

    HWND getFolderCombo() const;
    HWND getOkButton() const;

private:
    // The folder highlighted in the list, or "".
    std::string highlightedFolder() const;
    // The folder the name box names: the typed path resolved, "" when it is no folder.
    std::string typedFolder() const;
    void showName(const std::string& path);

    QComboBox* folderCombo = nullptr;
    // The user typed into the name box since the list last changed it.
    bool nameTyped = false;
    std::string result;
};

}  // namespace toolkit
