// dkit project check from outside: the starter project passes in strict mode, and a copy with
// one fault of each kind gives exactly their problem lines, in order.
#include <gtest/gtest.h>

#include "run_dkit.h"
#include "starter_support.h"

namespace {

namespace fs = std::filesystem;
using namespace starter_support;

// googletest builds a new fixture object for each test, so the scratch folder is made before the
// test body and removed after it. Tests that need a fault copy the starter project into scratch
// first, because edits made in the resources folder would carry over into the other tests. Exit
// status 0 stands for a clean project, 1 for problems or a folder that is no project, and 2 for an
// unknown option.
class ProjectCheck : public testing::Test {
protected:
    void TearDown() override { fs::remove_all(scratch); }
    fs::path scratch = makeScratchFolder("project-check");
};

TEST_F(ProjectCheck, TheStarterIsCleanInStrictMode) {
    const DkitResult check = runDkit({"project", "check", "--project", (resourcesFolder() / "starter").string(), "--strict"});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    const auto lines = linesOf(check.out);
    ASSERT_FALSE(lines.empty());
    // rfind from position 0 can match nowhere but at the start, so this is a starts-with test. The
    // two counts belong to the starter project: a list or map added there changes this prefix and
    // the same one in the next test.
    EXPECT_EQ(lines.back().rfind("checked 24 lists, 4 maps, ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(": 0 problems"), std::string::npos) << lines.back();
    // Every script is compiled against the game's script API.
    EXPECT_EQ(check.out.find("scripts: not compiled"), std::string::npos) << check.out;
    EXPECT_EQ(check.err, "");
}

TEST_F(ProjectCheck, EachFaultGivesItsProblemLine) {
    const fs::path project = copyFolder(resourcesFolder() / "starter", scratch, "starter");
    // The map file is UTF-16, so both the pattern and its replacement are widened; the Data files
    // are edited as plain bytes. This one fault gives two lines, the map's load error and the
    // missing picture.
    replaceFirst(project / "Project/B1.xml", utf16OfAscii("wall=\"Graphics/Dungeon/Walls/stone.png\""), utf16OfAscii("wall=\"Walls/missing.png\""));
    replaceFirst(project / "Data/EnemyTables.xml", "enemyIDs=\"0,1,2,3\"", "enemyIDs=\"40,1,2,3\"");
    replaceFirst(project / "Project/B1.xml", utf16OfAscii("say(&quot;sign.b1&quot;);"), utf16OfAscii("say(&quot;sign.b1x&quot;);"));
    // The font tag is opened and left unclosed, which makes the message's markup faulty while the
    // XML stays well formed, as the tag sits inside CDATA.
    replaceFirst(project / "Data/MessageTable.xml", "<![CDATA[古い地下道に降り立った。]]>", "<![CDATA[<font color=\"#ff0000\">古い地下道に降り立った。]]>");
    // The same kind of syntax error goes into a script file here and into a script record below,
    // since the check names the two differently: by path, and by list and id.
    replaceFirst(project / "Scripts/Town.txt", "gotoTavern();", "gotoTavern(;");
    replaceFirst(project / "Data/Scripts.xml", "playSound(\"spell\");", "playSound(\"spell\";");

    const DkitResult check = runDkit({"project", "check", "--project", project.string()});
    EXPECT_EQ(check.status, 1);
    std::vector<std::string> lines = linesOf(check.out);
    // Six edits give seven problem lines, and the summary makes eight. The assertion stops the
    // test before lines[0] to lines[6] are read from a shorter output.
    ASSERT_GE(lines.size(), 8u) << check.out;
    EXPECT_EQ(lines[0], "map B1: Walls/missing.png Couldn't load this image file.");
    EXPECT_EQ(lines[1], "missing: picture Walls/missing.png (named by Project/B1.xml)");
    EXPECT_EQ(lines[2], "reference: EnemyTables 0 names Enemies 40, which does not exist");
    EXPECT_EQ(lines[3], "text: Project/B1.xml event Sign (5, 13) names message sign.b1x, which does not exist");
    // For markup and script faults just the place is compared, so the wording of the parser's or
    // compiler's message may change.
    EXPECT_EQ(lines[4].rfind("markup: MessageTable maze.b1 (language 0): ", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5].rfind("script Scripts/Town.txt:", 0), 0u) << lines[5];
    EXPECT_EQ(lines[6].rfind("script Scripts 0:", 0), 0u) << lines[6];
    EXPECT_EQ(lines.size(), 8u) << check.out;
    EXPECT_EQ(lines.back().rfind("checked 24 lists, 4 maps, ", 0), 0u) << lines.back();
    // The check writes nothing into the project.
    EXPECT_FALSE(fs::exists(project / "Data/Save.xml"));
    EXPECT_FALSE(fs::exists(project / "Game.ini"));
}

// Ids that the lists' loaders renumber (a type or marker id below 1, a shared id) are problems:
// every reference to the written id would miss its record. So is an item of a weapon type that
// does not exist.
TEST_F(ProjectCheck, IdsTheLoaderRenumbersAndUnknownWeaponTypesAreProblems) {
    const fs::path project = copyFolder(resourcesFolder() / "starter", scratch, "starter");
    // Position 3 now repeats id 3, and the loader gives it 4 again. Positions count from 0.
    replaceFirst(project / "Data/Types.xml", "<data id=\"4\" name=\"杖\"", "<data id=\"3\" name=\"杖\"");
    replaceFirst(project / "Data/Types.xml", "<data id=\"1\" name=\"魔術\"", "<data id=\"0\" name=\"魔術\"");
    replaceFirst(project / "Data/Markers.xml", "<data id=\"2\"", "<data id=\"-3\"");
    // Flag ids may start at 0, unlike type and marker ids, and a flag with no id at all is
    // reported too.
    replaceFirst(project / "Data/FlagList.xml", "name=\"boss defeated\" id=\"3\"", "name=\"boss defeated\"");
    replaceFirst(project / "Data/Items.xml", "subtype=\"4\"", "subtype=\"9\"");

    const DkitResult check = runDkit({"project", "check", "--project", project.string()});
    EXPECT_EQ(check.status, 1);
    const std::vector<std::string> expected = {
        "ids: WeaponTypes 3 at position 3 is read as id 4 (the loader keeps ids unique and at least 1)",
        "ids: SpellTypes 0 at position 0 is read as id 1 (the loader keeps ids unique and at least 1)",
        "ids: Markers -3 at position 1 is read as id 2 (the loader keeps ids unique and at least 1)",
        "ids: FlagList without id at position 3 is read as id 3 (the loader keeps ids unique and at least 0)",
        "reference: Items 4 names WeaponTypes 9, which does not exist",
    };
    std::vector<std::string> problems;
    // The summary and problems of other kinds are dropped, so the comparison is exact in number
    // and order for these two kinds alone.
    for (const std::string& line : linesOf(check.out))
        if (line.rfind("ids: ", 0) == 0 || line.rfind("reference: ", 0) == 0) problems.push_back(line);
    EXPECT_EQ(problems, expected) << check.out;
}

TEST_F(ProjectCheck, AFolderWithoutDataIsNoProject) {
    const DkitResult check = runDkit({"project", "check", "--project", scratch.string()});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.err, "dkit: not a project folder: " + scratch.string() + "\n");
    // A bad command line gives status 2, which a caller can tell from the 1 of a failed check.
    EXPECT_EQ(runDkit({"project", "check", "--bogus"}).status, 2);
}

}  // namespace
