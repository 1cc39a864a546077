// Whole battles through the headless harness, and the battle window's phase machine, actions
// and mends driven directly.
#include "game/battle/battle_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "battle_test_support.h"
#include "database/character.h"
#include "database/item_database.h"
#include "database/item_table_list.h"
#include "database/party.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/type_databases.h"
#include "foundation/language_setting.h"
#include "foundation/random.h"
#include "foundation/text_conversion.h"
#include "foundation/string_table.h"
#include "game/battle/battle_entry.h"
#include "game/battle/treasure_box_window.h"
#include "game/menus/field_services.h"
#include "game/windows/game_list.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/window_style.h"
#include "game/windows/window_types.h"

namespace battle_test {
namespace {

using game::BattleHarnessOptions;

class BattleTest : public BattleWorldTest {};

TEST_F(BattleTest, FriendlyGroupLeftAlone) {
    BattleHarnessOptions options;
    options.enemyId = kSprite;
    options.tokens = {"=Leave alone"};
    const auto run = play(options);
    EXPECT_EQ(run.result, u"-1:LEAVE");
    EXPECT_TRUE(inOrder(run.transcript, {"message A friendly group of Sprite", "menu Fight|Leave alone", "battle end -1:LEAVE"})) << dump(run);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(member(i).getAlignment(), 0);  // only evil members may turn
    EXPECT_TRUE(events(run, "unused").empty());

    // Leaving the group alone changed nobody, so the same world serves again. This run only has to
    // get as far as Gorm's command menu, hence the low frame cap.
    options.tokens = {"=Fight"};
    options.maxFrames = 200;
    const auto fight = play(options);
    EXPECT_TRUE(inOrder(fight.transcript, {"menu Fight|Leave alone", "command Gorm"})) << dump(fight);
}

// Party 1 holds only Ash and stands at 3,4. A successful escape must put it back on 3,5, the cell
// it came from.
TEST_F(BattleTest, RunEscapesAndStepsBack) {
    activateParty(1);
    BattleHarnessOptions options;
    options.enemyId = kSlime;
    options.from = std::pair{3, 5};
    options.tokens = {"=Run"};
    // Ash's chance is 115 - 5 = 110 against level-0 enemies: whatever the seed.
    for (uint32_t seed : {1u, 2u, 3u}) {
        const auto run = play(options, seed);
        EXPECT_EQ(run.result, u"2:ESCAPE") << seed;
        EXPECT_EQ(std::pair(run.x, run.y), std::pair(3, 5)) << seed;
    }
    // Without escape no menu offers Run: Return fights on to the victory, and the Ghoul's chest
    // (no trap, so inspecting it only ever says so) is left alone.
    options.escapeAllowed = false;
    options.enemyId = kGhoul;
    options.tokens = {"=Leave alone"};
    const auto kept = play(options);
    EXPECT_EQ(kept.result, u"1:VICTORY");
    // The list is checked for being non-empty first, because the loop would pass without testing
    // anything if no menu had been recorded.
    const std::vector<std::string> menus = events(kept, "menu");
    EXPECT_FALSE(menus.empty());
    for (const std::string& menu : menus) EXPECT_EQ(menu.find("Run"), std::string::npos) << menu;
}

TEST_F(BattleTest, VictoryExperienceAndChest) {
    BattleHarnessOptions options;
    options.enemyId = kSlime;
    options.tokens = {"=Open"};
    const auto run = play(options);
    ASSERT_EQ(run.result, u"1:VICTORY");
    // Three Slimes give 90 experience, and 90 / 4 is 22 with the remainder dropped. The gold is
    // the chest's 10 plus 36 from the Slimes, and 46 / 4 is 11, which takes each member from 100
    // to 111.
    EXPECT_TRUE(inOrder(run.transcript, {"music stop", "music Audio/BGM/fanfare", "message Each survivor gets 22 E.P.",
                                         "chest begin", "menu Inspect|Disarm|Open|Leave alone", "message Gorm found ?Stone",
                                         "message Each survivor gets 11 G.P.", "chest end", "battle end 1:VICTORY"})) << dump(run);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(member(i).getExp(), 22) << i;
        EXPECT_EQ(member(i).getGold(), 111) << i;
    }
    // Gorm opens the chest and his sword already fills slot 0, so the Gem arrives in slot 1. It is
    // still unidentified, which is why the message says ?Stone.
    EXPECT_EQ(member(0).getItemId(1), 5);
    EXPECT_TRUE(member(0).isUnidentified(1));
    // Vel stands behind three able members without a weapon: no Fight.
    for (const std::string& menu : events(run, "menu")) {
        // Searching backwards from position 0 can match only at the very start, so this picks the
        // menus whose first row is Defend and passes over those that begin with Fight or belong to
        // the chest.
        if (menu.rfind("Defend", 0) == 0) {
            EXPECT_EQ(menu.find("Fight"), std::string::npos);
        }
    }
    EXPECT_TRUE(inOrder(run.transcript, {"command Gorm", "menu Fight|Defend|Spell|Run"})) << dump(run);
}

// The chest names what it gives by its unidentified name in the player's language; an item
// without one is named by its weapon type.
TEST_F(BattleTest, TheChestNamesTheUnidentifiedItemInThePlayersLanguage) {
    const struct {
        int language;
        int item;
        const char* found;
    } cases[] = {{0, 5, "message Gorm found ?Stone"}, {1, 5, "message Gorm found ?Pebble"}, {1, 1, "message Gorm found ?Blade"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found);
        // A run hands out items and gold and the case edits the lists, so each case begins with a
        // rebuilt world. The fixture's own TearDown still follows the last one.
        TearDown();
        SetUp();
        fillList<WeaponTypeDatabase>(u"<WeaponTypes><data id=\"1\" name=\"Ken\" name2=\"Blade\"/></WeaponTypes>");
        // The Sword has no unidentified name; its subtype now points at weapon type 1, whose
        // second-language name is Blade.
        MyrItemList::getInstance().get(1)->setSubtype(1);
        // First and last item are the same and the rate is 100, so this range surely gives the
        // item of the case.
        ItemTableList::getInstance().getById(0)->setRangeEntry(0, c.item, c.item, 100);
        LanguageSetting::getInstance().setCurrentLanguage(c.language);
        BattleHarnessOptions options;
        options.enemyId = kSlime;
        options.tokens = {"=Open"};
        const auto run = play(options);
        // The language belongs to a singleton that outlives this test, so it goes back to 0
        // straight after the run.
        LanguageSetting::getInstance().setCurrentLanguage(0);
        EXPECT_TRUE(inOrder(run.transcript, {"chest begin", c.found, "chest end"})) << dump(run);
    }
}

TEST_F(BattleTest, ChestWithoutAllowedTrapTakesNoGold) {
    // The table is fetched by id, since table 5 is only the third entry. Its gold is 0, so the
    // negative variance would push the roll below nothing if it were not held at 0.
    ItemTableList::getInstance().getById(5)->setGoldVariance(-5);
    BattleHarnessOptions options;
    options.enemyId = kGnoll;
    // After Inspect, Return picks the first member, Gorm, as the one who looks.
    options.tokens = {"=Inspect", "Return", "=Open"};
    const auto run = play(options);
    EXPECT_EQ(run.result, u"1:VICTORY");
    // The inspection names what the member believes: no trap, or a wrong guess.
    EXPECT_TRUE(inOrder(run.transcript, {"menu Inspect|Disarm|Open|Leave alone", "message \\n", "chest end"})) << dump(run);
    for (const std::string& line : run.transcript) EXPECT_EQ(line.find("Oops!"), std::string::npos) << line;
    // Gold 0 with a variance below 0 and no enemy gold shares nothing and takes nothing.
    EXPECT_TRUE(inOrder(run.transcript, {"message Each survivor gets 0 G.P."})) << dump(run);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(member(i).getGold(), 100) << i;
}

// Whoever inspects a chest without a trap finds it trapless, whatever the rolls: nothing goes
// off and no listed trap is named.
TEST_F(BattleTest, AChestWithoutATrapIsFoundTrapless) {
    // Gives the key a text of its own, so the transcript shows that the trapless message itself
    // was used.
    StringTable::getInstance().set(u"TRAPLESS CHEST", u"No trap");
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        BattleHarnessOptions options;
        options.enemyId = kGnoll;
        // Two inspections in one run: Gorm from the first row, then Ilsa after one Down. The
        // second Return of each dismisses the message, and both must report the chest as trapless.
        options.tokens = {"=Inspect", "Return", "Return", "=Inspect", "Down", "Return", "Return", "=Leave alone"};
        const auto run = play(options, seed);
        EXPECT_EQ(run.result, u"1:VICTORY") << seed;
        int found = 0;
        for (const std::string& line : run.transcript) {
            EXPECT_EQ(line.find("Oops!"), std::string::npos) << seed << ": " << line;
            if (line.find(" message \\nNo trap") != std::string::npos) ++found;
        }
        EXPECT_EQ(found, 2) << seed << "\n" << dump(run);
    }
}

