// dkit floor hierarchy: MapHierarchy.ini as the editor's map tree loads it (one line per item)
// or as the game lists its maps, and the file the editor writes back.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "foundation/text_file.h"
#include "map/map_hierarchy.h"
#include "platform/utf.h"

namespace floor_hierarchy_command {

namespace {

// Runs one of three modes after the options are read: map names for --game, a rewritten file for
// --resave, otherwise the printed tree.
int hierarchy(const std::vector<std::string>& args) {
    bool game = false;
    std::optional<std::string> resave;
    std::vector<std::string> positional;
    // Exactly one file is required, and --game excludes --resave because the game listing never
    // builds a tree that could be saved.
    if (!dkit::OptionReader().flag("--game", game).text("--resave", resave).read(args, positional) ||
        positional.size() != 1 || (game && resave))
        return dkit::usageError("floor hierarchy");
    const std::filesystem::path file = positional[0];
    // Works on the decoded text directly, without MapHierarchy, so this listing does not depend on
    // how the editor's tree loads the file.
    if (game) {
        std::string bytes;
        if (!readFileBytes(file, bytes)) return dkit::fail(positional[0] + ": cannot be read");
        std::u16string text;
        decodeText(bytes, text);
        for (const std::u16string& name : hierarchyMapNames(text))
            std::printf("%s\n", platform::utf16ToUtf8(name).c_str());
        return 0;
    }
    MapHierarchy tree;
    std::string error;
    if (!tree.load(file, &error)) return dkit::fail(positional[0] + ": " + error);
    if (resave) {
        if (!tree.save(*resave, &error)) return dkit::fail(positional[0] + ": " + error);
        return 0;
    }
    for (const MapHierarchy::Item* item : tree.preOrder()) {
        int depth = 0;
        // Counts the ancestors: an item without a parent gets 0, its children 1.
        for (const MapHierarchy::Item* above = item->parent; above; above = above->parent) ++depth;
        const std::string name = platform::utf16ToUtf8(item->name());
        // The folder test comes first, so the name is checked only for items that have a parent
        // and no folder image. A top-level item prints as folder whatever its name.
        const char* kind = item->hasFolderImage() || !item->parent ? "folder" : isSafeMapName(name) ? "map" : "bad-map";
        std::printf("%d %d %s %s\n", depth, tree.stateOf(item), kind, name.c_str());
    }
    return 0;
}

// Constructed during static initialisation; hierarchy() is handed over here and not called
// directly anywhere in this file.
const dkit::Registration floorHierarchyRegistration({"floor hierarchy", "floor hierarchy [--game | --resave OUT] FILE",
                                       "Prints the map tree as the editor loads the file: DEPTH STATE KIND NAME per\n"
                                       "item in pre-order (KIND folder, map or bad-map for a name that may not\n"
                                       "become a path). --game: the maps as the game lists them. --resave: writes\n"
                                       "the tree to OUT as the editor saves it (CP932, CR LF).",
                                       hierarchy});

}  // namespace

}  // namespace floor_hierarchy_command
