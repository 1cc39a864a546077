// Flags, message texts, NPC read flags, items, gold, characters and the scene by name, as a
// script sees them.
#include <gtest/gtest.h>

#include "database/character.h"
#include "database/flag_database.h"
#include "database/npc_list.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"
#include "game/script/speech_output.h"
#include "game_api_test_support.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;

TEST_F(GameApiTest, FlagsByNameOrIdAndTheirReset) {
    EXPECT_EQ(eval(u"getFlag(\"door\")"), "0");
    EXPECT_EQ(eval(u"setFlag(\"door\", 5)"), "0");
    EXPECT_EQ(host->take(), (Lines{"events", "view"}));
    // Text that holds a number is taken as an id: flag 0 now has 5 and flag 1 has 1, so 5 + 1 * 10
    // gives 15. The sum also shows that getFlag answers a number and not a string.
    EXPECT_EQ(eval(u"getFlag(\"0\") + getFlag(\"1\") * 10"), "15");
    // A second-language name is found while the first language is active.
    EXPECT_EQ(eval(u"getFlag(\"門\")"), "1");

    // Flags 1 and 2 are reset from the list file; 0 and 3 keep their values.
    writeFile("FlagList.xml", listFile("FlagList", {"<data id=\"0\" name=\"door\" value=\"0\"/>",
                                                     "<data id=\"1\" name=\"gate\" value=\"1\"/>",
                                                     "<data id=\"2\" name=\"f2\" value=\"2\"/>",
                                                     "<data id=\"3\" name=\"f3\" value=\"3\"/>"}));
    // The second argument is an exclusive end: with 1 and 3, flags 1 and 2 return to their file
    // values while flag 3 keeps its 100.
    run(u"for (var i = 0; i < 4; ++i) setFlag(\"\" + i, 100); System.resetFlags(1, 3);");
    EXPECT_EQ(eval(u"\"\" + getFlag(\"0\") + \" \" + getFlag(\"1\") + \" \" + getFlag(\"2\") + \" \" + getFlag(\"3\")"),
              "100 1 2 100");
    // Without arguments the reset covers the whole list, so flags 0 and 3, spared by the ranged
    // call, now return to 0 and 3.
    run(u"System.resetFlags();");
    EXPECT_EQ(eval(u"\"\" + getFlag(\"door\") + \" \" + getFlag(\"f3\")"), "0 3");

    // A list that cannot be read again keeps every value.
    std::filesystem::remove(folder / "FlagList.xml");
    run(u"setFlag(\"3\", 7); System.resetFlags();");
    // Flag 3 has the value 3 in the list file, so finding 7 shows that the failed read neither
    // emptied the list nor put back the old values.
    EXPECT_EQ(FlagDatabase::getInstance().size(), 4);
    EXPECT_EQ(FlagDatabase::getInstance().get(3)->getValue(), 7);
}

TEST_F(GameApiTest, ErrorsAreReportedAndChangeNothing) {
    struct Case {
        std::u16string call;
        std::string report;
    };
    // Global functions and class methods report under different headings, and only the method form
    // sets the name between separator lines. The texts are compared whole, so spelling and line
    // ends must match exactly.
    const std::string global = "GlobalFunctionCallException: ";
    const Case cases[] = {
        {u"talk(\"a\", \"b\");", global + "talk()\r\nThe number of arguments is invalid."},
        {u"talk(\"Nobody\");", global + "talk()\r\nNobody <- Coundn't find this NPC."},
        {u"novel(\"nope\");", global + "novel()\r\nnope <- Coundn't find this novel id."},
        {u"getFlag(\"nope\");", global + "getFlag()\r\nnope <- Coundn't find this flag."},
        {u"setFlag(\"door\");", global + "setFlag()\r\nThe number of arguments is invalid."},
        {u"MessageTable.get(\"nope\");",
         "ClassMethodCallException:\r\n===\r\nMessageTable.get()\r\n===\r\nnope <- Coundn't find this id."},
        {u"battle(\"xyz\");", global + "battle()\r\nxyz <- Coundn't find this enemyID."},
        {u"changeScene(\"Nowhere\");",
         global + "changeScene()\r\nNowhere <- You can only use one of (Ending, Title, Town, GameOver)."},
        {u"addItem(\"0\");", global + "addItem()\r\n0 <- You can't use id 0."},
        {u"addItem(\"Nothing\");", global + "addItem()\r\nNothing <- This is not found in the item database."},
        {u"Player.addGold();",
         "ClassMethodCallException:\r\n===\r\nPlayer.addGold()\r\n===\r\nThe number of arguments is invalid."},
        {u"warp(1);", global + "warp()\r\nThe number of arguments is invalid."},
        // A map and an x without a y moves nothing.
        {u"setLocation(\"B2\", 5);", global + "setLocation()\r\nThe number of arguments is invalid."},
        {u"var pc = Player.getPlayerCharacter(0); pc.addParam(\"STR\");", "PlayerCharacter.addParam is passed invalidate args"},
    };
    // Both lists are emptied in every round, so a report or host call belongs to the case that
    // caused it. The empty host log shows that the arguments are checked before the host is
    // called.
    for (const Case& c : cases) {
        run(c.call);
        EXPECT_EQ(messages(), (Lines{c.report})) << toMultiByte(c.call);
        EXPECT_EQ(host->take(), Lines{}) << toMultiByte(c.call);
    }
    // Unlike the calls above, createWindow without arguments reports nothing.
    run(u"createWindow();");
    EXPECT_EQ(messages(), Lines{});
}