// The needle has no skill in the small world, so it is given skill 3, which deals a fixed 5. The
// Goblin's own attacks do no damage, so Gorm's drop from 60 to 55 comes from the trap alone.
TEST_F(BattleTest, ASprungTrapShowsWhatItDidBeforeTheContents) {
    // The Goblin's chest holds the needle; opened unsafely, it hurts whoever opened it.
    TreasureBoxTrapList::getInstance().get(0)->setSkillId(3);
    BattleHarnessOptions options;
    options.enemyId = kGoblin;
    options.tokens = {"=Open"};
    const auto run = play(options);
    ASSERT_EQ(run.result, u"1:VICTORY");
    // The damage line has to come between the trap's name and the gold share; otherwise the player
    // would be shown the contents before learning what the trap did.
    EXPECT_TRUE(inOrder(run.transcript, {"chest begin", "message Oops!  Poison Needle", "message Gorm takes 5 damage!",
                                         "message Each survivor gets 0 G.P.", "chest end"}))
        << dump(run);
    EXPECT_EQ(member(0).getHP(), 55);
}

// The starter's traps each do something when sprung: the needle hurts and poisons whoever
// opened the chest, the alarm's din hurts the whole party and the teleporter moves the party on
// and leaves the contents behind.
TEST_F(BattleTest, TheStartersTrapsHaveEffects) {
    const std::filesystem::path data = std::filesystem::path(KIT_SOURCE_DIR) / "resources/starter/Data";
    const auto text = [&](const char* name) {
        std::ifstream in(data / name, std::ios::binary);
        return toWide(std::string(std::istreambuf_iterator<char>(in), {}));
    };
    // A mask over the member's state bits: 64 is 1 << 6, the state at position 6 of the starter's
    // list. It has to change if that list is reordered.
    constexpr int32_t kPoisoned = 64;
    const struct {
        int trap;
        const char* sprung;
    } cases[] = {{0, "message Oops!  毒針"}, {3, "message Oops!  警報"}, {2, "message Oops!  テレポーター"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trap);
        TearDown();  // each trap springs on a fresh party
        SetUp();
        // Only skills, states and traps come from the starter. The characters and the Goblin
        // remain those of the small world, so the hit points before the trap are known.
        fillList<SkillDatabase>(text("Skills.xml"));
        fillList<StateDatabase>(text("States.xml"));
        fillList<TreasureBoxTrapList>(text("TrapList.xml"));
        // Allows exactly one trap, for example 1 << 3 = 8 for the alarm, so the roll for a trap
        // cannot pick another.
        ItemTableList::getInstance().getById(1)->setTraps(1 << c.trap);
        BattleHarnessOptions options;
        options.enemyId = kGoblin;
        options.tokens = {"=Open"};
        const auto run = play(options);
        EXPECT_TRUE(inOrder(run.transcript, {"chest begin", c.sprung, "chest end"})) << dump(run);
        if (c.trap == 0) {
            // The starter's data sets the amount of damage, so the check asks only for some loss
            // from Gorm's 60.
            EXPECT_LT(member(0).getHP(), 60);
            EXPECT_NE(member(0).getStates() & kPoisoned, 0);
            EXPECT_TRUE(inOrder(run.transcript, {"message Gorm takes"})) << dump(run);
        } else if (c.trap == 3) {
            // The whole party must be hurt, not just the member who opened the chest. The Goblin
            // hits for nothing, so any loss is the alarm's.
            for (int i = 0; i < 4; ++i) EXPECT_LT(member(i).getHP(), member(i).getMaxHP()) << i;
        } else {
            // The teleport becomes the result in place of a victory, and no gold line may appear
            // because the contents stay behind.
            EXPECT_EQ(run.result, u"3:TELEPORT");
            for (const std::string& line : run.transcript) EXPECT_EQ(line.find("G.P."), std::string::npos) << line;
        }
    }
}

