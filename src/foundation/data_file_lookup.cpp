#include "foundation/data_file_lookup.h"

#include <sys/stat.h>

#include <cstdlib>

#include "foundation/game_data_io.h"
#include "platform/path_resolver.h"

namespace fs = std::filesystem;

namespace {

// Whether the folder that holds `path` lies inside the project the user opened (the folder above
// the data folder as named, not as a link there leads) once links are followed; a data folder
// linked out of the project does not.
bool folderInsideProject(const fs::path& path) {
    std::error_code ec;
    return platform::folderWithinProject(fs::absolute(path, ec).parent_path(),
                                         GameDataIO::getInstance().getProjectFolder());
}

// Why the name at `path` is not a file a list can be read from or written to; nullopt for a
// regular file (or no file) that does not lead out of the project.
std::optional<std::string> refusalOf(const fs::path& path) {
    if (!folderInsideProject(path)) return path.string() + " lies in a folder that leads outside the project folder";
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) return std::nullopt;
    if (S_ISLNK(link.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real) return path.string() + " is a link that leads nowhere";
        const fs::path target = real;
        std::free(real);
        if (!platform::folderWithinProject(target, GameDataIO::getInstance().getProjectFolder()))
            return path.string() + " is a link that leads outside the project folder";
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) return path.string() + " cannot be reached";
    if (S_ISDIR(target.st_mode)) return path.string() + " is a folder, not a file";
    if (!S_ISREG(target.st_mode)) return path.string() + " is not a regular file";
    return std::nullopt;
}

}  // namespace

DataFileLookup lookupDataFile(const std::string& fileName) {
    if (auto found = GameDataIO::getInstance().findFile(fileName)) return {DataFileLookup::Status::Found, *found, {}};
    const fs::path given = fs::path(GameDataIO::getInstance().getDataFolder()) / fileName;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(given, ec))) return {};
    std::optional<std::string> reason = refusalOf(given);
    // A link inside the project but out of the data folder, which the data folder's resolver
    // refuses as well.
    if (!reason) reason = given.string() + " is a link that leads out of the data folder";
    return {DataFileLookup::Status::Unreadable, {}, *reason};
}

std::optional<std::string> dataFileWriteRefusal(const fs::path& target) { return refusalOf(target); }

std::optional<std::string> dataFolderRefusal() {
    const fs::path folder = fs::path(GameDataIO::getInstance().getDataFolder()) / "-";
    if (folderInsideProject(folder)) return std::nullopt;
    std::string name = GameDataIO::getInstance().getDataFolder();
    if (name.size() > 1 && name.back() == '/') name.pop_back();
    return "The data folder " + name + " is a link that leads outside the project folder";
}
