#pragma once
// The files of a project's data folder that the editor's windows read and write by name, outside
// the list readers (data_file_lookup.h): the project's string tables.
#include <filesystem>
#include <optional>
#include <string>

namespace editor {

// PROJECT/Data/NAME, or nullopt when the data folder or the file itself leads out of the project
// through a link (platform::folderWithinProject): nothing there is read or written.
std::optional<std::filesystem::path> projectDataFile(const std::filesystem::path& project, const std::string& name);

}  // namespace editor
