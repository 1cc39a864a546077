#pragma once
// Reading a whole file into memory. Only regular files are read (checked on the open
// descriptor), so a FIFO or a device never blocks or streams forever.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

struct ReadFailure {
    int code = 0;         // errno value: ENOENT for a missing file, EINVAL for one that is
                          // not a regular file, EFBIG for one over the size limit
    std::string message;  // "path: reason"
};

constexpr uint64_t kDefaultReadLimit = uint64_t{1} << 31;

// The bytes of the file, or nullopt with `failure` filled in.
std::optional<std::string> readRegularFile(const std::filesystem::path& path,
                                           ReadFailure* failure = nullptr,
                                           uint64_t maxBytes = kDefaultReadLimit);

}  // namespace platform
