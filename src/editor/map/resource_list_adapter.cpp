/*
 * Fills a drop-down's rows from the resource catalogue and translates between a row, its shown
 * text and a stored path. The constructor settles the kind's folder and whether row 0 means no
 * resource, then sends each text through add, which skips one already present. Files of the list's
 * own kind are listed by their catalogue path alone, while those of related kinds carry their
 * folder as a prefix; getPath and indexOfPath rely on that difference. The name set holds views
 * into the rows, so add and remove must change both together.
 */
#include "editor/map/resource_list_adapter.h"

#include <cctype>
#include <vector>

#include "foundation/string_table.h"
#include "map/game_resource_manager.h"
#include "platform/utf.h"

namespace editor {

namespace {

constexpr std::string_view dungeonFolder = "Graphics/Dungeon/";

// The kinds a list shows: its own first, then the related texture kinds.
std::vector<int> shownKinds(int kind) {
    // The list's own kind comes first and is the one that gets no folder prefix. The relation is
    // not symmetric: a wall list also offers doors, but a door list falls to the default and
    // offers doors only.
    switch (kind) {
    case ResourceFloor: return {ResourceFloor, ResourceCeiling, ResourceWall};
    case ResourceCeiling: return {ResourceCeiling, ResourceFloor, ResourceWall};
    case ResourceWall: return {ResourceWall, ResourceFloor, ResourceCeiling, ResourceDoor};
    default: return {kind};
    }
}

bool startsWithDungeonFolder(std::string_view text) {
    if (text.size() < dungeonFolder.size()) return false;
    // The casts keep bytes above 127, as in UTF-8 names, from reaching tolower as negative values,
    // for which its behaviour is undefined.
    for (size_t i = 0; i < dungeonFolder.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(dungeonFolder[i])))
            return false;
    return true;
}

}  // namespace

std::string getResourceFileName(const ResourceItemList& list, int index) {
    const ResourceItem* item = index >= 0 && index < list.getCount() ? list.get(index) : nullptr;
    return item ? item->getPath() : std::string();
}

ResourceListAdapter::ResourceListAdapter(int kind, const Listener* listener)
    : kind(kind), kindFolder(platform::utf16ToUtf8(getResourceFolder(kind))) {
    noneRow = listener ? listener->showsNoneFor(kind)
                       : (kind == ResourceBackgroundMusic || kind == ResourceBackgroundSound ||
                          kind == ResourceSoundEffect || kind == ResourceBackground || kind == ResourceFloor ||
                          kind == ResourceCeiling);
    const std::vector<int> kinds = shownKinds(kind);
    // Starts at 1 to leave room for the "None" row.
    size_t rows = 1;
    for (int shown : kinds) rows += static_cast<size_t>(getResourceList(shown).getCount());
    names.reserve(rows);
    if (noneRow) add(StringTable::getNarrow("None"));
    for (int shown : kinds) {
        const ResourceItemList& list = getResourceList(shown);
        const std::string prefix = shown == kind ? std::string() : platform::utf16ToUtf8(getResourceFolder(shown)) + "/";
        for (int i = 0; i < list.getCount(); ++i) add(prefix + getResourceFileName(list, i));
    }
}

bool ResourceListAdapter::hasNoneEntry() const { return noneRow; }

std::string ResourceListAdapter::getRow(int index) const {
    return valid(index) ? *items[static_cast<size_t>(index)] : std::string();
}

std::string ResourceListAdapter::getDisplayText(int index) const {
    const std::string text = getRow(index);
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos) return text;
    std::string folder = text.substr(0, slash);
    // The search resumes where the erase happened, because the rest of the text moved there.
    // "Graphics/Dungeon/Ceilings/rock.png" shows as "rock.png (Ceilings)"; the match needs the
    // trailing slash, so a file directly in that folder still shows "(Graphics/Dungeon)".
    for (size_t at = folder.find(dungeonFolder); at != std::string::npos; at = folder.find(dungeonFolder, at))
        folder.erase(at, dungeonFolder.size());
    return text.substr(slash + 1) + " (" + folder + ")";
}

ResourceListAdapter::~ResourceListAdapter() {
    // From the last row: each removal is then no move of the rows after it.
    while (getCount() > 0) remove(getCount() - 1);
}

void ResourceListAdapter::add(const std::string& text) {
    if (names.count(text)) return;
    auto* row = new std::string(text);
    ArrayAdapter::add(row);
    // The view must point into the stored row, not at the argument, which may be gone after the
    // call.
    names.insert(*row);
}

void ResourceListAdapter::remove(int index) {
    if (!valid(index)) return;
    // Goes before the removal, because the set's view reads characters that belong to the row.
    names.erase(std::string_view(*items[static_cast<size_t>(index)]));
    ArrayAdapter::remove(index);
}

std::string ResourceListAdapter::getValue(int index) const {
    if (index == 0 && noneRow) return {};
    return getRow(index);
}

std::string ResourceListAdapter::getPath(int index) const {
    if (!valid(index) || (index == 0 && noneRow)) return {};
    const std::string& text = *items[static_cast<size_t>(index)];
    if (startsWithDungeonFolder(text)) return text;
    return kindFolder + "/" + text;
}

int ResourceListAdapter::indexOfPath(std::string_view path) const {
    // getPath(i) == path without making each row's path: a row outside the dungeon folder
    // matches the part of the path after the kind's folder and "/".
    const bool inKindFolder = path.size() > kindFolder.size() && path.starts_with(kindFolder) &&
                              path[kindFolder.size()] == '/';
    const std::string_view rest = inKindFolder ? path.substr(kindFolder.size() + 1) : std::string_view();
    for (int i = 0; i < getCount(); ++i) {
        const std::string& text = *items[static_cast<size_t>(i)];
        if (text == path) return i;
        if (i == 0 && noneRow) {
            if (path.empty()) return 0;  // the "None" row's path
            continue;
        }
        // A row beginning with the dungeon folder is already a full path, so it may match only
        // whole, as tested above.
        if (inKindFolder && text == rest && !startsWithDungeonFolder(text)) return i;
    }
    return -1;
}

}  // namespace editor
