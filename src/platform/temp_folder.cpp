#include "platform/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/notifier.h"
#include "platform/path_resolver.h"
#include "platform/program_location.h"

namespace platform {

namespace {

struct TempState {
    std::mutex mutex;
    std::string prefix;
    std::string folder;  // with trailing '/'; empty when none
    pid_t owner = 0;
    bool exitHook = false;
};

TempState& state() {
    static TempState instance;
    return instance;
}

// Forgets a folder inherited through fork: it belongs to the parent.
void dropInherited(TempState& s) {
    if (!s.folder.empty() && s.owner != ::getpid()) s.folder.clear();
}

bool removeFolder(TempState& s) {
    if (s.folder.empty()) return true;
    std::error_code ec;
    std::filesystem::remove_all(s.folder, ec);
    noteFilesChanged();
    if (ec) {
        warn("Cannot remove the temporary folder " + s.folder + ": " + ec.message());
        return false;
    }
    s.folder.clear();
    return true;
}

void removeAtExit() {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    dropInherited(s);
    removeFolder(s);
}

bool usableBase(const char* base) {
    struct stat st {};
    return base && base[0] == '/' && ::stat(base, &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeFolder(TempState& s, std::string* error) {
    std::string prefix = s.prefix.empty() ? getApplicationName() : s.prefix;
    for (char& c : prefix)
        if (c == '/') c = '_';
    int lastError = ENOENT;
    const char* const bases[] = {std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), "/tmp"};
    for (const char* base : bases) {
        if (!usableBase(base)) continue;
        std::string pattern = std::string(base) + "/" + prefix + "-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            s.folder = pattern + "/";
            s.owner = ::getpid();
            if (!s.exitHook) {
                std::atexit(removeAtExit);
                s.exitHook = true;
            }
            return true;
        }
        lastError = errno;
    }
    const std::string reason =
        std::string("Cannot create a temporary folder: ") + strerrordesc_np(lastError);
    warn(reason);
    if (error) *error = reason;
    return false;
}

}  // namespace

void setTempFolderPrefix(std::string prefix) {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    s.prefix = std::move(prefix);
}

bool createTempFolder(std::string* error) {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    dropInherited(s);
    if (!s.folder.empty()) return false;
    return makeFolder(s, error);
}

std::string getTempFolder() {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    dropInherited(s);
    if (s.folder.empty()) makeFolder(s, nullptr);
    return s.folder;
}

bool hasTempFolder() {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    dropInherited(s);
    return !s.folder.empty();
}

bool removeTempFolder() {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    dropInherited(s);
    return removeFolder(s);
}

}  // namespace platform
