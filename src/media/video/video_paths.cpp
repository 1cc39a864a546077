/*
 * Turns a stored movie path into an existing regular file, or gives a reason for failing. The
 * named file wins; the packed twin is tried only in archive mode.
 */
#include "media/video/video_paths.h"

#include "foundation/path_utilities.h"
#include "foundation/text_conversion.h"
#include "media/picture_io.h"

namespace video {

namespace {

bool isRegularFile(const std::filesystem::path& file) {
    // The error_code overload reports a failed lookup as false instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

// The stored path with its extension (after the last '.' of the last component) replaced.
std::u16string withDatExtension(const std::u16string& stored) {
    return removeExtensionWide(stored) + u".dat";
}

}  // namespace

std::optional<std::filesystem::path> resolveMovie(const std::u16string& stored, std::string& reason) {
    if (stored.find(u':') != std::u16string::npos) {
        reason = "not a file of the project";
        return std::nullopt;
    }
    const platform::PathResult result = picture_io::projectResolver().resolve(stored);
    if (!result) {
        reason = result.error();
        return std::nullopt;
    }
    if (isRegularFile(result.path())) return result.path();
    if (picture_io::archiveMode()) {
        // The twin passes through the same resolver, so it obeys the same path rules: movies/a.mp4
        // becomes movies/a.dat.
        const platform::PathResult twin = picture_io::projectResolver().resolve(withDatExtension(stored));
        if (twin && isRegularFile(twin.path())) return twin.path();
    }
    reason = "no such file";
    return std::nullopt;
}

}  // namespace video
