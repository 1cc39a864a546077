/*
 * Keeps one temporary folder per process, made when first asked for and removed at exit, on
 * request or on a signal. The public calls that use the folder lock the shared state, drop a
 * folder inherited through fork, and only then make, report or remove one. Making a folder first
 * clears out those left by ended processes, unless told to keep them. A signal handler cannot take
 * the mutex, so the path is also published to a plain buffer that the handler reads, and removed
 * there with system calls alone.
 */
#include "platform/temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/notifier.h"
#include "platform/path_resolver.h"
#include "platform/program_exit.h"
#include "platform/program_location.h"

namespace platform {

namespace {

// The mutex guards the other fields; owner is the process that made the folder, which is how a
// forked child recognises that the copy it holds is not its own.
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

void publishFolder(const std::string& folder);

// The caller holds the mutex. After a failure the folder stays recorded, so a later call or the
// exit hook tries again.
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
    publishFolder(s.folder);
    return true;
}

// The folder as the signal handler sees it: a fixed buffer, written only under the mutex
// while no handler can need it half-written (the path is set before handlers can run on it).
char signalFolder[4096];
volatile sig_atomic_t signalFolderSet = 0;
volatile pid_t signalFolderOwner = 0;

void publishFolder(const std::string& folder) {
    // Cleared before the copy and set after it, so a signal arriving in between finds no folder
    // instead of a half-written path. A path of 4096 bytes or more has no room for its final 0 and
    // is not published.
    signalFolderSet = 0;
    if (folder.empty() || folder.size() >= sizeof signalFolder) return;
    std::memcpy(signalFolder, folder.c_str(), folder.size() + 1);
    signalFolderOwner = ::getpid();
    signalFolderSet = 1;
}

// Removes a tree with system calls only (async-signal-safe): entries by getdents64, files by
// unlinkat, never following a link; repeated until a pass finds nothing, since removing while
// reading may hide entries.
void removeTreeAt(int parent, const char* name, int depth) {
    if (depth > 32) return;
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char buffer[4096];
        for (bool removed = true; removed;) {
            removed = false;
            ::lseek(fd, 0, SEEK_SET);
            for (long n; (n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0;) {
                for (long at = 0; at < n;) {
                    // The record layout that getdents64 fills in. Records vary in size, so length,
                    // which covers name and padding, leads to the next one.
                    struct Entry {
                        uint64_t inode;
                        int64_t offset;
                        unsigned short length;
                        unsigned char type;
                        char name[1];
                    };
                    const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
                    at += entry->length;
                    const char* entryName = entry->name;
                    // Skips "." and "..", which would otherwise send the recursion back into this
                    // folder or up into its parent.
                    if (entryName[0] == '.' && (entryName[1] == 0 || (entryName[1] == '.' && entryName[2] == 0))) continue;
                    if (entry->type == DT_DIR) removeTreeAt(fd, entryName, depth + 1);
                    else ::unlinkat(fd, entryName, 0);
                    removed = true;
                }
            }
        }
        ::close(fd);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// A forked child inherits both handler and buffer, so the process id is compared before anything
// is removed. The signal is blocked while its handler runs; the raised one is therefore delivered
// on return, with the default action, and the process ends as killed by it.
void removeOnSignal(int signal) {
    if (signalFolderSet && signalFolderOwner == ::getpid()) removeTreeAt(AT_FDCWD, signalFolder, 0);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

bool& keepStale() {
    static bool keep = false;
    return keep;
}

// "<prefix>-<pid>-XXXXXX" folders of this user in `base` whose process has ended (real
// folders, not links).
std::vector<std::string> staleFoldersIn(const std::string& base, const std::string& prefix) {
    std::vector<std::string> found;
    std::error_code ec;
    const std::string start = prefix + "-";
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(start, 0) != 0) continue;
        const size_t dash = name.find('-', start.size());
        // With prefix "demo", "demo-1234-Ab3dEf" has start.size() 5 and its second dash at 9; the
        // dash and six characters after it make the size 9 + 7 = 16.
        if (dash == std::string::npos || dash == start.size() || name.size() != dash + 7) continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + start.size(), &end, 10);
        // The number must run right up to the dash. Zero and negative values are refused because
        // kill would take them as process groups.
        if (end != name.c_str() + dash || pid <= 0 || pid == ::getpid()) continue;
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
        // Signal 0 only tests for existence. EPERM means that the process lives under another
        // user, so ESRCH alone marks the folder as stale.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        found.push_back(entry.path().string());
    }
    return found;
}

void removeStaleFolders(const std::string& base, const std::string& prefix) {
    if (keepStale()) return;
    std::error_code ec;
    for (const std::string& folder : staleFoldersIn(base, prefix)) std::filesystem::remove_all(folder, ec);
}

// In order of preference, read from the environment at each call. Entries may be null, so callers
// pass them through usableBase first.
const char* const* tempBases() {
    static const char* bases[3];
    bases[0] = std::getenv("XDG_RUNTIME_DIR");
    bases[1] = std::getenv("TMPDIR");
    bases[2] = "/tmp";
    return bases;
}

void removeAtExit() {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    dropInherited(s);
    removeFolder(s);
}

// stat follows links, so a base that is a link to a folder is accepted; null and relative paths
// are not.
bool usableBase(const char* base) {
    struct stat st {};
    return base && base[0] == '/' && ::stat(base, &st) == 0 && S_ISDIR(st.st_mode);
}

// Tries each base in turn until mkdtemp succeeds; the caller holds the mutex and has checked that
// there is no folder yet.
bool makeFolder(TempState& s, std::string* error) {
    std::string prefix = s.prefix.empty() ? getApplicationName() : s.prefix;
    for (char& c : prefix)
        if (c == '/') c = '_';
    // The reason reported when no base is usable and mkdtemp is never reached.
    int lastError = ENOENT;
    const char* const* bases = tempBases();
    for (int i = 0; i < 3; ++i) {
        const char* base = bases[i];
        if (!usableBase(base)) continue;
        removeStaleFolders(base, prefix);
        std::string pattern = std::string(base) + "/" + prefix + "-" + std::to_string(::getpid()) + "-XXXXXX";
        // mkdtemp replaces the six X in place, so pattern then holds the real name.
        if (::mkdtemp(pattern.data())) {
            s.folder = pattern + "/";
            s.owner = ::getpid();
            publishFolder(s.folder);
            // Registered once per process, even when the folder is removed and made again; a child
            // forked later inherits the flag as well.
            if (!s.exitHook) {
                atProgramExit(removeAtExit);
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

void setKeepStaleTempFolders(bool keep) { keepStale() = keep; }

std::vector<std::string> listStaleTempFolders(const std::string& prefix) {
    std::string name = prefix;
    // The same substitution as in makeFolder, or a prefix with a slash would never match its
    // folders.
    for (char& c : name)
        if (c == '/') c = '_';
    std::vector<std::string> found;
    const char* const* bases = tempBases();
    for (int i = 0; i < 3; ++i) {
        if (!usableBase(bases[i])) continue;
        bool seen = false;
        // Two variables may name the same base, for example TMPDIR set to /tmp; its folders are
        // listed once.
        for (int j = 0; j < i; ++j) seen = seen || (bases[j] && std::strcmp(bases[j], bases[i]) == 0);
        if (seen) continue;
        for (std::string& folder : staleFoldersIn(bases[i], name)) found.push_back(std::move(folder));
    }
    return found;
}

void setTempFolderPrefix(std::string prefix) {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    s.prefix = std::move(prefix);
}

bool createTempFolder(std::string* error) {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    dropInherited(s);
    // An existing folder gives false without filling error, so an unchanged error tells this case
    // from a failure.
    if (!s.folder.empty()) return false;
    return makeFolder(s, error);
}

std::string getTempFolder() {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    dropInherited(s);
    if (s.folder.empty()) makeFolder(s, nullptr);
    // Returned by value, as the shared string may change once the lock is released.
    return s.folder;
}

bool hasTempFolder() {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    dropInherited(s);
    return !s.folder.empty();
}

void removeTempFolderOnSignals() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        // Leaves a signal alone when the program already handles it or it is ignored, as SIGHUP is
        // under nohup.
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = removeOnSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

bool removeTempFolder() {
    TempState& s = state();
    std::lock_guard lock(s.mutex);
    dropInherited(s);
    return removeFolder(s);
}

}  // namespace platform
