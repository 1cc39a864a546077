// Finding the file of a script or an #include: the game archive first, then the disk.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "foundation/game_resource_file.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "platform/path_resolver.h"
#include "script/compiler.h"

namespace {

// The last component of a stored name, after either kind of separator.
std::u16string_view lastComponent(std::u16string_view name) {
    const size_t cut = name.find_last_of(u"/\\");
    return cut == std::u16string_view::npos ? name : name.substr(cut + 1);
}

// The real file for a stored name under the resolver's root (backslashes accepted, names
// matched ignoring case), or empty. Absolute names and names with ".." are refused.
std::filesystem::path resolveOnDisk(const platform::PathResolver& resolver, std::u16string_view stored) {
    const platform::PathResult result = resolver.resolve(stored);
    std::error_code ec;
    if (!result || !std::filesystem::is_regular_file(result.path(), ec)) return {};
    return result.path();
}

// The process's resolver of a folder, kept from search to search: its listings are checked
// against the folder's modification time when a name is missing, so a file added later is still
// found, while a fresh resolver per search listed the folders again every time. A few folders are
// kept; a later one starts the set anew (resolvers in use stay with their holders).
std::shared_ptr<const platform::PathResolver> keptResolver(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static auto* kept = new std::map<std::filesystem::path, std::shared_ptr<const platform::PathResolver>>;
    constexpr size_t kKeptFolders = 16;
    // A relative folder is kept under the folder it names now: the current folder may change.
    std::error_code error;
    std::filesystem::path key = folder.is_absolute() ? folder : std::filesystem::absolute(folder, error);
    if (error) key = folder;
    std::lock_guard lock(mutex);
    auto found = kept->find(key);
    if (found != kept->end()) return found->second;
    if (kept->size() >= kKeptFolders) kept->clear();
    auto resolver = std::make_shared<const platform::PathResolver>(folder);
    kept->emplace(std::move(key), resolver);
    return resolver;
}

}  // namespace

bool Compiler::findInclude(std::u16string_view name, std::u16string& path, std::u16string& found) {
    if (includeLoader) return includeLoader(*this, name, path, found);
    // Beside the newest source that came from a file.
    std::filesystem::path beside;
    for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
        if (it->path.empty()) continue;
        beside = std::filesystem::path(toMultiByte(it->path)).parent_path();
        if (beside.is_relative()) beside = workingFolder / beside;
        break;
    }
    return searchScript(name, beside, path, found);
}

bool Compiler::findScript(std::u16string_view name, std::u16string& path, std::u16string& found) const {
    return searchScript(name, {}, path, found);
}

bool Compiler::searchScript(std::u16string_view name, const std::filesystem::path& beside, std::u16string& path,
                            std::u16string& found) const {
    const GameResourceFile& archive = GameResourceFile::getInstance();
    const std::u16string archiveNames[] = {std::u16string(name), u"Scripts/" + std::u16string(name),
                                           u"Scripts/" + std::u16string(lastComponent(name))};
    for (const std::u16string& entry : archiveNames) {
        if (archive.contains(entry)) {
            path = entry;
            found = archive.getText(entry);
            return true;
        }
    }

    const std::shared_ptr<const platform::PathResolver> kept =
        pathResolver && pathResolver->getRoot() == workingFolder ? pathResolver : keptResolver(workingFolder);
    const platform::PathResolver& resolver = *kept;
    std::filesystem::path file = resolveOnDisk(resolver, name);
    if (file.empty() && !beside.empty()) file = resolveOnDisk(*keptResolver(beside), name);
    if (file.empty()) file = resolveOnDisk(resolver, u"Scripts/" + std::u16string(name));
    if (file.empty()) file = resolveOnDisk(resolver, u"Scripts/" + std::u16string(lastComponent(name)));
    if (file.empty()) return false;

    std::u16string text;
    const TextEncoding encoding = readTextFile(file, text, TextEncoding::Undefined);
    if (encoding == TextEncoding::Undefined || encoding == TextEncoding::Binary) return false;
    path = resolvePath(toWide(file.string()));
    found = std::move(text);
    return true;
}
