#pragma once
// The line reader of the editor's map tree file "MapHierarchy.ini": one line per tree item,
// "<childCount> <state> <name>", the name running to the end of the line (blanks included).
#include <string>
#include <string_view>

class MapDatabase {
public:
    struct TreeItem {
        int index = 0;
        int childCount = 0;
        int state = 0;
        std::u16string name;

        TreeItem() = default;
        // Reads a line; a missing number reads 0, a missing name empty. No line fails.
        TreeItem(int itemIndex, std::u16string_view line);
        bool isFolder() const { return state >= 8192; }
    };
};
