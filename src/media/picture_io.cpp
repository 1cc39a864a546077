/*
 * Turns path texts into existing files and reads them whole. Stored paths go through one shared
 * resolver, created on first use or replaced by setProjectFolder; program paths are tried directly
 * first, and relative ones fall back to that resolver. Both ways end in the same check for a
 * regular file.
 */
#include "media/picture_io.h"

#include <cerrno>

#include "foundation/text_conversion.h"
#include "foundation/file_logger.h"
#include "foundation/runtime_settings.h"
#include "platform/notifier.h"
#include "platform/read_file.h"

namespace picture_io {

namespace {
// Turns "pic\a.bmp" into "pic/a.bmp".
std::string toSlashes(const std::u16string& path) {
    std::string narrow = toMultiByte(path);
    for (char& c : narrow)
        if (c == '\\') c = '/';
    return narrow;
}
}  // namespace

namespace {
std::unique_ptr<platform::PathResolver>& resolverSlot() {
    static std::unique_ptr<platform::PathResolver> resolver;
    return resolver;
}
}  // namespace

const platform::PathResolver& projectResolver() {
    auto& resolver = resolverSlot();
    if (!resolver) {
        // With the error code, a failing lookup gives an empty path instead of throwing. The
        // folder is fixed at this first call.
        std::error_code ec;
        resolver = std::make_unique<platform::PathResolver>(std::filesystem::current_path(ec));
    }
    return *resolver;
}

// Destroys the previous resolver, so a reference obtained earlier from projectResolver must not be
// used afterwards.
void setProjectFolder(const std::filesystem::path& folder) {
    resolverSlot() = std::make_unique<platform::PathResolver>(folder);
}

namespace {
std::optional<std::filesystem::path> regularFile(const std::filesystem::path& file) {
    // A file system error counts as "not a regular file" rather than throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return file;
}
}  // namespace

std::optional<std::filesystem::path> resolveStored(const std::u16string& storedPath) {
    platform::PathResult result = projectResolver().resolve(storedPath);
    if (!result) return std::nullopt;
    return regularFile(result.path());
}

std::optional<std::filesystem::path> resolveProgramFile(const std::u16string& path) {
    if (path.empty()) return std::nullopt;
    const std::filesystem::path file(toSlashes(path));
    if (file.is_absolute()) return regularFile(file);
    if (auto asGiven = regularFile(file)) return asGiven;
    return resolveStored(path);
}

std::filesystem::path outputPath(const std::u16string& path) {
    return std::filesystem::path(toSlashes(path));
}

bool readFile(const std::filesystem::path& file, std::string& bytes) {
    platform::ReadFailure failure;
    std::optional<std::string> read = platform::readRegularFile(file, &failure, kMaxPictureFileBytes);
    if (!read) {
        // Only an oversized file is reported; other failures just return false. In both cases
        // bytes keeps its old content.
        if (failure.code == EFBIG) platform::warn(failure.message);
        return false;
    }
    bytes = std::move(*read);
    return true;
}

bool archiveMode() { return RuntimeSettings::getInstance().isArchiveMode(); }

void logError(const std::string& text) { logErrorLine(toWide(text)); }

}  // namespace picture_io
