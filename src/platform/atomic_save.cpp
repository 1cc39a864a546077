#include "platform/atomic_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <optional>
#include <memory>
#include <vector>

#include "platform/path_resolver.h"

namespace platform {

namespace {
std::string reason(const std::filesystem::path& path, int error) {
    return path.string() + ": " + std::strerror(error);
}

// The file to replace: the end of a symlink chain, so the link itself stays a link. `present`
// tells whether that file exists, and `info` is then what lstat says of it (the save checks it).
std::filesystem::path finalTarget(const std::filesystem::path& path, struct stat& info, bool& present) {
    std::filesystem::path target = path;
    for (int hops = 0; hops < 40; ++hops) {
        present = lstat(target.c_str(), &info) == 0;
        if (!present || !S_ISLNK(info.st_mode)) return target;
        std::error_code ec;
        std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec) return target;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    present = lstat(target.c_str(), &info) == 0;
    return target;
}

// The process's file mode creation mask, without setting it: umask() can only be read by
// setting it, and for that moment files other threads create would ignore it. Linux shows it
// in /proc/self/status; without that, the mask read once at start-up (before any thread).
mode_t readUmask();
const mode_t startUmask = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}();

mode_t readUmask() {
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return startUmask;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) return startUmask;
    buffer[n] = 0;
    const char* line = std::strstr(buffer, "\nUmask:");
    if (!line) return startUmask;
    return static_cast<mode_t>(std::strtoul(line + 8, nullptr, 8)) & 0777;
}
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryLetters = 6;

// The shared lock a save holds on its folder while its temporary file exists. Taken
// exclusively first when nobody else saves there, it lets the save remove what killed saves
// left. Locks of a process end with it. A folder that cannot be opened gets no lock and no
// clean-up; the save itself goes on.
class FolderSaveLock {
public:
    explicit FolderSaveLock(const std::filesystem::path& folder)
        : fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~FolderSaveLock() {
        if (fd >= 0) close(fd);  // also drops the lock
    }
    FolderSaveLock(const FolderSaveLock&) = delete;
    FolderSaveLock& operator=(const FolderSaveLock&) = delete;

    bool lockExclusively() { return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0; }
    // Waits only for another save's clean-up, which holds the lock exclusively for a moment.
    void lockShared() {
        if (fd < 0) return;
        while (flock(fd, LOCK_SH) != 0 && errno == EINTR) {
        }
    }

private:
    int fd;
};

// Removes the temporary files of target's earlier saves: called only while no save runs in
// the folder, so they belong to processes that died.
void removeLeftovers(const std::filesystem::path& folder, const std::string& targetName) {
    const std::string prefix = "." + targetName + std::string(kTemporaryMark);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + kTemporaryLetters || name.compare(0, prefix.size(), prefix) != 0 ||
            !isAtomicSaveTemporary(name))
            continue;
        struct stat leftover {};
        if (lstat(it->path().c_str(), &leftover) == 0 && S_ISREG(leftover.st_mode)) unlink(it->path().c_str());
    }
}
}  // namespace

bool isAtomicSaveTemporary(std::string_view fileName) {
    if (fileName.size() < 1 + 1 + kTemporaryMark.size() + kTemporaryLetters || fileName[0] != '.') return false;
    const size_t mark = fileName.size() - kTemporaryLetters - kTemporaryMark.size();
    if (fileName.substr(mark, kTemporaryMark.size()) != kTemporaryMark) return false;
    for (char c : fileName.substr(mark + kTemporaryMark.size())) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) return false;
    }
    return true;
}

std::optional<std::string> saveFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    return saveFileAtomically(path, [bytes](const AtomicWrite& write) -> std::optional<std::string> {
        write(bytes);
        return std::nullopt;
    });
}

