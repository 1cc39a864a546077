// The real map tree inside the editor's main window, from outside: dkit editor run's tree steps
// on a copy of the editor fixture (Town, Cave with B1 and B2 (no file), My Map).
#include <gtest/gtest.h>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class DkitEditorMapTree : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("editor_map_tree");
        project = folder / "ed";
        ASSERT_EQ(runDkit({"editor", "fixtures", project.string()}).status, 0);
    }
    void TearDown() override { fs::remove_all(folder); }
    // The run's lines without the close question and "closed".
    Lines run(const Lines& steps) {
        std::vector<std::string> args{"editor", "run", "--project", project.string()};
        args.insert(args.end(), steps.begin(), steps.end());
        const DkitResult result = runDkit(args);
        EXPECT_EQ(result.status, 0) << result.err;
        Lines lines = textLines(result.out);
        if (!lines.empty() && lines.back() == "closed") lines.pop_back();
        if (!lines.empty() && lines.back() == "question Save all edits and exit? -> no") lines.pop_back();
        return lines;
    }
    fs::path folder, project;
};

TEST_F(DkitEditorMapTree, StepsOnTheSelectedItem) {
    const struct {
        Lines steps;
        Lines expected;
    } cases[] = {
        {{"--dump-tree"},
         {"title B1 - editor", "tree 3 8288 Project", "tree 0 4096 Town", "tree 2 12384 Cave", "tree 0 4098 B1", "tree 0 4096 B2",
          "tree 0 4096 My Map"}},
        // A map dropped on a folder becomes its last child; nothing is opened by the move.
        {{"--select", "Town", "--tree", "drop:Cave", "--dump-tree"},
         {"title B1 - editor", "title Town - editor", "tree 2 8288 Project", "tree 3 12384 Cave", "tree 0 4096 B1",
          "tree 0 4096 B2", "tree 0 4098 Town", "tree 0 4096 My Map"}},
        {{"--select", "Cave", "--tree", "drop:B1"}, {"title B1 - editor", "drop refused"}},
        {{"--select", "Town", "--tree", "new-folder:Keep", "--dump-tree"},
         {"title B1 - editor", "title Town - editor", "title Keep - editor", "tree 4 8288 Project", "tree 0 4096 Town", "tree 0 8194 Keep", "tree 2 12384 Cave", "tree 0 4096 B1",
          "tree 0 4096 B2", "tree 0 4096 My Map"}},
        // The root cannot go; a map's label cannot be edited.
        {{"--select", "Project", "--tree", "delete", "--select", "Town", "--tree", "rename:X", "--dump-tree"},
         {"title B1 - editor", "greyed delete", "title Town - editor", "tree 3 8288 Project", "tree 0 4098 Town",
          "tree 2 12384 Cave", "tree 0 4096 B1", "tree 0 4096 B2", "tree 0 4096 My Map"}},
    };
    for (const auto& c : cases) {
        const std::string step = c.steps.size() > 1 ? c.steps[1] : c.steps[0];
        EXPECT_EQ(run(c.steps), c.expected) << step;
    }
    const Lines located = run({"--tree", "open-location"});
    ASSERT_EQ(located.size(), 2u);
    EXPECT_EQ(located[1], "open " + (project / "Project").string());
}

// Deleting a folder deletes the files of its maps only at Delete; the next save-all leaves none.
TEST_F(DkitEditorMapTree, DeletingAFolderRemovesItsMapsOnly) {
    const Lines lines = run({"--select", "Cave", "--tree", "delete", "--answer", "yes", "--command", "203", "--answer",
                             "yes", "--dump-tree"});
    EXPECT_EQ(lines, (Lines{"title B1 - editor", "question 削除してもよろしいですか？ -> yes",
                            "question Save all edits? -> yes", "tree 2 8290 Project", "tree 0 4096 Town",
                            "tree 0 4096 My Map"}));
    EXPECT_FALSE(fs::exists(project / "Project" / "B1.map"));
    EXPECT_TRUE(fs::exists(project / "Project" / "Town.map"));
    EXPECT_EQ(readBytes(project / "Project" / "MapHierarchy.ini"), "2 8290 Project\r\n0 4096 Town\r\n0 4096 My Map\r\n");
}

