/*
 * Builds the path of a named file in the project's Data folder and hands it out only after the
 * link check.
 */
#include "editor/frame/project_data_file.h"

#include "platform/path_resolver.h"

namespace editor {

std::optional<std::filesystem::path> projectDataFile(const std::filesystem::path& project, const std::string& name) {
    std::filesystem::path file = project / "Data" / name;
    if (!platform::folderWithinProject(file, project)) return std::nullopt;
    return file;
}

}  // namespace editor
