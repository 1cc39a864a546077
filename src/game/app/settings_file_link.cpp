/*
 * Removes a settings path that is a symbolic link leading out of its own folder, and words the
 * outcome for the caller. Anything else, including a path that doesn't exist, returns an empty
 * result.
 */
#include "game/app/settings_file_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/path_resolver.h"

namespace game::app {

SettingsLinkCheck dropSettingsLinkOutOfFolder(const std::filesystem::path& settings) {
    struct stat info {};
    // lstat describes the link itself, where stat would follow it.
    if (::lstat(settings.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {};
    if (platform::folderWithinProject(settings, settings.parent_path())) return {};
    std::error_code ignored;
    // The target is read before unlink, which removes the link and leaves the target file alone.
    const std::string found = settings.string() + " is a symbolic link that leads outside the game folder (to " +
                              std::filesystem::read_symlink(settings, ignored).string() + ")";
    if (::unlink(settings.c_str()) != 0) {
        return {found + " and cannot be removed (" + std::strerror(errno) +
                    "); the game does not start, so as not to write through it. Remove the link, or give "
                    "--settings FILE.",
                true};
    }
    return {found + "; it was neither read nor written, and the game keeps its settings in a file of that name "
                    "in the game folder instead.",
            false};
}

}  // namespace game::app
