#include "platform/atomic_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/path_resolver.h"

namespace platform {

namespace {
std::string reason(const std::filesystem::path& path, int error) {
    return path.string() + ": " + std::strerror(error);
}

// The file to replace: the end of a symlink chain, so the link itself stays a link.
std::filesystem::path finalTarget(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path target = path;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, ec); ++hops) {
        std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec) break;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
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

std::optional<std::string> saveFileAtomically(
    const std::filesystem::path& path,
    const std::function<std::optional<std::string>(const AtomicWrite&)>& produce) {
    const std::filesystem::path target = finalTarget(path);
    // Only a regular file is replaced: renaming over a FIFO, a device or a folder would change
    // what that name is.
    struct stat present {};
    if (lstat(target.c_str(), &present) == 0 && !S_ISREG(present.st_mode))
        return target.string() + ": not a regular file; it was not replaced";
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    FolderSaveLock folderLock(folder);
    if (folderLock.lockExclusively()) removeLeftovers(folder, target.filename().string());
    folderLock.lockShared();
    std::string temp = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) return reason(target, errno);

    const auto failWith = [&](int error) {
        close(fd);
        unlink(temp.c_str());
        return reason(target, error);
    };

    struct stat existing {};
    mode_t mode;
    if (stat(target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        mode = 0666 & ~readUmask();
    }
    if (fchmod(fd, mode) != 0) return failWith(errno);

    int writeError = 0;
    const AtomicWrite write = [&](std::string_view bytes) {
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
    };
    if (std::optional<std::string> error = produce(write)) {
        close(fd);
        unlink(temp.c_str());
        return error;
    }
    if (writeError != 0) return failWith(writeError);
    if (fsync(fd) != 0) return failWith(errno);
    if (close(fd) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        return reason(target, error);
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temp.c_str());
        return reason(target, error);
    }
    noteFilesChanged();
    return std::nullopt;
}

}  // namespace platform
