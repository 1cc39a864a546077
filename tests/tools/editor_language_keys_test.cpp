// Every window, tab, pop-up and dialog of the editor, opened on the starter project in each
// language, asks only for text keys that the language file or the string tables give: a key
// given by neither shows as its English self in a Japanese window.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;
using namespace starter_support;

// The windows of one part of the editor, each a `dkit editor shot --open` argument ("" is the
// main window itself).
struct WindowGroup {
    const char* name;
    std::vector<std::string> opens;
};

void PrintTo(const WindowGroup& group, std::ostream* out) { *out << group.name; }

std::vector<std::string> withPrefix(const std::string& prefix, const std::vector<std::string>& names) {
    std::vector<std::string> opens;
    for (const std::string& name : names) opens.push_back(prefix + name);
    return opens;
}

const std::vector<WindowGroup>& windowGroups() {
    static const std::vector<WindowGroup> groups = {
        {"MainWindow", {"", "menu:0", "menu:1", "menu:2", "menu:3", "menu:4", "menu:5", "tree-menu", "event-table",
                        "about"}},
        {"DatabaseSheet", [] {
             auto opens = withPrefix("database:", {"Chars", "Skills", "Items", "Classes", "Races", "Enemies", "Action",
                                                   "States", "Attributes", "EnemyTables", "ItemTables"});
             opens.insert(opens.end(), {"database:Skills:1:filter", "database:Items:1:filter"});
             return opens;
         }()},
        {"ResourceManager", withPrefix("resources:", {"1", "2", "3", "4", "5", "6", "7", "8", "9"})},
        {"RecordDialogs", [] {
             auto opens = withPrefix("records:", {"NPCs", "VersionControls", "SpellTypes", "WeaponTypes", "ItemTables",
                                                  "EnemyTables", "Actions", "Skills", "Classes", "Races", "States",
                                                  "Items", "CharacterList", "Attributes", "Enemies", "TreasureBoxList"});
             opens.insert(opens.end(), {"records-menu:Items", "change-maximum:Items"});
             return opens;
         }()},
        {"ProjectDialogs", {"export", "system", "string-table", "string-table-2", "version-control", "create-project",
                            "html-template", "folder-chooser"}},
        {"DataWindows", {"novel-scripts", "message-table", "scripts:1", "formulas:1", "icon-dialog:1", "components",
                         "types", "treasure-boxes", "markers", "flags", "npcs"}},
        {"FloorWindows", {"floor", "palette", "map-properties", "new-map", "tile-settings:1", "area-pane", "warp:6,6",
                          "photo-to-map:Graphics/Pictures/title.png", "map-generator:1"}},
    };
    return groups;
}

// Texts that reach a window's caption without being keys: the record number, the main window's
// title (the map's name) and the attribute names of the novel and message tags, which authors
// write as they are.
bool isShownAsWritten(const std::string& text) {
    static const std::regex written(
        R"(ID: \d+|.* - editor|id|cond|title2?|target|text2?|x|y|width|height|src|script|color)");
    return std::regex_match(text, written);
}

class EditorLanguageKeys : public testing::TestWithParam<WindowGroup> {
protected:
    static void SetUpTestSuite() {
        scratch = new fs::path(makeScratchFolder("editor_language_keys"));
        copyFolder(resourcesFolder() / "starter", *scratch, "project");
        // The language files and the built-in string tables are found beside the project as
        // well as beside the program, so the test does not depend on the program's resource
        // files having been copied.
        copyFolder(resourcesFolder() / "Languages", *scratch / "project", "Languages");
        copyFolder(resourcesFolder() / "Resources", *scratch / "project", "Resources");
    }
    static void TearDownTestSuite() {
        fs::remove_all(*scratch);
        delete scratch;
    }
    static fs::path* scratch;
};

fs::path* EditorLanguageKeys::scratch = nullptr;

// Each window is shot by a call of its own (a fresh editor session and main window); the calls
// of one language run one after the other in one child, so a language's windows pay the fork
// and the leak check once.
TEST_P(EditorLanguageKeys, EveryKeyAskedIsGivenInBothLanguages) {
    const fs::path project = *scratch / "project";
    const std::vector<std::string>& opens = GetParam().opens;
    std::string lacking;
    for (const char* language : {"Languages/English.xml", "Languages/Japanese.xml"}) {
        std::vector<std::vector<std::string>> calls;
        for (const std::string& open : opens) {
            std::vector<std::string> args = {"editor", "shot", "--project", project.string(), "--settings",
                                             (*scratch / "editor.ini").string(), "--language", language, "--select",
                                             "B1", "--missing-keys"};
            if (!open.empty()) args.insert(args.end(), {"--open", open});
            args.push_back((*scratch / "shot.png").string());
            calls.push_back(std::move(args));
        }
        const std::vector<DkitResult> shots = runDkitSeries(calls);
        for (size_t i = 0; i < opens.size(); ++i) {
            const std::string& open = opens[i];
            ASSERT_EQ(shots[i].status, 0) << language << " " << open << ": " << shots[i].err;
            for (const std::string& line : linesOf(shots[i].out)) {
                if (line.rfind("missing ", 0) != 0 || isShownAsWritten(line.substr(8))) continue;
                lacking += "\n  " + std::string(language) + " " + (open.empty() ? "main window" : open) + ": " +
                           line.substr(8);
            }
        }
    }
    EXPECT_TRUE(lacking.empty()) << "keys no file gives:" << lacking;
}

INSTANTIATE_TEST_SUITE_P(Windows, EditorLanguageKeys, testing::ValuesIn(windowGroups()),
                         [](const testing::TestParamInfo<WindowGroup>& info) { return info.param.name; });

}  // namespace