TEST_F(GameApiTest, MessagesLanguageAndNpcReadFlags) {
    // The same message is found by its name and by its id in text form.
    EXPECT_EQ(eval(u"MessageTable.get(\"greet\") + \"|\" + MessageTable.get(\"0\")"), "Hello there|Hello there");
    EXPECT_EQ(eval(u"System.isLanguagePrimary()"), "true");
    EXPECT_EQ(eval(u"System.toggleLanguages()"), "1");
    EXPECT_EQ(eval(u"\"\" + System.isLanguagePrimary() + \" \" + MessageTable.get(\"greet\")"), "false やあ");
    // Toggles back to the first language, which the rest of the test relies on.
    run(u"System.toggleLanguages();");

    run(u"NpcDatabase.setRead(1, \"Bob the Smith\", \"hi\");");
    EXPECT_EQ(messages(), Lines{});
    const NPC& bob = *NPCList::getInstance().get(0);
    EXPECT_TRUE(bob.getMessages()[0].isRead());
    EXPECT_FALSE(bob.getMessages()[1].isRead());
    run(u"NpcDatabase.setRead(1, \"アン\", \"x\"); NpcDatabase.setRead(1, \"Nobody\", \"\");");
    // Ann is found by her second-language name although the first language is active. The first
    // report is therefore about the message, while the second is about the NPC itself.
    EXPECT_EQ(messages(), (Lines{"Couldn't find the NPC(アン) Message > x", "Couldn't find the NPC > Nobody"}));
    // Empty keys address every message of every NPC; "-1" every NPC as well.
    run(u"NpcDatabase.setRead(1, \"\", \"\"); NpcDatabase.setRead(0, \"-1\", \"2\");");
    // The first call marks both of Bob's messages as read. The second clears the flag of message
    // id 2, which is "bye" at index 1, so only index 0 stays read.
    EXPECT_TRUE(bob.getMessages()[0].isRead());
    EXPECT_FALSE(bob.getMessages()[1].isRead());

    // Speak stops what is spoken, then says its text through the speech bridge.
    auto speech = std::make_shared<RecordingSpeechOutput>();
    setSpeechOutput(speech);
    run(u"Speak(\"hi\"); Speak();");
    // Speak without an argument only stops, which is why the last "Stop" has no text after it.
    EXPECT_EQ(speech->takeMessages(), (std::vector<std::u16string>{u"Stop", u"Speak hi", u"Stop"}));
    // The speech output is set globally, so it is removed here to keep it from later tests.
    setSpeechOutput(nullptr);
}