// Every item a chest of the starter can give has a name to show while it is unidentified, in
// both languages ("?" alone told the player nothing).
TEST_F(BattleTest, TheStartersChestsNameWhatTheyGive) {
    const std::filesystem::path data = std::filesystem::path(KIT_SOURCE_DIR) / "resources/starter/Data";
    const auto text = [&](const char* name) {
        std::ifstream in(data / name, std::ios::binary);
        return toWide(std::string(std::istreambuf_iterator<char>(in), {}));
    };
    const std::u16string types = text("Types.xml");
    const size_t from = types.find(u"<WeaponTypes>");
    const size_t to = types.find(u"</WeaponTypes>");
    ASSERT_NE(to, std::u16string::npos);
    // Types.xml holds more than this one list, so only the WeaponTypes element is cut out. The 14
    // is the length of its closing tag, which keeps the tag in the piece. Weapons without an
    // unidentified name need these types for their fallback.
    fillList<WeaponTypeDatabase>(types.substr(from, to + 14 - from));
    fillList<MyrItemList>(text("Items.xml"));
    fillList<ItemTableList>(text("ItemTables.xml"));
    const ItemTableList& tables = ItemTableList::getInstance();
    // An empty list would let the loops below pass without checking a single item.
    ASSERT_GT(tables.size(), 0);
    for (int t = 0; t < tables.size(); ++t) {
        const ItemTableData& table = *tables.get(t);
        for (int range = 0; range < 3; ++range) {
            // A range with rate 0 gives nothing, so its item numbers need not be valid. In the
            // other ranges both ends count.
            if (table.getDropRate(range) == 0) continue;
            for (int index = table.getFirstItem(range); index <= table.getLastItem(range); ++index) {
                const MyrItemModel* item = MyrItemList::getInstance().get(index);
                ASSERT_NE(item, nullptr) << t << " " << index;
                for (int language : {0, 1}) {
                    LanguageSetting::getInstance().setCurrentLanguage(language);
                    EXPECT_FALSE(item->getLocalizedUncertainName().empty()) << toMultiByte(item->getName(0)) << " " << language;
                }
                // Restored within the loop, so the ASSERT above cannot leave the test while the
                // second language is still set.
                LanguageSetting::getInstance().setCurrentLanguage(0);
            }
        }
    }
}

