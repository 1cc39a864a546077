#pragma once
// "Create a Project": a name and a parent folder; OK creates <folder>/<name> as a copy of the
// starter project, or says why not and stays open.
#include <filesystem>
#include <string>

#include "toolkit/button.h"
#include "toolkit/dialog.h"
#include "toolkit/text_area.h"

namespace editor {

class CreateProjectDialog : public toolkit::Dialog {
public:
    static constexpr int kBrowseId = 100;

    // parent: the folder the path field starts with; starter: the folder copied.
    CreateProjectDialog(std::string parent, std::filesystem::path starter);
    ~CreateProjectDialog() override;

    bool onInitDialog() override;
    bool onOk() override;
    void onCommand(toolkit::HWND control, int id, int code) override;

    // The folder made by the last successful OK.
    const std::filesystem::path& getCreated() const { return created; }
    toolkit::TextField& getNameField() { return nameField; }
    toolkit::TextField& getPathField() { return pathField; }

private:
    std::string parent;
    std::filesystem::path starter;
    std::filesystem::path created;
    toolkit::TextField nameField;
    toolkit::TextField pathField;
    toolkit::Button browseButton;
};

}  // namespace editor
