#include "foundation/string_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "foundation/text_conversion.h"
#include "foundation/xml_element.h"
#include "foundation/xml_parser.h"
#include "platform/program_location.h"
#include "platform/recording_notifier.h"
#include "platform/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// UTF-16LE with byte-order mark, as the table files are stored.
void writeXml(const fs::path& path, std::u16string_view text) {
    fs::create_directories(path.parent_path());
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override { StringTable::getInstance().clear(); }
    void TearDown() override { StringTable::getInstance().clear(); }
    ScratchFolder scratch;
    const fs::path dir = scratch.path();
};

TEST_F(StringTableTest, MissingKeyShowsAsItselfAndIsRemembered) {
    StringTable table;
    EXPECT_FALSE(table.contains(u"Foo"));
    EXPECT_EQ(table.get(u"Foo"), u"Foo");
    EXPECT_TRUE(table.contains(u"Foo"));
    table.set(u"Inn", u"Hotel");
    table.set(u"Inn", u"Rest");
    EXPECT_EQ(table.get(u"Inn"), u"Rest");
    EXPECT_EQ(table.toXmlText(),
              u"<StringTable>\r\n\t<string name=\"Foo\">Foo</string>\r\n"
              u"\t<string name=\"Inn\">Rest</string>\r\n</StringTable>");
    table.clear();
    EXPECT_TRUE(table.getTable().empty());
}

// Keys that get had to add itself are listed until something gives them a text.
TEST_F(StringTableTest, MissingKeysAreThoseNothingGave) {
    StringTable table;
    table.set(u"Inn", u"Rest");
    table.get(u"Inn");
    table.get(u"Tavern");
    table.get(u"Shop");
    table.get(u"Shop");
    EXPECT_EQ(table.getMissingKeys(), (std::vector<std::u16string>{u"Shop", u"Tavern"}));
    table.setNumber(u"Shop", 3);
    EXPECT_EQ(table.getMissingKeys(), std::vector<std::u16string>{u"Tavern"});
    XMLParser parser;
    ASSERT_TRUE(parser.parse(u"<StringTable><string name=\"Tavern\">Bar</string></StringTable>"));
    table.readElement(parser.findElement(u"StringTable"));
    EXPECT_TRUE(table.getMissingKeys().empty());
    table.get(u"Temple");
    table.clear();
    EXPECT_TRUE(table.getMissingKeys().empty());
}

