#pragma once
// Copies the project's media folders into an export: regular files and real folders only
// (links are never followed), names starting with "." skipped, existing files replaced by
// atomic save, every failure listed. Headless.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace editor {

// The bytes of every regular file below the folder (links not followed), as a 64-bit sum.
uint64_t folderSize(const std::filesystem::path& folder);

// The name a file gets in an export: with rename, the last extension becomes ".dat".
std::filesystem::path exportFileName(const std::filesystem::path& name, bool rename);

// Two files below the folder that would become one file when renamed to ".dat" (paths relative
// to the folder, in name order), or nullopt.
std::optional<std::pair<std::filesystem::path, std::filesystem::path>> findDatCollision(
    const std::filesystem::path& folder);

struct MediaCopyReport {
    int copied = 0;
    std::vector<std::string> leftOut;  // one line per file or folder that was not copied
};

// Answers true for a path (relative to the copied folder) that is not to be copied.
using MediaCopyFilter = std::function<bool(const std::filesystem::path& relative)>;

// Copies source into destination (created), renaming to ".dat" when asked.
MediaCopyReport copyMediaFolder(const std::filesystem::path& source, const std::filesystem::path& destination,
                                bool rename, const MediaCopyFilter& skip = {});

// Replaces destination with a copy of the regular file source (atomic save, the source's
// permission bits kept); the reason when it failed.
std::optional<std::string> copyFileAtomically(const std::filesystem::path& source,
                                              const std::filesystem::path& destination);

}  // namespace editor
