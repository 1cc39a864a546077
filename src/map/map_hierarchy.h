#pragma once
// The line reader of the editor's map tree file "MapHierarchy.ini": one line per tree item,
// "<childCount> <state> <name>", the name running to the end of the line (blanks included).
#include <string>
#include <string_view>
#include <vector>

// Whether a map name from outside (the map tree's file, a command line) may be joined into a
// path: not empty, valid UTF-8, no "/", "\\" or "..", no control character (below U+0020 or
// U+007F), at most 247 bytes (room for ".xml.bak" in a 255-byte file name).
bool isSafeMapName(std::string_view name);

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

// The maps of the hierarchy folder that directly holds the named map: the folder's name, then
// its direct child maps in file order. Empty when the map is not in the text. The text is the
// file's, split at CR LF when it holds one, else at LF.
std::vector<std::u16string> folderMapsIn(std::u16string_view hierarchyText, std::u16string_view mapName);

// The names of the maps of the text, in file order (folders left out).
std::vector<std::u16string> hierarchyMapNames(std::u16string_view hierarchyText);

// The game's hierarchy text: the archive entry "Dungeon/MapHierarchy.ini" when the archive
// holds it, else the project's "Project/MapHierarchy.ini" ("" when neither reads).
std::u16string readGameHierarchyText();

// The same over the game's hierarchy: the archive entry "Dungeon/MapHierarchy.ini" when the
// archive holds it, else the project's "Project/MapHierarchy.ini".
std::vector<std::u16string> getFolderMaps(std::u16string_view mapName);
