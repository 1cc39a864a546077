#include "map/map_hierarchy.h"

#include "foundation/field_formats.h"
#include "foundation/game_resource_file.h"
#include "foundation/text_file.h"
#include "platform/utf.h"
#include "script/script_library.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <system_error>
#include <utility>

#include "foundation/file_logger.h"
#include "platform/atomic_save.h"
#include "platform/code_page.h"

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

struct HierarchyNode {
    MapDatabase::TreeItem item;
    std::vector<size_t> children;
};

}  // namespace

std::vector<std::u16string_view> splitHierarchyLines(std::u16string_view text) {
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

std::vector<std::u16string> folderMapsIn(std::u16string_view hierarchyText, std::u16string_view mapName) {
    std::vector<HierarchyNode> nodes;
    for (std::u16string_view line : splitHierarchyLines(hierarchyText)) {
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
    for (std::u16string_view line : splitHierarchyLines(hierarchyText)) {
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

// ---- The editor's document ----

namespace {

// Blanks, an optional sign and decimal digits that fit an int, then one blank.
bool readField(std::u16string_view& rest, int& value) {
    size_t at = 0;
    while (at < rest.size() && rest[at] == u' ') ++at;
    bool negative = false;
    if (at < rest.size() && (rest[at] == u'-' || rest[at] == u'+')) negative = rest[at++] == u'-';
    const size_t digits = at;
    int64_t number = 0;
    while (at < rest.size() && rest[at] >= u'0' && rest[at] <= u'9') {
        number = number * 10 + (rest[at++] - u'0');
        if (number > int64_t{INT32_MAX} + 1) return false;
    }
    if (at == digits || at >= rest.size() || rest[at] != u' ') return false;
    if (negative) number = -number;
    if (number > INT32_MAX || number < INT32_MIN) return false;
    value = static_cast<int>(number);
    rest.remove_prefix(at + 1);
    return true;
}

int imageOfLine(int state) {
    if (state < 8192) return 1;
    return ((state >> 12) & 0xF) == 3 ? 3 : 2;
}

void appendLine(std::u16string& out, const MapHierarchy& tree, const MapHierarchy::Item& item) {
    const std::string numbers =
        std::to_string(item.children.size()) + " " + std::to_string(tree.stateOf(&item)) + " ";
    out.append(numbers.begin(), numbers.end());
    out += item.name;
    out += u'\n';
}

}  // namespace

bool parseHierarchyLine(std::u16string_view line, HierarchyLine& out) {
    HierarchyLine parsed;
    if (!readField(line, parsed.children) || !readField(line, parsed.state)) return false;
    parsed.name = std::u16string(line.substr(0, line.find_first_of(u"\r\n")));
    if (parsed.name.empty()) return false;
    out = std::move(parsed);
    return true;
}

int MapHierarchy::Item::indexInParent() const {
    if (!parent) return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this) return static_cast<int>(i);
    return -1;
}

// Takes a subtree down from its leaves, so that no destructor recursion runs deep.
void MapHierarchy::dismantle(std::unique_ptr<Item> top) const {
    if (!top) return;
    const std::vector<Item*> items = preOrder(top.get());
    for (auto item = items.rbegin(); item != items.rend(); ++item) (*item)->children.clear();
}

MapHierarchy::~MapHierarchy() { clear(); }

void MapHierarchy::clear() {
    selectedItem = nullptr;
    dismantle(std::move(rootItem));
}

bool MapHierarchy::read(std::u16string_view text, std::string* error) {
    clear();
    const std::vector<std::u16string_view> lines = splitHierarchyLines(text);
    HierarchyLine line;
    if (lines.empty() || !parseHierarchyLine(lines[0], line)) {
        if (error) *error = "no map list in the file";
        return false;
    }
    rootItem = std::make_unique<Item>();
    rootItem->name = std::move(line.name);
    rootItem->image = 2;
    std::vector<std::pair<Item*, int>> lineStates{{rootItem.get(), line.state}};
    // The open folders and the children each still takes.
    std::vector<std::pair<Item*, int>> open{{rootItem.get(), std::max(line.children, 0)}};
    size_t next = 1;
    while (!open.empty() && next < lines.size()) {
        auto& [folder, remaining] = open.back();
        if (remaining <= 0) {
            open.pop_back();
            continue;
        }
        if (!parseHierarchyLine(lines[next++], line)) {
            if (open.size() == 1) break;
            open.pop_back();
            continue;
        }
        --remaining;
        if (open.size() > kMaxDepth) {
            clear();
            if (error) *error = "folders nested deeper than 256 levels";
            return false;
        }
        auto child = std::make_unique<Item>();
        child->name = std::move(line.name);
        child->image = imageOfLine(line.state);
        Item* item = child.get();
        adopt(folder, folder->children.size(), std::move(child));
        lineStates.emplace_back(item, line.state);
        if (line.children > 0) open.emplace_back(item, line.children);
    }
    size_t unread = 0;
    for (size_t i = next; i < lines.size(); ++i) unread += lines[i].empty() ? 0 : 1;
    if (unread > 0) logWarningLine(u"MapHierarchy.ini: " + platform::utf8ToUtf16(std::to_string(unread)) +
                                   u" lines beyond the child counts were not read");
    Item* selection = nullptr;
    for (const auto& [item, state] : lineStates) {
        if ((state & 0x20) && !item->children.empty()) item->expanded = item->expandedOnce = true;
        if (state & 0x2) selection = item;
    }
    select(selection);
    return true;
}

bool MapHierarchy::load(const std::filesystem::path& path, std::string* error) {
    std::string bytes;
    if (!readFileBytes(path, bytes)) {
        clear();
        std::error_code code;
        if (error) {
            if (!std::filesystem::exists(path, code)) *error = "No such file or directory";
            else if (std::filesystem::is_directory(path, code)) *error = "Is a directory";
            else *error = errno != 0 ? std::generic_category().message(errno) : std::string("cannot be read");
        }
        return false;
    }
    std::u16string text;
    decodeText(bytes, text);
    return read(text, error);
}

int MapHierarchy::stateOf(const Item* item) const {
    return item->image * 0x1000 + (item == selectedItem ? 0x2 : 0) + (item->expanded ? 0x20 : 0) +
           (item->expandedOnce ? 0x40 : 0);
}

std::vector<MapHierarchy::Item*> MapHierarchy::preOrder(const Item* item) const {
    std::vector<Item*> items;
    const Item* start = item ? item : rootItem.get();
    if (!start) return items;
    std::vector<const Item*> stack{start};
    while (!stack.empty()) {
        const Item* current = stack.back();
        stack.pop_back();
        items.push_back(const_cast<Item*>(current));
        for (auto child = current->children.rbegin(); child != current->children.rend(); ++child)
            stack.push_back(child->get());
    }
    return items;
}

std::string MapHierarchy::write(const Item* item) const {
    std::u16string text;
    for (const Item* current : preOrder(item)) appendLine(text, *this, *current);
    return platform::utf16ToUtf8(text);
}

std::optional<std::string> MapHierarchy::fileBytes(std::string* error) const {
    std::u16string text;
    for (const Item* item : preOrder()) {
        bool lossy = false;
        platform::encodeCodePage(item->name, platform::CodePage::ShiftJis, &lossy);
        if (lossy) {
            if (error) *error = "\"" + platform::utf16ToUtf8(item->name) + "\" cannot be stored in code page 932";
            return std::nullopt;
        }
        appendLine(text, *this, *item);
        text.insert(text.size() - 1, 1, u'\r');
    }
    return platform::encodeCodePage(text, platform::CodePage::ShiftJis).value_or(std::string());
}

bool MapHierarchy::save(const std::filesystem::path& path, std::string* error) const {
    const std::optional<std::string> bytes = fileBytes(error);
    if (!bytes) return false;
    if (const std::optional<std::string> failure = platform::saveFileAtomically(path, *bytes)) {
        if (error) *error = *failure;
        return false;
    }
    return true;
}

void MapHierarchy::select(Item* item) {
    selectedItem = item;
    for (Item* ancestor = item ? item->parent : nullptr; ancestor; ancestor = ancestor->parent)
        if (!ancestor->expanded) expand(ancestor);
}

void MapHierarchy::adopt(Item* parent, size_t at, std::unique_ptr<Item> child) {
    child->parent = parent;
    parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(at), std::move(child));
}

std::unique_ptr<MapHierarchy::Item> MapHierarchy::detach(Item* item) {
    Item* parent = item->parent;
    const int index = item->indexInParent();
    std::unique_ptr<Item> owned = std::move(parent->children[static_cast<size_t>(index)]);
    parent->children.erase(parent->children.begin() + index);
    owned->parent = nullptr;
    return owned;
}

MapHierarchy::Item* MapHierarchy::insertAfter(Item* sibling, std::u16string name, bool folder) {
    auto item = std::make_unique<Item>();
    item->name = std::move(name);
    item->image = folder ? 2 : 1;
    Item* raw = item.get();
    if (!rootItem) {
        item->image = 2;
        rootItem = std::move(item);
    } else if (!sibling || !sibling->parent) {
        adopt(rootItem.get(), rootItem->children.size(), std::move(item));
    } else {
        adopt(sibling->parent, static_cast<size_t>(sibling->indexInParent()) + 1, std::move(item));
    }
    return raw;
}

MapHierarchy::Item* MapHierarchy::insertInto(Item* folder, std::u16string name, bool folder_) {
    if (!rootItem || !folder) return insertAfter(nullptr, std::move(name), folder_);
    auto item = std::make_unique<Item>();
    item->name = std::move(name);
    item->image = folder_ ? 2 : 1;
    Item* raw = item.get();
    adopt(folder, folder->children.size(), std::move(item));
    return raw;
}

void MapHierarchy::remove(Item* item) {
    if (!item || !item->parent) return;
    for (const Item* inside = selectedItem; inside; inside = inside->parent)
        if (inside == item) selectedItem = nullptr;
    dismantle(detach(item));
}

void MapHierarchy::expand(Item* item) {
    if (item->hasFolderImage()) item->image = 3;
    item->expanded = item->expandedOnce = true;
}

void MapHierarchy::collapse(Item* item) {
    if (item->hasFolderImage()) item->image = 2;
    item->expanded = false;
}

bool MapHierarchy::canMove(const Item* item, const Item* target) {
    if (!item || !target || !item->parent) return false;
    for (const Item* above = target; above; above = above->parent)
        if (above == item) return false;
    return true;
}

bool MapHierarchy::moveInto(Item* item, Item* folder) {
    if (!canMove(item, folder)) return false;
    Item* selection = selectedItem;
    std::unique_ptr<Item> moved = detach(item);
    for (Item* below : preOrder(moved.get())) below->expandedOnce = false;
    adopt(folder, folder->children.size(), std::move(moved));
    select(selection);
    return true;
}

bool MapHierarchy::moveBefore(Item* item, Item* target) {
    if (!canMove(item, target) || !target->parent) return false;
    Item* selection = selectedItem;
    Item* parent = target->parent;
    const int targetIndex = target->indexInParent();
    const Item* previous = targetIndex > 0 ? parent->children[static_cast<size_t>(targetIndex) - 1].get() : nullptr;
    std::unique_ptr<Item> moved = detach(item);
    for (Item* below : preOrder(moved.get())) below->expandedOnce = false;
    // The target's place after the item left.
    const size_t at = static_cast<size_t>(target->indexInParent());
    adopt(parent, previous == item ? at + 1 : at, std::move(moved));
    select(selection);
    return true;
}

std::vector<MapHierarchy::MapListEntry> MapHierarchy::mapList(const Item* item) const {
    std::vector<MapListEntry> entries;
    for (const Item* current : preOrder(item)) entries.push_back({current->name, current->hasFolderImage()});
    return entries;
}
