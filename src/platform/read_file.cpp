#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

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

// "file too large (N bytes; at most M)": what a refusal for size says after the path.
std::optional<std::string> tooLarge(ReadFailure* failure, const std::filesystem::path& path, uint64_t size,
                                    uint64_t maxBytes) {
    const std::string reason =
        "file too large (" + std::to_string(size) + " bytes; at most " + std::to_string(maxBytes) + ")";
    return failWith(failure, path, EFBIG, reason.c_str());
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
    if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge(failure, path, st.st_size, maxBytes);
    std::string bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (true) {
        if (done == bytes.size()) {
            // The file may have grown since fstat; read on until the end, within the limit.
            // The end is found with a small probe, so a file read whole is never copied into
            // a larger buffer (that copy would hold the file twice for a moment).
            char probe[4096];
            const ssize_t extra = ::read(file.fd, probe, sizeof probe);
            if (extra == 0) break;
            if (extra < 0 && errno == EINTR) continue;
            if (extra < 0) return failWith(failure, path, errno);
            if (done + static_cast<size_t>(extra) > maxBytes)
                return tooLarge(failure, path, done + static_cast<size_t>(extra), maxBytes);
            bytes.append(probe, static_cast<size_t>(extra));
            done += static_cast<size_t>(extra);
            continue;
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
