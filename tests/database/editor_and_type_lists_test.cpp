// Types, system settings and the editor-side lists.
#include <gtest/gtest.h>

#include "database/editor_lists.h"
#include "database/system_database.h"
#include "database/trait_model.h"
#include "database/type_databases.h"
#include "db_test_support.h"

using namespace std::string_literals;

namespace {

using ListsTest = DataFolderTest;

// A table is a list of "item:value" pairs separated by commas. Parsing never fails as a whole in
// these cases: entries that do not fit are skipped and the others are kept.
TEST(VersionControl, TableTextParsesAsWritten) {
    using Table = std::map<int32_t, int32_t>;
    EXPECT_EQ(VersionControlModel::parseTable(u"3:5,7:9"), (Table{{3, 5}, {7, 9}}));
    EXPECT_EQ(VersionControlModel::parseTable(u""), Table{});
    // Of the four entries only the last two count, and they share the item 2, where the later
    // value 6 replaces the 1.
    EXPECT_EQ(VersionControlModel::parseTable(u"4,-2:x8,2:1,2:6"), (Table{{2, 6}}));
    EXPECT_EQ(VersionControlModel::parseTable(u"1:2,,3:4,5"), (Table{{1, 2}, {3, 4}}));  // pairs without ":" name no item
    // A pair holding a minus sign names no item: it is dropped whole, not read as item 5.
    EXPECT_EQ(VersionControlModel::parseTable(u"-5:3,7:8,9"), (Table{{7, 8}}));
    EXPECT_EQ(VersionControlModel::parseTable(u"5:-3"), Table{});
    // What is written reads back as the same table, entries without ":" included.
    const Table once = VersionControlModel::parseTable(u"8,3:5");
    EXPECT_EQ(VersionControlModel::parseTable(VersionControlModel::formatTable(once)), once);
    // An item number too large for 32 bits is held at the largest value, 2147483647, and does not
    // wrap.
    EXPECT_EQ(VersionControlModel::parseTable(u"99999999999:1"), (Table{{2147483647, 1}}));
    // The map orders its keys, so the text comes out sorted by item whatever the order of
    // insertion.
    EXPECT_EQ(VersionControlModel::formatTable(Table{{7, 9}, {3, 5}}), u"3:5,7:9");
}

TEST(Marker, ColoursAreRedFirst) {
    EXPECT_EQ(MarkerModel::parseColor(u"#ff0000"), 0x0000FFu);
    // The first pair of digits ends up in the lowest byte: 12, AB, CD becomes 0xCDAB12. Upper and
    // lower case digits are both read.
    EXPECT_EQ(MarkerModel::parseColor(u"#12AbCd"), 0xCDAB12u);
    // The "#" and exactly six hex digits are required; anything else in this list gives 0.
    for (const char16_t* bad : {u"", u"ff0000", u"#ff000", u"#ff00001", u"#gg0000"}) EXPECT_EQ(MarkerModel::parseColor(bad), 0u);
    EXPECT_EQ(MarkerModel::formatColor(0x0000FF), u"#ff0000");
}

TEST(MessageTableRecord, ElementRoundTrips) {
    // The message holds "]]" followed by ">", which would end the CDATA section early, so it is
    // stored as an entity and decoded on reading. The second name and the third text have no place
    // in the record and are dropped.
    const auto entry = readRecord<MessageTableData>(
        u"<message id=\"4\" marker=\"2\" name=\"Greet\" name2=\"dropped\"><![CDATA[Hi, a[b[0]]&gt;1]]>"
        u"<![CDATA[Bye]]><![CDATA[ignored]]></message>");
    EXPECT_EQ(entry.getId(), 4);
    EXPECT_EQ(entry.getMarker(), 2);
    EXPECT_EQ(entry.getMessage(0), u"Hi, a[b[0]]>1");
    EXPECT_EQ(entry.getMessage(1), u"Bye");
    const std::u16string written = writeRecord(entry);
    EXPECT_EQ(written, u"<message id=\"4\" marker=\"2\" name=\"Greet\">\r\n\t<![CDATA[Hi, a[b[0]]&gt;1]]>\r\n"
                       u"\t<![CDATA[Bye]]>\r\n</message>");
    // Reading and writing once more must give the same text, otherwise each save would alter the
    // file a little.
    EXPECT_EQ(writeRecord(readRecord<MessageTableData>(written)), written);

    // Both texts are written even when empty, and the unmarked entry has no "marker".
    MessageTableData empty;
    empty.setMessage(0, u"only");
    EXPECT_EQ(writeRecord(empty), u"<message id=\"-1\" name=\"\">\r\n\t<![CDATA[only]]>\r\n\t<![CDATA[]]>\r\n</message>");
    EXPECT_EQ(writeRecord(readRecord<MessageTableData>(writeRecord(empty))), writeRecord(empty));
    // An empty first text keeps its place: the second does not slide into it.
    MessageTableData second;
    second.setMessage(1, u"B");
    const auto back = readRecord<MessageTableData>(writeRecord(second));
    EXPECT_EQ(back.getMessage(0), u"");
    EXPECT_EQ(back.getMessage(1), u"B");
}

TEST(Traits, DuplicatesMergeAndMasksIgnoreOddIds) {
    TraitModelList traits;
    // The second trait of type 31 with data id 2 only updates the value of the first to 5, so five
    // elements leave four entries. The one nested in another element is read as well, and its type
    // 12 becomes 11.
    traits.readXml(*parseElement(u"<traits><trait type=\"31\" dataId=\"2\" value=\"1\"/><trait type=\"31\" dataId=\"2\" value=\"5\"/>"
                                 u"<x><trait type=\"12\" dataId=\"33\"/></x><trait dataId=\"-1\"/><trait type=\"31\" dataId=\"0\"/></traits>"));
    ASSERT_EQ(traits.size(), 4u);
    EXPECT_EQ(traits.find(31, 2)->getValue(), 5);
    EXPECT_EQ(traits.at(1).getType(), 11);
    // Each data id sets the bit of its number: 0 and 2 give binary 101.
    EXPECT_EQ(traits.getType31Mask(), 0b101u);
    EXPECT_EQ(traits.getTypeMask(11), 0u);  // data ids 33 and -1 name no bit
    EXPECT_EQ(TraitModelList().toXmlElement()->writeElement(), u"<traits></traits>");
}

TEST_F(ListsTest, TypesFileReadsBothListsAndRefusesToReplaceABrokenOne) {
    // The class list is read as a set: "3,1,3" is written back as "1,3". Of the spell types, the
    // two entries with id 0 are kept and get the ids 2 and 3.
    writeFile("Types.xml", utf16File("<Types><WeaponTypes><data id=\"0\" holdtype=\"2\" equippableClasses=\"3,1,3\"/></WeaponTypes>"
                                     "<SpellTypes><data id=\"0\"/><data id=\"0\"/><data id=\"5\"/></SpellTypes></Types>"));
    ASSERT_TRUE(loadTypeDatabases("Types.xml"));
    const auto& spells = SpellTypeDatabase::getInstance();
    ASSERT_EQ(spells.size(), 3);
    EXPECT_EQ(spells.get(0)->getId(), 2);
    EXPECT_EQ(spells.get(1)->getId(), 3);
    EXPECT_FALSE(WeaponTypeDatabase::getInstance().get(0)->isHoldType());
    EXPECT_NE(writeTypeDatabases().find(u"equippableClasses=\"1,3\""), std::u16string::npos);
    // A single list cannot load the types by itself; loadTypeDatabases reads both lists from the
    // one file.
    EXPECT_FALSE(SpellTypeDatabase::getInstance().load("x", 0));
    messages();

    // A file that does not parse still loads "successfully" (defaults); one that parses but
    // holds no type list fails. Neither may be replaced.
    const struct {
        const char* text;
        bool loads;
    } brokenFiles[] = {{"<Types><WeaponTypes>", true}, {"<Markers><data id=\"0\"/></Markers>", false}};
    for (const auto& c : brokenFiles) {
        const std::string broken = utf16File(c.text);
        writeFile("Types.xml", broken);
        EXPECT_EQ(loadTypeDatabases("Types.xml"), c.loads) << c.text;
        // The return value of the load does not tell whether the file may be replaced, since the
        // first case returns true. This flag is set in both cases, and the write is refused in
        // both.
        EXPECT_TRUE(isTypesFileUnread()) << c.text;
        EXPECT_FALSE(writeTypesFile()) << c.text;
        EXPECT_EQ(readFile("Types.xml"), broken) << c.text;
        messages();
    }
}

TEST_F(ListsTest, SystemSettingsAndFallbacks) {
    auto& system = SystemDatabase::getInstance();
    // Without settings the slot count is 8 and the distance 2. A loaded record that lacks the
    // distance gives 1 instead, so the two fallbacks must not be merged.
    system.clear();
    EXPECT_EQ(getItemSlotCount(), 8);
    EXPECT_EQ(getDefaultVisibleDistance(), 2);
    writeFile("System.xml", listFile("System", {"<data title=\"T\" supportSecondLanguage=\"2\" />"}));
    ASSERT_TRUE(system.load("System.xml", 1));
    EXPECT_EQ(system.getSettings()->getItemLimit(), 0);
    EXPECT_EQ(getItemSlotCount(), 8);  // a stored 0 keeps the default slots
    EXPECT_EQ(getDefaultVisibleDistance(), 1);
    system.getSettings()->setItemLimit(40);
    // The slot count is capped: a limit of 40 gives 16.
    EXPECT_EQ(getItemSlotCount(), 16);
    system.getSettings()->setItemLimit(0);
    ASSERT_TRUE(system.save());
    // The save writes every attribute, including those the file lacked, and the language setting
    // read as 2 is stored as 1.
    EXPECT_EQ(readFile("System.xml"),
              listFile("System", {"<data title=\"T\" version=\"\" itemLimit=\"0\" autoSaveFlags=\"0\" "
                                  "supportSecondLanguage=\"1\" defaultVisibleDistance=\"1\" />"}));
    // A root element of another name is refused, and the settings loaded before are gone
    // afterwards.
    EXPECT_FALSE(system.readXml(parseElement(u"<Other/>").get(), 1));
    EXPECT_EQ(system.get(0), nullptr);
    system.clear();
}

TEST_F(ListsTest, EditorListsRepairIdsAndKeepTheirTexts) {
    // The file is compared byte for byte after a load and a save, so the fixture must already have
    // the writer's form, with the ">" after the brackets as an entity and empty names and texts
    // spelled out.
    const std::string scripts = listFile("Scripts", {"<data id=\"0\" name=\"a\" name2=\"\">\n\t<![CDATA[if (a[b[0]]]&gt;1) x();]]>\n</data>",
                                                     "<data id=\"1\" name=\"\" name2=\"\">\n\t<![CDATA[]]>\n</data>"});
    writeFile("Scripts.xml", scripts);
    ScriptDatabase list;
    ASSERT_TRUE(list.load("Scripts.xml", 0));
    EXPECT_EQ(list.get(0)->getScript(), u"if (a[b[0]]]>1) x();");
    ASSERT_TRUE(list.save());
    EXPECT_EQ(readFile("Scripts.xml"), scripts);

    writeFile("Formulas.xml", listFile("Formulas", {"<data id=\"0\" />"}));
    FormulaDatabase formulas;
    ASSERT_TRUE(formulas.load("Formulas.xml", 0));
    // A formula stored with id 0 is given id 1, and a search for 0 finds nothing.
    EXPECT_EQ(formulas.get(0)->getId(), 1);
    EXPECT_EQ(formulas.getById(0), nullptr);

    MessageTable messagesList;
    // No such file was written in this folder. Its absence counts as an empty list and shows no
    // message, as the single message expected at the end confirms.
    EXPECT_TRUE(messagesList.load("MessageTable", 0));
    EXPECT_EQ(messagesList.size(), 0);
    // The string suffix keeps the zero byte, so the file really has three bytes: a record size of
    // 16, low byte first, and one byte of data.
    writeFile("NPCs", "\x10\x00\x01"s);
    NPCList npcs;
    EXPECT_FALSE(npcs.load("NPCs", 0));
    EXPECT_EQ(this->messages(), std::vector<std::string>{"Exception: .dat file is not supported."});
}

}  // namespace
