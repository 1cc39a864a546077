/*
 * Reads the running program's folder and name from /proc/self/exe on first use and keeps them in
 * one static shared by the getters, the setter and the starter project lookup. The setter
 * overwrites that static in place, so references handed out earlier show the new text. The lookup
 * reads the folder through the getter and so follows an override.
 */
#include "platform/program_location.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

namespace platform {

namespace {

struct ProgramLocation {
    std::string directory;
    std::string name;
};

ProgramLocation& location() {
    static ProgramLocation computed = [] {
        ProgramLocation result;
        std::string file(PATH_MAX, '\0');
        const ssize_t length = ::readlink("/proc/self/exe", file.data(), file.size());
        // readlink cuts a long target short without an error, so a length that fills the buffer
        // counts as failure; the folder then stays empty.
        if (length <= 0 || static_cast<size_t>(length) >= file.size()) {
            result.name = "program";
            return result;
        }
        file.resize(static_cast<size_t>(length));
        const size_t slash = file.rfind('/');
        // "/opt/kit/Game.bin" has its last slash at 8, which gives "/opt/kit/" and "Game.bin".
        result.directory = file.substr(0, slash + 1);
        std::string name = file.substr(slash + 1);
        const size_t dot = name.rfind('.');
        // A leading dot starts no extension: ".kit" stays whole, while "a.b.c" becomes "a.b".
        if (dot != std::string::npos && dot > 0) name.resize(dot);
        result.name = name.empty() ? "program" : name;
        return result;
    }();
    return computed;
}

}  // namespace

const std::string& getApplicationDirectory() { return location().directory; }

const std::string& getApplicationName() { return location().name; }

void setApplicationLocation(const std::string& directory, const std::string& name) {
    ProgramLocation& current = location();
    current.directory = directory;
    if (!current.directory.empty() && current.directory.back() != '/') current.directory += '/';
    current.name = name;
}

std::string starterProjectFolder() {
    std::error_code error;
    auto holdsData = [&](const std::filesystem::path& folder) {
        return std::filesystem::is_directory(folder / "Data", error);
    };
    if (!getApplicationDirectory().empty()) {
        const auto beside = std::filesystem::path(getApplicationDirectory()) / "../../resources/starter";
        if (holdsData(beside)) return std::filesystem::weakly_canonical(beside, error).string();
    }
#ifdef KIT_STARTER_PROJECT
    if (holdsData(KIT_STARTER_PROJECT)) return KIT_STARTER_PROJECT;
#endif
    return {};
}

}  // namespace platform