TEST_F(GameApiTest, ItemsAndGoldOfTheActiveParty) {
    // A known value is stored first, so that finding "Bob" afterwards proves addItem wrote the
    // receiver's name.
    StringTable::getInstance().set(u"[pc]", u"nobody");
    // Alice's eight slots are full, so Bob receives it.
    EXPECT_EQ(eval(u"addItem(\"Potion\")"), "1");
    EXPECT_EQ(toMultiByte(StringTable::getInstance().get(u"[pc]")), "Bob");
    // An item is added unidentified by default. The Key below is added with a second argument of 0
    // and arrives identified in Bob's next slot.
    EXPECT_TRUE(MyrCharacterList::getInstance().getById(1)->isUnidentified(0));
    EXPECT_EQ(eval(u"addItem(\"Key\", 0)"), "1");
    EXPECT_FALSE(MyrCharacterList::getInstance().getById(1)->isUnidentified(1));
    // The operands run from left to right, so hasItem is asked before and after the removal within
    // one expression.
    EXPECT_EQ(eval(u"\"\" + hasItem(\"Potion\") + \" \" + Player.removeItem(\"Potion\") + \" \" + hasItem(\"Potion\")"),
              "true true false");
    // Id 3 is the Key, so the first call removes the only one and the same item asked for by name
    // is no longer there.
    EXPECT_EQ(eval(u"\"\" + Player.removeItem(\"3\") + \" \" + Player.removeItem(\"Key\")"), "true false");

    // The amount is split evenly among the three members and the answer is one share: 100 / 3
    // gives 33, so Cid goes from 100 to 133 and the remainder of 1 is dropped.
    EXPECT_EQ(eval(u"Player.addGold(100)"), "33");
    EXPECT_EQ(MyrCharacterList::getInstance().getById(2)->getGold(), 133);
    // The party holds 3 * 133 = 399 gold, so removing a million is refused while 99 can be paid.
    EXPECT_EQ(eval(u"\"\" + Player.removeGold(1000000) + \" \" + Player.removeGold(99)"), "false true");

    // Without an active party nothing changes and the defaults come back.
    ClearSelection();
    EXPECT_EQ(eval(u"\"\" + addItem(\"Potion\") + \" \" + hasItem(\"Sword\") + \" \" + Player.addGold(5) + \" \" + "
                   u"Player.removeGold(1) + \" \" + pit()"),
              "-1 false 0 false false");
}

TEST_F(GameApiTest, CharactersOfThePlayersParty) {
    EXPECT_EQ(run(u"var all = Player.getPlayerCharacters(); var bob = Player.getPlayerCharacter(1); "
                  u"var first = Player.getPlayerCharacter(); trace(\"\" + all.length() + \" \" + bob.getName() + \" \" + first.getName());"),
              Lines{"3 Bob Alice"});
    // A negative index, an empty slot and a slot past the six answer 0.
    for (const char16_t* index : {u"-1", u"5", u"6"}) EXPECT_EQ(eval(u"Player.getPlayerCharacter(" + std::u16string(index) + u")"), "0");

    // Ages are limited to 0 through 255 instead of wrapping: 300 is stored as 255 and -5 as 0.
    EXPECT_EQ(run(u"var pc = Player.getPlayerCharacter(0); pc.setAge(300); var a = pc.getAge(); pc.setAge(-5); "
                  u"trace(\"\" + a + \" \" + pc.getAge() + \" \" + pc.gainGold(1));"),
              Lines{"255 0 1"});
    // The brackets make the empty name of a new Battler visible in the trace.
    EXPECT_EQ(run(u"var b = new Battler(); var e = new Enemy(); trace(\"[\" + b.getName() + \"] \" + e.isEnemy());"),
              Lines{"[] true"});
    // LEAVE and NONE share the number -1, so code that tells results apart must compare the whole
    // text and not just the part before the colon.
    EXPECT_EQ(eval(u"\"\" + BattleManager.RESULT_VICTORY + \" \" + BattleManager.RESULT_ESCAPE + \" \" + BattleManager.RESULT_LOSE + "
                   u"\" \" + BattleManager.RESULT_TELEPORT + \" \" + BattleManager.RESULT_LEAVE + \" \" + "
                   u"BattleManager.RESULT_NONE"),
              "1:VICTORY 2:ESCAPE 0:LOSE 3:TELEPORT -1:LEAVE -1:NONE");
}

TEST_F(GameApiTest, ScenesByName) {
    run(u"changeScene(\"Maze\"); changeScene(\"Ending\"); changeScene(\"Town\"); changeScene(\"GameOver\");");
    // "Maze" is accepted although the error text for an unknown scene does not list it. The log is
    // compared in order, so the status refresh must come before scene 7 and the wipe-out before
    // scene 5.
    EXPECT_EQ(host->take(), (Lines{"scene 2", "scene 4", "partyStatus refresh", "scene 7", "wipeOut", "scene 5"}));
    run(u"changeScene(\"Title\");");
    EXPECT_EQ(host->take(), Lines{"scene 1"});
    // Going to the title leaves no party active, so this call comes last, after the scenes that
    // are tested with one.
    EXPECT_EQ(getActiveParty(), nullptr);
}

}  // namespace
}  // namespace game
