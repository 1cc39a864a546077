#pragma once
// File and folder choosers: the open and save dialogs (a QFileDialog without native dialogs,
// owned by the request's owner) with an optional hook object. The hook row is a 32-pixel row
// below the dialog's own controls; the hook object hears the dialog's notifications
// (WM_INITDIALOG once the row exists, CDN_INITDONE once shown, CDN_SELCHANGE, CDN_FOLDERCHANGE,
// WM_SIZE, WM_COMMAND from the row's controls, WM_DESTROY at the end) through
// fileChooserHookProc. FileAndFolderChooserDialog adds "Open Folder": the folders selected in
// the list and their matching files, relative to the shown folder.
#include <string>
#include <utility>
#include <vector>

#include "media/rect.h"
#include "toolkit/messages.h"

class QAbstractItemView;
class QComboBox;
class QFileDialog;
class QPushButton;

namespace toolkit {

class AbstractFileChooser;

// Flags of a request that act.
enum : uint32_t {
    OFN_OVERWRITEPROMPT = 0x2u,
    OFN_ALLOWMULTISELECT = 0x200u,
    OFN_FILEMUSTEXIST = 0x1000u,
};

struct FileDialogData {
    HWND owner = nullptr;
    std::string title;
    // (description, pattern list such as "*.png;*.bmp") pairs.
    std::vector<std::pair<std::string, std::string>> filters;
    // 1-based; 0 takes the first. Set to the filter in use when the dialog ends.
    int filterIndex = 1;
    std::string initialFolder;
    std::string fileName;
    std::string defaultExtension;
    uint32_t flags = 0;
    // One path for one file, else the folder followed by the names; "/" separators.
    std::vector<std::string> results;
    AbstractFileChooser* chooser = nullptr;
    // Folder mode: the dialog lists folders only and chooses a folder; the OK press goes
    // first to the chooser's onCommand with IDOK (true: the chooser took it).
    bool folderMode = false;
};

// Runs an open (save) dialog for the request; true when the user chose a file.
bool getOpenFileName(FileDialogData& data);
bool getSaveFileName(FileDialogData& data);

class AbstractFileChooser {
public:
    virtual ~AbstractFileChooser() = default;

    virtual bool onInitDialog();
    virtual LRESULT onInitDone();
    virtual void onSelectionChanged();
    virtual void onFolderChanged();
    virtual bool onSize(WPARAM wParam, LPARAM lParam);
    virtual void onDestroy();
    virtual bool onCommand(HWND control, int code, int id);

    // The open run with this chooser as the request's hook.
    bool showOpenDialog(FileDialogData& data);

    HWND getCancelButton() const;
    HWND getFileTypeCombo() const;
    HWND getFileTypeLabel() const;
    // The shell list: the list view, or the tree view in detail mode.
    HWND getShellListView() const;
    // The control's rectangle in the common dialog's client coordinates.
    Rect getControlRect(HWND control) const;
    HWND getHookDialog() const { return hookDialog; }
    HWND getCommonDialog() const { return dialogWindow; }
    // The folder the dialog shows (the file path when there is none).
    std::string getFolderPath() const;
    // The first selected path, or empty.
    std::string getFilePath() const;
    FileDialogData* getFileDialogData() const { return fileDialogData; }

protected:
    friend bool runFileDialog(FileDialogData& data, bool save);
    friend LRESULT fileChooserHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND dialogWindow = nullptr;
    HWND hookDialog = nullptr;
    FileDialogData* fileDialogData = nullptr;
};

// The procedure of every chooser's hook row.
LRESULT fileChooserHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class SaveAsDialog : public AbstractFileChooser {
public:
    bool showSaveDialog(FileDialogData& data);
};

class FileAndFolderChooserDialog : public AbstractFileChooser {
public:
    bool onInitDialog() override;
    void onSelectionChanged() override;
    bool onCommand(HWND control, int code, int id) override;
    bool onSize(WPARAM wParam, LPARAM lParam) override;

    const std::vector<std::string>& getResult() const { return result; }
    const std::vector<std::string>& getSelectedFolders() const { return selectedFolders; }
    HWND getOpenFolderButton() const;
    HWND getFolderCombo() const;

protected:
    // Places the added controls in line with the Cancel button and the file-type box.
    void alignAddedControls();

    std::vector<std::string> result;
    std::vector<std::string> selectedFolders;
    QPushButton* openFolderButton = nullptr;
    QComboBox* folderCombo = nullptr;
};

// "*.ogg;*.wav" -> "ogg", "wav"; empty pieces are dropped.
std::vector<std::string> extensionsOfPattern(const std::string& patterns);

}  // namespace toolkit
