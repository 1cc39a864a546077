#pragma once
// The item-id table of a target version built from an older exported game: every old item
// whose name now belongs to another id maps to that id. Headless.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// One row of the item-id list view: old id, new id and the new item's name.
struct ItemIdRow {
    int oldId = 0;
    int newId = 0;
    std::u16string name;
};

// The table from an exported game's archive against the current item database (MyrItemList).
// Throws the archive reader's Exception. nullopt (the table stays as it was) when the archive's
// DATABASE text does not parse; an empty table when it holds no "Items".
std::optional<std::map<int, int>> importItemIdTable(const std::filesystem::path& archive);
// The same from the archive's bytes (path only names it in messages).
std::optional<std::map<int, int>> importItemIdTableFromBytes(std::string_view bytes,
                                                             const std::filesystem::path& path);

// The rows a table shows: entries in ascending old id whose new id is a current item.
std::vector<ItemIdRow> itemIdRows(const std::map<int, int>& table);

}  // namespace editor
