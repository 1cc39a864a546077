// dkit db convert from outside: data folders of list files and `.dat` files come out as the
// canonical UTF-16 list files, byte for byte; the output converts to itself; a folder with
// broken lists writes the others and reports the broken ones.
#include <gtest/gtest.h>

#include <set>

#include "run_dkit.h"

namespace {

namespace fs = std::filesystem;

// The fixtures as the build turned them into list files (UTF-16, CR LF; `.dat` files copied).
fs::path builtFixture(const std::string& sub) { return fs::path(KIT_BUILT_FIXTURES) / "db" / sub; }

// Lists the names directly inside a folder, without paths, so that two folders can be compared as
// sets whatever order the directory is read in. A folder that does not exist gives an empty set
// instead of an exception.
std::set<std::string> fileNames(const fs::path& folder) {
    std::set<std::string> names;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Holds the scratch folder under which each conversion writes. The fixtures are read from the
// build's folder and are not written to here.
class DbConvertTest : public ::testing::Test {
protected:
    void SetUp() override { scratch = makeScratchFolder("db_convert"); }
    void TearDown() override { fs::remove_all(scratch); }

    // `to` is a name inside the scratch folder, so TearDown removes the output as well. The status
    // is left to the caller, since some conversions are meant to fail.
    DkitResult convert(const fs::path& from, const std::string& to) {
        return runDkit({"db", "convert", from.string(), (scratch / to).string()});
    }

    // `out` holds exactly the files of `expected`, each with the same bytes.
    static void expectSameFiles(const fs::path& expected, const fs::path& out) {
        // Without this, a missing fixture folder and a missing output would both list as empty and
        // count as equal.
        ASSERT_FALSE(fileNames(expected).empty()) << expected;
        // Comparing the sets of names catches extra files as well as missing ones; the loop below
        // looks at the expected names and would not notice an extra file.
        EXPECT_EQ(fileNames(out), fileNames(expected));
        for (const auto& name : fileNames(expected))
            EXPECT_EQ(readBytes(out / name), readBytes(expected / name)) << name;
    }

    fs::path scratch;
};

// A fixture set: its data folder, and the summary dkit prints for it (one line per list, in the
// game's start-up order and then the lists only the editor reads).
struct FixtureSet {
    // Also becomes part of the test's name, so it has to be unique among the sets and made of
    // letters, digits and underscores.
    const char* name;
    // Compared line by line and in order, so a list converted at another point of the sequence
    // fails even if its file is right.
    std::vector<std::string> summary;
};

// Test names and failure messages name the set.
void PrintTo(const FixtureSet& set, std::ostream* out) { *out << set.name; }

// Joins the scratch folder and helpers of the fixture with a FixtureSet parameter, so one test
// body runs once for each set.
class DbConvertSetTest : public DbConvertTest, public ::testing::WithParamInterface<FixtureSet> {};

// Converts a set twice. The first pass is checked against the expected files and the summary; the
// second takes that output as its input and must reproduce it byte for byte, which shows that the
// canonical form is stable. For the `.dat` sets the second pass thus reads list files.
TEST_P(DbConvertSetTest, ComesOutAsExpectedAndConvertsToItself) {
    const std::string set = GetParam().name;
    const DkitResult first = convert(builtFixture(set + "/Data"), "OUT");
    ASSERT_EQ(first.status, 0) << first.err;
    expectSameFiles(builtFixture(set + "/expected"), scratch / "OUT");
    EXPECT_EQ(textLines(first.out), GetParam().summary);

    // A separate target folder keeps the input of this pass intact, so the two can be compared
    // afterwards.
    const DkitResult second = convert(scratch / "OUT", "OUT2");
    ASSERT_EQ(second.status, 0) << second.err;
    expectSameFiles(scratch / "OUT", scratch / "OUT2");
}

// Each summary line gives the list, its record count, the file read and the file written. The
// names can differ: in dat1, Attribute.dat becomes Attributes.xml, while the TileSettings list of
// rules2 stays in TileSetting.xml. The function at the end names each test after its set instead
// of a number.
INSTANTIATE_TEST_SUITE_P(
    Sets, DbConvertSetTest,
    ::testing::Values(
        FixtureSet{"rules1",
                   {
                       "Attributes: 5 records from Attributes.xml -> Attributes.xml",
                       "System: 1 records from System.xml -> System.xml",
                       "Types: 5 records from Types.xml -> Types.xml",
                       "Actions: 3 records from Actions.xml -> Actions.xml",
                       "Races: 3 records from Races.xml -> Races.xml",
                       "States: 3 records from States.xml -> States.xml",
                       "Skills: 4 records from Skills.xml -> Skills.xml",
                       "Classes: 2 records from Classes.xml -> Classes.xml",
                       "NPCs: 2 records from NPCs.xml -> NPCs.xml",
                       "MessageTable: 2 records from MessageTable.xml -> MessageTable.xml",
                       "Scripts: 3 records from Scripts.xml -> Scripts.xml",
                       "Formulas: 2 records from Formulas.xml -> Formulas.xml",
                       "VersionControls: 2 records from VersionControls.xml -> VersionControls.xml",
                       "Markers: 4 records from Markers.xml -> Markers.xml",
                   }},
        FixtureSet{"dat1",
                   {
                       "Attributes: 2 records from Attribute.dat -> Attributes.xml",
                       "Actions: 2 records from Action.dat -> Actions.xml",
                       "Races: 2 records from Race.dat -> Races.xml",
                       "States: 2 records from State.dat -> States.xml",
                       "Skills: 4 records from Skill.dat -> Skills.xml",
                       "Classes: 1 records from Class.dat -> Classes.xml",
                   }},
        FixtureSet{"rules2",
                   {
                       "Attributes: 3 records from Attributes.xml -> Attributes.xml",
                       "System: 1 records from System.xml -> System.xml",
                       "Types: 2 records from Types.xml -> Types.xml",
                       "States: 2 records from States.xml -> States.xml",
                       "Enemies: 3 records from Enemies.xml -> Enemies.xml",
                       "EnemyTables: 4 records from EnemyTables.xml -> EnemyTables.xml",
                       "Items: 5 records from Items.xml -> Items.xml",
                       "ItemTables: 3 records from ItemTables.xml -> ItemTables.xml",
                       "TileSettings: 5 records from TileSetting.xml -> TileSetting.xml",
                       "EventFloor: 3 records from EventFloor.xml -> EventFloor.xml",
                       "TrapList: 3 records from TrapList.xml -> TrapList.xml",
                       "FlagList: 4 records from FlagList.xml -> FlagList.xml",
                       "CharacterList: 3 records from CharacterList.xml -> CharacterList.xml",
                       "PartyList: 3 records from PartyList.xml -> PartyList.xml",
                       "TreasureBoxList: 4 records from TreasureBoxList.xml -> TreasureBoxList.xml",
                       "WordFileList: 3 records from WordFileList.xml -> WordFileList.xml",
                   }},
        FixtureSet{"dat2",
                   {
                       "Enemies: 2 records from Enemy.dat -> Enemies.xml",
                       "EnemyTables: 1 records from EnemyTable.dat -> EnemyTables.xml",
                       "Items: 3 records from Item.dat -> Items.xml",
                       "ItemTables: 1 records from ItemTable.dat -> ItemTables.xml",
                   }}),
    [](const ::testing::TestParamInfo<FixtureSet>& info) { return std::string(info.param.name); });

// One list fails as XML (States.xml) and one as binary data (Race.dat). Status 1 tells of the
// failure, the details go to the error stream, and the summary still has a line for each of the
// two.
TEST_F(DbConvertTest, BrokenListsAreReportedAndNotWritten) {
    const DkitResult result = convert(builtFixture("broken1/Data"), "OUT4");
    EXPECT_EQ(result.status, 1);
    // The XML reader's report names the file and the place it stopped.
    EXPECT_NE(result.err.find("Exception at "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("States.xml: Row:4."), std::string::npos) << result.err;
    // The size check for `.dat` data reports both numbers that disagree, here 102 and 100.
    EXPECT_NE(result.err.find("Exception: dataSize is different. 102 != 100"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("States: could not read States.xml"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Races: could not read Race.dat"), std::string::npos) << result.out;
    // The readable lists must be written in full despite the failures, and a file left for a
    // broken list beyond the expected set would fail the comparison of names.
    expectSameFiles(builtFixture("broken1/expected"), scratch / "OUT4");
}

// Covers a path that does not exist and one that is a regular file. Both get the same message with
// the path in it.
TEST_F(DbConvertTest, AMissingDataFolderOrAFileInItsPlaceIsAnError) {
    writeBytes(scratch / "file.txt", "x");
    for (const std::filesystem::path& data : {scratch / "missing", scratch / "file.txt"}) {
        const DkitResult result = runDkit({"db", "convert", data.string(), (scratch / "OUT5").string()});
        EXPECT_EQ(result.status, 1) << data;
        EXPECT_NE(result.err.find(data.string() + ": not a folder"), std::string::npos) << result.err;
        // The data folder must be checked before the output folder is made, so a mistyped path
        // leaves nothing behind.
        EXPECT_FALSE(std::filesystem::exists(scratch / "OUT5"));
    }
}

// The conversion the fixtures go through, checked against bytes written by hand.
TEST(DbFixtureConversion, MakesUtf16WithCrLf) {
    // The other tests take both their input and their expected files from this conversion, so a
    // mistake in it could hide on both sides; the bytes compared here do not come from it.
    EXPECT_EQ(readBytes(builtFixture("utf16/sample.xml")), readBytes(fixturePath("db/utf16/sample.utf16")));
}

}  // namespace