namespace {

// A save's new content in its temporary file beside the target, not yet renamed.
struct WrittenTemporary {
    std::filesystem::path target;
    std::string temp;
    bool replaces = false;  // the target existed when the content was written
};

// Checks the target (a link already followed to its final target; `present` and `info` as
// finalTarget gives them) and writes the content to a new temporary file beside it, with the mode
// of the file it replaces (or the umask's) unless the fill sets the mode itself. With `flush` the
// data reach the disk before it returns.
// On failure nothing is left behind and the reason is returned.
// Fills the open temporary file: nullopt, or a text that abandons the save. A failed write of
// the file itself sets `writeError` (an errno value) instead.
using Fill = std::function<std::optional<std::string>(int fd, int& writeError)>;

std::optional<std::string> writeTemporary(const std::filesystem::path& target, bool present, const struct stat& info,
                                          const Fill& fill, bool fillSetsMode, bool flush, WrittenTemporary& out,
                                          std::optional<mode_t>& umaskRead) {
    // Only a regular file is replaced: renaming over a FIFO, a device or a folder would change
    // what that name is.
    const bool replacing = present;
    if (replacing && !S_ISREG(info.st_mode)) return target.string() + ": not a regular file; it was not replaced";
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temp = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) return reason(target, errno);

    const auto failWith = [&](int error) {
        close(fd);
        unlink(temp.c_str());
        return reason(target, error);
    };

    if (!fillSetsMode) {
        mode_t mode;
        if (replacing) {
            mode = info.st_mode & 07777;
        } else {
            if (!umaskRead) umaskRead = readUmask();
            mode = 0666 & ~*umaskRead;
        }
        if (fchmod(fd, mode) != 0) return failWith(errno);
    }

    int writeError = 0;
    if (std::optional<std::string> error = fill(fd, writeError)) {
        close(fd);
        unlink(temp.c_str());
        return error;
    }
    if (writeError != 0) return failWith(writeError);
    if (flush && fsync(fd) != 0) return failWith(errno);
    if (close(fd) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        return reason(target, error);
    }
    out = WrittenTemporary{target, std::move(temp), replacing};
    return std::nullopt;
}

// Writes all bytes; false (with writeError set) when the system refused.
bool writeAll(int fd, std::string_view bytes, int& writeError) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (writeError == 0 && left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno != EINTR) writeError = errno;
            continue;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return writeError == 0;
}

Fill fillFrom(const std::function<std::optional<std::string>(const AtomicWrite&)>& produce) {
    return [&produce](int fd, int& writeError) {
        const AtomicWrite write = [fd, &writeError](std::string_view bytes) { return writeAll(fd, bytes, writeError); };
        return produce(write);
    };
}

// The bytes of a file, copied inside the kernel where the file systems allow it; with
// `sourceMode` the copy gets the source's permission bits.
Fill fillCopyOf(const std::filesystem::path& source, bool followLinks, bool sourceMode) {
    return [&source, followLinks, sourceMode](int fd, int& writeError) -> std::optional<std::string> {
        const int input = open(source.c_str(), O_RDONLY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
        if (input < 0) return reason(source, errno);
        struct stat from {};
        if (sourceMode && (fstat(input, &from) != 0 || fchmod(fd, from.st_mode & 07777) != 0)) {
            const int error = errno;
            close(input);
            return reason(source, error);
        }
        std::optional<std::string> failure;
        bool kernelCopy = true;
        // With the source's size known, the copy ends when it is reached rather than asking the
        // kernel once more only to hear of the end (a size of 0 may be a file that does not know
        // its size).
        off_t copied = 0;
        for (;;) {
            if (kernelCopy) {
                const ssize_t n = copy_file_range(input, nullptr, fd, nullptr, size_t{1} << 30, 0);
                if (n > 0 && (copied += n) == from.st_size) break;
                if (n > 0) continue;
                if (n == 0) break;
                if (errno == EINTR) continue;
                // Not between these files (or a failure the buffered copy reports precisely):
                // go on through a buffer from where the kernel copy stopped.
                kernelCopy = false;
                continue;
            }
            char buffer[1 << 16];
            const ssize_t count = read(input, buffer, sizeof buffer);
            if (count == 0) break;
            if (count < 0) {
                if (errno == EINTR) continue;
                failure = reason(source, errno);
                break;
            }
            if (!writeAll(fd, std::string_view(buffer, static_cast<size_t>(count)), writeError)) break;
        }
        close(input);
        return failure;
    };
}

std::optional<std::string> renameIntoPlace(const WrittenTemporary& written) {
    if (rename(written.temp.c_str(), written.target.c_str()) == 0) return std::nullopt;
    const int error = errno;
    unlink(written.temp.c_str());
    return reason(written.target, error);
}

// Takes the folder's save lock for a save of `target` there, clearing that target's leftovers
// when no other save runs in the folder.
void lockFolderFor(FolderSaveLock& lock, const std::filesystem::path& folder, const std::filesystem::path& target) {
    if (lock.lockExclusively()) removeLeftovers(folder, target.filename().string());
    lock.lockShared();
}

// The folder of a final target.
std::filesystem::path folderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : ".";
}

}  // namespace

