#pragma once
// The character settings dialog of `dkit game character-dialog` and `dkit game dialog-shot
// character`: opened on the active party of a project's save, offscreen.
#include <filesystem>
#include <optional>
#include <string>

namespace dkit_character_dialog {

// Opens the project read-only; the error text when it has no data or unreadable files.
std::optional<std::string> openProjectData(const std::filesystem::path& project);
// Saves the dialog over the active party as a PNG; false when it cannot be written. Needs the
// application and the project open.
bool shoot(const std::string& file);

}  // namespace dkit_character_dialog
