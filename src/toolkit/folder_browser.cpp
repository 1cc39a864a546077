/*
 * Shows a FolderChooserDialog and hands its answer back as a path ending in "/".
 */
#include "toolkit/folder_browser.h"

#include "toolkit/folder_chooser_dialog.h"

namespace toolkit {

std::string browseForFolder(HWND owner, const std::string& path, const std::string&) {
    FolderChooserDialog chooser;
    if (!chooser.showDialog(owner, "All Files", path)) return {};
    std::string folder = chooser.getSelectedFolder();
    // back() needs a non-empty string, which a true showDialog guarantees; the root "/" stays as
    // it is.
    if (folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace toolkit