// The prompts that ask who acts are the program's texts in both languages.
TEST_F(BattleTest, TheChestsPromptsAreInTheProgramsTables) {
    StringTable& table = StringTable::getInstance();
    // The string table is shared by the whole program; its path is remembered here and put back at
    // the end.
    const std::filesystem::path previousFile = table.getFilePath();
    const struct {
        const char* file;
        std::u16string inspect, disarm, open;
    } tables[] = {{"StringTable.xml", u"誰が調べますか?", u"誰が罠を外しますか?", u"誰が開けますか?"},
                  {"StringTable2.xml", u"Who will inspect?", u"Who will disarm?", u"Who will open?"}};
    for (const auto& t : tables) {
        // Emptied before loading, so that a prompt absent from the second file cannot be answered
        // by the first file's text.
        table.clear();
        table.setFilePath(std::filesystem::path(KIT_SOURCE_DIR) / "resources/Resources" / t.file);
        table.load();
        game::GameWindowContainer& root = game::GameWindowContainer::getInstance().getContainer();
        auto* chest = new game::TreasureBoxWindow(1, 0, 1);  // the Goblin's table: a trap, so the menu
        // The container owns the chest window from here on; deleteComponent below removes it, so
        // the test has no delete of its own.
        root.appendComponent(chest);
        EXPECT_EQ(chest->getMessageWindow().getRowsPerPage(), 3);  // three lines with their gaps
        // Phases 1, 2 and 4 ask who inspects, who disarms and who opens. The window goes through
        // phase 0 again before the last question.
        chest->setPhase(1);
        EXPECT_EQ(chest->getPromptText(), t.inspect) << t.file;
        chest->setPhase(2);
        EXPECT_EQ(chest->getPromptText(), t.disarm) << t.file;
        chest->setPhase(0);
        chest->setPhase(4);
        EXPECT_EQ(chest->getPromptText(), t.open) << t.file;
        root.deleteComponent(chest);
    }
    // The table is left empty and not reloaded, so neither language's texts carry over into later
    // tests.
    table.clear();
    table.setFilePath(previousFile);
}

