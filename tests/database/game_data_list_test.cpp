// The list template: loading from XML and `.dat`, padding, saving, id repair and editing, with
// the state and attribute lists as its instances.
#include <gtest/gtest.h>

#include "database/attribute_database.h"
#include "database/state_database.h"
#include "db_test_support.h"

namespace {

// The exact text expected for a default state record, layout included, since the tests compare
// whole files byte for byte. It has no icon attribute, unlike the Poison record below, so a save
// that wrote one for a default record would break the comparison.
const std::string kDefaultState =
    "<data name=\"\" name2=\"\" recoverRateOnAction=\"0\" recoverRateOnAttack=\"0\" recoverRateOnStep=\"0\" "
    "actionRestriction=\"0\" failureRateOnAttack=\"0\" failureRateOnMagic=\"0\" failureRateOnSkill=\"0\" "
    "hpChangeRateOnAction=\"0\" hpChangeValueOnAction=\"0\" priority=\"0\" nextStateID=\"0\" baseFee=\"0\" "
    "removalConditions=\"0\" deathState=\"0\">\n"
    "\t<message>\n\t\t<language />\n\t\t<language />\n\t</message>\n"
    "\t<message>\n\t\t<language />\n\t\t<language />\n\t</message>\n"
    "</data>";

using ListTest = DataFolderTest;

// Uses the same record type as MyrAttributeList, so a difference in behaviour between the two
// comes from the list's tag and not from its records.
struct Untagged : GameDataList<MyrAttributeData, Untagged> {
    static constexpr const char16_t* kTagName = u"";
};

TEST_F(ListTest, CanonicalFileLoadsAndSavesByteForByte) {
    const std::string file = listFile(
        "States",
        {"<data icon=\"3\" name=\"Poison\" name2=\"毒\" recoverRateOnAction=\"1\" recoverRateOnAttack=\"2\" "
         "recoverRateOnStep=\"3\" actionRestriction=\"1\" failureRateOnAttack=\"4\" failureRateOnMagic=\"5\" "
         "failureRateOnSkill=\"6\" hpChangeRateOnAction=\"-10\" hpChangeValueOnAction=\"-5\" priority=\"9\" "
         "nextStateID=\"4\" baseFee=\"300\" removalConditions=\"3\" deathState=\"1\">\n"
         "\t<message>\n\t\t<language>is poisoned.\\nC:\\\\x &amp; y</language>\n\t\t<language>毒</language>\n"
         "\t</message>\n"
         "\t<message>\n\t\t<language />\n\t\t<language>治った</language>\n\t</message>\n"
         "</data>",
         kDefaultState});
    writeFile("States.xml", file);
    StateDatabase states;
    // The caller asks for the .dat name although only States.xml exists. The minimum equals the
    // number of records in the file, so no padding record can enter the saved text.
    ASSERT_TRUE(states.load("State.dat", 2));
    ASSERT_EQ(states.size(), 2);
    // Two decodings meet here: the entity &amp; becomes &, and the text's own escapes turn \n into
    // CR LF and a doubled backslash into a single one. The save below has to reverse both.
    EXPECT_EQ(states.get(0)->getMessage(0, true), u"is poisoned.\r\nC:\\x & y");
    EXPECT_EQ(states.get(0)->getHpChangeRateOnAction(), -10);
    // Without this removal the comparison would also pass if save() wrote nothing, because the
    // original file would still be there.
    std::filesystem::remove(folder / "States.xml");
    ASSERT_TRUE(states.save());
    EXPECT_EQ(readFile("States.xml"), file);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ListTest, LargeListIsSavedAsItsListText) {
    // The file is written in blocks: records across the ends of blocks and one record larger
    // than a block must give the bytes of the list's text all the same.
    StateDatabase states;
    // With no file in the folder, this gives 400 default records, enough text to fill several
    // blocks.
    ASSERT_TRUE(states.load("State.dat", 400));
    // 50,000 UTF-16 units are 100,000 bytes, so this single record is longer than 65,536 bytes.
    states.get(7)->setName(std::u16string(50000, u'\u540D'));
    ASSERT_TRUE(states.save());
    const std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" + states.writeListText();
    // The text's memory is taken as it stands, which matches the FF FE mark only on a
    // little-endian machine. The explicit length is needed because each ASCII character
    // contributes a zero byte.
    const std::string expected =
        "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
    // Guards the test itself: the list must exceed 4 * 65,536 = 262,144 bytes, or the ends of
    // blocks might not be crossed often enough to prove anything.
    ASSERT_GT(expected.size(), size_t{4} << 16);
    EXPECT_EQ(readFile("States.xml"), expected);
}

TEST_F(ListTest, XmlWinsOverDatAndTheFileNameStaysXml) {
    writeFile("States.xml", listFile("States", {"<data name=\"x\" />"}));
    writeFile("State.dat", DatFile(32).record().str());
    StateDatabase states;
    EXPECT_TRUE(states.load("State.dat", 16));
    // The list now goes by the XML name, so a later save writes States.xml and leaves the .dat
    // file alone.
    EXPECT_EQ(states.getFileName(), "States.xml");
    // One record was read and fifteen were added to reach the minimum of 16.
    EXPECT_EQ(states.size(), 16);
    EXPECT_EQ(states.get(0)->getName(), u"x");
}

TEST_F(ListTest, MissingOrEmptyFileGivesDefaultRecords) {
    StateDatabase states;
    // A missing file counts as success: the list is simply made of default records.
    EXPECT_TRUE(states.load("State.dat", 16));
    EXPECT_EQ(states.size(), 16);
    writeFile("Attributes.xml", "");
    MyrAttributeList attributes;
    EXPECT_TRUE(attributes.load("Attributes.xml", 3));
    EXPECT_EQ(attributes.size(), 3);
    // An empty file is not a broken one. Marking it unread would block saving, as it does for a
    // truncated file.
    EXPECT_FALSE(attributes.isUnread());
}

TEST_F(ListTest, ChildrenBeyondMinimumAreAllRead) {
    std::vector<std::string> lines(20, "<data />");
    writeFile("Attributes.xml", listFile("Attributes", lines));
    MyrAttributeList attributes;
    EXPECT_TRUE(attributes.load("Attribute.dat", 16));
    // The second argument of load is a lower bound only: 20 records stay 20 with a minimum of 16.
    EXPECT_EQ(attributes.size(), 20);
}

TEST_F(ListTest, OnlyElementChildrenBecomeRecords) {
    writeFile("Attributes.xml", utf16File("<Attributes>stray<!-- c --><data name=\"a\"/><![CDATA[x]]><data/></Attributes>"));
    MyrAttributeList attributes;
    // A minimum of 0 adds no padding, so the size below counts just what was read: the two data
    // elements, without the text, comment or CDATA section around them.
    EXPECT_TRUE(attributes.load("Attribute.dat", 0));
    ASSERT_EQ(attributes.size(), 2);
    EXPECT_EQ(attributes.get(0)->getName(), u"a");
}

TEST_F(ListTest, BrokenFileIsNeverOverwritten) {
    const std::string truncated = listFile("States", {"<data name=\"a\" />"}).substr(0, 120);
    writeFile("States.xml", truncated);
    StateDatabase states;
    EXPECT_FALSE(states.load("State.dat", 16));
    // The list is still filled to its minimum after a failed parse, so its size does not tell
    // whether the load worked; the result and isUnread() do.
    EXPECT_EQ(states.size(), 16);
    EXPECT_TRUE(states.isUnread());
    // Empties the messages of the failed load, so that the single one counted below is the refusal
    // to save.
    messages();
    EXPECT_FALSE(states.save());
    EXPECT_EQ(readFile("States.xml"), truncated);
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("States.xml"), std::string::npos);
    // A later successful load lifts the refusal.
    writeFile("States.xml", listFile("States", {kDefaultState}));
    EXPECT_TRUE(states.load("State.dat", 1));
    EXPECT_TRUE(states.save());
}