// The numbered texts: the two unused numbers and everything past 106 give "???", every other
// number its own key; the checks sit at both sides of each gap.
TEST_F(StringTableTest, NumberedTexts) {
    const std::pair<unsigned, const char*> samples[] = {
        {0, "Add Character"}, {63, "Use Item"}, {64, "???"}, {65, "DivvyGold"},
        {99, "Gauntlets"}, {100, "???"}, {101, "Misc. Item"}, {106, "Leave"}, {107, "???"},
        {0xFFFFFFFF, "???"}};
    for (const auto& [id, key] : samples) EXPECT_STREQ(StringTable::getDefaultText(id), key) << id;
    std::set<std::string> keys;
    for (unsigned id = 0; id <= 106; ++id)
        if (id != 64 && id != 100) keys.insert(StringTable::getDefaultText(id));
    EXPECT_EQ(keys.size(), 105u);
    EXPECT_EQ(keys.count("???"), 0u);

    StringTable& shared = StringTable::getInstance();
    shared.set(u"InnMessage", u"Willkommen, Zimmer für 10 G.");
    EXPECT_EQ(StringTable::getTextById(74), "Willkommen, Zimmer f\xC3\xBCr 10 G.");
    EXPECT_EQ(StringTable::getTextById(107), "???");
    shared.set(u"???", u"-");
    EXPECT_EQ(StringTable::getTextById(64), "-");
    EXPECT_EQ(StringTable::getNarrow("Gr\xC3\xBC\xC3\x9F" "e"), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(StringTable::getCopy(u"Grüße"), u"Grüße");
}

TEST_F(StringTableTest, ReadElementTakesBothFormsAndDecodes) {
    XMLParser parser;
    platform::ScopedRecordingNotifier quiet;
    ASSERT_TRUE(parser.parse(
        u"<root><StringTable>"
        u"<string name=\"Inn\">Hotel</string>"
        u"<string id=\"Shop\" text=\"Store\"/>"
        u"<string name=\"Both\" id=\"Ignored\" text=\"no\">yes</string>"
        u"<string>keyless</string>"
        u"<group><string name=\"Lines\">a\\nb&amp;c</string></group>"
        u"</StringTable></root>"));
    StringTable table;
    table.set(u"Inn", u"old");
    table.readElement(parser.findElement(u"StringTable"));
    table.readElement(nullptr);
    const StringTable::Table expected = {{u"Inn", u"Hotel"}, {u"Shop", u"Store"}, {u"Both", u"yes"},
                                         {u"", u"keyless"}, {u"Lines", u"a\r\nb&c"}};
    EXPECT_EQ(table.getTable(), expected);
}

// The file is found from the working folder by the resolver (letter case differing), a
// later file overrides an earlier one, and a missing or broken file changes nothing.
TEST_F(StringTableTest, LoadFromWorkingFolderThenOverride) {
    writeXml(dir / "resources" / "stringtable.XML",
             u"<StringTable><string name=\"Inn\">Hotel</string>"
             u"<string name=\"Both\" id=\"Shop\" text=\"Store\">inner</string>"
             u"<string name=\"Raw\">a\\nb</string></StringTable>");
    writeXml(dir / "Data" / "StringTable.xml", u"<StringTable><string name=\"Inn\">Rest</string></StringTable>");
    writeXml(dir / "Data" / "Broken.xml", u"<StringTable><string name=\"Inn\">Broken</StringTable>");

    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    StringTable table;
    table.load();
    const StringTable::Table first = {{u"Inn", u"Hotel"}, {u"Shop", u"Store"}, {u"Raw", u"a\\nb"}};
    EXPECT_EQ(table.getTable(), first);

    table.setFilePath("Data/StringTable.xml");
    table.load();
    EXPECT_EQ(table.get(u"Inn"), u"Rest");

    StringTable copy("Data/StringTable.xml");
    copy.load();
    StringTable reader;
    reader.readTableOf(copy);
    EXPECT_EQ(reader.getTable(), (StringTable::Table{{u"Inn", u"Rest"}}));

    platform::ScopedRecordingNotifier recorder;
    for (const char* path : {"Data/Missing.xml", "Data/Broken.xml", "../outside.xml"}) {
        table.setFilePath(path);
        table.load();
        EXPECT_EQ(table.get(u"Inn"), u"Rest") << path;
        EXPECT_EQ(table.getTable().size(), 3u) << path;
    }
    fs::current_path(previous);
}

TEST_F(StringTableTest, LoadFallsBackToTheProgramFolder) {
    const std::string name = "Resources/string-table-test-" + std::to_string(getpid()) + ".xml";
    const fs::path beside = fs::path(platform::getApplicationDirectory()) / name;
    writeXml(beside, u"<StringTable><string id=\"Tavern\" text=\"Pub\"/></StringTable>");
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    StringTable table(name);
    table.load();
    fs::current_path(previous);
    fs::remove(beside);
    EXPECT_EQ(table.get(u"Tavern"), u"Pub");
}

// What toXmlText writes, readElement reads back unchanged, backslashes and line breaks too.
TEST_F(StringTableTest, XmlTextRoundTrip) {
    StringTable table;
    table.set(u"Quote", u"\"<a & b>\" 'x'");
    table.set(u"Lines", u"one\r\ntwo");
    table.set(u"Price", u"\\100 &amp; \\n");
    table.set(u"", u"empty key");
    table.set(u"Empty", u"");
    table.set(u"Kana", u"宿屋");
    XMLParser parser;
    ASSERT_TRUE(parser.parse(table.toXmlText()));
    StringTable back;
    back.readElement(parser.findElement(u"StringTable"));
    EXPECT_EQ(back.getTable(), table.getTable());
}

}  // namespace

TEST_F(StringTableTest, ExpandMakesOnePassOverKeysAndEscapes) {
    StringTable table;
    table.set(u"[name]", u"Ann");
    table.set(u"[loop]", u"[name]\\n");
    table.set(u"[empty]", u"");
    struct Case {
        std::u16string_view text;
        std::u16string_view expected;
    };
    const Case cases[] = {
        {u"", u""},
        {u"plain text", u"plain text"},
        {u"[name] hits [name]!", u"Ann hits Ann!"},
        {u"a\\nb\\fc", u"a\nb\fc"},
        {u"\\t \\\\n \\[name] end\\", u"\\t \\\\n \\[name] end\\"},
        {u"[unknown] [name", u"[unknown] [name"},
        {u"[[name]]", u"[Ann]"},
        {u"x[empty]y", u"xy"},
        {u"[loop]", u"[name]\\n"},
        {u"[]", u"[]"},
    };
    for (const Case& c : cases) {
        std::u16string text(c.text);
        table.expand(text);
        EXPECT_EQ(text, c.expected) << toMultiByte(std::u16string(c.text));
        std::u16string translated(c.text);
        table.translate(translated);
        EXPECT_EQ(translated, text);
    }
    EXPECT_FALSE(table.contains(u"[unknown]"));
}

TEST_F(StringTableTest, SetNumberAndReset) {
    StringTable table;
    table.setNumber(u"[gold]", 1200);
    table.setNumber("[nexp]", -5);
    table.setNumber("[big]", 99999999999LL);
    EXPECT_EQ(table.get(u"[gold]"), u"1200");
    EXPECT_EQ(table.get(u"[nexp]"), u"-5");
    EXPECT_EQ(table.get(u"[big]"), u"99999999999");

    const fs::path file = dir / "Table.xml";
    writeXml(file, u"<StringTable><string name=\"Inn\">Hotel</string></StringTable>");
    table.setFilePath(file);
    table.reset();
    EXPECT_EQ(table.getTable(), (StringTable::Table{{u"Inn", u"Hotel"}}));
}
