// Finding the file of an #include: the game archive first, then the disk.
#include <filesystem>

#include "foundation/game_resource_file.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "script/compiler.h"

namespace {

// The last component of a stored name, after either kind of separator.
std::u16string_view lastComponent(std::u16string_view name) {
    const size_t cut = name.find_last_of(u"/\\");
    return cut == std::u16string_view::npos ? name : name.substr(cut + 1);
}

// The real file for a stored name under root, or empty. Names that would leave the root are
// refused.
std::filesystem::path resolveOnDisk(const std::filesystem::path& root, std::u16string_view stored) {
    std::string name = toMultiByte(stored);
    for (char& c : name)
        if (c == '\\') c = '/';
    const std::filesystem::path relative(name);
    if (name.empty() || relative.has_root_path() || (name.size() >= 2 && name[1] == ':')) return {};
    for (const auto& part : relative)
        if (part == "..") return {};
    std::filesystem::path full = root / relative;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return {};
    return full;
}

}  // namespace

bool Compiler::findInclude(std::u16string_view name, std::u16string& path, std::u16string& found) {
    if (includeLoader) return includeLoader(*this, name, path, found);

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

    std::filesystem::path file = resolveOnDisk(workingFolder, name);
    if (file.empty()) {
        // Beside the newest source that came from a file.
        for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
            if (it->path.empty()) continue;
            std::filesystem::path folder = std::filesystem::path(toMultiByte(it->path)).parent_path();
            if (folder.is_relative()) folder = workingFolder / folder;
            file = resolveOnDisk(folder, name);
            break;
        }
    }
    if (file.empty()) file = resolveOnDisk(workingFolder, u"Scripts/" + std::u16string(name));
    if (file.empty()) file = resolveOnDisk(workingFolder, u"Scripts/" + std::u16string(lastComponent(name)));
    if (file.empty()) return false;

    std::u16string text;
    const int encoding = readTextFile(file, text, kEncodingUndefined);
    if (encoding < 0 || encoding == kEncodingBinary) return false;
    path = resolvePath(toWide(file.string()));
    found = std::move(text);
    return true;
}