TEST_F(BattleTest, TheChestMarksItsWindowsForTheEdgeBands) {
    game::GameWindowContainer& root = game::GameWindowContainer::getInstance().getContainer();
    auto* chest = new game::TreasureBoxWindow(1, 0, 1);
    root.appendComponent(chest);
    // Every child window must be marked for edge filling except the party status window, which
    // must not be. A window added to the chest later falls under the same check.
    for (game::GameWindow* child : chest->getComponents())
        EXPECT_EQ(child->isEdgeFill(), child->getTypeId() != game::kPartyStatusWindowId) << child->getClassName();
    root.deleteComponent(chest);
}

TEST_F(BattleTest, LostBeforeItStarts) {
    for (int partyId : {4, 99}) {  // only dead members; no active party at all
        // Party 4 consists of one dead character. No party has id 99, so that call leaves none
        // active. Both must end as a loss without a command menu opening.
        activateParty(partyId);
        BattleHarnessOptions options;
        options.enemyId = kSlime;
        options.maxFrames = 100;
        const auto run = play(options);
        EXPECT_TRUE(run.closed) << partyId;
        EXPECT_EQ(run.result, u"0:LOSE") << partyId;
        EXPECT_TRUE(events(run, "command").empty()) << partyId;
    }
}

TEST_F(BattleTest, EscapeWithAnUnreadMessageStillEscapes) {
    // Counts the steps back instead of moving a party on a map, which lets the test see that an
    // escape asks for exactly one.
    struct Stepping : game::DefaultFieldServices {
        void stepBack() override { ++steps; }
        int steps = 0;
    };
    // The services are global, so the previous ones are kept and put back after the battle.
    auto stepping = std::make_shared<Stepping>();
    const auto previous = game::setFieldServices(stepping);
    game::BattleWindow* window = game::openBattle(kSlime, true);
    // Removes the encounter text first, so that the unread message is known to be the one set
    // here. The assertion then confirms the situation under test before the escape is tried.
    window->getMessageWindow().clear();
    window->getMessageWindow().setText(u"still unread");
    ASSERT_FALSE(window->isMessageRead());
    window->setSurprise(1);  // a party surprise: every escape succeeds
    EXPECT_TRUE(window->tryEscape());
    EXPECT_EQ(window->getPhase(), 13);
    EXPECT_EQ(stepping->steps, 1);
    EXPECT_EQ(game::finishBattle(window), u"2:ESCAPE");
    game::setFieldServices(previous);
}

