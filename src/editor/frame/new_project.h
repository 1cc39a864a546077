#pragma once
// "Create a Project": a new project folder <path>/<name> made as a copy of the starter project
// (regular files and folders; links are not copied). Headless.
#include <filesystem>
#include <optional>
#include <string>

namespace editor {

// The refusal of a name and parent folder, or nullopt.
std::optional<std::string> checkNewProject(const std::filesystem::path& parent, const std::string& name);

// Creates the project from the starter folder; the refusal or failure text, nothing left
// behind, or nullopt on success.
std::optional<std::string> createProject(const std::filesystem::path& parent, const std::string& name,
                                         const std::filesystem::path& starter);

}  // namespace editor
