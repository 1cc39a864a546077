#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {
std::optional<std::string> failWith(ReadFailure* failure, const std::filesystem::path& path,
                                    int code, const char* reason = nullptr) {
    if (failure) {
        failure->code = code;
        failure->message = path.string() + ": " + (reason ? reason : strerrordesc_np(code));
    }
    return std::nullopt;
}

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

std::optional<std::string> readRegularFile(const std::filesystem::path& path,
                                           ReadFailure* failure, uint64_t maxBytes) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) return failWith(failure, path, errno);
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return failWith(failure, path, errno);
    if (!S_ISREG(st.st_mode)) return failWith(failure, path, EINVAL, "not a regular file");
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return failWith(failure, path, EFBIG, "file too large");
    std::string bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (true) {
        if (done == bytes.size()) {
            // The file may have grown since fstat; read on until the end, within the limit.
            if (bytes.size() >= maxBytes) {
                char probe;
                const ssize_t extra = ::read(file.fd, &probe, 1);
                if (extra == 0) break;
                if (extra < 0 && errno == EINTR) continue;
                if (extra < 0) return failWith(failure, path, errno);
                return failWith(failure, path, EFBIG, "file too large");
            }
            bytes.resize(std::min<uint64_t>(maxBytes, bytes.size() + 65536));
        }
        const ssize_t got = ::read(file.fd, bytes.data() + done, bytes.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return failWith(failure, path, errno);
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace platform