TEST_F(BattleTest, DispelledEnemyNeverActsAndGivesNothing) {
    member(1).setLevel(30);  // Ilsa dispells for certain
    // Counts the seeds in which help arrives. The final check needs at least one, or the case of a
    // newcomer would go untested.
    int helped = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // This test drives the window without play, so it seeds the generator itself.
        setRandomState({123456789, 362436069, 521288629, seed});
        game::BattleWindow* window = game::openBattle(kGhoul, true);
        MyrEnemyParty& side = window->getEnemyParty();
        ASSERT_EQ(side.getGroup(0)->getEnemies().size(), 2u);
        // Both pointers are taken while the group still has its two Ghouls, because removing one
        // may shift the positions.
        MyrEnemy* removed = side.getGroup(0)->getEnemy(0);
        MyrEnemy* caller = side.getGroup(0)->getEnemy(1);
        caller->setRace(0);  // not undead: stays to call for help
        const int64_t experienceBefore = side.getTotalExperience();

        BattleAction dispell;
        dispell.actorGroup = 0;
        dispell.actorIndex = 1;
        dispell.actor = &member(1);
        dispell.targetGroup = 0;
        dispell.kind = BattleAction::kDispell;
        BattleAction help;
        help.actor = caller;
        help.kind = BattleAction::kCallForHelp;
        BattleAction attack;
        attack.actor = removed;
        attack.targetMember = 0;
        attack.kind = BattleAction::kAttack;
        // The order is the point: the first Ghoul is dispelled before its own attack comes up, and
        // the second calls for help in between. The queued attack must then be dropped.
        window->getActionQueue() = {dispell, help, attack};
        window->getMessageWindow().clear();

        std::vector<std::u16string> texts;
        // Runs the queue dry and keeps only texts that are really waiting. A dropped action leaves
        // no message and adds nothing, and clearing after each step keeps one text from being
        // collected twice.
        while (!window->getActionQueue().empty()) {
            window->executeNextAction();
            if (!window->isMessageRead()) texts.push_back(window->getMessageWindow().getText());
            window->getMessageWindow().clear();
        }
        ASSERT_GE(texts.size(), 2u) << seed;
        EXPECT_NE(texts[0].find(u"dispells"), std::u16string::npos) << seed;
        EXPECT_NE(texts[1].find(u"calls for help"), std::u16string::npos) << seed;
        for (const std::u16string& text : texts) EXPECT_EQ(text.find(u"attacks"), std::u16string::npos) << seed;
        const bool came = texts[1].find(u"appears") != std::u16string::npos;
        helped += came;
        // Two Ghouls are worth 80. Losing one leaves 40, and a newcomer brings it back to 80, so
        // the dispelled Ghoul earns nothing. The count follows the same way: 1, or 2 with the
        // newcomer.
        EXPECT_EQ(side.getTotalExperience(), experienceBefore - 40 + (came ? 40 : 0)) << seed;
        EXPECT_EQ(side.getEnemyCounts().at(kGhoul), came ? 2 : 1) << seed;
        // The battle is ended while it is undecided, and that is reported as a loss.
        EXPECT_EQ(game::finishBattle(window), u"0:LOSE");
    }
    EXPECT_GT(helped, 0);
}

TEST_F(BattleTest, EnemySurpriseSkipsTheFirstCommandInput) {
    game::BattleWindow* window = game::openBattle(kSlime, true);
    window->getMessageWindow().clear();
    window->setSurprise(2);
    // Phase 3 is command input. With an enemy surprise of 2 it moves straight on to phase 6, and
    // the surprise is reset to 0 so that the next round asks for commands again.
    window->setPhase(3);
    EXPECT_EQ(window->getPhase(), 6);
    EXPECT_EQ(window->getSurprise(), 0);
    // Every member has its idle record; the enemies have no action patterns in this world.
    EXPECT_EQ(window->getActionQueue().size(), 4u);
    for (const BattleAction& record : window->getActionQueue()) EXPECT_EQ(record.kind, BattleAction::kNone);
    game::finishBattle(window);
}

