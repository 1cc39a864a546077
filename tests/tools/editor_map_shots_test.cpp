// Pictures of map management and of the record dialog template against their goldens (made by
// scripts/update-goldens and looked at): the map properties dialog on B1 (extra rows for the
// values no row offers) and for a new map, the map tree's menu, and the message table's record
// dialog, row menu and count dialog.
#include <gtest/gtest.h>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;

TEST(DkitEditorMapShots, PicturesMatchTheirGoldens) {
    const fs::path folder = makeScratchFolder("editor_map_shots");
    const fs::path project = folder / "ed";
    ASSERT_EQ(runDkit({"editor", "fixtures", project.string()}).status, 0);
    const struct {
        const char* golden;
        std::vector<std::string> args;
    } shots[] = {
        {"map-properties.png", {"--project", (project / "maps").string(), "--select", "B1", "--open", "map-properties"}},
        {"new-map.png", {"--project", (project / "maps").string(), "--select", "Map05", "--open", "new-map"}},
        {"tree-menu.png", {"--project", (project / "maps").string(), "--select", "B1", "--open", "tree-menu"}},
        {"records.png", {"--project", (project / "record-dialog").string(), "--open", "records:MessageTable"}},
        {"records-menu.png", {"--project", (project / "record-dialog").string(), "--open", "records-menu:MessageTable"}},
        {"change-maximum.png",
         {"--project", (project / "record-dialog").string(), "--open", "change-maximum:MessageTable"}},
    };
    for (const auto& shot : shots) {
        std::vector<std::string> args{"editor", "shot"};
        args.insert(args.end(), shot.args.begin(), shot.args.end());
        const std::string out = (folder / shot.golden).string();
        args.push_back(out);
        const DkitResult made = runDkit(args);
        ASSERT_EQ(made.status, 0) << shot.golden << ": " << made.err;
        const DkitResult compared = runDkit(
            {"picture", "compare", fixturePath(std::string("editor/golden/") + shot.golden).string(), out, "--tolerance", "8"});
        EXPECT_EQ(compared.status, 0) << shot.golden << ": " << compared.out << compared.err;
    }
    fs::remove_all(folder);
}

}  // namespace
