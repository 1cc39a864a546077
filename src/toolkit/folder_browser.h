#pragma once
// Choosing a folder: a directory dialog without native dialogs, owned by the window.
#include <string>

#include "toolkit/messages.h"

namespace toolkit {

// The chosen folder with a trailing "/", or "" when cancelled. An empty title becomes
// "Select a Folder"; path is the folder shown first.
std::string browseForFolder(HWND owner, const std::string& path, const std::string& title);

}  // namespace toolkit