TEST_F(ListTest, RecordsReadBeforeAParseErrorAreDropped) {
    // Records are read while the file is parsed; an error further on must leave none of them.
    std::string broken = listFile("States", {"<data name=\"a\" />", "<data name=\"b\" />"});
    // Ten bytes are five UTF-16 characters, so the cut falls in the closing tag of the root, after
    // both records are complete.
    broken.resize(broken.size() - 10);
    writeFile("States.xml", broken);
    StateDatabase states;
    EXPECT_FALSE(states.load("State.dat", 3));
    ASSERT_EQ(states.size(), 3);
    // Empty names show that these are three padding records, and not "a" and "b" followed by one.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(states.get(i)->getName(), u"") << i;
    EXPECT_TRUE(states.isUnread());
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(ListTest, RecordsAreTheChildrenOfTheFirstListElement) {
    const struct {
        const char* name;
        std::string document;
        std::vector<std::u16string> names;
    } cases[] = {
        {"nested list", "<R><Other><data name=\"o\"/></Other><Attributes><data name=\"a\"><x><data/></x></data>"
                        "<data name=\"b\"/></Attributes><Attributes><data/></Attributes></R>",
         {u"a", u"b"}},
        {"list inside a record", "<R><data><Attributes><data name=\"in\"/></Attributes></data></R>", {u"in"}},
        {"elements after the root", "<Attributes><data name=\"a\"/></Attributes><data name=\"late\"/>",
         {u"a", u"late"}},
    };
    for (const auto& c : cases) {
        writeFile("Attributes.xml", utf16File(c.document));
        MyrAttributeList attributes;
        EXPECT_TRUE(attributes.load("Attribute.dat", 0)) << c.name;
        std::vector<std::u16string> names;
        for (int i = 0; i < attributes.size(); ++i) names.emplace_back(attributes.get(i)->getName());
        // Comparing the names checks count and order at once. In the first case "o", the data
        // element inside x and the one in the second Attributes would each show up as an extra
        // entry.
        EXPECT_EQ(names, c.names) << c.name;
    }
    // Without a tag the root is the list.
    writeFile("Plain.xml", utf16File("<Plain><data name=\"p\"/><data/></Plain>"));
    Untagged plain;
    ASSERT_TRUE(plain.load("Plain.xml", 0));
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain.get(0)->getName(), u"p");
}

