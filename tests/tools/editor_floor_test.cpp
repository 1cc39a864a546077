// The floor editor inside the editor's main window, from outside: the frame's whole-floor
// commands reach it, and its pane and palette pictures (pixel probes, goldens).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;

struct Cell {
    int x, y;
    std::string bytes;  // north, east, south, west, attribute
};

class DkitFloorEditor : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("editor_floor");
        fe = folder / "fe";
        ASSERT_EQ(runDkit({"editor", "floor-fixtures", fe.string()}).status, 0);
    }
    void TearDown() override { fs::remove_all(folder); }

    DkitResult shot(const std::vector<std::string>& options, const std::string& out) {
        std::vector<std::string> args{"editor", "shot", "--project", fe.string()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back((folder / out).string());
        return runDkit(args);
    }
    // Every cell of the floor file is zero but the listed ones.
    void expectCells(const std::string& name, int width, int height, const std::vector<Cell>& cells) {
        const std::string bytes = readBytes(fe / "Project" / (name + ".map"));
        ASSERT_EQ(bytes.size(), 4u + 5u * width * height);
        EXPECT_EQ(bytes.substr(0, 4), std::string({char(width), 0, char(height), 0}));
        std::string expected(bytes.size() - 4, '\0');
        for (const Cell& listed : cells) expected.replace(5 * (width * listed.y + listed.x), 5, listed.bytes);
        EXPECT_EQ(bytes.substr(4), expected);
    }
    fs::path folder, fe;
};

std::string cell(int n, int e, int s, int w, int a) { return {char(n), char(e), char(s), char(w), char(a)}; }

