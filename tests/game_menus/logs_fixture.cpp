/*
 * Builds the small world that the log tests read, and takes it down again. SetUp fills the
 * singleton lists from inline XML, then sets on the loaded records what a player would have
 * learned, and finally hands two NPCs to their list. Records refer to each other by id, so
 * changing an id in one list means following it through the others. As the lists outlive a test,
 * TearDown empties them in the reverse order of filling.
 */
#include "logs_fixture.h"

#include "database/character.h"
#include "database/editor_lists.h"
#include "database/enemy_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/npc_list.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "db_test_support.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"

namespace logs_test {

namespace {

// Sets name and text for language 0 only; a second language or item ids are added by the caller
// through back().
NPC::Message message(int id, const char16_t* name, int type, bool memorizable, bool read, const char16_t* text) {
    NPC::Message m;
    m.setId(id);
    m.setName(0, name);
    m.setType(type);
    m.setMemorizable(memorizable);
    m.setRead(read);
    m.setText(0, text);
    return m;
}

}  // namespace

void LogTest::SetUp() {
    HostedMenuTest::SetUp();
    StringTable::getInstance().clear();
    fillList<MyrCharRace>(u"<Races><data id=\"0\" name=\"Human\"/><data id=\"1\" name=\"Beast\"/></Races>");
    fillList<SkillDatabase>(u"<Skills><data id=\"0\" name=\"Any\"/><data id=\"1\" name=\"Mend\"/><data id=\"2\" name=\"Heal\"/></Skills>");
    fillList<ScriptDatabase>(u"<Scripts><data id=\"0\" name=\"Glow\"/></Scripts>");
    // Potion and Elixir both invoke skill 2, Heal, and the Orb's special power is script 0, Glow.
    // Reserved and Relic surround the rest so that a log row cannot be taken for a list index: row
    // 0 is item 1.
    fillList<MyrItemList>(
        u"<Items><data id=\"0\" name=\"Reserved\" registerable=\"0\"/>"
        u"<data id=\"1\" name=\"Potion\" type=\"6\" price=\"10\" stock=\"4\" skillOnUse=\"2\" description=\"Heals.\"/>"
        u"<data id=\"2\" name=\"Elixir\" type=\"6\" price=\"50\" stock=\"1\" skillOnUse=\"2\"/>"
        u"<data id=\"3\" name=\"Orb\" type=\"5\" price=\"300\" stock=\"0\" specialPower=\"0\"/>"
        u"<data id=\"4\" name=\"Relic\" type=\"8\" registerable=\"0\"/></Items>");
    fillList<ItemTableList>(u"<ItemTables><data id=\"0\" gold=\"5\" goldVariance=\"20\" rangeTable0=\"1,2,100\"/></ItemTables>");
    // Slime draws on item table 0 and names Ghost, id 1, as its follower, while Ghost's 255
    // matches no table loaded here.
    fillList<MyrEnemyList>(
        u"<Enemies><data id=\"0\" name=\"Slime\" race=\"1\" hpDice=\"2,8,3\" exp=\"30\" gold=\"10\" ac=\"8\" "
        u"itemTableID=\"0\" followingEnemyID=\"1\" followingEnemyEmergeRate=\"50\" description=\"A blob.\"/>"
        u"<data id=\"1\" name=\"Ghost\" race=\"0\" itemTableID=\"255\" description=\"Boo.\"/>"
        u"<data id=\"2\" name=\"Secret\" registerable=\"0\"/>"
        u"<data id=\"3\"/>"
        u"<data id=\"4\" name=\"Bat\"/></Enemies>");
    // Gorm's two entries of item 1 are what the item log counts as 2 Potions possessed.
    fillList<MyrCharacterList>(
        u"<CharacterList><Character name=\"Gorm\" itemID=\"1,1\" itemState=\"0,0\" party=\"0\"/>"
        u"<Character name=\"Ilsa\" party=\"0\"/></CharacterList>");

    // What the save restores: the item log, the enemy log and the read messages.
    MyrItemList& items = MyrItemList::getInstance();
    items.getById(1)->setIdentifyState(1);
    items.getById(1)->setUseEffectKnown(true);
    // The Elixir is identified but its use effect stays unknown, so the log names it yet hides its
    // skill.
    items.getById(2)->setIdentifyState(1);
    items.getById(3)->setIdentifyState(2);
    MyrEnemyList& enemies = MyrEnemyList::getInstance();
    enemies.getById(0)->setEncountered(true);
    enemies.getById(0)->setDefeatedCount(3);
    enemies.getById(1)->setEncountered(true);

    auto hermit = std::make_unique<NPC>();
    hermit->setId(0);
    hermit->setName(0, u"Hermit");
    hermit->getMessages().push_back(message(6, u"Trade", 3, true, true, u"Thanks for the [give]! Take this [take]."));
    hermit->getMessages().back().setGiveItemId(2);
    hermit->getMessages().back().setTakeItemId(1);
    hermit->getMessages().push_back(message(8, u"Farewell", 1, true, true, u"Remember me."));
    hermit->getMessages().back().setName(1, u"Adieu");
    hermit->getMessages().back().setText(1, u"Souviens-toi.");
    // Read but not memorizable, unlike the two before it, so the two flags can be told apart.
    hermit->getMessages().push_back(message(9, u"Hm", 1, false, true, u"Hm."));
    auto sage = std::make_unique<NPC>();
    sage->setId(1);
    sage->setName(0, u"Sage");
    sage->getMessages().push_back(message(1, u"Hello", 1, false, true, u"Hello."));
    // Ownership moves to the list and the local pointer becomes null, so each NPC has to be
    // complete before this.
    NPCList::getInstance().insert(std::move(hermit), -1);
    NPCList::getInstance().insert(std::move(sage), -1);
}

void LogTest::TearDown() {
    // Tests switch the language on a shared singleton; without the reset the next test would start
    // in theirs.
    LanguageSetting::getInstance().setCurrentLanguage(0);
    NPCList::getInstance().clear();
    MyrCharacterList::getInstance().clear();
    MyrEnemyList::getInstance().clear();
    ItemTableList::getInstance().clear();
    MyrItemList::getInstance().clear();
    ScriptDatabase::getInstance().clear();
    SkillDatabase::getInstance().clear();
    MyrCharRace::getInstance().clear();
    StringTable::getInstance().clear();
    HostedMenuTest::TearDown();
}

}  // namespace logs_test
