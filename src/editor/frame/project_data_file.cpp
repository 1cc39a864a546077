#include "editor/frame/project_data_file.h"

#include "platform/path_resolver.h"

namespace editor {

std::optional<std::filesystem::path> projectDataFile(const std::filesystem::path& project, const std::string& name) {
    const std::filesystem::path folder = project / "Data";
    if (!platform::folderWithinProject(folder, project)) return std::nullopt;
    return folder / name;
}

}  // namespace editor