TEST_F(ListTest, DocumentWithoutListElementReadsNothing) {
    writeFile("States.xml", listFile("Other", {"<data />"}));
    StateDatabase states;
    EXPECT_FALSE(states.load("State.dat", 16));
    // Unlike a file that does not parse, a document without the list's element is not padded, so
    // the size stays 0 despite the minimum of 16.
    EXPECT_EQ(states.size(), 0);
    EXPECT_FALSE(states.save());
}

TEST_F(ListTest, RootIsTheTagWhateverTheFileName) {
    writeFile("Other.xml", listFile("States", {"<data name=\"a\" />"}));
    StateDatabase states;
    ASSERT_TRUE(states.load("Other.xml", 0));
    ASSERT_TRUE(states.save());
    StateDatabase again;
    // Reading the file back succeeds only if the save wrote States as its root and did not derive
    // the root from the name Other.xml.
    EXPECT_TRUE(again.load("Other.xml", 0));
    EXPECT_EQ(again.size(), 1);
}

TEST_F(ListTest, DatFileErrors) {
    // A .dat file starts with two bytes giving the record size, followed by the records. The
    // truncated case keeps 2 + 32 + 5 bytes: the size, one whole record and five bytes of the
    // next, so one record is read and the message names record 1, counted from 0.
    const struct {
        const char* name;
        std::string bytes;
        int records;
        bool result;
        const char* message;  // empty: none
    } cases[] = {
        {"empty", "", 0, true, ""},
        {"header only", DatFile(32).str(), 0, true, ""},
        {"one byte", std::string(1, '\x20'), 0, false, "Exception: Coludn't read .dat file."},
        {"two whole records", DatFile(32).record().record().str(), 2, true, ""},
        {"record size differs", DatFile(30).record().str(), 0, false, "Exception: dataSize is different. 32 != 30"},
        {"truncated last record", DatFile(32).record().record().str().substr(0, 2 + 32 + 5), 1, false,
         "Exception: Coludn't read .dat file. (record 1)"},
    };
    for (const auto& c : cases) {
        writeFile("State.dat", c.bytes);
        StateDatabase states;
        EXPECT_EQ(states.load("State.dat", 0), c.result) << c.name;
        EXPECT_EQ(states.size(), c.records) << c.name;
        const auto shown = messages();
        if (*c.message) {
            ASSERT_EQ(shown.size(), 1u) << c.name;
            EXPECT_EQ(shown[0], c.message) << c.name;
            // A list that failed to load must not create an XML file, since that file would be
            // preferred to the .dat on the next load.
            EXPECT_FALSE(states.save()) << c.name;
            EXPECT_FALSE(fileExists("States.xml")) << c.name;
        } else {
            EXPECT_TRUE(shown.empty()) << c.name;
        }
        // Drops the message of the refused save, which would otherwise be counted in the next
        // case.
        messages();
    }
}

TEST_F(ListTest, DatErrorKeepsEarlierRecordsAndPads) {
    // The trailing "x" is a single byte of a second record, enough to make the load fail after the
    // first was read.
    writeFile("Attribute.dat", DatFile(32).record().bytes(0, "Fire").str() + "x");
    MyrAttributeList attributes;
    EXPECT_FALSE(attributes.load("Attribute.dat", 4));
    ASSERT_EQ(attributes.size(), 4);
    EXPECT_EQ(attributes.get(0)->getName(), u"Fire");
}