TEST_F(BattleTest, EnemyTableAndSlidingGroups) {
    // Bat brings Rat and Rat brings Newt, each at a rate of 100, so three groups of two appear
    // whatever the generator does.
    game::BattleWindow* window = game::openBattle(kBat, true);
    window->layoutWindows();
    game::GameTable& table = window->getEnemyTable();
    ASSERT_EQ(table.getItemCount(), 3);
    const char16_t* names[] = {u"Bat", u"Rat", u"Newt"};
    for (int row = 0; row < 3; ++row) {
        // The first column counts the living and the last one those able to act, so the two differ
        // once somebody sleeps.
        EXPECT_EQ(table.getCell(row, 0), u"2:");
        EXPECT_EQ(table.getCell(row, 1), names[row]);
        EXPECT_EQ(table.getCell(row, 2), u"(2)");
    }
    MyrEnemyParty& side = window->getEnemyParty();
    side.getGroup(1)->getEnemy(0)->setStates(1 << 1);  // asleep: living but not able
    window->updateEnemyList();
    EXPECT_EQ(table.getCell(1, 2), u"(1)");
    // Damage equal to the remaining hit points kills exactly. The emptied group keeps its row, now
    // reading 0, until removeEmptyGroups is called.
    for (const auto& enemy : side.getGroup(0)->getEnemies()) enemy->damage(enemy->getHP());
    window->updateEnemyList();
    EXPECT_EQ(table.getCell(0, 0), u"0:");

    // The expected places after the slide: with a width of 640 and a scale of 1, c is 320 and h is
    // 54, so the front group ends at 266 and the second at 320 + 54 + 8 = 382.
    const int c = static_cast<int>(side.width) / 2;
    const int h = static_cast<int>(side.scale * 108) / 2;
    // Drops the dead Bats, so Rat moves up to group 0 and Newt to group 1.
    side.removeEmptyGroups();
    ASSERT_EQ(side.getGroups().size(), 2u);
    EXPECT_EQ(side.getGroup(0)->getName(), u"Rat");
    EXPECT_EQ(side.getGroup(1)->x, static_cast<int>(side.width));  // the third enters from the right
    EXPECT_TRUE(side.isMoving());
    // The limit of 1000 steps turns a slide that does not settle into a failed check instead of an
    // endless loop.
    for (int step = 0; step < 1000 && side.isMoving(); ++step) side.animate();
    EXPECT_FALSE(side.isMoving());
    EXPECT_EQ(side.getGroup(0)->x, c - h);
    EXPECT_EQ(side.getGroup(1)->x, static_cast<int>(c + h + side.scale * 8));
    game::finishBattle(window);
}

TEST_F(BattleTest, StyleChangeRelaysInTheCurrentPhase) {
    game::BattleWindow* window = game::openBattle(kSlime, true);
    EXPECT_EQ(window->getMessageWindow().getRowsPerPage(), 3);  // the encounter's page
    window->layoutWindows();
    window->setSurprise(0);  // an enemy surprise would skip command input
    window->setPhase(3);
    ASSERT_TRUE(window->buildCommandMenu());
    const int defaultY = window->getCommandMenu().getY();
    // A page holds the rows the message window's height holds: three in Default, six in Classic.
    EXPECT_EQ(window->getMessageWindow().getRowsPerPage(), 3);
    // Only the shared style is changed here and nothing is called on the window, so the open
    // battle has to notice the change and lay itself out again.
    game::GameWindowStyle::getInstance().setBattleStyle(1);
    EXPECT_EQ(window->getMessageWindow().getRowsPerPage(), 6);
    // The new layout must not restart or advance the round: the phase stays at command input while
    // the menu moves, loses its title and the message window is hidden.
    EXPECT_EQ(window->getPhase(), 3);
    EXPECT_NE(window->getCommandMenu().getY(), defaultY);
    EXPECT_FALSE(window->getMessageWindow().isVisible());
    EXPECT_EQ(window->getCommandMenu().getTitle(), u"");
    // The style is a singleton, so later tests would otherwise begin in Classic.
    game::GameWindowStyle::getInstance().setBattleStyle(0);
    game::finishBattle(window);
}

TEST_F(BattleTest, AttackTextsAndSounds) {
    game::BattleWindow* window = game::openBattle(kSlime, true);
    window->getMessageWindow().clear();
    BattleAction fight;
    fight.actorGroup = 0;
    fight.actor = &member(0);
    fight.targetGroup = 0;
    fight.kind = BattleAction::kAttack;
    // Filling the queue directly skips command input and initiative, so this one action is the
    // next to run.
    window->getActionQueue() = {fight};
    EXPECT_TRUE(window->executeNextAction());
    const std::u16string text = window->getMessageWindow().getText();
    // No seed is set, so the check covers only the opening words, which do not depend on whether
    // the blow lands.
    EXPECT_NE(text.find(u"Gorm attacks Slime"), std::u16string::npos) << toMultiByte(text);
    // An action whose actor is on neither side is dropped with nothing shown.
    window->getMessageWindow().clear();
    MyrCharacter stranger;
    BattleAction lost;
    lost.actor = &stranger;
    window->getActionQueue() = {lost};
    // The return value tells the caller that there is nothing to wait for, in contrast to the
    // attack above, which returned true.
    EXPECT_FALSE(window->executeNextAction());
    EXPECT_TRUE(window->isMessageRead());
    game::finishBattle(window);
}

}  // namespace
}  // namespace battle_test
