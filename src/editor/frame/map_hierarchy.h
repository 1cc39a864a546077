#pragma once
// MapHierarchy.ini as the read-only map tree reads and writes it: one line per item in
// pre-order, "<children> <state> <text>". Headless.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

struct HierarchyItem {
    std::string text;
    int parent = -1;   // index of the parent item, -1 for the root
    uint32_t state = 0;  // the state of its line
    std::vector<int> children;
    // A name that could reach outside the map folder: shown greyed, never opened.
    bool unsafe = false;
};

// The items in pre-order (index 0 the root); empty when the text holds no line or its first
// line does not parse. A line that does not parse ends its folder's children (at the top
// level the reading); child counts larger than the lines that follow end at the last line.
std::vector<HierarchyItem> parseHierarchy(std::u16string_view text);
// The lines the tree writes back: the image bits of each line (0 becomes 0x1000, the root
// 0x2000), 0x2 on the last item whose line has it, 0x60 on folders whose line has 0x20.
std::string writeHierarchy(const std::vector<HierarchyItem>& items);
bool isUnsafeMapName(std::string_view name);

}  // namespace editor