// Save-all tries every file: a map list that cannot be written does not keep the maps from the
// project, and the one message names what was not saved.
TEST_F(DkitEditorMapTree, SaveAllTriesEveryFileAndNamesTheOnesNotSaved) {
    const fs::path hierarchy = project / "Project" / "MapHierarchy.ini";
    Lines lines = run({"--select", "B1", "--map-set", "name=Cellar1", "--tree", "edit", "--block",
                       "Project/MapHierarchy.ini", "--command", "203", "--answer", "yes"});
    ASSERT_EQ(lines.size(), 5u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[3], "question Save all edits? -> yes");
    EXPECT_EQ(lines[4], "message Not every edit could be saved; what was not saved is still open in the editor:\\n"
                        "Couldn't save " + hierarchy.string() + ": not a regular file; it was not replaced");
    EXPECT_TRUE(fs::exists(project / "Project" / "Cellar1.map"));
    EXPECT_TRUE(fs::is_directory(hierarchy));
}

// Edit and Create a new map through the map properties dialog: its element is printed, a
// rename reaches the tree, the title and (at save-all) the project, a taken name is refused.
TEST_F(DkitEditorMapTree, TheMapPropertiesDialogRenamesAndCreatesMaps) {
    Lines lines = run({"--select", "B1", "--map-set", "name=Cellar1", "--tree", "edit", "--command", "203", "--answer",
                       "yes", "--dump-tree"});
    ASSERT_EQ(lines.size(), 10u) << testing::PrintToString(lines);
    EXPECT_TRUE(lines[1].starts_with("data <Data name=\"Cellar1\" ")) << lines[1];
    lines.erase(lines.begin() + 1);
    EXPECT_EQ(lines, (Lines{"title B1 - editor", "title Cellar1 - editor", "question Save all edits? -> yes",
                            "tree 3 8288 Project", "tree 0 4096 Town", "tree 2 12384 Cave", "tree 0 4098 Cellar1",
                            "tree 0 4096 B2", "tree 0 4096 My Map"}));
    EXPECT_TRUE(fs::exists(project / "Project" / "Cellar1.map"));
    EXPECT_TRUE(fs::exists(project / "Project" / "Cellar1.xml"));
    EXPECT_FALSE(fs::exists(project / "Project" / "B1.map"));
    EXPECT_FALSE(fs::exists(project / "Project" / "B1.xml"));

    // The saved project: Cellar1 is open and taken (letter case ignored).
    lines = run({"--select", "Town", "--map-set", "name=cellar1", "--tree", "edit", "--map-set", "name=", "--tree",
                 "edit", "--tree", "create-map", "--dump-tree"});
    ASSERT_EQ(lines.size(), 15u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "title Cellar1 - editor");
    EXPECT_EQ(lines[3], "message There is a file with the same name. please change the name");
    EXPECT_EQ(lines[5], "message A map name must not be empty.");
    EXPECT_TRUE(lines[6].starts_with("data <Data name=\"Town01\" ")) << lines[6];
    EXPECT_EQ((Lines{lines.begin() + 7, lines.end()}),
              (Lines{"title Town01 - editor", "tree 4 8288 Project", "tree 0 4096 Town", "tree 0 4098 Town01",
                     "tree 2 12384 Cave", "tree 0 4096 Cellar1", "tree 0 4096 B2", "tree 0 4096 My Map"}));
}

}  // namespace

