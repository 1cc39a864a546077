// dkit floor from outside: byte-identical resaves, views and the export against their
// goldens, archive mode, damaged files, older XML forms, the cell queries, the script an
// event hands over and the area lookup.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/random.h"
#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;

// Drives the floor commands of dkit and judges them by exit status, printed text and the files
// they write. SetUp has dkit itself write the fixture project into a scratch folder, so a test may
// cut or delete project files: TearDown drops the folder and the next SetUp makes it anew. floor()
// runs one subcommand on that project, and expectSame() leaves the judging of pictures to dkit's
// own comparison. The tests expect status 0 for success, 1 for failed work or differing pictures,
// and 2 for a malformed argument.
class DkitFloor : public testing::Test {
protected:
    void SetUp() override {
        out = makeScratchFolder("dkit_floor");
        fx = out / "fx";
        // A fatal failure here makes gtest skip the test body, so no test runs on a half-written
        // project; TearDown still cleans up.
        ASSERT_EQ(runDkit({"floor", "fixtures", fx.string()}).status, 0);
    }
    void TearDown() override { fs::remove_all(out); }

    // Puts the project option between the subcommand and its arguments; args must not be empty.
    // {"view", "B1.map"} first becomes floor, view, --project, fx, view, B1.map, and the erase
    // then removes index 4, the subcommand's old place.
    DkitResult floor(std::vector<std::string> args) {
        args.insert(args.begin(), {"floor", args[0], "--project", fx.string()});
        args.erase(args.begin() + 4);
        return runDkit(args);
    }
    // The extra options go ahead of the two paths; a --region among them limits the comparison to
    // x, y, width, height.
    void expectSame(const fs::path& a, const fs::path& b, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"picture", "compare"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(a.string());
        args.push_back(b.string());
        const DkitResult same = runDkit(args);
        EXPECT_EQ(same.status, 0) << a << " " << b << ": " << same.out << same.err;
    }
    fs::path out, fx;
};

TEST_F(DkitFloor, ResavesAreByteIdentical) {
    // The target is given without an extension, since the command writes a .map and an .xml beside
    // each other. The folder "o" does not exist yet, so the command has to create it.
    ASSERT_EQ(floor({"resave", "Dungeon/B1.map", (out / "o" / "B1").string()}).status, 0);
    EXPECT_EQ(readBytes(out / "o/B1.map"), readBytes(fx / "Dungeon/B1.map"));
    EXPECT_EQ(readBytes(out / "o/B1.xml"), readBytes(fx / "Dungeon/B1.xml"));
    // 4 leading bytes and 400 records of 5 bytes, the layout by which DamagedCellFiles works out
    // its cuts.
    EXPECT_EQ(readBytes(out / "o/B1.map").size(), 2004u);
    // Older and odd forms come back in the current form.
    ASSERT_EQ(floor({"resave", "Dungeon/B3.map", (out / "o" / "B3").string()}).status, 0);
    EXPECT_EQ(readBytes(out / "o/B3.xml"), readBytes(fx / "Dungeon/B3.expected.xml"));
}

