#include "game/app/save_file_check.h"

#include <sys/stat.h>

#include <cstdlib>

namespace game::app {

namespace fs = std::filesystem;

namespace {

// The project folder of a save: the folder above its data folder.
fs::path projectOf(const fs::path& save) {
    std::error_code ec;
    const fs::path data = fs::weakly_canonical(fs::absolute(save, ec).parent_path(), ec);
    return data.parent_path();
}

bool isWithin(const fs::path& path, const fs::path& root) {
    const std::string text = path.string();
    std::string prefix = root.string();
    if (prefix == "/") return true;
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 && text[prefix.size()] == '/';
}

}  // namespace

std::optional<std::string> saveReadRefusal(const fs::path& save) {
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