namespace {

// The map management project: Town, Map05, Cave (B1, B2 without file), Attic (地下室); Map06 has
// files and no item; B1 carries values no control of the properties dialog offers.
class DkitEditorMapsProject : public DkitEditorMapTree {
protected:
    void SetUp() override {
        DkitEditorMapTree::SetUp();
        project = project / "maps";
    }
    fs::path maps() const { return project / "Project"; }
};

// Town and Map05 name the default pictures, which this project does not have.
const char* const kNoWall = "message Graphics/Dungeon/wall.png\\nCouldn't load this image file.";
const char* const kNoDoor = "message Graphics/Dungeon/door.png\\nCouldn't load this image file.";

TEST_F(DkitEditorMapsProject, TreeStepsOnTheMapsProject) {
    const struct {
        Lines steps;
        Lines expected;
    } cases[] = {
        {{"--dump-tree"},
         {"title B1 - editor", "tree 4 8288 Project", "tree 0 4096 Town", "tree 0 4096 Map05", "tree 2 12384 Cave",
          "tree 0 4098 B1", "tree 0 4096 B2", "tree 1 8192 Attic", "tree 0 4096 地下室"}},
        // Drops open nothing: no title follows them.
        {{"--select", "Town", "--tree", "drop:Map05", "--dump-tree"},
         {"title B1 - editor", kNoWall, kNoDoor, "title Town - editor", "tree 4 8288 Project", "tree 0 4096 Map05",
          "tree 0 4098 Town", "tree 2 12384 Cave", "tree 0 4096 B1", "tree 0 4096 B2", "tree 1 8192 Attic",
          "tree 0 4096 地下室"}},
        {{"--select", "Map05", "--tree", "drop:Attic", "--dump-tree"},
         {"title B1 - editor", kNoWall, kNoDoor, "title Map05 - editor", "tree 3 8288 Project", "tree 0 4096 Town",
          "tree 2 12384 Cave", "tree 0 4096 B1", "tree 0 4096 B2", "tree 2 12384 Attic", "tree 0 4096 地下室",
          "tree 0 4098 Map05"}},
        {{"--select", "B1", "--tree", "drop:Town", "--dump-tree"},
         {"title B1 - editor", "tree 5 8288 Project", "tree 0 4098 B1", "tree 0 4096 Town", "tree 0 4096 Map05",
          "tree 1 12384 Cave", "tree 0 4096 B2", "tree 1 8192 Attic", "tree 0 4096 地下室"}},
        // A folder label loses what a file name may not hold (with a beep); CP932 must hold it.
        {{"--select", "Town", "--tree", "new-folder:a\"b", "--tree", "new-folder:🐉"},
         {"title B1 - editor", kNoWall, kNoDoor, "title Town - editor", "beep", "title ab - editor",
          "message This name cannot be stored in the map list."}},
        // A new folder whose label edit ends without a text keeps the default label.
        {{"--select", "Town", "--tree", "new-folder", "--dump-tree"},
         {"title B1 - editor", kNoWall, kNoDoor, "title Town - editor", "tree 5 8288 Project", "tree 0 4096 Town", "tree 0 8194 New folder", "tree 0 4096 Map05",
          "tree 2 12384 Cave", "tree 0 4096 B1", "tree 0 4096 B2", "tree 1 8192 Attic", "tree 0 4096 地下室"}},
        // B2 has no file: a folder for the menu.
        {{"--select", "B2", "--tree", "edit", "--select", "Project", "--tree", "delete"},
         {"title B1 - editor", "greyed edit", "greyed delete"}},
    };
    // No run saves: each starts from the same files.
    for (const auto& c : cases) EXPECT_EQ(run(c.steps), c.expected) << testing::PrintToString(c.steps);
    // A taken name (also one no item names, or in another letter case) and an empty one are
    // refused; nothing changes.
    for (const char* name : {"Town", "map05", "Map06", ""}) {
        const Lines lines = run({"--select", "B1", "--map-set", std::string("name=") + name, "--tree", "edit", "--dump-tree"});
        ASSERT_EQ(lines.size(), 11u) << name << testing::PrintToString(lines);
        EXPECT_EQ(lines[2], *name ? "message There is a file with the same name. please change the name"
                                  : "message A map name must not be empty.");
        EXPECT_EQ(lines[7], "tree 0 4098 B1");
    }
}

// "Open file location" opens the map folder in use.
TEST_F(DkitEditorMapsProject, OpenLocationOpensTheMapFolder) {
    EXPECT_EQ(run({"--tree", "open-location"}), (Lines{"title B1 - editor", "open " + maps().string()}));
}

// Renaming B1 through its properties: only the new working copies exist, and save-all leaves
// Cellar1's files in the project, none of B1's, and the new name under Cave in the file.
TEST_F(DkitEditorMapsProject, RenamingB1MovesItsFiles) {
    Lines lines = run({"--select", "B1", "--map-set", "name=Cellar1", "--tree", "edit", "--list-temp", "--command",
                       "203", "--answer", "yes"});
    ASSERT_EQ(lines.size(), 6u) << testing::PrintToString(lines);
    EXPECT_TRUE(lines[1].starts_with("data <Data name=\"Cellar1\" displayName=\"Cellar\" ")) << lines[1];
    lines.erase(lines.begin() + 1);
    EXPECT_EQ(lines, (Lines{"title B1 - editor", "title Cellar1 - editor", "temp Cellar1.map", "temp Cellar1.xml",
                            "question Save all edits? -> yes"}));
    for (const char* file : {"Cellar1.map", "Cellar1.xml"}) EXPECT_TRUE(fs::exists(maps() / file)) << file;
    for (const char* file : {"B1.map", "B1.xml"}) EXPECT_FALSE(fs::exists(maps() / file)) << file;
    EXPECT_EQ(readBytes(maps() / "MapHierarchy.ini"),
              "4 8288 Project\r\n0 4096 Town\r\n0 4096 Map05\r\n2 12384 Cave\r\n0 4098 Cellar1\r\n0 4096 B2\r\n"
              "1 8192 Attic\r\n0 4096 \x92\x6e\x89\xba\x8e\xba\r\n");
}

// OK without a change keeps every stored value, those no row or range offers included.
TEST_F(DkitEditorMapsProject, EditingB1WithoutChangesKeepsItsValues) {
    const Lines lines = run({"--select", "B1", "--tree", "edit"});
    ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[1],
              "data <Data name=\"B1\" displayName=\"Cellar\" displayName2=\"地下倉庫\" imageNames=\"\tfloor2d.png\t"
              "wall2d.png\teventFloor.png\tsky.png\tstone.png\trock.png\tGraphics/Custom/brick2.png\toak.png\" "
              "bgm=\"boss/battle.ogg\" bgs=\"\" footstep=\"step.wav\" door=\"door.wav\" col=\"20\" row=\"20\" level=\"3\" "
              "visibleDistance=\"2\" enemyTableID=\"7\" encounterSteps=\"12\" teleportable=\"1\" displayable=\"0\"></Data>");
}

