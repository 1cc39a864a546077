// The layout of every "Database" sheet page and every editor dialog `dkit editor shot` opens, on a
// copy of the shipped starter project, in both interface languages, through the `layout` lines of
// `dkit editor shot --layout`: every control inside its parent, every caption, cell and choice
// whole, every one-line field as high as its line, every caption from the interface's language.
// Any line the check prints fails.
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
    // "photo-to-map" opens the Photo Mapping dialog on a picture of the project, on floor B1.
    static std::vector<std::string> faults(const std::string& open, const std::string& language) {
        const bool photo = open == "photo-to-map";
        const std::string opened =
            photo ? "photo-to-map:" + (project / "Graphics/Dungeon/Ceilings/stone.png").string() : open;
        std::vector<std::string> args = {"editor", "shot", "--project", project.string(), "--settings",
                                         (folder / "editor.ini").string(), "--layout", "--open", opened};
        if (photo) args.insert(args.end(), {"--select", "B1"});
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

TEST_P(DkitEditorLayout, FitsInBothLanguages) {
    const std::string open = GetParam();
    for (const auto& [language, file] : {std::pair<std::string, std::string>{"en", ""}, {"ja", "Languages/Japanese.xml"}}) {
        for (const std::string& line : faults(open, file)) ADD_FAILURE() << open << " (" << language << "): " << line;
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
                                           "html-template", "photo-to-map"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
