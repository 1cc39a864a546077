// dkit save and dkit maze fixtures: the save file's round trip through the game's loader and
// writer, with the old forms, the packed-list edges, the version upgrade, the membership repair,
// the automap erase and missing sections; and the packed id list reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_dkit.h"

namespace {

// Checks how a save is read by writing it back: each fixture test builds a fresh project, resaves
// one input into o.xml and compares the result with the project's own Save.xml. That file is kept
// twice, as raw bytes for the exact round trip and as ASCII text from which expectations are made
// by editing. An edit changes the first occurrence only, and one that finds nothing fails the test
// and leaves the text as it was.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

const std::string kStock = "0:10,1:11,2:12,3:13,4:14,5:255,6:16,7:17,8:18,9:19,10:20,11:21,12:22,13:23,14:24,15:25";

class SaveTools : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makeScratchFolder("save_tools");
        project = folder / "P";
        ASSERT_EQ(runDkit({"maze", "fixtures", project.string()}).status, 0);
        canonicalBytes = readBytes(project / "Data" / "Save.xml");
        canonical = asciiOfUtf16(canonicalBytes);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // input is relative to the project, while o.xml lies beside the project. Every call writes the
    // same o.xml, so a test has to read it before the next call.
    DkitResult resave(const std::string& input) {
        return runDkit({"save", "resave", "--project", project.string(), (project / input).string(), (folder / "o.xml").string()});
    }

    std::filesystem::path folder;
    std::filesystem::path project;
    std::string canonicalBytes;
    std::string canonical;
};

}  // namespace

TEST_F(SaveTools, CanonicalSaveComesBackByteForByte) {
    const DkitResult result = resave("Data/Save.xml");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readBytes(folder / "o.xml"), canonicalBytes);
    // Pins the canonical text itself: CRLF line ends, a party of one filled up to six ids with -1,
    // and a blank line before ItemStock.
    EXPECT_NE(canonical.find("\t<Party id=\"3\" location=\"B2F.map\" x=\"5\" y=\"5\" direction=\"1\" active=\"0\" "
                             "characterIDs=\"2,-1,-1,-1,-1,-1\" />\r\n</PartyList>\r\n<MapHistoryList>\r\n\t<MapHistory "
                             "name=\"B2F.map\" columnCount=\"3\" rowCount=\"2\" data=\"1,0,17,0,0,3\" />\r\n"
                             "</MapHistoryList>\r\n\r\n<ItemStock"),
              std::string::npos);
}

TEST_F(SaveTools, VariantsReadAsTheGameReadsThem) {
    const std::string cid = "HP=\"0\" maxHP=\"10\" AC=\"10\" age=\"20\" week=\"0\" status=\"0\" party=\"";
    struct Case {
        std::string input;
        std::vector<std::pair<std::string, std::string>> changes;
        std::string out;
    };
    // The changes describe the rewritten file against the canonical one; they are not edits of the
    // input. After upgrade.xml, for example, item 3 has become 7 in a character's list and both
    // ids have a stock of 2; after missing.xml the four flags are still written, each as 0.
    const Case cases[] = {
        {"Saves/old-form.xml",
         {{"idData=\"0:10,1:11,2:12,", "idData=\"0:3,1:0,2:7,"}, {"<Flags idData=\"0:0,1:1,2:0,3:-5\"", "<Flags idData=\"0:1,1:0,2:0,3:5\""}},
         ""},
        {"Saves/idlist-edge.xml",
         {{"1:11,", "1:5,"}, {"<Flags idData=\"0:0,1:1,2:0,3:-5\"", "<Flags idData=\"0:0,1:1,2:2147483647,3:-5\""}},
         ""},
        {"Saves/upgrade.xml",
         {{"itemID=\"3,4,", "itemID=\"7,4,"}, {"3:13,", "3:2,"}, {"7:17,", "7:2,"}},
         "Data/Save.xml version changed 1.0 to 1.1\n\nCharacters\nAldo 3:Item 3 to 7:Item 7\n\nItemStock\n3:Item 3 to 7:Item 7\n"},
        {"Saves/membership.xml",
         {{cid + "3\"", cid + "-1\""}},
         "ERROR: Exception: Bea is in a tavern, but in a dungeon so moved to the dungeon.\n"
         "ERROR: Exception: Cid not belong to any party. partyId:1\n"},
        {"Saves/erase.xml",
         {{"</MapHistoryList>", "\t<MapHistory name=\"Town.map\" columnCount=\"2\" rowCount=\"1\" data=\"1,0\" />\r\n</MapHistoryList>"}},
         "INFO: MapHistory::erase Gone.map\n"},
        {"Saves/missing.xml",
         {{"<Flags idData=\"0:0,1:1,2:0,3:-5\"", "<Flags idData=\"0:0,1:0,2:0,3:0\""},
          {"<ItemLog idData=\"3:1:3,4:2:0\"", "<ItemLog idData=\"3:1:0,4:1:0\""},
          {"<EnemyLog idData=\"1:2\"", "<EnemyLog idData=\"\""}},
         "WARN: Exception: Flags tag is not found in the Data/Save.xml\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const DkitResult result = resave(c.input);
        // Stops the whole test, because after a failed run o.xml could still be the previous
        // case's.
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        std::string expected = canonical;
        for (const auto& [from, to] : c.changes) expected = replaced(expected, from, to);
        EXPECT_EQ(asciiOfUtf16(readBytes(folder / "o.xml")), expected);
    }
}

TEST_F(SaveTools, UnparsableInputWritesNothing) {
    writeBytes(project / "bad.xml", "<Save");
    const DkitResult result = resave("bad.xml");
    EXPECT_EQ(result.status, 1);
    // rfind at position 0 is a prefix test: the message must start with the file's path, and the
    // reason after it is left open.
    EXPECT_EQ(result.err.rfind("dkit: " + (project / "bad.xml").string() + ": ", 0), 0u) << result.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "o.xml"));
}

TEST(SaveIds, PackedListsAsTheReaderReadsThem) {
    // A last pair without a value, "2:", comes out as id -1 with value 2. Numbers beyond 32 bits
    // stop at the limits, so 9999999999 becomes 2147483647; the x of x7 is passed over; a repeated
    // id keeps its last value; rows print in order of id.
    const std::pair<std::string, std::string> cases[] = {
        {"1:5,2:", "-1 2\n1 5\n"},
        {"3:-5,4:x7,9999999999:1,2:-9999999999", "2 -2147483648\n3 -5\n4 7\n2147483647 1\n"},
        {"1:2,1:3", "1 3\n"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        const DkitResult result = runDkit({"save", "ids", text});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, expected) << text;
    }
}
