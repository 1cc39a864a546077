// dkit map2d from outside, over the fixture project written in setup: byte-exact resave,
// pictures of the whole map and of the view against goldens, passability, the import of a
// foreign unit, walks of the figure, and maps that are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace {

class DkitMap2D : public testing::Test {
protected:
    void SetUp() override {
        out = makeScratchFolder("dkit_map2d");
        project = out / "m2";
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a project
        // that was not written; TearDown still removes the folder.
        ASSERT_EQ(runDkit({"map2d", "fixtures", project.string()}).status, 0);
        golden = fixturePath("map2d/golden");
    }
    void TearDown() override { std::filesystem::remove_all(out); }
    // Puts the project option behind the subcommand: {"info", "Town.map"} becomes map2d info
    // --project P Town.map. `args` must hold at least the subcommand, as the first insert goes to
    // begin() + 1. It is taken by value, so a caller can use its list again.
    DkitResult map2d(std::vector<std::string> args) {
        args.insert(args.begin() + 1, {"--project", project.string()});
        args.insert(args.begin(), "map2d");
        return runDkit(args);
    }
    // Needs an exact match, as no tolerance is passed. The comparison runs in dkit itself, and its
    // output is shown when the pictures differ.
    void expectSamePicture(const std::string& goldenName, const std::filesystem::path& made) {
        const DkitResult same = runDkit({"picture", "compare", (golden / goldenName).string(), made.string()});
        EXPECT_EQ(same.status, 0) << goldenName << ": " << same.out << same.err;
    }
    std::filesystem::path out, project, golden;
};

}  // namespace

TEST_F(DkitMap2D, InfoAndAByteExactResave) {
    const DkitResult info = map2d({"info", "Project2D/Town.map"});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out,
              "columns 20, rows 15, layers 2, endian 0, loop 0, enemy table -1\n"
              "bgm town.ogg\nimages town.png|town.png\nevents 4\nareas 1\n");
    // The target is named without an extension, since one resave writes both the .map and its .xml
    // companion.
    ASSERT_EQ(map2d({"resave", "Project2D/Town.map", "Out/Town"}).status, 0);
    EXPECT_EQ(readBytes(project / "Out/Town.map"), readBytes(project / "Project2D/Town.map"));
    EXPECT_EQ(readBytes(project / "Out/Town.xml"), readBytes(project / "Project2D/Town.xml"));
}

