/*
 * Finds the file behind a stored map path and decides which absolute paths may be read. Relative
 * paths go to picture_io's resolver; absolute ones must pass allowed or insideProject. The
 * permitted titles and the confinement flag are shared by the whole process under one mutex.
 * Lifting the confinement empties the titles, so maps must be permitted again before it is next
 * relied on.
 */
#include "map/map_file_paths.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "foundation/file_logger.h"
#include "foundation/text_conversion.h"
#include "media/picture_io.h"

namespace {

namespace fs = std::filesystem;

struct AllowedMaps {
    std::mutex mutex;
    std::set<std::string> titles;  // absolute paths without their extension
    bool confined = false;
};

// Never freed, so calls during program exit still find it.
AllowedMaps& allowedMaps() {
    static AllowedMaps* maps = new AllowedMaps;
    return *maps;
}

// The absolute path without its extension, as named (no link followed).
std::string titleOf(const fs::path& file) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec).lexically_normal();
    return absolute.replace_extension().string();
}

// The separator test keeps "/work/game2/a.map" out of "/work/game". The root itself does not count
// as within.
bool isWithin(const std::string& path, const std::string& root) {
    if (root == "/") return true;
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

// realpath follows links, so a link in the project that leads elsewhere is not inside. It fails
// for a file that does not exist, and its result must be freed.
bool insideProject(const fs::path& file) {
    char* real = ::realpath(file.c_str(), nullptr);
    if (!real) return false;
    std::error_code ec;
    const std::string project = fs::weakly_canonical(fs::absolute(picture_io::projectResolver().getRoot(), ec), ec).string();
    const bool inside = isWithin(real, project);
    std::free(real);
    return inside;
}

// A file of a map the program was handed ("B1.map", its "B1.xml" or "B1.map.xml"), or any
// file while map paths are not confined.
bool allowed(const fs::path& file) {
    AllowedMaps& maps = allowedMaps();
    std::lock_guard lock(maps.mutex);
    if (!maps.confined) return true;
    const std::string title = titleOf(file);
    // The second look removes one more extension: "B1.map.xml" becomes "B1.map" and then "B1".
    return maps.titles.count(title) > 0 || maps.titles.count(titleOf(title)) > 0;
}

}  // namespace

std::optional<fs::path> findStoredMapFile(const std::u16string& path) {
    if (path.empty()) return std::nullopt;
    std::string narrow = toMultiByte(path);
    for (char& c : narrow)
        if (c == '\\') c = '/';
    const fs::path given(narrow);
    std::optional<fs::path> file;
    if (!given.is_absolute()) {
        file = picture_io::resolveStored(path);
    } else {
        std::error_code ec;
        if (fs::is_regular_file(given, ec) && (allowed(given) || insideProject(given))) {
            file = given;
        } else if (fs::exists(given, ec) && !allowed(given)) {
            logWarningLine(u"A map path outside the project is not read: " + path);
        }
    }
    std::error_code ec;
    if (!file || !fs::is_regular_file(*file, ec)) return std::nullopt;
    return file;
}

void confineMapPathsToProject(bool confined) {
    AllowedMaps& maps = allowedMaps();
    std::lock_guard lock(maps.mutex);
    maps.confined = confined;
    if (!confined) maps.titles.clear();
}

// Storing the title without its extension lets the companion files in as well.
void allowMapOutsideProject(const fs::path& file) {
    AllowedMaps& maps = allowedMaps();
    std::lock_guard lock(maps.mutex);
    maps.titles.insert(titleOf(file));
}
