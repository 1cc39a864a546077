// NPC records: reading every part of the element, writing only what the record holds, the
// condition summary, value semantics and the list's load.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "database/editor_lists.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "db_test_support.h"
#include "foundation/file_logger.h"
#include "foundation/text_conversion.h"

namespace {

using Message = NPC::Message;
using NpcListTest = DataFolderTest;

// The element is destroyed when this returns, so the message must own whatever it keeps from it.
// defaultId is the number a message takes when its element has no id.
Message readMessage(std::u16string_view text, int defaultId = 1) {
    const auto element = parseElement(text);
    return Message(element.get(), defaultId);
}

std::u16string written(const Message& message) { return message.toElement()->writeElement(); }

TEST(NpcMessage, ReadsItsAttributesWithTheirDefaults) {
    struct Case {
        const char16_t* text;
        int id, type, novel, enemyId;
        bool memorizable;
    };
    // An absent type and a bad one differ: absent gives 1, while -1 and unreadable text give 0.
    // The id 1a is read up to its first non-digit as 1, and a memorizable of 3 counts as true.
    const Case cases[] = {
        {u"<message/>", 4, 1, -1, -1, false},  // no id: the position; no type: On Talk
        {u"<message id=\"9\" type=\"7\" novel=\"2\" enemyId=\"5\" memorizable=\"3\"/>", 9, 0, 2, 5, true},
        {u"<message type=\"-1\"/>", 4, 0, -1, -1, false},
        {u"<message type=\"x\" id=\"1a\"/>", 1, 0, -1, -1, false},  // as getIntAttribute reads them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toMultiByte(c.text));
        const Message message = readMessage(c.text, 4);
        EXPECT_EQ(message.getId(), c.id);
        EXPECT_EQ(message.getType(), c.type);
        EXPECT_EQ(message.getNovel(), c.novel);
        EXPECT_EQ(message.getEnemyId(), c.enemyId);
        EXPECT_EQ(message.isMemorizable(), c.memorizable);
    }
}

TEST(NpcMessage, ConditionsAndTextsAsRead) {
    // The logger is shared by the whole process, so it is pointed at a file of its own that holds
    // just what this one read reports.
    const auto folder = std::filesystem::temp_directory_path() / "npc_condition_log";
    std::filesystem::create_directories(folder);
    FileLogger& log = FileLogger::getInstance();
    log.setFileName((folder / "log.log").string());
    log.setOutputEnabled(true);
    // The older "gold" attribute, then a Condition 20 that replaces it; an unknown id; the
    // first two CDATA children (a text node between them does not count).
    const Message message = readMessage(
        u"<message type=\"2\" gold=\"50\"><Condition id=\"20\" gold=\"9\" extra=\"e\"><x/></Condition>"
        u"<Condition id=\"15\"/><Condition id=\"40\" a=\"1\"/><wrap><Condition id=\"10\" flagId=\"3\"/></wrap>"
        u"<![CDATA[one]]&gt;]]>text<![CDATA[two]]><![CDATA[three]]></message>");
    // Output is switched off again before the file is read, so that nothing further is logged to a
    // folder about to be removed.
    log.setOutputEnabled(false);
    std::ifstream in(folder / "log.log", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    std::string logText;
    // The log is little-endian UTF-16 behind a two-byte mark. Starting at byte 2 and taking the
    // first byte of each pair gives the text, which is enough because the expected message is
    // plain ASCII.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) logText += bytes[i];
    EXPECT_EQ(logText, "ERROR: InvalidIdException: NPC message condition id is invalid\r\n");

    // The gold attribute first supplies 50, and the Condition element with id 20 then replaces it
    // with 9.
    EXPECT_EQ(message.getGold(), 9);
    std::vector<int> ids;
    for (const auto& [id, condition] : message.getConditions()) ids.push_back(id);
    // Id 15 is rejected, and the condition nested inside wrap is found too. The ids come out in
    // ascending order although the element gives 20 and 40 before 10.
    EXPECT_EQ(ids, (std::vector<int>{10, 20, 40}));
    // Attributes and child elements that the record has no meaning for are kept and written back.
    EXPECT_EQ(message.findCondition(20)->writeElement(), u"<Condition id=\"20\" gold=\"9\" extra=\"e\">\r\n\t<x />\r\n</Condition>");
    EXPECT_EQ(message.getFlagCondition().flagId, 3);
    // The escaped bracket inside the CDATA section is turned back into a plain one. It has to be
    // escaped in the file, because the plain sequence would end the section early.
    EXPECT_EQ(message.getText(0), u"one]]>");
    EXPECT_EQ(message.getText(1), u"two");
}

TEST(NpcMessage, WritesTheConditionsItsTypeUses) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // Condition 10 is written for each type tried here, 20 for type 2 and 30 for type 3, even when
    // the input had none; conditions that the type does not use are left out. bgm and enemyId
    // appear for type 4 but not for type 2, and an enemyId of -1 is omitted.
    const Case cases[] = {
        {u"<message id=\"1\" type=\"0\"><Condition id=\"20\" gold=\"5\"/><Condition id=\"30\"/></message>",
         u"<message id=\"1\" novel=\"-1\" name=\"\" name2=\"\" type=\"0\" memorizable=\"0\">\r\n\t<Condition id=\"10\" />\r\n"
         u"\t<![CDATA[]]>\r\n\t<![CDATA[]]>\r\n</message>"},
        {u"<message id=\"2\" type=\"2\" gold=\"50\" bgm=\"b.ogg\" enemyId=\"3\"/>",
         u"<message id=\"2\" novel=\"-1\" name=\"\" name2=\"\" type=\"2\" memorizable=\"0\">\r\n\t<Condition id=\"10\" />\r\n"
         u"\t<Condition id=\"20\" gold=\"50\" />\r\n\t<![CDATA[]]>\r\n\t<![CDATA[]]>\r\n</message>"},
        {u"<message id=\"3\" type=\"3\"><Condition id=\"40\"/></message>",
         u"<message id=\"3\" novel=\"-1\" name=\"\" name2=\"\" type=\"3\" memorizable=\"0\">\r\n\t<Condition id=\"10\" />\r\n"
         u"\t<Condition id=\"30\" />\r\n\t<![CDATA[]]>\r\n\t<![CDATA[]]>\r\n</message>"},
        {u"<message id=\"4\" type=\"4\" bgm=\"b.ogg\" enemyId=\"3\"><![CDATA[a]]&gt;b]]></message>",
         u"<message id=\"4\" novel=\"-1\" name=\"\" name2=\"\" type=\"4\" memorizable=\"0\" bgm=\"b.ogg\" enemyId=\"3\">\r\n"
         u"\t<Condition id=\"10\" />\r\n\t<![CDATA[a]]&gt;b]]>\r\n\t<![CDATA[]]>\r\n</message>"},
        {u"<message id=\"5\" type=\"4\" enemyId=\"-1\"/>",
         u"<message id=\"5\" novel=\"-1\" name=\"\" name2=\"\" type=\"4\" memorizable=\"0\">\r\n\t<Condition id=\"10\" />\r\n"
         u"\t<![CDATA[]]>\r\n\t<![CDATA[]]>\r\n</message>"},
    };
    for (const Case& c : cases) {
        const Message message = readMessage(c.in);
        EXPECT_EQ(written(message), c.out);
        // What is written reads back as the same record.
        EXPECT_EQ(written(readMessage(written(message))), c.out);
    }
}

TEST_F(NpcListTest, ConditionTextForEveryType) {
    // The summaries show names, not ids, so the flag and item lists must be filled before the
    // first message is summarised.
    fillList<FlagDatabase>(u"<FlagList><Flag id=\"1\" name=\"Met\" value=\"0\"/></FlagList>");
    fillList<MyrItemList>(u"<Items><data id=\"4\" name=\"Torch\" name2=\"T\"/></Items>");
    struct Case {
        const char16_t* text;
        const char16_t* summary;
    };
    // Ids that the lists lack leave an empty name, as flag 7 and item 9 show, while a given item
    // of -1 reads as Any. A disabled flag gives no text, and type 3 without a condition has no
    // Take part.
    const Case cases[] = {
        {u"<message type=\"0\"><Condition id=\"10\" flagId=\"1\" flagValue=\"1\" flagEnabled=\"1\"/></message>", u"(Met = 1) "},
        {u"<message type=\"1\"><Condition id=\"10\" flagId=\"7\" flagValue=\"0\" flagEnabled=\"1\"/></message>", u"( = 0) "},
        {u"<message type=\"1\"><Condition id=\"10\" flagId=\"1\" flagValue=\"1\" flagEnabled=\"0\"/></message>", u""},
        {u"<message type=\"2\" gold=\"50\"/>", u"Gold >= 50"},
        {u"<message type=\"2\"/>", u"Gold >= 0"},
        {u"<message type=\"3\"><Condition id=\"30\" giveItemId=\"-1\" takeItemId=\"4\"/></message>", u"Give: Any Take: Torch"},
        {u"<message type=\"3\"><Condition id=\"30\" giveItemId=\"4\" takeItemId=\"9\"/></message>", u"Give: Torch Take: "},
        {u"<message type=\"3\"/>", u"Give: Any"},
        {u"<message type=\"4\"><Condition id=\"20\" gold=\"5\"/></message>", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(readMessage(c.text).getConditionText(), c.summary);
    // Both lists are singletons and would carry their records into later tests.
    FlagDatabase::getInstance().clear();
    MyrItemList::getInstance().clear();
}

TEST(NpcMessage, OnlyTheNonConstConditionAccessCreates) {
    Message message;
    // The const reference selects the const getters. They return defaults for a missing condition,
    // and the empty map afterwards shows that asking did not add one.
    const Message& view = message;
    EXPECT_EQ(view.getGold(), 0);
    EXPECT_EQ(view.getGiveItemId(), -1);
    EXPECT_FALSE(view.getFlagCondition().flagEnabled);
    EXPECT_EQ(view.getConditionText(), u"");
    EXPECT_TRUE(view.getConditions().empty());
    // Called for its side effect: on a non-const message this adds an empty condition 30. Code
    // that just looks should use findCondition or a const reference.
    message.getCondition(30);
    message.setFlagCondition({2, 1, true});
    EXPECT_EQ(message.findCondition(30)->writeElement(), u"<Condition id=\"30\" />");
    EXPECT_EQ(message.findCondition(10)->writeElement(), u"<Condition id=\"10\" flagId=\"2\" flagValue=\"1\" flagEnabled=\"1\" />");
}

TEST(NpcRecord, CopiesAreDeep) {
    NPC npc;
    Message message;
    message.setGoldCondition(5);
    message.setRead(true);
    message.getLogs().push_back({1, 2, 3});
    npc.getMessages().push_back(message);
    npc.getItems().emplace_back(4, 120, 3);
    // The copy is taken before the original changes. Gold, logs and items are then altered
    // separately, so a copy that shared its conditions, log vector or item vector would fail one
    // of the checks below.
    NPC copy = npc;
    npc.getMessages()[0].setGoldCondition(7);
    npc.getMessages()[0].getLogs().clear();
    npc.getItems()[0].setGold(1);
    const Message& kept = copy.getMessages()[0];
    EXPECT_EQ(kept.getGold(), 5);
    EXPECT_TRUE(kept.isRead());
    ASSERT_EQ(kept.getLogs().size(), 1u);
    EXPECT_EQ(kept.getLogs()[0].value, 2);
    EXPECT_EQ(copy.getItems()[0].getGold(), 120);
    EXPECT_EQ(copy.getItems()[0].getStock(), 3);
    // No rate was given to the item, so this is its default.
    EXPECT_EQ(copy.getItems()[0].getRate(), 100.0f);
}

TEST(NpcRecord, ReadsNestedMessagesAndItemsInDocumentOrder) {
    // The root is called Person and still read; its name is not checked and NPC is written
    // instead. Messages and items are collected at any depth, so the group element adds nothing of
    // its own.
    const NPC npc = readRecord<NPC>(
        u"<Person name=\"A\" extra=\"x\"><message name=\"m1\"/><group><item id=\"2\" gold=\"3\" stock=\"9\"/>"
        u"<message name=\"m2\"/></group><item id=\"5\"/></Person>");
    EXPECT_EQ(npc.getEnemyId(), 0);  // absent in the file: 0, not the default -1
    ASSERT_EQ(npc.getMessages().size(), 2u);
    EXPECT_EQ(npc.getMessages()[1].getName(0), u"m2");
    // The second message has no id and takes its position counted from 1, across the group
    // boundary.
    EXPECT_EQ(npc.getMessages()[1].getId(), 2);
    ASSERT_EQ(npc.getItems().size(), 2u);
    // The stock of 9 in the element is not read, so the item keeps -1.
    EXPECT_EQ(npc.getItems()[0].getStock(), -1);
    // Every item before the first message, without what the record does not read.
    EXPECT_EQ(writeRecord(npc).rfind(u"<NPC name=\"A\" name2=\"\" id=\"0\" enemyId=\"0\">\r\n\t<item id=\"2\" gold=\"3\" />\r\n"
                                     u"\t<item id=\"5\" gold=\"0\" />\r\n\t<message id=\"1\"", 0), 0u);
}

TEST_F(NpcListTest, LoadRepairsIdsAndPads) {
    writeFile("NPCs.xml", listFile("NPCs", {"<NPC name=\"a\" id=\"3\"/>", "<NPC name=\"b\" id=\"3\"/>", "<X id=\"5\"/>"}));
    ASSERT_TRUE(loadNpcList("NPCs.xml", 1));
    const NPCList& list = NPCList::getInstance();
    ASSERT_EQ(list.size(), 3);
    // The second record repeats id 3 and is given 2 instead.
    EXPECT_EQ(list.get(1)->getId(), 2);
    // The element named X is loaded like the others and keeps its id 5, found at position 2.
    EXPECT_EQ(list.indexOf(5), 2);
    std::filesystem::remove(folder / "NPCs.xml");
    // With the file gone the load still succeeds and yields one default record, so a save
    // afterwards has something to write.
    ASSERT_TRUE(loadNpcList("NPCs.xml", 1));
    ASSERT_EQ(list.size(), 1);
    ASSERT_TRUE(NPCList::getInstance().save());
    // This record was never read from an element, so its enemyId is the default -1, not the 0 that
    // an absent attribute gives.
    EXPECT_EQ(readFile("NPCs.xml"), listFile("NPCs", {"<NPC name=\"\" name2=\"\" id=\"0\" enemyId=\"-1\"></NPC>"}));
    NPCList::getInstance().clear();
}

}  // namespace
