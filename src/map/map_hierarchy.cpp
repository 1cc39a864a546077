#include "map/map_hierarchy.h"

#include "foundation/field_formats.h"
#include "foundation/game_resource_file.h"
#include "foundation/text_file.h"
#include "platform/utf.h"
#include "script/script_library.h"

#include <cstdint>
#include <utility>

namespace {

// The text after the first blank, or empty.
std::u16string_view afterBlank(std::u16string_view text) {
    const size_t blank = text.find(u' ');
    return blank == std::u16string_view::npos ? std::u16string_view() : text.substr(blank + 1);
}

}  // namespace

MapDatabase::TreeItem::TreeItem(int itemIndex, std::u16string_view line) : index(itemIndex) {
    childCount = readDecimal(line);
    const std::u16string_view rest = afterBlank(line);
    state = readDecimal(rest);
    name = std::u16string(afterBlank(rest));
}

namespace {

std::vector<std::u16string_view> hierarchyLines(std::u16string_view text) {
    const std::u16string_view separator = text.find(u"\r\n") != std::u16string_view::npos ? u"\r\n" : u"\n";
    std::vector<std::u16string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(separator, start);
        if (end == std::u16string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    return lines;
}

struct HierarchyNode {
    MapDatabase::TreeItem item;
    std::vector<size_t> children;
};

}  // namespace

std::vector<std::u16string> folderMapsIn(std::u16string_view hierarchyText, std::u16string_view mapName) {
    std::vector<HierarchyNode> nodes;
    for (std::u16string_view line : hierarchyLines(hierarchyText)) {
        if (line.empty()) continue;
        nodes.push_back({MapDatabase::TreeItem(static_cast<int>(nodes.size()), line), {}});
    }
    // Pre-order with child counts: a stack of the open items and how many children each still takes.
    std::vector<std::pair<size_t, int>> open;
    std::vector<size_t> parentOf(nodes.size(), SIZE_MAX);
    for (size_t i = 0; i < nodes.size(); ++i) {
        while (!open.empty() && open.back().second <= 0) open.pop_back();
        if (!open.empty()) {
            parentOf[i] = open.back().first;
            nodes[open.back().first].children.push_back(i);
            --open.back().second;
        }
        if (nodes[i].item.childCount > 0) open.emplace_back(i, nodes[i].item.childCount);
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].item.isFolder() || nodes[i].item.name != mapName || parentOf[i] == SIZE_MAX) continue;
        const HierarchyNode& folder = nodes[parentOf[i]];
        std::vector<std::u16string> maps{folder.item.name};
        for (size_t child : folder.children)
            if (!nodes[child].item.isFolder()) maps.push_back(nodes[child].item.name);
        return maps;
    }
    return {};
}

std::vector<std::u16string> hierarchyMapNames(std::u16string_view hierarchyText) {
    std::vector<std::u16string> names;
    int index = 0;
    for (std::u16string_view line : hierarchyLines(hierarchyText)) {
        if (line.empty()) continue;
        MapDatabase::TreeItem item(index++, line);
        if (!item.isFolder()) names.push_back(std::move(item.name));
    }
    return names;
}

std::u16string readGameHierarchyText() {
    GameResourceFile& archive = GameResourceFile::getInstance();
    std::u16string text;
    if (archive.contains(u"Dungeon/MapHierarchy.ini")) {
        if (auto bytes = archive.getEntryData(u"Dungeon/MapHierarchy.ini")) {
            std::string_view data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            data = data.substr(0, data.find('\0'));
            decodeText(data, text);
        }
    } else {
        const std::filesystem::path path = getScriptProjectFolder() / "Project" / "MapHierarchy.ini";
        std::string bytes;
        if (readFileBytes(path, bytes)) decodeText(bytes, text);
    }
    return text;
}

std::vector<std::u16string> getFolderMaps(std::u16string_view mapName) {
    return folderMapsIn(readGameHierarchyText(), mapName);
}

bool isSafeMapName(std::string_view name) {
    if (name.empty() || name.size() > 247 || !platform::isValidUtf8(name)) return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}