TEST_F(DkitFloorEditor, TheFramesWholeFloorCommandsReachTheEditor) {
    const struct {
        std::string command;
        int width, height;
        std::vector<Cell> cells;
    } cases[] = {
        {"212", 4, 6, {{3, 0, cell(0, 0, 0, 0, 2)}, {2, 1, cell(0, 0, 2, 0, 0)}, {2, 2, cell(2, 0, 0, 0, 0)},
                       {0, 3, cell(0, 1, 0, 0, 0)}, {1, 3, cell(0, 0, 0, 1, 0)}, {0, 5, cell(0, 0, 0, 0, 1)}}},
        {"250:1", 6, 4, {{0, 1, cell(0, 0, 0, 0, 1)}, {2, 1, cell(0, 0, 1, 0, 0)}, {2, 2, cell(1, 0, 0, 0, 0)},
                         {3, 3, cell(0, 2, 0, 0, 0)}, {4, 3, cell(0, 0, 0, 2, 0)}, {5, 0, cell(0, 0, 0, 0, 2)}}},
    };
    for (const auto& c : cases) {
        fs::remove_all(fe);
        ASSERT_EQ(runDkit({"editor", "floor-fixtures", fe.string()}).status, 0);
        const DkitResult run = runDkit({"editor", "run", "--project", fe.string(), "--settings",
                                        (folder / "editor.ini").string(), "--select", "E2", "--command", c.command,
                                        "--command", "203", "--answer", "yes"});
        ASSERT_EQ(run.status, 0) << c.command << ": " << run.err;
        EXPECT_NE(run.out.find("question Save all edits? -> yes"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("is not available yet."), std::string::npos) << run.out;
        expectCells("E2", c.width, c.height, c.cells);
    }
}

// E1's companion names the project's default pictures (as every new floor does), so its cells
// and background show floor2D.png's colour E0E0E0 (and the alpha fills blend over it) where a
// floor without pictures shows 0F0F0F. The palette shows floor2D.png's tiles 0-3 as the file
// holds them (E0E0E0, 40FF80, 8040FF, 204060), re-flowed into two columns.
TEST_F(DkitFloorEditor, PanePixelsShowCursorMarkerAreasAndTheLine) {
    const struct {
        std::string map, open;
        std::vector<std::string> steps;
        std::vector<std::pair<std::string, unsigned>> probes;  // X,Y and RRGGBB
    } cases[] = {
        {"E1", "floor", {"layer 1", "move @5,4"},
         {{"108,60", 0xE0E0E0}, {"107,83", 0x5050FF}, {"107,99", 0x5050FF}, {"107,91", 0xE0E0E0}, {"37,69", 0x3232C8}}},
        {"E1", "floor", {"layer 2", "move @5,4:w"}, {{"99,91", 0x5050FF}, {"107,83", 0x606060}}},
        // The painted area takes the area pane's fields: its room box is clear, so no room fill.
        {"E1", "floor", {"layer area", "tile 3", "stroke left @2,2", "move @6,0"}, {{"63,61", 0xDDDDCD}}},
        {"E1", "floor", {"layer 1", "tool line", "press left @1,1", "move @3,2"}, {{"60,60", 0x90B0F0}, {"108,60", 0xE0E0E0}}},
        {"E1", "floor", {"zoom in", "zoom in", "zoom in", "zoom in", "zoom in", "zoom in", "layer 1", "move @1,1"},
         {{"160,131", 0x5050FF}, {"160,164", 0xE0E0E0}, {"134,262", 0x3232C8}}},
        {"B1", "floor", {}, {{"2,2", 0xE0E0E0}}},
        {"B1", "palette", {"layer 1"}, {{"12,12", 0xE0E0E0}, {"36,12", 0x40FF80}, {"12,36", 0x8040FF}, {"36,36", 0x204060}}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> options{"--select", c.map, "--open", c.open};
        for (const std::string& step : c.steps) options.insert(options.end(), {"--step", step});
        for (const auto& probe : c.probes) options.insert(options.end(), {"--probe", probe.first});
        const DkitResult made = shot(options, "probe.png");
        ASSERT_EQ(made.status, 0) << made.err;
        std::istringstream lines(made.out);
        std::string line;
        size_t seen = 0;
        while (std::getline(lines, line)) {
            if (!line.starts_with("probe ") || seen >= c.probes.size()) continue;
            const unsigned colour = c.probes[seen++].second;
            const unsigned got = static_cast<unsigned>(std::stoul(line.substr(line.rfind(' ') + 1), nullptr, 16));
            for (int shift : {16, 8, 0}) {
                const int want = static_cast<int>((colour >> shift) & 0xFF);
                const int have = static_cast<int>((got >> shift) & 0xFF);
                EXPECT_LE(std::abs(want - have), 2) << c.map << " " << c.open << " " << line;
            }
        }
        EXPECT_EQ(seen, c.probes.size()) << made.out;
    }
}

// On the area layer the digit keys and the eyedropper (a right press on a cell) choose the area
// of the number in the area pane, so the next edit goes to that area.
TEST_F(DkitFloorEditor, TheAreaPaneFollowsTheDigitKeysAndTheEyedropper) {
    const DkitResult made = shot({"--select", "E2", "--open", "floor", "--step", "layer area", "--step", "key 2",
                                  "--step", "area-pane", "--step", "key 0", "--step", "area-pane", "--step",
                                  "press right @0,0", "--step", "release right @0,0", "--step", "area-pane"},
                                 "area.png");
    ASSERT_EQ(made.status, 0) << made.err;
    std::istringstream lines(made.out);
    std::vector<std::string> shown;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("area-pane ")) shown.push_back(line);
    EXPECT_EQ(shown, (std::vector<std::string>{"area-pane number 2 area Room rows 0", "area-pane number 0 area Room rows -",
                                               "area-pane number 2 area Room rows 0"}))
        << made.out;
}

// On the starter, the area pane follows B1's default enemy table changed in its properties and
// lists the new floor's (no) areas after "Create a new map...".
TEST_F(DkitFloorEditor, TheAreaPaneFollowsTheFloorsPropertiesAndANewMap) {
    const fs::path starter = starter_support::copyFolder(starter_support::resourcesFolder() / "starter", folder, "starter");
    const DkitResult run = runDkit({"editor", "run", "--project", starter.string(), "--settings",
                                    (folder / "editor.ini").string(), "--select", "B1", "--command", "areaLayer",
                                    "--dump-area-pane", "--map-set", "table=2", "--tree", "edit", "--dump-area-pane",
                                    "--tree", "create-map", "--dump-area-pane", "--answer", "no"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> shown;
    for (const std::string& line : starter_support::linesOf(run.out))
        if (line.starts_with("area-")) shown.push_back(line);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "area-default Default(地下一階)", "area-row 01: (地下一階) Entrance Hall | Area",
                         "area-row 02: (地下一階) Hidden Room | Room", "area-default Default(地下二階)",
                         "area-row 01: (地下二階) Entrance Hall | Area", "area-row 02: (地下二階) Hidden Room | Room",
                         "area-default Default(地下二階)"}))
        << run.out;
}

// The main window with B1 open is the frame's golden main-b1.png.
TEST_F(DkitFloorEditor, PicturesMatchTheGoldens) {
    const struct {
        const char* golden;
        std::vector<std::string> options;
    } shots[] = {
        {"floor-b1-area.png", {"--select", "B1", "--open", "floor", "--step", "layer area"}},
        {"floor-b1-line.png",
         {"--select", "B1", "--open", "floor", "--step", "layer 2", "--step", "tool line", "--step", "press left +2,2",
          "--step", "move +6,5"}},
        {"floor-b1-64.png",
         {"--select", "B1", "--open", "floor", "--step", "zoom in", "--step", "zoom in", "--step", "zoom in",
          "--step", "zoom in", "--step", "zoom in", "--step", "zoom in"}},
        {"palette-b1-walls.png", {"--select", "B1", "--open", "palette", "--step", "layer 2"}},
    };
    for (const auto& s : shots) {
        const DkitResult made = shot(s.options, s.golden);
        ASSERT_EQ(made.status, 0) << s.golden << ": " << made.err;
        const DkitResult compared = runDkit({"picture", "compare",
                                             fixturePath(std::string("editor_map/golden/") + s.golden).string(),
                                             (folder / s.golden).string(), "--tolerance", "8"});
        EXPECT_EQ(compared.status, 0) << s.golden << ": " << compared.out << compared.err;
    }
}

}  // namespace
