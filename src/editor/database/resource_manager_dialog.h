#pragma once
// GameResourceManagerDialog: the "Resource Manager" over the project's catalogue of music,
// sounds and pictures. Nine kinds on the left, the entries of the chosen kind on the right;
// files and whole folders are imported into the kind's folder, entries are opened, removed and
// reordered, the enemy-picture scale and two background options are set. OK writes
// Data/ResourceManager.xml when the catalogue was changed and closes only when that worked;
// Cancel gives the catalogue back as it was at opening (files already copied stay); Escape and
// the close box do so too, after asking when the catalogue was changed.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/database/catalogue_edit.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/dialog.h"
#include "toolkit/glyph_buttons.h"
#include "toolkit/table_component.h"
#include "toolkit/up_down_text_field.h"

namespace editor {

class GameResourceManagerDialog : public toolkit::Dialog {
public:
    enum MenuCommand : int { kOpen = 1, kRemove = 2 };
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 460;
    // Folder imports of more files than this ask first.
    static constexpr size_t kAskAbove = 500;

    explicit GameResourceManagerDialog(int initialKind);
    ~GameResourceManagerDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    bool onCancel() override;
    bool onClose() override;
    toolkit::LRESULT onNotify(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    toolkit::LRESULT dispatchMessage(toolkit::HWND window, toolkit::UINT message, toolkit::WPARAM wParam,
                                     toolkit::LPARAM lParam) override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
    virtual void updateOptions();

    void selectKind(int kind);
    void updateItemRow(int row);
    void updateButtons();
    void showItemMenu();
    // Runs a row-menu command as the menu would; false when it is not enabled.
    bool runMenuCommand(int command);
    void moveItem(int from, int to);
    // "Import": the file chooser, then the import of its answer.
    void importFiles();
    // "Import Folder...": the folder chooser, then every file of the kind below it.
    void importFolder();
    // Imports source folder + each name (relative, "/" separated) into the current kind.
    void importNames(const std::filesystem::path& sourceFolder, const std::vector<std::string>& names);
    // Opens the entry's file with the desktop's program, or says why not.
    void openItem(int row);

    int getKind() const { return kind; }
    bool wasAccepted() const { return accepted; }
    toolkit::TableComponent& getKindList() { return kindList; }
    toolkit::TableComponent& getItemTable() { return itemTable; }
    toolkit::Button& getImportButton() { return importButton; }
    toolkit::Button& getImportFolderButton() { return importFolderButton; }
    toolkit::DirectionButton& getUpButton() { return upButton; }
    toolkit::DirectionButton& getDownButton() { return downButton; }
    toolkit::UpDownTextField& getScaleField() { return scaleField; }
    toolkit::CheckBox& getFlipCheck() { return flipCheck; }
    toolkit::CheckBox& getAspectCheck() { return aspectCheck; }

    // The answers of the choosers, replaceable for scripted runs: the chosen files (the
    // folder, then names relative to it; empty when cancelled) and the chosen folder ("" when
    // cancelled).
    using FileChooser = std::function<std::vector<std::string>(toolkit::HWND owner, int kind, const std::string& folder)>;
    using FolderChooser = std::function<std::string(toolkit::HWND owner, const std::string& folder)>;
    static FileChooser& fileChooser();
    static FolderChooser& folderChooser();

private:
    void restore();
    std::filesystem::path projectFolder() const;

    int kind;
    bool accepted = false;
    bool filling = false;
    std::unique_ptr<CatalogueEdit> edit;
    toolkit::TableComponent kindList;
    toolkit::TableComponent itemTable;
    toolkit::Button importButton;
    toolkit::Button importFolderButton;
    toolkit::DirectionButton upButton;
    toolkit::DirectionButton downButton;
    toolkit::UpDownTextField scaleField;
    toolkit::CheckBox flipCheck;
    toolkit::CheckBox aspectCheck;
};

// Runs the dialog over owner, showing the kind first; true when it was closed with OK.
bool runResourceManager(toolkit::HWND owner, int initialKind);

// The file chooser's pattern list of a kind, each extension in either letter case
// ("*.[pP][nN][gG]"), so that "SHOT.PNG" is offered for pictures.
std::string resourceFilePatterns(int kind);

}  // namespace editor
