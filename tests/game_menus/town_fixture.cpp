/*
 * Loads a small game world into the process-wide databases and empties them again, so that each
 * town test starts from the same rows. SetUp runs the base fixture first, then fills one list
 * after another from XML literals, from items, races and classes up to the characters and parties
 * that refer to them by number, and installs the menu windows last. TearDown undoes this in the
 * opposite order. Because the lists are shared singletons, a derived fixture that overrides either
 * method has to call it here, or rows leak into the next test.
 */
#include "town_fixture.h"

#include "database/class_database.h"
#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/npc_list.h"
#include "database/race_database.h"
#include "database/state_database.h"
#include "db_test_support.h"
#include "foundation/string_table.h"
#include "game/menus/menu_windows.h"

namespace menus_test {

namespace {

// A character's position here is the number the parties' characterIDs use, so a row inserted in
// the middle shifts every later reference. Each party attribute has to agree with the party list
// in SetUp: four characters name party 0, Lia names party 1 and Odo, with -1, is in none. Gorm
// carries item 4, the Cursed Ring.
constexpr char16_t kCharacters[] =
    u"<CharacterList>"
    u"<Character name=\"Gorm\" race=\"0\" class=\"0\" alignment=\"0\" level=\"1\" HP=\"30\" maxHP=\"30\" gold=\"500\" "
    u"age=\"20\" party=\"0\" itemID=\"4\" itemState=\"160\" ability=\"8,8,8,8,8,8\"/>"
    u"<Character name=\"Ilsa\" race=\"1\" class=\"1\" alignment=\"2\" level=\"1\" HP=\"10\" maxHP=\"25\" gold=\"1000\" "
    u"age=\"20\" party=\"0\" ability=\"7,10,11,6,9,6\"/>"
    u"<Character name=\"Odo\" race=\"0\" class=\"2\" alignment=\"1\" level=\"3\" HP=\"15\" maxHP=\"15\" gold=\"50\" "
    u"age=\"20\" party=\"-1\" ability=\"8,8,8,8,11,8\"/>"
    u"<Character name=\"Tam\" race=\"0\" class=\"0\" alignment=\"1\" level=\"6\" HP=\"40\" maxHP=\"40\" gold=\"20\" "
    u"age=\"20\" status=\"12\" party=\"0\" ability=\"8,8,8,8,8,8\"/>"
    u"<Character name=\"Vex\" race=\"0\" class=\"0\" alignment=\"0\" level=\"1\" HP=\"20\" maxHP=\"20\" exp=\"1000\" "
    u"gold=\"0\" age=\"20\" party=\"0\" ability=\"8,8,8,8,8,8\"/>"
    u"<Character name=\"Lia\" race=\"0\" class=\"2\" alignment=\"2\" level=\"2\" HP=\"12\" maxHP=\"12\" gold=\"0\" "
    u"age=\"20\" party=\"1\" ability=\"8,8,8,8,11,8\"/>"
    u"</CharacterList>";

}  // namespace

void TownTest::SetUp() {
    SteppedTest::SetUp();
    StringTable::getInstance().clear();
    // Ids run from 0 without a gap, the Reserved row included, so an item's id equals its
    // position. The rows cover awkward prices and stocks: a price of 0, one of -40, and a stock of
    // 0.
    fillList<MyrItemList>(
        u"<Items><data id=\"0\" name=\"Reserved\" type=\"8\"/>"
        u"<data id=\"1\" name=\"Long Sword\" type=\"0\" range=\"1\" price=\"101\" stock=\"3\" equipmentFlags=\"1\"/>"
        u"<data id=\"2\" name=\"Herb\" type=\"6\" price=\"0\" stock=\"3\"/>"
        u"<data id=\"3\" name=\"Plate Mail\" type=\"1\" price=\"100\" stock=\"0\" equipmentFlags=\"1\"/>"
        u"<data id=\"4\" name=\"Cursed Ring\" type=\"5\" curse=\"1\" price=\"200\" stock=\"1\" equipmentFlags=\"7\" "
        u"uncertainName=\"Ring?\"/>"
        u"<data id=\"5\" name=\"Holy Mace\" type=\"0\" range=\"1\" price=\"50\" stock=\"1\" equipmentFlags=\"1\" "
        u"alignmentFlags=\"2\"/>"
        u"<data id=\"6\" name=\"Bad Coin\" type=\"6\" price=\"-40\" stock=\"2\"/></Items>");
    // Golem has id 7 but stands at position 2, so code that mixes up the two shows itself. No
    // character belongs to it.
    fillList<MyrCharRace>(
        u"<Races><data id=\"0\" name=\"Human\" baseAbility=\"8,8,8,8,8,8\"/>"
        u"<data id=\"1\" name=\"Elf\" baseAbility=\"7,10,10,6,9,6\"/>"
        u"<data id=\"7\" name=\"Golem\" baseAbility=\"12,4,4,12,4,4\"/></Races>");
    // Vex, at level 1 with 1000 experience, stands exactly on the first threshold.
    fillList<MyrCharClassList>(
        u"<Classes><data id=\"0\" name=\"Fighter\" shortName=\"F\" levelUpEXPs=\"1000,2000,4000\"/>"
        u"<data id=\"1\" name=\"Priest\" shortName=\"P\" baseAbility=\"0,0,11,0,0,0\" alignmentFlags=\"5\" "
        u"levelUpEXPs=\"1000,2000,4000\"/>"
        u"<data id=\"2\" name=\"Thief\" shortName=\"T\" baseAbility=\"0,0,0,0,11,0\" alignmentFlags=\"6\" "
        u"levelUpEXPs=\"1000,2000,4000\"/></Classes>");
    // These rows carry no id, so only their order numbers them. Sleep is the one state without a
    // fee.
    fillList<StateDatabase>(
        u"<States><data name=\"Dead\" deathState=\"1\" priority=\"100\" baseFee=\"100\"/>"
        u"<data name=\"Sleep\" priority=\"2\"/><data name=\"Poison\" priority=\"4\" baseFee=\"10\"/>"
        u"<data name=\"Paralysis\" actionRestriction=\"1\" priority=\"5\" baseFee=\"20\"/></States>");
    fillList<FlagDatabase>(u"<FlagList><Flag id=\"0\" name=\"Angry\" value=\"0\"/></FlagList>");
    fillList<MyrEnemyList>(u"<Enemies><data id=\"1\" name=\"Hermit\" hpDice=\"0,0,20\"/></Enemies>");
    // The numbers point into the lists above: enemy 1 is the Hermit, items 2 and 1 are the Herb
    // and the Long Sword, and flag 0 is Angry, which starts at 0 while the last message names the
    // value 1.
    fillList<NPCList>(
        u"<NPCs><NPC name=\"Hermit\" id=\"0\" enemyId=\"1\"><item id=\"2\" gold=\"5\"/>"
        u"<message id=\"1\" type=\"0\"><![CDATA[Greetings, traveller.]]></message>"
        u"<message id=\"2\" type=\"1\"><![CDATA[First talk.]]></message>"
        u"<message id=\"3\" type=\"1\" memorizable=\"1\"><![CDATA[Second talk.]]></message>"
        u"<message id=\"4\" type=\"2\"><Condition id=\"20\" gold=\"0\"/><![CDATA[A coin, how kind.]]></message>"
        u"<message id=\"5\" type=\"2\"><Condition id=\"20\" gold=\"100\"/><![CDATA[Generous!]]></message>"
        u"<message id=\"6\" type=\"3\" memorizable=\"1\"><Condition id=\"30\" giveItemId=\"2\" takeItemId=\"1\"/>"
        u"<![CDATA[A herb! Take this sword.]]></message>"
        u"<message id=\"7\" type=\"4\"><Condition id=\"10\" flagEnabled=\"1\" flagId=\"0\" flagValue=\"1\"/>"
        u"<![CDATA[You asked for it!]]></message></NPC></NPCs>");
    fillList<MyrCharacterList>(kCharacters);
    // Six slots to a party, with -1 for an empty one. Party 0 lists 4 before 3, so its third
    // member is Vex, not Tam: member order differs from roster order on purpose of the lookups
    // through getCharacterId.
    fillList<MyrPartyList>(
        u"<PartyList><Party id=\"0\" active=\"1\" characterIDs=\"0,1,4,3,-1,-1\"/>"
        u"<Party id=\"1\" active=\"0\" characterIDs=\"5,-1,-1,-1,-1,-1\"/></PartyList>");
    game::installMenuWindows();
}

// The base's teardown runs while the lists still hold their rows, and the parties go before the
// characters they number.
void TownTest::TearDown() {
    SteppedTest::TearDown();
    MyrPartyList::getInstance().clear();
    MyrCharacterList::getInstance().clear();
    NPCList::getInstance().clear();
    MyrEnemyList::getInstance().clear();
    FlagDatabase::getInstance().clear();
    StateDatabase::getInstance().clear();
    MyrCharClassList::getInstance().clear();
    MyrCharRace::getInstance().clear();
    MyrItemList::getInstance().clear();
    StringTable::getInstance().clear();
}

}  // namespace menus_test
