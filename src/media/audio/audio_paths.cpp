/*
 * Finds sound files inside the project and returns their project-relative paths. Each lookup
 * passes through the project resolver before the file system is asked, and a name missing from its
 * expected place is searched for by file name in the folder tree.
 */
#include "media/audio/audio_paths.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "media/picture_io.h"

namespace audio {

namespace {

std::optional<std::filesystem::path> realPath(const std::u16string& path) {
    platform::PathResult result = picture_io::projectResolver().resolve(path);
    if (!result) return std::nullopt;
    return result.path();
}

std::u16string lastComponent(const std::u16string& path) {
    const size_t slash = path.rfind(u'/');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::u16string withSlashes(std::u16string path) {
    std::replace(path.begin(), path.end(), u'\\', u'/');
    return path;
}

bool isRefusedName(const std::u16string& path) {
    return !picture_io::projectResolver().resolve(path).ok();
}

bool audioFileExists(const std::u16string& path) {
    const std::optional<std::filesystem::path> file = realPath(path);
    std::error_code error;
    return file && std::filesystem::is_regular_file(*file, error);
}

std::optional<std::u16string> findFileRecursive(const std::u16string& folder,
                                                const std::u16string& fileName, int depth) {
    if (fileName.empty()) return std::nullopt;
    const std::u16string candidate = folder + u"/" + fileName;
    if (const std::optional<std::filesystem::path> file = realPath(candidate)) {
        std::error_code error;
        if (std::filesystem::is_regular_file(*file, error)) {
            // Takes the name from the resolved entry: a request for "Town.ogg" that resolves to
            // "town.ogg" returns the latter.
            return folder + u"/" + file->filename().u16string();
        }
    }
    if (depth <= 0) return std::nullopt;
    const std::optional<std::filesystem::path> directory = realPath(folder);
    if (!directory) return std::nullopt;
    std::vector<std::u16string> names;
    std::error_code error;
    // The error_code forms make an unreadable folder end the listing without throwing.
    for (std::filesystem::directory_iterator it(*directory, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        // Linked directories are left out, so a link cycle cannot trap the search.
        if (it->is_directory(typeError) && !it->is_symlink(typeError)) {
            names.push_back(it->path().filename().u16string());
        }
    }
    // Directory order is unspecified; sorting makes the same file win each time. The search goes
    // depth first, so "a/x/town.ogg" is found before "b/town.ogg".
    std::sort(names.begin(), names.end());
    for (const std::u16string& name : names) {
        if (auto hit = findFileRecursive(folder + u"/" + name, fileName, depth - 1)) return hit;
    }
    return std::nullopt;
}

std::optional<std::u16string> resolveAudioPath(const std::u16string& folder,
                                               const std::u16string& name, int depth) {
    const std::u16string path = withSlashes(name);
    const std::u16string candidate =
        path.find(folder + u"/") == std::u16string::npos ? folder + u"/" + path : path;
    // The file's own name is kept, whatever the letter case asked for.
    const size_t slash = candidate.rfind(u'/');
    // With folder "Audio/BGM", "field/town.ogg" is first looked for in "Audio/BGM/field" alone.
    // Failing that, the search below drops "field" and looks for "town.ogg" throughout the tree.
    // The candidate contains the folder and a slash, so rfind cannot fail.
    if (auto here = findFileRecursive(candidate.substr(0, slash), candidate.substr(slash + 1), 0)) {
        return here;
    }
    return findFileRecursive(folder, lastComponent(candidate), depth);
}

}  // namespace audio
