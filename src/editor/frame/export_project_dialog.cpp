/*
 * Collects what an export needs to know: the destination, the media folders to copy and whether
 * files are renamed. onInitDialog builds the controls and calls fillTree, which keeps a handle and
 * a name in items for each row it adds. onOk reads the controls back into the members that the
 * getters return, has the destination checked, and ends with confirmContents, whose answer becomes
 * its own. The getters for the media, the renaming and the replaced project therefore mean
 * something only after onOk has returned true.
 */
#include "editor/frame/export_project_dialog.h"

#include <cstdio>
#include <vector>

#include "editor/frame/app_frame.h"
#include "editor/frame/media_copy.h"
#include "editor/frame/project_export.h"
#include "foundation/string_table.h"
#include "foundation/utilities.h"
#include "platform/notifier.h"
#include "toolkit/base_window.h"
#include "toolkit/folder_browser.h"

namespace editor {

namespace fs = std::filesystem;
using namespace toolkit;

namespace {

// The path row starts at y 4 and is 20 high, so the tree begins 2 pixels below it.
constexpr int kTreeY = 26;
// The label "Save location:" and the "..." button beside the path get their captions' width.
constexpr int kLabelWidth = 88;
constexpr int kBrowseWidth = 20;

void tell(const std::string& text) {
    platform::notifier().showMessage(AppFrame::kCaption, text, platform::NotifyIcon::Warning);
}

}  // namespace

ExportProjectDialog::ExportProjectDialog(fs::path project) : project(std::move(project)) {}

ExportProjectDialog::~ExportProjectDialog() = default;

// Divides by 1048576 (1024 x 1024), so 1572864 bytes under "Audio" read "Audio (1.50MB)".
std::string ExportProjectDialog::folderItemText(const std::string& name, uint64_t bytes) {
    char text[64];
    std::snprintf(text, sizeof text, " (%.2fMB)", static_cast<double>(bytes) / 1048576.0);
    return name + text;
}

bool ExportProjectDialog::onInitDialog() {
    HWND window = getHWND();
    setTitleString(StringTable::getNarrow("Exporting Game Data"));
    createStaticText(window, StringTable::getNarrow("Save location:"), 4, 4, kLabelWidth, 20);
    pathField.createPane(window, 4 + kLabelWidth, 4, 256, 20);
    // A path given to setPath before the dialog opens appears here as the starting value.
    pathField.setText(destination);
    browseButton.create(window, kBrowseId, "...", 4 + kLabelWidth + 256, 4, kBrowseWidth, 20);
    tree.create(window);
    tree.setTreeStyle(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_FULLROWSELECT);
    tree.setBounds(0, kTreeY, 300, 300);
    // Ends before the Export button.
    renameCheck.create(window, "Export: Export files with the extension changed to dat", 4, 326, 290, 20);
    fillTree(project);
    createButtons(OkId | CancelId);
    getOkButton().setText(StringTable::getNarrow("Export"));
    centerOn(500, 320, nullptr);
    return true;
}

// The tree and items are emptied together, because the handles kept in items are valid only while
// their rows exist.
void ExportProjectDialog::fillTree(const fs::path& folder) {
    tree.deleteAllItems();
    items.clear();
    for (const char* name : {"Audio", "Graphics"}) {
        // The exact spelling only: a folder "audio" is not offered.
        std::error_code error;
        bool found = false;
        // Compares the names as the folder lists them; an existence test would also accept "audio"
        // on a file system that ignores case. A folder that cannot be opened lists nothing, so no
        // row is offered.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
            if (entry.path().filename() == name) found = true;
        if (!found) continue;
        const fs::path path = folder / name;
        const std::string text = fs::is_directory(path, error) ? folderItemText(name, folderSize(path)) : name;
        const TreeItemHandle handle = tree.insertItem(text, TVI_ROOT, TVI_LAST, 0);
        // State image 1 is the empty check box, so each row starts unticked; onOk tests against
        // the same number.
        tree.setItemStateImage(handle, 1);
        items.push_back({handle, name});
    }
}

bool ExportProjectDialog::onOk() {
    // The member is overwritten before any check, so after a refusal getPath returns the refused
    // text.
    destination = pathField.getText();
    std::error_code error;
    if (destination.empty()) {
        tell("This directory is not found.");
        return false;
    }
    // The tree's own boxes decide, however they were toggled (click or Space).
    media.clear();
    for (const TreeItem& item : items)
        if (tree.getItemStateImage(item.handle) != 1) media.push_back(item.name);
    rename = renameCheck.getState() != 0;
    // A typed folder that does not exist yet is made when the author says so; the folders made
    // go again when the export may not go there after all.
    std::vector<fs::path> made;
    if (!fs::exists(destination, error)) {
        const std::string question = StringTable::getNarrow("The folder does not exist. Make it?") + "\n" + destination;
        if (!platform::notifier().askYesNo(AppFrame::kCaption, question, platform::NotifyIcon::Question, true))
            return false;
        // Climbs from the typed folder to the first parent that exists, so the deepest folder
        // comes first. With only /a present, /a/b/c gives /a/b/c, then /a/b. The list must be
        // built before create_directories, after which nothing would be missing.
        for (fs::path folder = fs::absolute(destination, error); !folder.empty() && !fs::exists(folder, error);
             folder = folder.parent_path())
            made.push_back(folder);
        if (!fs::create_directories(destination, error)) {
            tell(StringTable::getNarrow("Couldn't make the folder.") + "\n" + destination + ": " + error.message());
            return false;
        }
    }
    if (auto refusal = checkExportDestination(project, destination, media, rename)) {
        // Deepest first, as collected, so each folder is empty when its turn comes; fs::remove
        // does not delete a folder that still has contents.
        for (const fs::path& folder : made) fs::remove(folder, error);
        tell(*refusal);
        return false;
    }
    return confirmContents();
}

bool ExportProjectDialog::confirmContents() {
    const ExportTargetContents contents = exportTargetContents(destination);
    // Set anew on each OK and before the question, so a Yes for one folder does not carry over to
    // another one typed later.
    replaceProject = contents == ExportTargetContents::Project;
    if (contents == ExportTargetContents::Empty) return true;
    const std::string question = replaceAll(StringTable::getNarrow(
        replaceProject ? "The folder [directory] holds a project. Its lists, pictures and game are replaced by this "
                         "export. Replace that project?"
                       : "The folder [directory] is not empty. Export into it? Its files of the same names are "
                         "replaced."),
        "[directory]", destination);
    // The last argument makes No the default answer here, unlike the question about making a
    // folder, since this export can overwrite files.
    return platform::notifier().askYesNo(AppFrame::kCaption, question, platform::NotifyIcon::Warning, false);
}

void ExportProjectDialog::browseFolder() {
    const std::string chosen = browseForFolder(getHWND(), pathField.getText(), "");
    if (chosen.empty()) return;
    // Cuts the last character unless it is the only one: "/home/maps/" becomes "/home/maps", while
    // "/" stays whole.
    pathField.setText(chosen.size() > 1 ? chosen.substr(0, chosen.size() - 1) : chosen);
}

void ExportProjectDialog::onCommand(HWND control, int id, int code) {
    if (id == kBrowseId) {
        browseFolder();
        return;
    }
    Dialog::onCommand(control, id, code);
}

void ExportProjectDialog::onSize(WPARAM wParam, LPARAM lParam) {
    Dialog::onSize(wParam, lParam);
    const int width = loWord(static_cast<uintptr_t>(lParam));
    const int height = hiWord(static_cast<uintptr_t>(lParam));
    // A size message can arrive before onInitDialog has created the controls; there is nothing to
    // place then.
    if (!pathField.getHWND()) return;
    const int fieldX = 4 + kLabelWidth;
    // At a width of 500 the field starts at 92 and is 500 - 92 - 20 - 8 = 380 wide; the button
    // then covers 472 to 492, which leaves 8 pixels at the right edge.
    const int fieldWidth = width - fieldX - kBrowseWidth - 8;
    pathField.setBounds(fieldX, 4, fieldWidth, 20);
    browseButton.setBounds(fieldX + fieldWidth, 4, kBrowseWidth, 20);
    // At a height of 320 the tree is 258 high and ends at 284, 8 pixels above the rename box at
    // 292.
    tree.setBounds(0, kTreeY, width, height - 36 - kTreeY);
    renameCheck.setBounds(4, height - 28, 300, 20);
}

}  // namespace editor
