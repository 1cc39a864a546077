#pragma once
// The map tree file "MapHierarchy.ini": one line per tree item in pre-order,
// "<childCount> <state> <name>", the name running to the end of the line (blanks included).
// The game's lenient line reader and the editor's document `MapHierarchy` share one split of
// the text into lines. No Qt.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/name_store.h"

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

// The lines of a hierarchy text: split at CR LF when the text holds one, else at LF; a final
// separator leaves no empty last line.
std::vector<std::u16string_view> splitHierarchyLines(std::u16string_view text);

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

// One line of the file as the editor reads it.
struct HierarchyLine {
    int children = 0;
    int state = 0;
    std::u16string name;
};

// The child count and the state (each after leading blanks, an optional sign and decimal
// digits that fit an int, then one blank) and the name up to the first CR or LF, its leading
// blanks kept. False when a part is missing or malformed (an empty name included).
bool parseHierarchyLine(std::u16string_view line, HierarchyLine& out);

// The editor's map tree as a document: items with names, state pictures (1 map, 2 closed
// folder, 3 open folder), expansion and one selection. A line's state is written as
// picture x 0x1000 + 0x2 selected + 0x20 expanded + 0x40 expanded once.
class MapHierarchy {
public:
    struct Item {
        Item* parent = nullptr;
        // Owned by the document, which keeps its items together in blocks.
        std::vector<Item*> children;
        // 1 map, 2 closed folder, 3 open folder.
        std::uint8_t image = 1;
        bool expanded = false;
        bool expandedOnce = false;

        // The name, kept in the document's name store (MapHierarchy::rename changes it).
        std::u16string_view name() const { return {nameText, nameSize}; }
        // Bit 0x2000 of the state: a folder picture.
        bool hasFolderImage() const { return image >= 2; }
        int indexInParent() const;

    private:
        friend class MapHierarchy;
        void setName(std::u16string_view text) {
            nameText = text.data();
            nameSize = static_cast<std::uint32_t>(text.size());
        }
        // A name is a line of the file or a name the author typed: far below 4 GB.
        std::uint32_t nameSize = 0;
        const char16_t* nameText = nullptr;
    };

    static constexpr int kMaxDepth = 256;

    MapHierarchy() = default;
    ~MapHierarchy();
    MapHierarchy(const MapHierarchy&) = delete;
    MapHierarchy& operator=(const MapHierarchy&) = delete;

    // Replaces the tree by the text's. False, with the tree empty and the reason in `error`,
    // when the first line does not parse or folders nest deeper than kMaxDepth levels.
    bool read(std::u16string_view text, std::string* error = nullptr);
    // read() over a file's bytes, the encoding detected as readTextFile detects it.
    bool readBytes(std::string_view bytes, std::string* error = nullptr);
    // readBytes() over a file; a missing or unreadable file fails with the system's reason. A
    // file that is a link leading out of its folder is neither read nor written (load and save
    // fail with kLeadsOutside): a downloaded project's map tree could otherwise name any file of
    // the machine, show its lines as maps and have the map list saved over it.
    static constexpr const char* kLeadsOutside = "the file is a link that leads outside the project folder";
    bool load(const std::filesystem::path& path, std::string* error = nullptr);
    // The lines ("%d %d %s\n", UTF-8) of the item and everything below it; the whole tree for
    // null.
    std::string write(const Item* item = nullptr) const;
    // The file's bytes: the whole tree in CP932 with CR LF. Nullopt, with the reason naming
    // the item, when a name cannot be stored in code page 932.
    std::optional<std::string> fileBytes(std::string* error = nullptr) const;
    // Writes fileBytes atomically; false with the reason (the old file stays). The file the tree
    // was loaded from or last saved to is left as it is (bytes and time) while the tree is as it
    // was then: a file nobody changed is not rewritten, also when its lines are not in the form
    // this writer gives them.
    bool save(const std::filesystem::path& path, std::string* error = nullptr);

    Item* root() const { return rootItem; }
    bool empty() const { return !rootItem; }
    void clear();
    int stateOf(const Item* item) const;
    // The items of the subtree in pre-order (the whole tree for null).
    std::vector<Item*> preOrder(const Item* item = nullptr) const;

    Item* selected() const { return selectedItem; }
    // Selects the item (null: nothing) and expands each collapsed ancestor as the author would.
    void select(Item* item);

    // A new item: the root when the tree is empty, else right after `sibling`.
    Item* insertAfter(Item* sibling, std::u16string_view name, bool folder);
    // A new item as the folder's last child.
    Item* insertInto(Item* folder, std::u16string_view name, bool folder_);
    // Removes the item with its subtree (not the root); a selection inside it is dropped.
    void remove(Item* item);
    // The new name goes to the name store (the old one's room comes back when the tree is read
    // again or cleared).
    void rename(Item* item, std::u16string_view name) {
        noteEdit();
        item->setName(names.add(name));
    }
    // The author's expansion: folders take picture 3 (2 when collapsed); expanding sets
    // 0x20 and 0x40, collapsing clears 0x20.
    void expand(Item* item);
    void collapse(Item* item);

    // Whether `item` may be dropped on `target`: not on itself, its subtree or the root's place.
    static bool canMove(const Item* item, const Item* target);
    // Moves the item with its subtree to the end of the folder; moved items lose 0x40.
    bool moveInto(Item* item, Item* folder);
    // Moves the item before the target: the target parent's first child when the target has no
    // previous sibling, right after the target when that sibling is the item, else just before
    // the target.
    bool moveBefore(Item* item, Item* target);

    struct MapListEntry {
        std::u16string name;
        bool isFolder = false;
    };
    // The item and its subtree in pre-order (the whole tree for null).
    std::vector<MapListEntry> mapList(const Item* item = nullptr) const;

private:
    // A new item from the blocks (a freed one when there is one), without name.
    Item* newItem(std::uint8_t image);
    Item* newItem(std::u16string_view name, std::uint8_t image);
    // read() over lines of decoded text (char16_t) or of bytes (char), nameOf(view) giving each
    // item's name in the store from its line's.
    template <class Char, class NameOf>
    bool readLines(std::basic_string_view<Char> text, const NameOf& nameOf, std::string* error);
    // The subtree's items back to the blocks for reuse.
    void release(Item* top);
    void adopt(Item* parent, size_t at, Item* child);
    Item* detach(Item* item);
    // A new last block, its items not made yet.
    [[gnu::noinline]] void addBlock();
    // Every item of the blocks destroyed, their storage freed.
    void destroyItems();
    // Called before each change: the first after a load or save keeps the tree's lines as they
    // were, so that a save can tell whether the tree still is as its file holds it.
    void noteEdit();
    // Whether `path` is the tree's file and the tree has not changed since it was read or written.
    bool holdsFile(const std::filesystem::path& path) const;

    // Items live in blocks owned here: a file of thousands of lines costs a few allocations,
    // and taking a tree down runs no recursion however deep it is. Blocks stay well below the
    // size the allocator maps from the system on its own, so that reading again reuses them.
    // Only the last block has room left; its first blockUsed items exist (kBlockSize when
    // there is no block).
    static constexpr size_t kBlockSize = 1024;
    std::vector<Item*> blocks;
    size_t blockUsed = kBlockSize;
    std::vector<Item*> freeItems;
    NameStore names;
    Item* rootItem = nullptr;
    Item* selectedItem = nullptr;
    // The file the tree was loaded from or saved to (empty: none), and the tree's lines as they
    // were then, taken at the first change after it (none: unchanged since).
    std::filesystem::path loadedFrom;
    std::optional<std::string> asLoaded;
};
