/*
 * Turns the map tree's text into a flat vector of items and back. Reading converts the text, cuts
 * it into lines and hands each to parseLine, while a stack of open folders gives every item its
 * parent. Items refer to each other by index into the vector, so reordering or erasing entries
 * would break parent and children alike.
 */
#include "editor/frame/map_hierarchy.h"

#include <charconv>
#include <utility>

#include "foundation/text_conversion.h"
#include "map/map_hierarchy.h"

namespace editor {

namespace {

struct Line {
    long long children = 0;
    uint32_t state = 0;
    std::string text;
};

// Takes a number and the one space after it off the front of rest. Further spaces stay, so they
// become part of the item's text. A number at the end of the line fails, since no text can follow.
bool readNumber(std::string_view& rest, long long& value) {
    size_t at = 0;
    while (at < rest.size() && rest[at] == ' ') ++at;
    const char* begin = rest.data() + at;
    const auto [end, error] = std::from_chars(begin, rest.data() + rest.size(), value);
    if (error != std::errc() || end == begin) return false;
    rest.remove_prefix(static_cast<size_t>(end - rest.data()));
    if (rest.empty() || rest[0] != ' ') return false;
    rest.remove_prefix(1);
    return true;
}

// "2 8192 Maps" gives children 2, state 0x2000 and text "Maps". An empty text counts as a failure.
bool parseLine(std::string_view line, Line& parsed) {
    long long state = 0;
    if (!readNumber(line, parsed.children) || !readNumber(line, state)) return false;
    const size_t end = line.find_first_of("\r\n");
    parsed.text = std::string(line.substr(0, end));
    parsed.state = static_cast<uint32_t>(state);
    return !parsed.text.empty();
}

// The views point into text, which must outlive them. A final line break yields an empty last
// line, which parseLine refuses.
std::vector<std::string_view> splitLines(std::string_view text) {
    const std::string_view separator = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    return lines;
}

}  // namespace

bool isUnsafeMapName(std::string_view name) { return !isSafeMapName(name); }

std::vector<HierarchyItem> parseHierarchy(std::u16string_view text) {
    const std::string narrow = toMultiByte(text);
    const std::vector<std::string_view> lines = splitLines(narrow);
    std::vector<HierarchyItem> items;
    Line line;
    if (lines.empty() || !parseLine(lines[0], line)) return items;
    items.push_back({line.text, -1, line.state, {}, false});
    // Open folders: (item, children still to read).
    std::vector<std::pair<int, long long>> open{{0, line.children}};
    size_t next = 1;
    while (!open.empty() && next < lines.size()) {
        // Both names refer into the stack's last entry. The emplace_back below may move the stack,
        // so remaining is lowered and folder copied before it.
        auto& [folder, remaining] = open.back();
        if (remaining <= 0) {
            open.pop_back();
            continue;
        }
        if (!parseLine(lines[next++], line)) {
            if (open.size() == 1) break;
            open.pop_back();
            continue;
        }
        --remaining;
        const int index = static_cast<int>(items.size());
        const int parent = folder;
        // For lines with the counts 2, 1, 0, 0 the parents become -1, 0, 1, 0: the third line uses
        // up the second's count, which closes that folder.
        items.push_back({line.text, parent, line.state, {}, isUnsafeMapName(line.text)});
        items[parent].children.push_back(index);
        if (line.children > 0) open.emplace_back(index, line.children);
    }
    return items;
}

std::string writeHierarchy(const std::vector<HierarchyItem>& items) {
    // Several lines may carry 0x2, but the loop keeps the last, so one item at most is written as
    // selected.
    int selected = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].state & 0x2) selected = static_cast<int>(i);
    }
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        const HierarchyItem& item = items[i];
        uint32_t state = i == 0 ? 0x2000 : (item.state & 0xF000);
        if (state == 0) state = 0x1000;
        if (static_cast<int>(i) == selected) state |= 0x2;
        if ((item.state & 0x20) && !item.children.empty()) state |= 0x60;
        // The count comes from the children really read, not from the number in the source line. A
        // folder with state 0x1022 that is the last selected goes out as 0x1062, or 4194.
        out += std::to_string(item.children.size()) + " " + std::to_string(state) + " " + item.text + "\n";
    }
    return out;
}

}  // namespace editor
