// The layout of every "Database" sheet page and every editor dialog `dkit editor shot` opens, on a
// copy of the shipped starter project, in both interface languages, through the `layout` lines of
// `dkit editor shot --layout`. The sheet pages' own captions, their record list with "Change
// Maximum..." and the entry tables' buttons have no fault at all; the faults the check still finds
// elsewhere are listed one by one below with what they are, so that any other fault fails.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;

class DkitEditorLayout : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        folder = makeScratchFolder("editor_layout");
        project = starter_support::copyFolder(starter_support::resourcesFolder() / "starter", folder, "project");
        fs::create_directories(project / "Languages");
        fs::copy_file(starter_support::resourcesFolder() / "Languages/Japanese.xml", project / "Languages/Japanese.xml");
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    // The `layout` lines of the shot in the language (empty: the default, English), or the
    // failure of the shot as its only line.
    static std::vector<std::string> faults(const std::string& open, const std::string& language) {
        std::vector<std::string> args = {"editor", "shot", "--project", project.string(), "--settings",
                                         (folder / "editor.ini").string(), "--layout", "--open", open};
        if (!language.empty()) args.insert(args.end(), {"--language", language});
        args.push_back((folder / "shot.png").string());
        const DkitResult shot = runDkit(args);
        if (shot.status != 0) return {"status " + std::to_string(shot.status) + ": " + shot.err};
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < shot.out.size()) {
            const size_t end = shot.out.find('\n', start);
            const std::string line = shot.out.substr(start, end - start);
            if (line.rfind("layout ", 0) == 0) lines.push_back(line);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return lines;
    }

    static fs::path folder, project;
};

fs::path DkitEditorLayout::folder, DkitEditorLayout::project;

// A fault the check reports today and that is not mended yet: on the pages named (a page, or a
// prefix ending in '*'; "*" for all), in the language ("en", "ja" or both: ""), a line holding
// every part. Take an entry off once its fault is mended.
struct KnownFault {
    std::vector<std::string> pages;
    std::string language;
    std::vector<std::string> parts;
    const char* what;
};

const std::vector<KnownFault>& knownFaults() {
    static const std::vector<KnownFault> known = {
        {{"database:Chars", "database:Skills", "database:Items", "types"},
         "",
         {"CheckBox"},
         "check grids show the starter's record names in 26 to 32 wide cells, and on Items a third row below "
         "the grid's view"},
    };
    return known;
}

bool onPage(const std::vector<std::string>& pages, const std::string& open) {
    for (const std::string& page : pages) {
        if (page == "*" || page == open) return true;
        if (page.ends_with('*') && open.starts_with(page.substr(0, page.size() - 1))) return true;
    }
    return false;
}

bool isKnown(const std::string& open, const std::string& language, const std::string& line) {
    for (const KnownFault& known : knownFaults()) {
        if (!onPage(known.pages, open) || (!known.language.empty() && known.language != language)) continue;
        bool all = true;
        for (const std::string& part : known.parts) all = all && line.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// The control's class of a `layout KIND CLASS ...` line.
std::string controlClass(const std::string& line) {
    const size_t kind = line.find(' ', 7);
    if (kind == std::string::npos) return "";
    const size_t end = line.find(' ', kind + 1);
    return line.substr(kind + 1, end == std::string::npos ? std::string::npos : end - kind - 1);
}

TEST_P(DkitEditorLayout, FitsInBothLanguages) {
    const std::string open = GetParam();
    for (const auto& [language, file] : {std::pair<std::string, std::string>{"en", ""}, {"ja", "Languages/Japanese.xml"}}) {
        const std::vector<std::string> lines = faults(open, file);
        for (const std::string& line : lines) {
            ASSERT_TRUE(line.starts_with("layout ")) << open << " (" << language << "): " << line;
            if (open.starts_with("database:")) {
                // The sheet pages' captions, record list, "Change Maximum..." and the entry
                // tables' buttons fit.
                const std::string control = controlClass(line);
                const bool caption = control == "STATIC" || control == "Button" || control == "GroupBox";
                EXPECT_FALSE(caption && !line.starts_with("layout foreign")) << open << ": " << line;
                EXPECT_EQ(line.find("Change Maximum"), std::string::npos) << open << ": " << line;
                EXPECT_FALSE(line.starts_with("layout outside SysListView32")) << open << ": " << line;
                EXPECT_TRUE(control != "ButtonPane" || line.find("\"...\"") != std::string::npos) << open << ": " << line;
            }
            EXPECT_TRUE(isKnown(open, language, line)) << open << " (" << language << "), a new fault: " << line;
        }
    }
}

// Each page of the sheet and each dialog the shot command opens.
INSTANTIATE_TEST_SUITE_P(Shots, DkitEditorLayout,
                         ::testing::Values("database:Chars", "database:Skills", "database:Items", "database:Classes",
                                           "database:Races", "database:Enemies", "database:Action", "database:States",
                                           "database:Attributes", "database:EnemyTables", "database:ItemTables",
                                           "types", "markers", "flags", "npcs", "treasure-boxes", "message-table",
                                           "novel-scripts", "scripts", "formulas", "resources:1", "icon-dialog",
                                           "system", "string-table", "export", "version-control", "create-project",
                                           "html-template"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