// A save that cannot write its file says which file and why, and answers false.
TEST_F(ListTest, ASaveThatCannotWriteItsFileSaysSo) {
    const struct {
        const char* path;
        const char* blocker;  // made a folder (ending in "/") or a file before the save
        const char* reason;
    } cases[] = {
        {"Lists.xml", "Lists.xml/", "is a folder, not a file"},
        {"Sub/Lists.xml", "Sub", "Sub/Lists.xml"},
    };
    for (const auto& c : cases) {
        MyrAttributeList list;
        // The load comes before the blocker is made, so it finds no file and succeeds; only the
        // save meets the obstacle.
        ASSERT_TRUE(list.load(c.path, 2)) << c.path;
        const std::string blocker = c.blocker;
        if (blocker.ends_with('/')) std::filesystem::create_directories(folder / blocker);
        else writeFile(blocker, "not a folder");
        platform::noteFilesChanged();
        EXPECT_FALSE(list.save()) << c.path;
        const auto shown = messages();
        ASSERT_EQ(shown.size(), 1u) << c.path;
        EXPECT_NE(shown[0].find(c.reason), std::string::npos) << shown[0];
        std::filesystem::remove_all(folder / blocker);
    }
}

TEST(ListEditing, GetInsertRemoveMoveSet) {
    MyrAttributeList list;
    auto named = [](const char16_t* n) {
        auto a = std::make_unique<MyrAttributeData>();
        a->setName(n);
        return a;
    };
    list.insert(named(u"b"), 0);
    list.insert(named(u"a"), 0);
    // A position past the end appends, so the order is now a, b, c.
    list.insert(named(u"c"), 99);
    EXPECT_EQ(list.get(0)->getName(), u"a");
    EXPECT_EQ(list.get(2)->getName(), u"c");
    EXPECT_EQ(list.get(3), nullptr);
    EXPECT_EQ(list.get(-1), nullptr);
    // The test sets no ids, yet id 1 finds the record at position 1, even though b was inserted
    // first.
    EXPECT_EQ(list.getById(1)->getName(), u"b");
    EXPECT_THROW(list.insert(nullptr, 0), std::logic_error);
    // Moving position 0 to 2 turns a, b, c into b, c, a: the target is the record's position after
    // the move.
    list.move(0, 2);
    EXPECT_EQ(list.get(2)->getName(), u"a");
    list.set(0, named(u"z"));
    EXPECT_EQ(list.get(0)->getName(), u"z");
    // Position 3 is one past the end. Here set throws, whereas get gives null, remove answers
    // false and insert would append.
    EXPECT_THROW(list.set(3, named(u"y")), std::logic_error);
    EXPECT_FALSE(list.remove(3));
    EXPECT_TRUE(list.remove(0));
    EXPECT_EQ(list.size(), 2);
}

TEST(ListSave, WithoutFileNameOrTagIsRefused) {
    // This test has no data folder fixture, so it records the notifications itself.
    platform::ScopedRecordingNotifier notifier;
    Untagged list;
    EXPECT_FALSE(list.save());
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, "Quarnix");
    EXPECT_EQ(calls[0].text, "Exception: database fileName and tagName are empty.");
}

TEST(FixIds, RenumbersSharedAndLowIdsFromTheTop) {
    // The first holder of an id not below firstId keeps it. The others, taken from the last record
    // backwards, get the highest free number in firstId .. firstId + count - 1. For {0, 0, 5} with
    // firstId 1 that range is 1..3: both zeros are too low, so position 1 gets 3 and position 0
    // gets 2.
    const struct {
        std::vector<int32_t> ids;
        int32_t firstId;
        std::vector<int32_t> expected;
    } cases[] = {
        {{5, 5, -1}, 0, {5, 1, 2}},
        {{0, 1, 2}, 1, {3, 1, 2}},
        {{0, 0, 5}, 0, {0, 2, 5}},
        {{0, 0, 5}, 1, {2, 3, 5}},
        {{}, 0, {}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> ids = c.ids;
        // The ids are reached only through the two callbacks, by position, so the function can be
        // tested on plain numbers without any records.
        database_detail::fixIds(
            ids.size(), c.firstId, [&](size_t i) { return int64_t{ids[i]}; },
            [&](size_t i, int32_t id) { ids[i] = id; });
        EXPECT_EQ(ids, c.expected);
    }
}

}  // namespace
