#include "game/app/save_file_check.h"

#include <sys/stat.h>

#include <cstdlib>

namespace game::app {

namespace fs = std::filesystem;

namespace {

// The project folder of a save: the folder above its data folder as the path names it (the
// folder the user opened, not where a linked data folder leads), with its own links followed.
fs::path projectOf(const fs::path& save) {
    std::error_code ec;
    const fs::path data = fs::absolute(save, ec).lexically_normal().parent_path();
    return fs::weakly_canonical(data.parent_path(), ec);
}

bool isWithin(const fs::path& path, const fs::path& root) {
    const std::string text = path.string();
    std::string prefix = root.string();
    if (prefix == "/") return true;
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 && text[prefix.size()] == '/';
}

// Whether the save's folder lies inside its project once links are followed; true when the
// folder cannot be reached (opening the save then fails on its own).
bool folderInsideProject(const fs::path& save) {
    std::error_code ec;
    const fs::path folder = fs::absolute(save, ec).lexically_normal().parent_path();
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return true;
    const fs::path project = projectOf(save);
    const bool inside = isWithin(real, project) || project == fs::path(real);
    std::free(real);
    return inside;
}

}  // namespace

std::optional<std::string> saveReadRefusal(const fs::path& save) {
    if (!folderInsideProject(save)) return std::string("its folder is a link that leads outside the project folder");
    struct stat link {};
    if (::lstat(save.c_str(), &link) != 0) return std::nullopt;
    if (S_ISLNK(link.st_mode)) {
        char* real = ::realpath(save.c_str(), nullptr);
        if (!real) return std::string("it is a link that leads nowhere");
        const bool inside = isWithin(real, projectOf(save));
        std::free(real);
        if (!inside) return std::string("it is a link that leads outside the project folder");
    }
    struct stat target {};
    if (::stat(save.c_str(), &target) != 0) return std::string("it cannot be reached");
    if (S_ISDIR(target.st_mode)) return std::string("it is a folder, not a file");
    if (!S_ISREG(target.st_mode)) return std::string("it is not a regular file");
    return std::nullopt;
}

std::optional<std::string> saveWriteRefusal(const fs::path& save) {
    if (auto refusal = saveReadRefusal(save)) return refusal;
    struct stat target {};
    if (::stat(save.c_str(), &target) == 0 && (target.st_mode & 0222) == 0) return std::string("it is read-only");
    return std::nullopt;
}

}  // namespace game::app
