/*
 * Works out where the program keeps its settings file. A path set through setIniFilePath wins;
 * otherwise the first getIniFilePath call runs locateIniFile, which picks the program's own folder
 * when it can be written and hands over to userIniFile when it cannot. That second route touches
 * the disk: it makes the folders and may copy the file found beside the program.
 */
#include "platform/settings_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/atomic_save.h"
#include "platform/notifier.h"
#include "platform/program_location.h"
#include "platform/read_file.h"

namespace platform {

bool makePrivateFolders(const std::string& folder) {
    // Searching from index 1 skips the leading slash, so "/a/b" gives "/a" and then "/a/b";
    // parents come first because mkdir makes one level only.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            warn("Cannot create the settings folder " + part + ": " + strerrordesc_np(errno));
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

std::string userSettingsFolder() { return configHomeFolder() + "/" + getApplicationName() + "/"; }

std::string configHomeFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] == '/' ? home : "/tmp") + "/.config";
}

std::string locateIniFile(const std::string& programDirectory, const std::string& programName,
                          const std::string& configHome, const std::string& fileName) {
    const std::string name = fileName.empty() ? programName + ".ini" : fileName;
    if (!programDirectory.empty() && ::access(programDirectory.c_str(), W_OK) == 0) return programDirectory + name;
    return userIniFile(programDirectory, programName, configHome, name);
}

std::string userIniFile(const std::string& programDirectory, const std::string& programName,
                        const std::string& configHome, const std::string& fileName) {
    const std::string name = fileName.empty() ? programName + ".ini" : fileName;
    const std::string besideProgram = programDirectory + name;
    const std::string folder = configHome + "/" + programName;
    const std::string path = folder + "/" + name;
    // The path is returned even when its folders cannot be made; the caller learns of that only
    // through the warning.
    if (!makePrivateFolders(folder)) return path;
    struct stat st {};
    // lstat, not stat, so a dangling link counts as an existing file and is not copied over. An
    // empty programDirectory would turn besideProgram into a name in the current directory.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT && !programDirectory.empty()) {
        ReadFailure failure;
        if (const std::optional<std::string> bytes = readRegularFile(besideProgram, &failure)) {
            if (const std::optional<std::string> error = saveFileAtomically(path, *bytes))
                warn("Cannot copy the settings file: " + *error);
        } else if (failure.code != ENOENT) {
            // ENOENT is the ordinary case of no file beside the program, so it gives no warning.
            warn("Cannot copy the settings file: " + failure.message);
        }
    }
    return path;
}

namespace {

std::string& iniFilePathOverride() {
    static std::string path;
    return path;
}

}  // namespace

const std::string& getIniFilePath() {
    if (!iniFilePathOverride().empty()) return iniFilePathOverride();
    static const std::string path =
        locateIniFile(getApplicationDirectory(), getApplicationName(), configHomeFolder());
    return path;
}

void setIniFilePath(std::string path) { iniFilePathOverride() = std::move(path); }

}  // namespace platform
