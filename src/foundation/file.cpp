/*
 * Keeps one regular file open for reading, with an fd of -1 standing for no open file. open()
 * drops the previous descriptor, checks the new one before storing it in fd, and then has
 * readFileInfo() take size and times from that descriptor rather than from the path. read()
 * advances the descriptor's own position, so consecutive calls continue where the last one ended.
 */
#include "foundation/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/exception.h"

namespace {
File::Time toTime(const struct statx_timestamp& stamp) {
    using namespace std::chrono;
    return File::Time(duration_cast<system_clock::duration>(seconds(stamp.tv_sec) +
                                                            nanoseconds(stamp.tv_nsec)));
}
}  // namespace

File::~File() { close(); }

bool File::open(const std::filesystem::path& newPath) {
    close();
    path = newPath;
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused right after.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return false;
    struct stat info {};
    // The check uses the descriptor, so the file checked is the very one that will be read, even
    // if the path is replaced meanwhile.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        errno = EINVAL;
        return false;
    }
    // F_SETFL replaces the whole set of status flags, so the current ones are fetched first and
    // only O_NONBLOCK is removed.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    fd = descriptor;
    readFileInfo();
    return true;
}

uint64_t File::getSize() const { return fd >= 0 ? size : 0; }

bool File::read(void* buffer, size_t count, size_t& bytesRead) {
    if (fd < 0) throw Exception(std::string("Consistency check failed: fd >= 0"), "File::read");
    bytesRead = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    while (bytesRead < count) {
        const ssize_t got = ::read(fd, out + bytesRead, count - bytesRead);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // End of file still returns true, with bytesRead below count; callers compare the two to
        // notice a short file.
        if (got == 0) break;
        bytesRead += static_cast<size_t>(got);
    }
    return true;
}

void File::close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    size = 0;
}

void File::readFileInfo() {
    if (fd < 0) return;
    struct statx info {};
    // The empty name with AT_EMPTY_PATH makes statx describe fd itself.
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_SIZE | STATX_MTIME | STATX_BTIME, &info) != 0) {
        struct stat plain {};
        if (::fstat(fd, &plain) == 0) size = static_cast<uint64_t>(plain.st_size);
        return;
    }
    size = info.stx_size;
    modified = toTime(info.stx_mtime);
    created = (info.stx_mask & STATX_BTIME) ? toTime(info.stx_btime) : modified;
}