TEST_F(DkitFloor, AResaveThatCannotWriteSaysWhy) {
    // A plain file stands where the target needs a folder, so the system refuses the path whatever
    // the user's rights are; its own error text must follow the colon of the message.
    writeBytes(out / "file", "a file, not a folder");
    const DkitResult result = floor({"resave", "Dungeon/B1.map", (out / "file" / "B1").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("could not write " + (out / "file" / "B1").string() + ".map/.xml: "), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Not a directory"), std::string::npos) << result.err;
}

TEST_F(DkitFloor, ViewsAndExportMatchTheirGoldens) {
    const fs::path golden = fixturePath("map") / "golden";
    const struct { const char* name; std::vector<std::string> args; } views[] = {
        {"b1-12-12-north.png", {"Dungeon/B1.map", "--x", "12", "--y", "12", "--facing", "north"}},
        {"b1-5-5-north.png", {"Dungeon/B1.map", "--x", "5", "--y", "5", "--facing", "north"}},
        {"b1-5-2-south.png", {"Dungeon/B1.map", "--x", "5", "--y", "2", "--facing", "south"}},
        {"b1-10-6-north.png", {"Dungeon/B1.map", "--x", "10", "--y", "6", "--facing", "north"}},
        {"b1-15-5-north.png", {"Dungeon/B1.map", "--x", "15", "--y", "5", "--facing", "north"}},
        {"b1-15-5-north-light.png", {"Dungeon/B1.map", "--x", "15", "--y", "5", "--facing", "north", "--light", "1,100,100"}},
        {"b1-5-5-north-mirror.png", {"Dungeon/B1.map", "--x", "5", "--y", "5", "--facing", "north", "--mirror"}},
        {"b1-5-5-north-640.png", {"Dungeon/B1.map", "--x", "5", "--y", "5", "--facing", "north", "--size", "640x480"}},
        {"b2-0-5-west.png", {"Dungeon/B2.map", "--x", "0", "--y", "5", "--facing", "west"}},
    };
    // Here the output path comes last, after the options, while the archive run below puts it
    // right after the map; both orders have to work.
    for (const auto& view : views) {
        std::vector<std::string> args = {"view"};
        args.insert(args.end(), view.args.begin(), view.args.end());
        args.push_back((out / view.name).string());
        const DkitResult result = floor(args);
        ASSERT_EQ(result.status, 0) << view.name << ": " << result.err;
        expectSame(out / view.name, golden / view.name);
    }
    // The export: 352 x 352, cells compared where they stand (labels depend on the font).
    ASSERT_EQ(floor({"export", "Dungeon/B1.map", (out / "b1.png").string()}).status, 0);
    // 352 less a margin of 16 on both sides leaves the 320 x 320 that is compared.
    expectSame(out / "b1.png", golden / "b1-export.png", {"--region", "16,16,320,320"});

    // With the loose files gone the archive gives the same floor.
    fs::remove(fx / "Dungeon/B1.map");
    // Both loose files go only after the views above have used them. The run that must fail with
    // status 1 proves they are no longer found, so the picture of the archive run cannot have come
    // from them.
    fs::remove(fx / "Dungeon/B1.xml");
    EXPECT_EQ(floor({"view", "Dungeon/B1.map", (out / "gone.png").string(), "--x", "1", "--y", "1", "--facing", "north"}).status, 1);
    ASSERT_EQ(floor({"view", "--archive-mode", "Dungeon/B1.map", (out / "archive.png").string(), "--x", "12", "--y", "12",
                     "--facing", "north"}).status, 0);
    expectSame(out / "archive.png", golden / "b1-12-12-north.png");
}

TEST_F(DkitFloor, HalfDoorFollowsTheSeed) {
    // Seeds whose first draw is odd (door) and even (wall), as dkit seeds the generator.
    int odd = -1, even = -1;
    // Stops once both parities are found. A parity met again before that overwrites its seed,
    // which does no harm, as any seed of that parity will do.
    for (int seed = 1; seed < 100 && (odd < 0 || even < 0); ++seed) {
        // Only the first word of the state varies with the seed. All four must equal what dkit
        // sets, or the parity found here says nothing about the picture it draws.
        setRandomState({static_cast<uint32_t>(seed), 362436069u, 521288629u, 88675123u});
        ((getRandomNumber() & 1u) ? odd : even) = seed;
    }
    ASSERT_GE(odd, 0);
    ASSERT_GE(even, 0);
    const auto render = [&](int seed, const std::string& name) {
        return floor({"view", "Dungeon/B1.map", (out / name).string(), "--x", "7", "--y", "5", "--facing", "north",
                      "--seed", std::to_string(seed)}).status;
    };
    ASSERT_EQ(render(odd, "door.png"), 0);
    ASSERT_EQ(render(even, "wall.png"), 0);
    ASSERT_EQ(render(odd, "door-again.png"), 0);
    // The wall was drawn between the two door runs, so equal pictures show that the seed alone
    // decides.
    expectSame(out / "door.png", out / "door-again.png");
    // The two differ on row 1's front face (x 107..213, y 80..160) and nowhere else.
    EXPECT_EQ(runDkit({"picture", "compare", (out / "door.png").string(), (out / "wall.png").string()}).status, 1);
    // Rows 0 to 79 here and rows 161 to 239 below (161 + 79 = 240) leave out just the rows 80 to
    // 160 that hold the front face.
    expectSame(out / "door.png", out / "wall.png", {"--region", "0,0,320,79"});
    expectSame(out / "door.png", out / "wall.png", {"--region", "0,161,320,79"});
}

TEST_F(DkitFloor, DamagedCellFiles) {
    const std::string whole = readBytes(fx / "Dungeon/B1.map");
    // Three bytes do not even fill the 4 leading ones, so the file is refused instead of being
    // read as an empty floor.
    writeBytes(fx / "Dungeon/B1.map", whole.substr(0, 3));
    const DkitResult cut = floor({"view", "Dungeon/B1.map", (out / "v.png").string(), "--x", "1", "--y", "1", "--facing", "north"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find("dkit: Couldn't open Dungeon/B1.map"), std::string::npos) << cut.err;

    // 4 + 150 + 2 = 156 bytes: 30 whole records and 2 bytes of the 31st. Unlike the cut above,
    // this file still has to load.
    writeBytes(fx / "Dungeon/B1.map", whole.substr(0, 4 + 5 * 30 + 2));
    ASSERT_EQ(floor({"resave", "Dungeon/B1.map", (out / "o" / "B1").string()}).status, 0);
    const std::string resaved = readBytes(out / "o/B1.map");
    ASSERT_EQ(resaved.size(), 2004u);
    EXPECT_EQ(resaved.substr(0, 4 + 5 * 30), whole.substr(0, 4 + 5 * 30));
    // The 2 stray bytes are not kept: everything from byte 154 on, 1850 bytes, must be zero, which
    // brings the file back to its full 2004.
    EXPECT_EQ(resaved.substr(4 + 5 * 30), std::string(2004 - 4 - 5 * 30, '\0'));
}

TEST_F(DkitFloor, EventsAreasAndTheStartedScript) {
    const DkitResult events = floor({"events", "Dungeon/B1.map", "--at", "10,5"});
    ASSERT_EQ(events.status, 0) << events.err;
    EXPECT_NE(events.out.find("event 8 (effective priority 0)\nName1:Guard Name2:\r\nx:10, y:5, direction:None, tileNo:6,\n"
                              "trigger:On Collision,\npriority:0, conditions:-1, \n"),
              std::string::npos)
        << events.out;
    EXPECT_NE(events.out.find("getEventAt: 8\ngetDarkEventAt: -1\ngetWarpEventAt: 0\n"), std::string::npos) << events.out;
    EXPECT_NE(events.out.find("isDarkAt: false\nwarp: 3,5\n"), std::string::npos) << events.out;
    // Asking with None finds event 2 as well as asking with West does; the other three sides
    // answer -1, for no event.
    const DkitResult wall = floor({"events", "Dungeon/B1.map", "--at", "5,4"});
    EXPECT_NE(wall.out.find("getWallEventsAt None: 2\ngetWallEventsAt North: -1\ngetWallEventsAt East: -1\n"
                            "getWallEventsAt South: -1\ngetWallEventsAt West: 2\n"),
              std::string::npos)
        << wall.out;
    // This is the cell that the views above draw both with and without --light.
    EXPECT_NE(floor({"events", "Dungeon/B1.map", "--at", "15,5"}).out.find("isDarkAt: true"), std::string::npos);

    const DkitResult framed = floor({"run-event", "Dungeon/B1.map", "--x", "10", "--y", "5"});
    ASSERT_EQ(framed.status, 0) << framed.err;
    // Compared whole, so nothing may be printed besides the event's description, the ---- line and
    // the script.
    EXPECT_EQ(framed.out, "Name1:Guard Name2:\r\nx:10, y:5, direction:None, tileNo:6,\ntrigger:On Collision,\n"
                          "priority:0, conditions:-1, \n----\nbefore();\nstop();\nafter();");
    const DkitResult plain = floor({"run-event", "Dungeon/B1.map", "--x", "2", "--y", "2"});
    // With nothing before or after the message, the line breaks that separate the parts in the
    // framed script remain, hence the blank line after ----.
    EXPECT_NE(plain.out.find("----\n\nmessage(\"hi\");\n"), std::string::npos) << plain.out;
    const DkitResult none = floor({"run-event", "Dungeon/B1.map", "--x", "0", "--y", "0"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("dkit: no event at 0,0\n"), std::string::npos) << none.err;

    const DkitResult areas = floor({"areas", "Dungeon/B1.map", "--at", "12,12"});
    ASSERT_EQ(areas.status, 0) << areas.err;
    EXPECT_NE(areas.out.find("area 1: number 2, name \"Cellar & <Vault>\", room 0, enemyTableID -1, "
                             "teleportIntrusionBlock 1, coordinates \"3,4 5,4 12,12\""),
              std::string::npos)
        << areas.out;
    // The answer is the area's index in the list, 1, and not its number, which is 2.
    EXPECT_NE(areas.out.find("findAreaAt 12,12: 1\n"), std::string::npos) << areas.out;
    // A lone 1 is no x,y pair, so this fails as a bad argument with 2, not with the 1 of a cell
    // that has no event.
    EXPECT_EQ(floor({"areas", "Dungeon/B1.map", "--at", "1"}).status, 2);
}

}  // namespace