std::optional<std::string> saveFileAtomically(
    const std::filesystem::path& path,
    const std::function<std::optional<std::string>(const AtomicWrite&)>& produce) {
    struct stat info {};
    bool present = false;
    const std::filesystem::path target = finalTarget(path, info, present);
    const std::filesystem::path folder = folderOf(target);
    FolderSaveLock folderLock(folder);
    lockFolderFor(folderLock, folder, target);
    WrittenTemporary written;
    std::optional<mode_t> umaskRead;
    if (auto error = writeTemporary(target, present, info, fillFrom(produce), false, true, written, umaskRead))
        return error;
    if (auto error = renameIntoPlace(written)) return error;
    noteFilesChanged();
    return std::nullopt;
}

struct AtomicSaveBatch::State {
    std::vector<WrittenTemporary> written;
    // One lock per folder, held until the batch ends.
    std::map<std::filesystem::path, std::unique_ptr<FolderSaveLock>> locks;
    // Read once for the batch's new files.
    std::optional<mode_t> umaskRead;
};

AtomicSaveBatch::AtomicSaveBatch() : state(std::make_unique<State>()) {}

AtomicSaveBatch::~AtomicSaveBatch() {
    for (const WrittenTemporary& written : state->written) unlink(written.temp.c_str());
}

std::optional<std::string> AtomicSaveBatch::add(
    const std::filesystem::path& path,
    const std::function<std::optional<std::string>(const AtomicWrite&)>& produce) {
    return addWith(path, fillFrom(produce), false);
}

std::optional<std::string> AtomicSaveBatch::addCopy(const std::filesystem::path& source,
                                                    const std::filesystem::path& path, bool followLinks,
                                                    bool sourceMode) {
    return addWith(path, fillCopyOf(source, followLinks, sourceMode), sourceMode);
}

std::optional<std::string> AtomicSaveBatch::addWith(const std::filesystem::path& path, const Fill& fill,
                                                    bool fillSetsMode) {
    struct stat info {};
    bool present = false;
    const std::filesystem::path target = finalTarget(path, info, present);
    const std::filesystem::path folder = folderOf(target);
    auto& lock = state->locks[folder];
    if (!lock) {
        lock = std::make_unique<FolderSaveLock>(folder);
        lockFolderFor(*lock, folder, target);
    }
    WrittenTemporary written;
    if (auto error = writeTemporary(target, present, info, fill, fillSetsMode, false, written, state->umaskRead))
        return error;
    state->written.push_back(std::move(written));
    return std::nullopt;
}

std::vector<std::optional<std::string>> AtomicSaveBatch::commit() {
    // One flush per file system for every file of the batch: their data are on the disk before
    // any name changes, as a single save's fsync makes sure for one file.
    // Only files that replace one need it: a new name has no old content to keep, and a copy
    // into a fresh folder (an export) then costs no flush of the whole file system.
    std::set<std::filesystem::path> replacingFolders;
    for (const WrittenTemporary& written : state->written)
        if (written.replaces) replacingFolders.insert(written.target.has_parent_path() ? written.target.parent_path() : ".");
    std::map<dev_t, std::optional<std::string>> flushed;
    for (const auto& [folder, lock] : state->locks) {
        struct stat info {};
        if (!replacingFolders.count(folder)) continue;
        if (stat(folder.c_str(), &info) != 0 || flushed.count(info.st_dev)) continue;
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || syncfs(fd) != 0)
            flushed[info.st_dev] = reason(folder, errno);
        else
            flushed[info.st_dev] = std::nullopt;
        if (fd >= 0) close(fd);
    }
    std::vector<std::optional<std::string>> results;
    results.reserve(state->written.size());
    for (const WrittenTemporary& written : state->written) {
        struct stat info {};
        const auto failed = !flushed.empty() && stat(written.temp.c_str(), &info) == 0 ? flushed.find(info.st_dev)
                                                                                       : flushed.end();
        if (failed != flushed.end() && failed->second) {
            unlink(written.temp.c_str());
            results.push_back(failed->second);
        } else {
            results.push_back(renameIntoPlace(written));
        }
    }
    state->written.clear();
    state->locks.clear();
    noteFilesChanged();
    return results;
}

}  // namespace platform
