#pragma once
// "Exporting Game Data": where the exported game goes, which media folders ("Audio",
// "Graphics") are copied and whether the graphics get ".dat" names. OK refuses a missing
// folder and a folder inside the project, and asks before a folder that is not empty (or holds
// a project, replaced only on Yes); the copies are made by the export run afterwards.
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/dialog.h"
#include "toolkit/text_area.h"
#include "toolkit/tree_view.h"

namespace editor {

class ExportProjectDialog : public toolkit::Dialog {
public:
    static constexpr int kBrowseId = 100;

    explicit ExportProjectDialog(std::filesystem::path project);
    ~ExportProjectDialog() override;

    void setPath(const std::string& path) { destination = path; }
    const std::string& getPath() const { return destination; }
    // The ticked folders (read from the tree when OK is pressed) and the rename box.
    const std::vector<std::string>& getMedia() const { return media; }
    bool isRename() const { return rename; }
    // Whether the author confirmed that the project in the destination is replaced.
    bool isReplaceProject() const { return replaceProject; }

    bool onInitDialog() override;
    bool onOk() override;
    void onCommand(toolkit::HWND control, int id, int code) override;
    void onSize(toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;

    void fillTree(const std::filesystem::path& folder);
    // "%s (%.2fMB)": the folder's name and its bytes in MiB.
    static std::string folderItemText(const std::string& name, uint64_t bytes);
    void browseFolder();
    // Asks before a destination that is not empty; false when the author said No.
    bool confirmContents();

    toolkit::TreeView& getTree() { return tree; }
    toolkit::TextField& getPathField() { return pathField; }
    toolkit::Button& getBrowseButton() { return browseButton; }
    toolkit::CheckBox& getRenameCheck() { return renameCheck; }

private:
    struct TreeItem {
        toolkit::TreeItemHandle handle;
        std::string name;
    };
    std::filesystem::path project;
    std::vector<TreeItem> items;
    toolkit::TextField pathField;
    toolkit::Button browseButton;
    toolkit::CheckBox renameCheck;
    toolkit::TreeView tree;
    std::string destination;
    std::vector<std::string> media;
    bool rename = false;
    bool replaceProject = false;
};

}  // namespace editor
