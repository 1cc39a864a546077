#pragma once
// Choosing a folder with the "Select a Folder" dialog (FolderChooserDialog), owned by the window.
#include <string>

#include "toolkit/messages.h"

namespace toolkit {

// The chosen folder with a trailing "/", or "" when cancelled; path is the folder shown first.
// The dialog's title is always "Select a Folder" (title is kept for the callers' form).
std::string browseForFolder(HWND owner, const std::string& path, const std::string& title);

}  // namespace toolkit
