// What an NPC says: the choice by type, by gold given and by item given over read marks,
// memorizable messages and flag tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/flag_database.h"
#include "database/npc_list.h"
#include "db_test_support.h"

namespace {

// The town fixture's hermit: greeting 1, talks 2 and 3 (3 memorizable), gold 0 (4) and 100 (5),
// an item exchange for item 2 (6, memorizable) and a fight (7) behind flag 0 = 1.
constexpr char16_t kHermit[] =
    u"<NPC name=\"Hermit\" id=\"0\" enemyId=\"1\">"
    u"<message id=\"1\" type=\"0\"><Condition id=\"10\"/><![CDATA[Greetings]]></message>"
    u"<message id=\"2\" type=\"1\"><![CDATA[First talk.]]></message>"
    u"<message id=\"3\" type=\"1\" memorizable=\"1\"><![CDATA[Second talk.]]></message>"
    u"<message id=\"4\" type=\"2\"><Condition id=\"20\" gold=\"0\"/></message>"
    u"<message id=\"5\" type=\"2\"><Condition id=\"20\" gold=\"100\"/></message>"
    u"<message id=\"6\" type=\"3\" memorizable=\"1\"><Condition id=\"30\" giveItemId=\"2\" takeItemId=\"1\"/></message>"
    u"<message id=\"7\" type=\"4\"><Condition id=\"10\" flagEnabled=\"1\" flagId=\"0\" flagValue=\"1\"/></message>"
    u"</NPC>";

// Gives each test a flag list holding only flag 0 with value 0, and a fresh NPC read from kHermit.
// The flag list is a process-wide singleton that the NPC's flag tests consult, so TearDown empties
// it to keep it from reaching later tests. Tests change the NPC through the reference
// getMessages() returns, then ask one of the find methods.
class NpcMessageChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        fillList<FlagDatabase>(u"<FlagList><Flag id=\"0\" name=\"Angry\" value=\"0\"/></FlagList>");
        npc = readRecord<NPC>(kHermit);
    }
    void TearDown() override { FlagDatabase::getInstance().clear(); }

    // Only sets marks: an id that matches no message is ignored, and nothing here clears a mark.
    void markRead(std::initializer_list<int> ids) {
        for (NPC::Message& message : npc.getMessages())
            for (int id : ids)
                if (message.getId() == id) message.setRead(true);
    }
    // Turns "nothing found" into -1, an id no message in the fixture has, so a table row can
    // expect it as a plain number.
    static int idOf(const NPC::Message* message) { return message ? message->getId() : -1; }

    NPC npc;
};

TEST_F(NpcMessageChoiceTest, ChoosesByTypeGoldAndItemOverReadMarks) {
    // A row asks one question. Gold needs -2 as its "not asked" value because -1 is an amount
    // under test.
    struct Case {
        const char* what;
        std::vector<int> read;
        int type;     // -1: not asked
        int64_t gold; // -2: not asked
        int item;     // -2: not asked
        int expected;
    };
    // With 2 and 3 both read, the talk falls back to 2, since 3 is memorizable and spent. For gold
    // 150 with nothing read the answer is message 4, the first unread one that fits. Only when 4
    // and 5 are both read does the larger threshold of 100 win, and with 50 that threshold is out
    // of reach, which leaves 4.
    const Case cases[] = {
        {"first unread talk", {}, 1, -2, -2, 2},
        {"next unread talk", {2}, 1, -2, -2, 3},
        {"a read memorizable one never repeats", {2, 3}, 1, -2, -2, 2},
        {"flag test fails", {}, 4, -2, -2, -1},
        {"no message of the type", {}, 5, -2, -2, -1},
        {"largest gold at most the amount", {4, 5}, -1, 150, -2, 5},
        {"gold above the amount is out", {4, 5}, -1, 50, -2, 4},
        {"stops at the first unread", {}, -1, 150, -2, 4},
        {"gold 0 answers 0", {4, 5}, -1, 0, -2, 4},
        {"negative amount", {}, -1, -1, -2, -1},
        {"largest amount", {4, 5}, -1, 2147483647, -2, 5},
        {"item named", {}, -1, -2, 2, 6},
        {"item named, read memorizable still found", {6}, -1, -2, 2, 6},
        {"other item", {}, -1, -2, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reads the NPC anew because the marks set for one row would otherwise carry over into the
        // next.
        npc = readRecord<NPC>(kHermit);
        for (int id : c.read) markRead({id});
        // The order of these tests picks the method: a type of 0 or more wins, then any gold other
        // than -2, and the item is what remains.
        const NPC::Message* found = c.type >= 0    ? npc.findMessage(c.type)
                                    : c.gold != -2 ? npc.findGoldMessage(c.gold)
                                                   : npc.findItemMessage(c.item);
        EXPECT_EQ(idOf(found), c.expected);
    }
}

TEST_F(NpcMessageChoiceTest, FlagTestHoldsForItsValueOrAMissingFlag) {
    FlagDatabase::getInstance().get(0)->setValue(1);
    // Flag 0 now equals the message's flagValue of 1, so the fight is offered. After the list is
    // cleared the flag no longer exists, and that also counts as a passed test.
    EXPECT_EQ(idOf(npc.findMessage(NPC::Message::OnFight)), 7);
    FlagDatabase::getInstance().clear();
    EXPECT_EQ(idOf(npc.findMessage(NPC::Message::OnFight)), 7);
}

TEST_F(NpcMessageChoiceTest, OnlyTheFirstOfTwoMemorizableTalksRepeatsWhenTheSecondIsSpent) {
    // Index 1 is message 2. With 2 and 3 both memorizable and read, no talk is left; taking the
    // mark from 2 makes it repeatable again.
    npc.getMessages()[1].setMemorizable(true);
    markRead({2, 3});
    EXPECT_EQ(npc.findMessage(NPC::Message::OnTalk), nullptr);
    npc.getMessages()[1].setMemorizable(false);
    EXPECT_EQ(idOf(npc.findMessage(NPC::Message::OnTalk)), 2);
}

TEST_F(NpcMessageChoiceTest, AnyItemMessagesAnswerOnlyWhenNoneNamesTheItem) {
    NPC::Message any(nullptr, 8);
    any.setType(NPC::Message::OnGiveItem);
    // An item id of -1 makes message 8 answer for any item. Item 2 still gets message 6, which
    // names it, although 8 would fit too; item 1 is named by no message as the given one, so it
    // falls to 8.
    any.setGiveItemId(-1);
    npc.getMessages().push_back(any);
    EXPECT_EQ(idOf(npc.findItemMessage(2)), 6);
    EXPECT_EQ(idOf(npc.findItemMessage(1)), 8);
    EXPECT_EQ(idOf(npc.findItemMessage(-1)), 8);
}

}  // namespace
