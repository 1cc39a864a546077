// dkit editor resource-rows and unique-map-name: the rows of a resource drop-down over a
// project's catalogue, and the name proposed for a new map.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "editor/map/core/working_copies.h"
#include "editor/map/map_names.h"
#include "editor/map/resource_list_adapter.h"
#include "foundation/game_data_io.h"
#include "map/game_resource_manager.h"
#include "media/picture_io.h"

namespace editor_map_command {

namespace {

namespace fs = std::filesystem;

// Answers the adapter's question whether a kind gets a None row, from the list given with
// --none-for.
struct NoneFor : editor::ResourceListAdapter::Listener {
    std::vector<int> kinds;
    bool showsNoneFor(int kind) const override {
        for (int listed : kinds)
            if (listed == kind) return true;
        return false;
    }
};

// "5,8" into kinds.
bool parseKinds(const std::string& text, std::vector<int>& kinds) {
    // For "5,8" the pieces start at 0 and 2; the last one ends at the text's size, and start then
    // becomes 4, past the end. The loop runs while start <= size so that a trailing comma still
    // hands its empty piece to the number parser.
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        int kind = 0;
        if (!dkit::parseNumber(text.substr(start, comma - start), kind)) return false;
        kinds.push_back(kind);
        start = comma + 1;
    }
    return true;
}

// Reads all options first, then points the shared game data at the project, builds the rows,
// applies the edits and prints the result. Nothing is loaded when an argument is bad.
int resourceRows(const std::vector<std::string>& args) {
    std::string project = ".";
    // Stays empty without --none-for, and the adapter then gets a null listener.
    std::optional<NoneFor> noneFor;
    // The adds and removes in order: {true, text} adds, {false, row} removes.
    std::vector<std::pair<bool, std::string>> edits;
    std::vector<std::string> paths, positional;
    int kind = 0;
    const bool read = dkit::OptionReader()
                          .text("--project", project)
                          .value("--none-for",
                                 [&](const std::string& value) {
                                     // Each --none-for starts a fresh list, so the last one given
                                     // counts.
                                     noneFor.emplace();
                                     return parseKinds(value, noneFor->kinds);
                                 })
                          .value("--add", [&](const std::string& value) { return edits.emplace_back(true, value), true; })
                          .value("--remove",
                                 [&](const std::string& value) {
                                     int row = 0;
                                     // The row is checked here but kept as text, so that adds and
                                     // removes share one ordered list.
                                     return dkit::parseNumber(value, row) && (edits.emplace_back(false, value), true);
                                 })
                          .value("--path", [&](const std::string& value) { return paths.push_back(value), true; })
                          .read(args, positional);
    if (!read || positional.size() != 1 || !dkit::parseNumber(positional[0], kind))
        return dkit::usageError("editor resource-rows");
    const fs::path folder = fs::absolute(project);
    // Both folders must be set before the load below, which takes no path. They are process-wide
    // settings and stay on this project afterwards.
    picture_io::setProjectFolder(folder);
    GameDataIO::getInstance().setDataFolder(folder / "Data");
    GameResourceManager::getInstance().load();
    // The adapter gets a plain pointer to noneFor, which is declared earlier in the function and
    // so outlives it.
    editor::ResourceListAdapter adapter(kind, noneFor ? &*noneFor : nullptr);
    for (const auto& [add, text] : edits) {
        if (add) {
            adapter.add(text);
        } else {
            int row = 0;
            // Can't fail, as the same text was parsed when the option was read. The number refers
            // to the rows as the earlier edits left them.
            dkit::parseNumber(text, row);
            adapter.remove(row);
        }
    }
    for (int i = 0; i < adapter.getCount(); ++i)
        std::printf("%d\t%s\t%s\t%s\t%s\n", i, adapter.getRow(i).c_str(), adapter.getDisplayText(i).c_str(),
                    adapter.getValue(i).c_str(), adapter.getPath(i).c_str());
    // Looked up after all edits, so the index fits the rows printed above.
    for (const std::string& path : paths) std::printf("index %s %d\n", path.c_str(), adapter.indexOfPath(path));
    return 0;
}

// Proposes a name by trying candidates against the project's map folder and the temporary folder,
// and prints the one chosen.
int uniqueMapName(const std::vector<std::string>& args) {
    std::string project = ".";
    std::optional<std::string> temp;
    std::vector<std::string> positional;
    if (!dkit::OptionReader().text("--project", project).text("--temp", temp).read(args, positional) ||
        positional.size() != 1)
        return dkit::usageError("editor unique-map-name");
    const fs::path folder = fs::absolute(project);
    // WorkingCopies takes a temporary folder in any case, so without --temp it gets a fixed path
    // inside the project.
    editor::WorkingCopies copies(temp ? fs::absolute(*temp) : folder / ".no-temporary-folder");
    // Must come before the name search, whose callback asks copies about each candidate.
    copies.setMapFolder(folder / "Project");
    // The callback answers true for a name that is already taken.
    const std::string name = editor::makeUniqueMapName(
        positional[0], [&](const std::string& candidate) { return copies.mapFileExists(candidate); });
    std::printf("%s\n", name.c_str());
    return 0;
}

// Constants at namespace scope are constructed at program start, so no call in this code is needed
// to set the two commands up.
const dkit::Registration editorMapRegistrations[] = {
    dkit::Registration({"editor resource-rows",
                        "editor resource-rows --project DIR [--none-for KINDS] [--add TEXT]... [--remove ROW]... "
                        "[--path P]... KIND",
                        "Builds a resource drop-down's rows over DIR's catalogue, applies the adds and removes in\n"
                        "order and prints ROW, TEXT, DISPLAY, VALUE and PATH per row (tab-separated), then\n"
                        "\"index P N\" per --path. --none-for: the kinds (comma-separated) that get a None row.",
                        resourceRows}),
    dkit::Registration({"editor unique-map-name", "editor unique-map-name --project DIR [--temp FOLDER] NAME",
                        "Prints the name a new map made from NAME is proposed, over DIR/Project and the temporary\n"
                        "folder FOLDER.",
                        uniqueMapName}),
};

}  // namespace

}  // namespace editor_map_command