TEST_F(DkitMap2D, AResaveKeepsACompanionThatDoesNotParse) {
    const std::string whole = readBytes(project / "Project2D/Town.xml");
    // Eight characters of two bytes each make the 16 bytes cut off.
    const std::string broken = whole.substr(0, whole.size() - 16);  // "</Map>" and CR LF are gone
    writeBytes(project / "Project2D/Town.xml", broken);
    // Source and target are the same name, so the resave is about to replace the very companion it
    // could not parse. The broken bytes must survive in the .bak, and the command still succeeds.
    const DkitResult result = map2d({"resave", "Project2D/Town.map", "Project2D/Town"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Town.xml did not parse; it is kept as "), std::string::npos) << result.out;
    EXPECT_EQ(readBytes(project / "Project2D/Town.xml.bak"), broken);
}

TEST_F(DkitMap2D, PicturesOfTheMapAndOfTheViewMatchTheirGoldens) {
    ASSERT_EQ(map2d({"render", "Project2D/Town.map", (out / "town.png").string()}).status, 0);
    expectSamePicture("town.png", out / "town.png");
    // The golden's name also names the picture made in the scratch folder, so each row needs its
    // own.
    const struct { const char* map; const char* at; const char* frames; const char* golden; } views[] = {
        {"Project2D/Town.map", "3,3", "0", "town-outside.png"},
        {"Project2D/Town.map", "15,5", "30", "town-inside.png"},
        {"Project2D/Loop.map", "0,0", "0", "loop.png"},
        {"Project2D/Narrow.map", "5,5", "0", "narrow.png"},
    };
    for (const auto& v : views) {
        const auto made = out / v.golden;
        const DkitResult result = map2d({"view", v.map, made.string(), "--at", v.at, "--frames", v.frames});
        ASSERT_EQ(result.status, 0) << v.golden << ": " << result.err;
        expectSamePicture(v.golden, made);
    }
}

TEST_F(DkitMap2D, PassabilityAndImport) {
    const DkitResult passability = map2d({"passability", "Project2D/Town.map"});
    ASSERT_EQ(passability.status, 0) << passability.err;
    EXPECT_EQ(passability.out, readBytes(golden / "passability.txt"));
    // The target lies in the project, while the expected files are the goldens.
    ASSERT_EQ(map2d({"import", "Project2D/Field.unit", "Out/Field", "--images", "town.png"}).status, 0);
    EXPECT_EQ(readBytes(project / "Out/Field.map"), readBytes(golden / "Field.map"));
    EXPECT_EQ(readBytes(project / "Out/Field.xml"), readBytes(golden / "Field.xml"));
    const DkitResult info = map2d({"info", "Out/Field.map"});
    // The imported map reports endian 1 where Town.map reports 0. Only the start of the line is
    // compared.
    EXPECT_EQ(info.out.rfind("columns 20, rows 15, layers 2, endian 1,", 0), 0u) << info.out;
}

TEST_F(DkitMap2D, WalksTalkOpenTheBoxOnceAndPassRocksOnlyWithLooseFiles) {
    // A name with *n repeats that key n times. Enter is pressed twice at the end, at the same
    // place, so the golden also shows what a second try brings.
    const DkitResult walk =
        map2d({"walk", "Project2D/Town.map", "--at", "3,3", "--keys",
               "down*2,right,down*2,right,up,enter,right*3,down*2,enter,right*7,up*4,left*2,up,enter,enter"});
    ASSERT_EQ(walk.status, 0) << walk.err;
    EXPECT_EQ(walk.out, readBytes(golden / "walk.txt"));
    // w+down presses both keys together, between two plain steps down. The same list is run twice,
    // so only --archive-mode separates the two goldens.
    const std::vector<std::string> keys = {"walk", "Project2D/Town.map", "--at", "3,5", "--keys", "down,w+down,down"};
    EXPECT_EQ(map2d(keys).out, readBytes(golden / "walk-w.txt"));
    std::vector<std::string> archive = keys;
    archive.push_back("--archive-mode");
    EXPECT_EQ(map2d(archive).out, readBytes(golden / "walk-w-archive.txt"));
}

TEST_F(DkitMap2D, RefusedMapsAndUsageErrors) {
    // The length is given because the text holds zero bytes: built from the pointer alone, the
    // string would end after "MAP2\x01". The twelfth byte, 0x20, is the 32 that the message below
    // complains of.
    writeBytes(project / "Bad.map", std::string("MAP2\x01\x00\x02\x00\x02\x00\x01\x20\x00\x00\x00\x00", 16));
    const struct { const char* path; const char* message; } cases[] = {
        {"Bad.map", "dkit: Bad.map: bits per cell 32 is not supported\n"},
        {"Project2D/Town.xml", "dkit: Project2D/Town.xml: the file is neither a \"MAP2\" map nor a map unit\n"},
        {"Nowhere.map", "dkit: Nowhere.map: cannot find Nowhere.map\n"},
    };
    for (const auto& c : cases) {
        const DkitResult result = map2d({"info", c.path});
        EXPECT_EQ(result.status, 1) << c.path;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // A path that climbs out of the project is refused with status 1, as an unusable map is; only
    // the start of the message is pinned.
    const DkitResult refused = map2d({"info", "../outside.map"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("dkit: ../outside.map: "), std::string::npos) << refused.err;
    // The missing --at and the unknown key name are usage errors, hence 2 and not 1.
    EXPECT_EQ(map2d({"view", "Project2D/Town.map", "x.png"}).status, 2);
    EXPECT_EQ(map2d({"walk", "Project2D/Town.map", "--at", "1,1", "--keys", "jump"}).status, 2);
}
