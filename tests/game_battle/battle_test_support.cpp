/*
 * Builds a small battle world from inline XML and runs the battle harness over it. SetUp fills the
 * global database lists from states up to parties, and TearDown empties them in the reverse order,
 * so a test may call both midway to start again from an unchanged world. The entries refer to one
 * another by number: characters to classes and items, enemies to item tables and followers, traps
 * to skills. Tests reach the characters by list position, start a run through play, which seeds
 * the shared random generator, and then search the transcript with events and inOrder.
 */
#include "battle_test_support.h"

#include "database/character.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/party.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "foundation/random.h"
#include "foundation/text_conversion.h"
#include "game/battle/battle_entry.h"
#include "game/windows/game_window_container.h"

namespace battle_test {

namespace {

// Enemies hit often (armour class 10) and never hurt (attack 0d0+0) unless said.
std::u16string enemy(int id, std::u16string_view name, std::u16string_view extra) {
    // The id is written as two digits, so 8 becomes "08" and 12 becomes "12"; this holds for 0 to
    // 99. A followingEnemyID of 255 means no partner.
    return u"<data id=\"" + std::u16string(1, char16_t(u'0' + id / 10)) + std::u16string(1, char16_t(u'0' + id % 10)) +
           u"\" name=\"" + std::u16string(name) + u"\" ac=\"10\" attackCount=\"1\" attackDice=\"0,0,0\" followingEnemyID=\"255\" " +
           std::u16string(extra) + u"/>";
}

}  // namespace

// The base fixture comes first, then the lists, with those referred to ahead of those that refer
// to them: skills before the items that use them, characters before the parties that hold them.
void BattleWorldTest::SetUp() {
    DataFolderTest::SetUp();
    // A state's position in this list is its bit in a status value: Dead is bit 0, so a character
    // with status 1 is dead, and Sleep is bit 1, which a test sets as 1 << 1.
    fillList<StateDatabase>(u"<States><data name=\"Dead\" deathState=\"1\" actionRestriction=\"1\" priority=\"100\"/>"
                            u"<data name=\"Sleep\" actionRestriction=\"1\" priority=\"2\"/></States>");
    fillList<MyrCharClassList>(u"<Classes><data id=\"0\" name=\"Fighter\" baseAbility=\"1,0,0,0,0,0\"/>"
                               u"<data id=\"1\" name=\"Priest\" abilityFlags=\"4\"/>"
                               u"<data id=\"2\" name=\"Thief\" thiefLevel=\"2\"/></Classes>");
    fillList<MyrCharRace>(u"<Races><data id=\"0\" name=\"Human\"/><data id=\"1\" name=\"Undead\" flags=\"1\"/></Races>");
    // Dice of "0,0,5" roll nothing and add 5, so Cure and Needle have a fixed effect that tests
    // can check exactly. Warp is the skill behind the Teleporter trap and the Scroll.
    fillList<SkillDatabase>(u"<Skills><data id=\"0\" name=\"None\"/>"
                            u"<data id=\"1\" name=\"Cure\" type=\"3\" range=\"3\" abilityIndex=\"7\" effectValueDice=\"0,0,5\" "
                            u"successRate=\"100\" usablePlace=\"0\"/>"
                            u"<data id=\"2\" name=\"Warp\" range=\"5\" specialType=\"5\" usablePlace=\"0\"/>"
                            u"<data id=\"3\" name=\"Needle\" range=\"0\" abilityIndex=\"7\" effectValueDice=\"0,0,5\" "
                            u"successRate=\"100\"/></Skills>");
    // Gem has a different unidentified name for each of the two languages, while Sword has none
    // and so exercises the fallback to the weapon type's name.
    fillList<MyrItemList>(u"<Items><data id=\"0\" name=\"Reserved\"/>"
                          u"<data id=\"1\" name=\"Sword\" type=\"0\" equipmentFlags=\"7\" range=\"0\" damageDice=\"0,0,9\"/>"
                          u"<data id=\"2\" name=\"Spear\" type=\"0\" equipmentFlags=\"7\" range=\"2\"/>"
                          u"<data id=\"3\" name=\"Potion\" type=\"7\" skillOnUse=\"1\" brokenRateOnUse=\"100\"/>"
                          u"<data id=\"4\" name=\"Scroll\" type=\"7\" skillOnUse=\"2\"/>"
                          u"<data id=\"5\" name=\"Gem\" uncertainName=\"Stone\" uncertainName2=\"Pebble\" type=\"7\"/></Items>");
    // Counts, hit points and rewards are fixed, so totals are known beforehand: three Slimes give
    // 3 x 30 = 90 experience and 3 x 12 = 36 gold. Ids 9 to 11 are left out, so the Gnoll's id 12
    // is not its position in the list.
    fillList<MyrEnemyList>(u"<Enemies>" + enemy(0, u"Slime", u"hpDice=\"0,0,5\" emergeCountDice=\"0,0,3\" exp=\"30\" gold=\"12\" itemTableID=\"0\"") +
                           enemy(1, u"Sprite", u"hpDice=\"0,0,5\" emergeCountDice=\"0,0,1\" friendlyRate=\"100\"") +
                           enemy(2, u"Ghoul", u"hpDice=\"0,0,8\" emergeCountDice=\"0,0,2\" race=\"1\" exp=\"40\" gold=\"5\"") +
                           enemy(3, u"Bat", u"hpDice=\"0,0,5\" emergeCountDice=\"0,0,2\" followingEnemyID=\"4\" followingEnemyEmergeRate=\"100\"") +
                           enemy(4, u"Rat", u"hpDice=\"0,0,5\" emergeCountDice=\"0,0,2\" followingEnemyID=\"5\" followingEnemyEmergeRate=\"100\"") +
                           enemy(5, u"Newt", u"hpDice=\"0,0,5\" emergeCountDice=\"0,0,2\"") +
                           enemy(6, u"Imp", u"hpDice=\"0,0,5\" emergeCountDice=\"0,0,9\" exp=\"7\" gold=\"3\"") +
                           enemy(7, u"Ogre", u"hpDice=\"0,0,999\" emergeCountDice=\"0,0,1\" attackDice=\"0,0,99\"") +
                           enemy(8, u"Goblin", u"hpDice=\"0,0,1\" emergeCountDice=\"0,0,1\" itemTableID=\"1\"") +
                           enemy(12, u"Gnoll", u"hpDice=\"0,0,1\" emergeCountDice=\"0,0,1\" itemTableID=\"5\"") + u"</Enemies>");
    // A range table reads first item, last item, rate: "5,5,100" surely gives item 5 and "5,5,0"
    // gives nothing. Bit n of traps allows trap n, so 1 allows the Poison Needle, while 16 is bit
    // 4, past the end of the three-entry trap list.
    fillList<ItemTableList>(u"<ItemTables><data id=\"0\" gold=\"10\" goldVariance=\"0\" traps=\"0\" rangeTable0=\"5,5,100\" "
                            u"rangeTable1=\"5,5,0\" rangeTable2=\"5,5,100\"/>"
                            u"<data id=\"1\" gold=\"0\" traps=\"1\"/><data id=\"5\" gold=\"0\" traps=\"16\"/></ItemTables>");
    fillList<TreasureBoxTrapList>(u"<TrapList><Trap name=\"Poison Needle\" contentsObtainable=\"1\"/>"
                                  u"<Trap name=\"Teleporter\" skillID=\"2\" target=\"2\" contentsObtainable=\"1\"/>"
                                  u"<Trap name=\"\"/></TrapList>");
    // Nobody starts with spell points; a test that casts has to grant them first.
    const char16_t* kBlank = u"mageMP=\"0,0,0,0,0,0,0,0,0\" priestMP=\"0,0,0,0,0,0,0,0,0\" ";
    // The class and the party are written as one digit and must stay within 0 to 9, while level
    // and hit points may be longer. The hit points serve as the maximum too, so the members start
    // unhurt.
    auto character = [&](std::u16string_view name, int cls, int level, int hp, int party, std::u16string_view items,
                         std::u16string_view states, std::u16string_view agility) {
        return u"<Character name=\"" + std::u16string(name) + u"\" race=\"0\" class=\"" + char16_t(u'0' + cls) +
               u"\" alignment=\"0\" gold=\"100\" exp=\"0\" level=\"" + toWide(std::to_string(level)) + u"\" HP=\"" +
               toWide(std::to_string(hp)) + u"\" maxHP=\"" + toWide(std::to_string(hp)) + u"\" party=\"" + char16_t(u'0' + party) +
               u"\" " + kBlank + std::u16string(items) + u" status=\"" + std::u16string(states) + u"\" ability=\"10,8,8,10," +
               std::u16string(agility) + u",10\"/>";
    };
    // Item id 255 marks an empty slot.
    const std::u16string none = u"itemID=\"255,255,255,255,255,255,255,255\" itemState=\"0,0,0,0,0,0,0,0\"";
    // The order matters: member() and the parties' characterIDs both count positions here, from
    // Gorm at 0 to Dead at 6. Gorm's sword takes slot 0, so the first thing he finds goes into
    // slot 1.
    fillList<MyrCharacterList>(
        u"<CharacterList>" + character(u"Gorm", 0, 10, 60, 0, u"itemID=\"1,255,255,255,255,255,255,255\" itemState=\"128,0,0,0,0,0,0,0\"", u"0", u"10") +
        character(u"Ilsa", 1, 5, 30, 0, none, u"0", u"10") + character(u"Tam", 0, 1, 12, 0, none, u"0", u"10") +
        character(u"Vel", 1, 3, 12, 0, none, u"0", u"10") + character(u"Ash", 0, 10, 60, 1, none, u"0", u"10") +
        character(u"Pip", 0, 1, 12, 3, none, u"0", u"12") + character(u"Dead", 0, 1, 0, 4, none, u"1", u"10") + u"</CharacterList>");
    // Only party 0 starts active, and -1 marks an empty place. The ids skip 2, so party 3 sits at
    // position 2 and must be looked up by id.
    fillList<MyrPartyList>(u"<PartyList><Party id=\"0\" location=\"B1F.map\" x=\"3\" y=\"4\" active=\"1\" characterIDs=\"0,1,2,3,-1,-1\"/>"
                           u"<Party id=\"1\" location=\"B1F.map\" x=\"3\" y=\"4\" active=\"0\" characterIDs=\"4,-1,-1,-1,-1,-1\"/>"
                           u"<Party id=\"3\" location=\"B1F.map\" x=\"3\" y=\"4\" active=\"0\" characterIDs=\"5,-1,-1,-1,-1,-1\"/>"
                           u"<Party id=\"4\" location=\"B1F.map\" x=\"3\" y=\"4\" active=\"0\" characterIDs=\"6,-1,-1,-1,-1,-1\"/>"
                           u"</PartyList>");
    game::installBattleWindows();
}

// The windows go first, while the characters and items they show still exist.
void BattleWorldTest::TearDown() {
    game::GameWindowContainer::reset();
    // The unary plus turns each lambda into a plain function pointer. Without it the lambdas would
    // have ten different types and the braced list could not be looped over.
    for (auto* clear : {+[] { MyrPartyList::getInstance().clear(); }, +[] { MyrCharacterList::getInstance().clear(); },
                        +[] { TreasureBoxTrapList::getInstance().clear(); }, +[] { ItemTableList::getInstance().clear(); },
                        +[] { MyrEnemyList::getInstance().clear(); }, +[] { MyrItemList::getInstance().clear(); },
                        +[] { SkillDatabase::getInstance().clear(); }, +[] { MyrCharRace::getInstance().clear(); },
                        +[] { MyrCharClassList::getInstance().clear(); }, +[] { StateDatabase::getInstance().clear(); }})
        clear();
    DataFolderTest::TearDown();
}

// An id that no party has leaves all of them inactive, which is how a test gets a battle without
// an active party.
void BattleWorldTest::activateParty(int id) {
    MyrPartyList& parties = MyrPartyList::getInstance();
    for (int i = 0; i < parties.size(); ++i) parties.get(i)->setActive(parties.get(i)->getId() == id);
}

// The index must exist, as the pointer is dereferenced unchecked. Call this again after a fresh
// SetUp instead of keeping the reference.
MyrCharacter& BattleWorldTest::member(int characterIndex) { return *MyrCharacterList::getInstance().get(characterIndex); }

game::BattleHarnessRun BattleWorldTest::play(game::BattleHarnessOptions options, uint32_t seed) {
    // Seeding on every call makes a run repeatable and independent of the draws made before it.
    // The options are a copy, so the fixed measure does not reach the caller's struct.
    setRandomState({123456789, 362436069, 521288629, seed});
    options.fixedMeasure = 10;
    return game::runBattleHarness(options);
}

std::vector<std::string> BattleWorldTest::events(const game::BattleHarnessRun& run, const std::string& word) {
    std::vector<std::string> found;
    for (const std::string& line : run.transcript) {
        const size_t space = line.find(' ');
        // The word must be followed by a space, so "menu" does not match a longer word, and an
        // event without any text after it is not found. From "12 command Gorm" the word "command"
        // yields "Gorm".
        if (space != std::string::npos && line.compare(space + 1, word.size() + 1, word + " ") == 0)
            found.push_back(line.substr(space + 1 + word.size() + 1));
    }
    return found;
}

std::string BattleWorldTest::dump(const game::BattleHarnessRun& run) {
    std::string text;
    for (const std::string& line : run.transcript) text += line + "\n";
    return text;
}

bool BattleWorldTest::inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& texts) {
    size_t at = 0;
    for (const std::string& text : texts) {
        while (at < lines.size() && lines[at].find(text) == std::string::npos) ++at;
        if (at == lines.size()) return false;
        // Stepping past the matched line makes each text need a line of its own, so "key X" listed
        // twice requires two key presses.
        ++at;
    }
    return true;
}

}  // namespace battle_test