// A new map made while B1 is open starts without B1's display names; its name counts on from
// B1's number (B02).
TEST_F(DkitEditorMapsProject, ANewMapDoesNotTakeTheOpenFloorsNames) {
    const Lines lines = run({"--select", "B1", "--tree", "create-map"});
    ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
    EXPECT_TRUE(lines[1].starts_with("data <Data name=\"B02\" displayName=\"\" displayName2=\"\" ")) << lines[1];
}

// A new map next to Map05, its working copies, and at save-all its files and the hierarchy.
TEST_F(DkitEditorMapsProject, CreatingAndDeletingMaps) {
    Lines lines = run({"--select", "Map05", "--tree", "create-map", "--dump-tree", "--list-temp", "--command", "203",
                       "--answer", "yes"});
    ASSERT_GE(lines.size(), 5u);
    EXPECT_TRUE(lines[4].starts_with("data <Data name=\"Map07\" ")) << lines[4];
    EXPECT_TRUE(inOrder(lines, {"tree 5 8288 Project", "tree 0 4096 Town", "tree 0 4096 Map05", "tree 0 4098 Map07",
                                "tree 2 12384 Cave", "tree 0 4096 B1", "tree 0 4096 B2", "tree 1 8192 Attic",
                                "tree 0 4096 地下室", "temp B1.map", "temp B1.xml", "temp Map05.map", "temp Map05.xml",
                                "temp Map07.map", "temp Map07.xml"}));
    // CP932, CR LF.
    EXPECT_EQ(readBytes(maps() / "MapHierarchy.ini"),
              "5 8288 Project\r\n0 4096 Town\r\n0 4096 Map05\r\n0 4098 Map07\r\n2 12384 Cave\r\n0 4096 B1\r\n"
              "0 4096 B2\r\n1 8192 Attic\r\n0 4096 \x92\x6e\x89\xba\x8e\xba\r\n");
    EXPECT_TRUE(fs::exists(maps() / "Map07.map"));
    EXPECT_TRUE(fs::exists(maps() / "Map07.xml"));

    // Deleting Cave deletes B1's files and working copy only; Map06 (named by no item) stays.
    lines = run({"--select", "Cave", "--tree", "delete", "--answer", "yes", "--list-temp", "--command", "203",
                 "--answer", "yes", "--dump-tree"});
    // This project has no language files: the kit's English texts.
    EXPECT_TRUE(inOrder(lines, {"question May I delete this map? -> yes", "question Save all edits? -> yes",
                                "tree 4 8290 Project", "tree 0 4096 Town", "tree 0 4096 Map05", "tree 0 4096 Map07",
                                "tree 1 8192 Attic"}));
    for (const std::string& line : lines) EXPECT_FALSE(line.starts_with("temp B1")) << line;
    EXPECT_FALSE(fs::exists(maps() / "B1.map"));
    EXPECT_FALSE(fs::exists(maps() / "B1.xml"));
    EXPECT_TRUE(fs::exists(maps() / "Map06.map"));
}

}  // namespace
