/*
 * Asks for a name and a parent folder and hands them to createProject together with the starter
 * folder. onInitDialog builds the controls, onCommand serves the browse button, and onOk decides
 * whether the dialog may close.
 */
#include "editor/frame/create_project_dialog.h"

#include "editor/frame/app_frame.h"
#include "editor/frame/new_project.h"
#include "foundation/string_table.h"
#include "platform/notifier.h"
#include "toolkit/base_window.h"
#include "toolkit/folder_browser.h"

namespace editor {

using namespace toolkit;

CreateProjectDialog::CreateProjectDialog(std::string parent, std::filesystem::path starter)
    : parent(std::move(parent)), starter(std::move(starter)) {}

CreateProjectDialog::~CreateProjectDialog() = default;

bool CreateProjectDialog::onInitDialog() {
    HWND window = getHWND();
    createStaticText(window, StringTable::getNarrow("Project Name"), 8, 8, 80, 20);
    nameField.createPane(window, 88, 8, 220, 20);
    createStaticText(window, StringTable::getNarrow("Folder"), 8, 32, 80, 20);
    pathField.createPane(window, 88, 32, 200, 20);
    pathField.setText(parent);
    browseButton.create(window, kBrowseId, "-", 288, 32, 20, 20);
    setTitleString(StringTable::getNarrow("Create a Project"));
    createButtons(OkId | CancelId);
    // The fields end at x = 308 (88 + 220, and 288 + 20 for the browse button); a right margin of
    // 8 makes 316.
    centerOn(316, 96, nullptr);
    return true;
}

bool CreateProjectDialog::onOk() {
    const std::filesystem::path folder = pathField.getText();
    const std::string name = nameField.getText();
    // A value here is the reason for the failure; after showing it, false keeps the dialog open
    // with the typed text.
    if (auto failure = createProject(folder, name, starter)) {
        platform::notifier().showMessage(AppFrame::kCaption, *failure, platform::NotifyIcon::Warning);
        return false;
    }
    // Reached after success alone, so a failed try leaves the earlier value; "Games" and "Demo"
    // give Games/Demo.
    created = folder / name;
    return true;
}

void CreateProjectDialog::onCommand(HWND control, int id, int code) {
    if (id == kBrowseId) {
        const std::string chosen = browseForFolder(getHWND(), pathField.getText(), "");
        // An empty choice leaves the folder already typed.
        if (!chosen.empty()) pathField.setText(chosen);
        return;
    }
    Dialog::onCommand(control, id, code);
}

}  // namespace editor
