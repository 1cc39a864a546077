// Enemies and the fighting enemy, encounter tables, item tables, traps, flags, event-floor
// kinds, treasure boxes, tile settings and typing-word files.
#include <gtest/gtest.h>

#include "database/enemy_database.h"
#include "database/enemy_table_database.h"
#include "database/race_database.h"
#include "database/event_floor_list.h"
#include "database/flag_database.h"
#include "database/item_table_list.h"
#include "database/skill_database.h"
#include "database/tile_setting_list.h"
#include "database/treasure_box_list.h"
#include "database/typing_word_list.h"
#include "db_test_support.h"

namespace {

// A default-constructed record and one read from an element start from different values. The
// reader overwrites the constructor's values even for attributes that are absent.
TEST(EnemyRecord, ReadingDefaultsAreNotConstructorDefaults) {
    const MyrEnemyData fresh;
    EXPECT_EQ(fresh.getAc(), 10);
    EXPECT_EQ(fresh.getAttackCount(), 1);
    EXPECT_EQ(fresh.getItemTableId(), 255);
    EXPECT_TRUE(fresh.isRegisterable());
    // Only id and name are given, so the armour class goes from the constructor's 10 to 0, the
    // attack count from 1 to 0 and the item table from 255 to 0.
    const auto bare = readRecord<MyrEnemyData>(u"<data id=\"3\" name=\"Slime\"/>");
    EXPECT_EQ(bare.getAc(), 0);
    EXPECT_EQ(bare.getAttackCount(), 0);
    EXPECT_EQ(bare.getItemTableId(), 0);
    // This flag is the exception among the values checked here: a missing registerable attribute
    // still means true.
    EXPECT_TRUE(bare.isRegisterable());
    EXPECT_EQ(bare.getDescription(), u"");
    // An empty description is left out of the written text altogether. The search would also hit
    // description2, so neither may appear.
    EXPECT_EQ(writeRecord(bare).find(u"description"), std::u16string::npos);
}

TEST(EnemyRecord, DiceAbilitiesAndAttackCount) {
    const auto e = readRecord<MyrEnemyData>(u"<data attackCount=\"3\" attackDice=\"2,8,1\" hpDice=\"300,-4\" "
                                      u"ability=\"1,2,3\" dropItemID=\"7\" dropItemRate=\"50\" type=\"300\"/>");
    // One attackDice text serves every attack: with a count of 3, slots 0 to 2 get 2,8,1 and the
    // slots behind them stay zero. Index 6 lies past the six slots and answers zero dice.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e.getAttackDice(i), Dice(2, 8, 1)) << i;
    EXPECT_EQ(e.getAttackDice(3), Dice(0, 0, 0));
    EXPECT_EQ(e.getAttackDice(6), Dice(0, 0, 0));
    // Dice numbers are clamped to 0 to 255 instead of wrapping: 300 becomes 255, -4 becomes 0, and
    // the missing third number counts as 0.
    EXPECT_EQ(e.getHpDice(), Dice(255, 0, 0));
    // A short ability list fills from the front, and the remaining places are 0.
    EXPECT_EQ(e.getAbility(), (std::array<int8_t, 6>{1, 2, 3, 0, 0, 0}));
    // Unlike the dice, type wraps to a byte: 300 - 256 = 44.
    EXPECT_EQ(e.getType(), 44);
    const std::u16string text = writeRecord(e);
    EXPECT_NE(text.find(u"dropItemID=\"7\""), std::u16string::npos);
    // The writer folds the filled slots back into a single attackDice attribute, directly after
    // the count.
    EXPECT_NE(text.find(u"attackCount=\"3\" attackDice=\"2,8,1\""), std::u16string::npos);
    EXPECT_NE(text.find(u"dropItemRate=\"50\""), std::u16string::npos);

    // More than six attacks: the record holds six.
    const auto many = readRecord<MyrEnemyData>(u"<data attackCount=\"9\" attackDice=\"1,4,0\"/>");
    // The count itself is cut from 9 to 6, so slot 5 is the last one to receive the dice.
    EXPECT_EQ(many.getAttackCount(), 6);
    EXPECT_EQ(many.getAttackDice(5), Dice(1, 4, 0));
    MyrEnemyData set;
    // The setter clamps at the lower end too: a negative count becomes 0.
    set.setAttackCount(-3);
    EXPECT_EQ(set.getAttackCount(), 0);
}

TEST(EnemyRecord, ElementRoundTripWithTraitsAndDescriptions) {
    // The attributes stand in the writer's own order, with its line breaks and tabs around the
    // traits, because the round trip below compares the whole text. Changing the order in the
    // writer breaks this test even if no value is lost.
    const std::u16string full =
        u"<data id=\"5\" name=\"Orc\" name2=\"Oni\" type=\"1\" ac=\"-2\" autoHealing=\"3\" itemTableID=\"4\" "
        u"dropItemID=\"255\" followingEnemyID=\"6\" followingEnemyEmergeRate=\"40\" magicInvalidityRate=\"5\" "
        u"breath=\"2\" attackCount=\"2\" attackDice=\"1,6,2\" emergeCountDice=\"2,3,0\" hpDice=\"4,8,10\" "
        u"exp=\"120\" gold=\"30\" actionID=\"1\" imageID=\"7\" ability=\"10,-1,0,0,0,3\" skillFlags=\"14\" "
        u"race=\"2\" dropItemRate=\"20\" drainLevel=\"1\" friendlyRate=\"9\" registerable=\"0\" "
        u"description=\"a\\\\b\\nc\" description2=\"x\">\r\n\t<traits>\r\n\t\t<trait type=\"31\" dataId=\"2\" "
        u"value=\"1\" />\r\n\t</traits>\r\n</data>";
    const auto e = readRecord<MyrEnemyData>(full);
    // Inside the attribute a doubled backslash stands for one backslash, and a backslash followed
    // by n stands for a CR LF pair. The writer has to reverse both for the text to match again.
    EXPECT_EQ(e.getDescription(), u"a\\b\r\nc");
    EXPECT_TRUE(e.isRunnable());
    EXPECT_TRUE(e.canCallForHelp());
    EXPECT_TRUE(e.hasCriticalHit());
    EXPECT_FALSE(e.isRegisterable());
    // Equality with the input also proves that description2, the second name and the trait
    // survive, though no getter here asks for them.
    EXPECT_EQ(writeRecord(e), full);
    // Without traits the element stays one short tag.
    const std::u16string shortText = writeRecord(readRecord<MyrEnemyData>(u"<data/>"));
    EXPECT_EQ(shortText.substr(shortText.size() - 3), u" />");
}

TEST(EnemyRecord, EnemyLogIsCopiedButNeverWritten) {
    // The encounter log belongs to the running game. It has to follow a record into the fighting
    // enemy built from it, but must not reach the database text.
    MyrEnemyData e;
    e.setEncountered(true);
    e.setDefeatedCount(12);
    const MyrEnemy copy(e);
    EXPECT_TRUE(copy.isEncountered());
    EXPECT_EQ(copy.getDefeatedCount(), 12);
    // This search works only while no default value in the written element contains the digits 12;
    // choose another count if one ever does.
    EXPECT_EQ(writeRecord(e).find(u"12"), std::u16string::npos);
}

// A side with fixed buffs and nothing else.
class TestSide : public BattleParty {
public:
    // With a total level of 0 and no members, whatever the side adds to a battler's values can
    // come only from its buffs.
    int32_t getTotalLevel() const override { return 0; }
    void getMembers(std::vector<Battler*>&) const override {}
};

class FightingEnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skill 0 carries no attribute flags and skill 1 carries 4, so the attack attribute checks
        // can tell them apart.
        auto element = parseElement(u"<Skills><data id=\"0\"/><data id=\"1\" attributeFlags=\"4\"/></Skills>");
        SkillDatabase::getInstance().readXml(element.get(), 0);
        // The enemy in the test names no race, which reads as 0, so race 0 supplies its fallback
        // resistances.
        auto races = parseElement(u"<Races><data id=\"0\" attributeEffectivenessRates=\"10,20,30\" "
                                  u"stateResistance=\"5,6,7,8\"/></Races>");
        MyrCharRace::getInstance().readXml(races.get(), 0);
    }
    void TearDown() override {
        // Both databases are process-wide singletons. Without clearing them, later tests in the
        // same run would still find these skills and races.
        SkillDatabase::getInstance().clear();
        MyrCharRace::getInstance().clear();
    }
};

TEST_F(FightingEnemyTest, AnswersFromTheRecordAndItsTraits) {
    auto data = readRecord<MyrEnemyData>(
        u"<data name=\"Bat\" ac=\"4\" hpDice=\"3,8,0\" breath=\"2\" magicInvalidityRate=\"40\" skillFlags=\"8\">"
        u"<traits><trait type=\"31\" dataId=\"0\" value=\"1\"/><trait type=\"11\" dataId=\"2\" value=\"70\"/>"
        u"<trait type=\"15\" dataId=\"1\" value=\"44\"/><trait type=\"16\" dataId=\"3\" value=\"150\"/>"
        u"<trait type=\"36\" dataId=\"3\" value=\"60\"/><trait type=\"32\" dataId=\"5\" value=\"9\"/>"
        u"</traits></data>");
    MyrEnemy enemy(data);
    TestSide side;
    enemy.setParty(&side);
    side.getBuffs().add(Buff(parameter_id::kLevel, 2, 0, false));
    enemy.getBuffs().add(Buff(parameter_id::kLevel, 1, 0, false));
    enemy.getBuffs().add(Buff(parameter_id::kArmorClass, -3, 0, false));
    // The record has no level attribute: 3 is the first number of hpDice, the side's buff adds 2
    // and the enemy's own buff adds 1, giving 6.
    EXPECT_EQ(enemy.getLevel(), 6);
    // The recorded 4 plus the buff of -3 gives 1. The side has no buff for this parameter.
    EXPECT_EQ(enemy.getArmorClass(), 1);
    EXPECT_TRUE(enemy.isEnemy());
    EXPECT_TRUE(enemy.canCritical());
    EXPECT_EQ(enemy.getBreath(), 2);
    EXPECT_EQ(enemy.getMagicResistance(), 40);
    EXPECT_EQ(enemy.getName(), u"Bat");
    enemy.setMaxHP(20);
    // Current hit points are held to the maximum, so 25 reads back as 20.
    enemy.setHPValue(25);
    EXPECT_EQ(enemy.getHP(), 20);
    // Name and hit points are padded on the left to line up in columns, so the run of spaces is
    // part of the expected text.
    EXPECT_EQ(enemy.getDescription(), u"Name:                 Bat HP:  20");
    // The argument picks a skill whose flags are joined to the enemy's own 1: skill 1 gives 1 | 4
    // = 5. Skill 0 has no flags and skill 9 does not exist, so both leave just the 1.
    EXPECT_EQ(enemy.getAttackAttributes(1), 5u);
    EXPECT_EQ(enemy.getAttackAttributes(0), 1u);
    EXPECT_EQ(enemy.getAttackAttributes(9), 1u);
    // Traits win; without one the race's entry, the battler's state rule, 100 or 0.
    EXPECT_EQ(enemy.getResistance(2), 70);
    // The trait of type 11 covers only dataId 2. For index 1 the answer is the second of the
    // race's rates 10,20,30.
    EXPECT_EQ(enemy.getResistance(1), 20);
    EXPECT_EQ(enemy.getStateResistance(1), 44);
    // No trait covers state 3, and 8 is the fourth number of the race's stateResistance.
    EXPECT_EQ(enemy.getStateResistance(3), 8);
    EXPECT_EQ(enemy.getDamageTakenRate(3), 150);
    // A rate without a trait is neutral at 100, while a bonus without one, as in the last check of
    // this group, is 0.
    EXPECT_EQ(enemy.getDamageTakenRate(0), 100);
    EXPECT_EQ(enemy.getDamageDealtRate(3), 60);
    EXPECT_EQ(enemy.getItemBonus(5), 9);
    EXPECT_EQ(enemy.getItemBonus(4), 0);
    // getAbilities hands out the stored array itself, so a write through it shows up in
    // getAbility.
    enemy.getAbilities()[0] = 9;
    EXPECT_EQ(enemy.getAbility()[0], 9);
}

class EnemyListTest : public DataFolderTest {
protected:
    void TearDown() override {
        // The lists are singletons shared by every test in the program. They are emptied before
        // the base class does its own clean-up.
        MyrEnemyList::getInstance().clear();
        EnemyTableDatabase::getInstance().clear();
        ItemTableList::getInstance().clear();
        DataFolderTest::TearDown();
    }
};

TEST_F(EnemyListTest, DatRecordsOfTheFourModels) {
    DatFile enemies(132);
    // Byte 33 is signed, so 0xFE reads as an armour class of -2. The id sits at offset 116 and the
    // experience at 68.
    enemies.record().bytes(0, "Ghoul").u8(33, 0xFE).u8(43, 6).u16(116, 9).u32(68, 500);
    // Each attack has three bytes from offset 44 on, and the third is the bonus. With the other
    // two left at 0, a roll is no longer random and must give exactly i + 1.
    for (int i = 0; i < 6; ++i) enemies.u8(44 + 3 * i + 2, uint8_t(i + 1));
    // The second record repeats id 9 on purpose, to make loading repair it.
    enemies.record().u16(116, 9);
    writeFile("Enemy.dat", enemies.str());
    auto& enemyList = MyrEnemyList::getInstance();
    ASSERT_TRUE(enemyList.load("Enemy.dat", 0));
    const MyrEnemy ghoul(*enemyList.get(0));
    EXPECT_EQ(ghoul.getName(0), u"Ghoul");
    EXPECT_EQ(ghoul.getAc(), -2);
    EXPECT_EQ(ghoul.getExp(), 500);
    EXPECT_TRUE(ghoul.isRegisterable());
    // Each attack rolls its own dice (here only a bonus of i + 1).
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ghoul.rollAttackDamage(i), i + 1) << i;
    EXPECT_EQ(enemyList.get(0)->getId(), 9);
    EXPECT_EQ(enemyList.get(1)->getId(), 1);  // the duplicate gets the highest free id

    DatFile tables(72);
    // The name is twenty characters long, but only the first 18 are read. Enemy ids start at byte
    // 32, priorities at byte 42, and the id is at 70.
    tables.record().bytes(0, "CaveCaveCaveCaveCave").u16(70, 3).u8(32, 5).u8(33, 6).u8(34, 7).u8(42, 10).u8(43, 2);
    writeFile("EnemyTable.dat", tables.str());
    auto& tableList = EnemyTableDatabase::getInstance();
    ASSERT_TRUE(tableList.load("EnemyTable.dat", 0));
    const EnemyTableModel& table = *tableList.get(0);
    EXPECT_EQ(table.getName(), u"CaveCaveCaveCaveCa");
    // A binary record yields all ten entries, with unused ones as 0. Records read from XML can
    // hold fewer.
    EXPECT_EQ(table.getEntryCount(), 10);
    EXPECT_EQ(table.getEnemyId(1), 6);
    EXPECT_EQ(table.getPriority(1), 2);
    EXPECT_EQ(table.getEnemyId(9), 0);
    EXPECT_EQ(writeRecord(table), u"<data id=\"3\" name=\"CaveCaveCaveCaveCa\" enemyIDs=\"5,6,7,0,0,0,0,0,0,0\" "
                            u"enemyPriorities=\"10,2,0,0,0,0,0,0,0,0\" />");

    DatFile itemTables(49);
    // A range is stored as rate, first item, last item (5, 10, 30), but written to XML as first,
    // last, rate. The gold bytes 0x10 and 0x27 are little-endian: 0x2710 is 10000.
    itemTables.record().bytes(0, "Chest").u8(20, 5).u8(21, 10).u8(22, 30).u8(29, 0x10).u8(30, 0x27).u8(32, 20)
        .u32(33, 0x01020304).u8(48, 2);
    writeFile("ItemTable.dat", itemTables.str());
    ASSERT_TRUE(ItemTableList::getInstance().load("ItemTable.dat", 0));
    const ItemTableData& chest = *ItemTableList::getInstance().get(0);
    EXPECT_EQ(chest.getGold(), 10000);
    EXPECT_EQ(chest.getGoldVariance(), 20);
    // Traps are bits of one number. The lowest byte of 0x01020304 is 4, so bit 2 is set and bit 0
    // is not.
    EXPECT_TRUE(chest.hasTrap(2));
    EXPECT_FALSE(chest.hasTrap(0));
    EXPECT_EQ(writeRecord(chest), u"<data id=\"2\" name=\"Chest\" gold=\"10000\" goldVariance=\"20\" traps=\"16909060\" "
                            u"rangeTable0=\"10,30,5\" rangeTable1=\"0,0,0\" rangeTable2=\"0,0,0\" />");
}

TEST(EnemyTableRecord, EntriesAndIds) {
    const auto t = readRecord<EnemyTableModel>(u"<data id=\"70000\" name=\"" + std::u16string(25, u'x') +
                                         u"\" enemyIDs=\"1,2,3\" enemyPriorities=\"9,8\"/>");
    // Ids are kept in 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(t.getId(), 4464);
    EXPECT_EQ(t.getName().size(), 18u);
    // An entry needs both an id and a priority. Three ids with two priorities make two entries,
    // and the third id is dropped.
    EXPECT_EQ(t.getEntryCount(), 2);
    // Outside the entries, at either end, the id is -1 and the priority 0, so callers can tell a
    // missing entry from enemy 0.
    EXPECT_EQ(t.getEnemyId(2), -1);
    EXPECT_EQ(t.getPriority(-1), 0);
    EXPECT_NE(writeRecord(t).find(u"enemyIDs=\"1,2\" enemyPriorities=\"9,8\""), std::u16string::npos);
    const auto empty = readRecord<EnemyTableModel>(u"<data id=\"2\" name=\"A\" enemyIDs=\"\"/>");
    EXPECT_EQ(empty.getEntryCount(), 0);
    EXPECT_EQ(empty.getId(), 2);

    auto& list = EnemyTableDatabase::getInstance();
    auto root = parseElement(u"<EnemyTables><data id=\"1\"/><data id=\"1\"/></EnemyTables>");
    list.readXml(root.get(), 0);
    // Two records occupy positions 0 and 1, so position 2 is already past the end and gets the
    // placeholder answers.
    EXPECT_EQ(list.getNameAt(2), u"Null");
    EXPECT_EQ(list.getIdAt(2), -1);
    EXPECT_EQ(list.indexOf(1), 1);
    // This is a plain test without a fixture, so it has to empty the shared list itself.
    list.clear();
}

TEST(ItemTableRecord, RangesTrapsAndSecondName) {
    // Each pair is the attribute text and what is written back. Two or four numbers reject the
    // whole range, whereas in a list of three 300 wraps to 44 and a non-number turns into 0
    // without harming its neighbours.
    const std::pair<std::u16string_view, std::u16string_view> ranges[] = {
        {u"1,2", u"0,0,0"}, {u"1,2,3,4", u"0,0,0"}, {u"300,2,3", u"44,2,3"}, {u"x,2,3", u"0,2,3"},
    };
    for (const auto& [text, written] : ranges) {
        const auto t = readRecord<ItemTableData>(u"<data rangeTable1=\"" + std::u16string(text) + u"\"/>");
        EXPECT_EQ(t.rangeEntryToString(1), written) << toMultiByte(text);
    }
    const auto t = readRecord<ItemTableData>(u"<data id=\"2\" name=\"Orc chest\" name2=\"Oni\" traps=\"-1\" "
                                       u"rangeTable0=\"10,30,5\"/>");
    EXPECT_EQ(t.getDropRate(0), 5);
    EXPECT_EQ(t.getFirstItem(0), 10);
    EXPECT_EQ(t.getLastItem(0), 30);
    // -1 sets all 32 bits, so even the highest trap number is present, and the writer gives the
    // signed -1 back.
    EXPECT_TRUE(t.hasTrap(31));
    EXPECT_EQ(writeRecord(t), u"<data id=\"2\" name=\"Orc chest\" name2=\"Oni\" gold=\"0\" goldVariance=\"0\" traps=\"-1\" "
                        u"rangeTable0=\"10,30,5\" rangeTable1=\"0,0,0\" rangeTable2=\"0,0,0\" />");
    // The second name is written only when there is one; an empty one leaves no attribute.
    EXPECT_EQ(writeRecord(ItemTableData()).find(u"name2"), std::u16string::npos);
}

TEST(TrapRecord, ScriptIdKeepsItsValueWhenAbsent) {
    // Absent and empty are different here: a missing scriptID keeps the constructor's -1, while an
    // empty one is read as the number 0.
    EXPECT_EQ(readRecord<TreasureBoxTrapData>(u"<Trap/>").getScriptId(), -1);
    EXPECT_EQ(readRecord<TreasureBoxTrapData>(u"<Trap scriptID=\"\"/>").getScriptId(), 0);
    const std::u16string text = u"<Trap name=\"Gas\" name2=\"\" skillID=\"4\" scriptID=\"2\" target=\"1\" "
                                u"contentsObtainable=\"1\" />";
    EXPECT_EQ(writeRecord(readRecord<TreasureBoxTrapData>(text)), text);
    // Any non-zero number counts as true, not just 1.
    EXPECT_TRUE(readRecord<TreasureBoxTrapData>(u"<Trap contentsObtainable=\"7\"/>").isContentsObtainable());
}

TEST(FlagRecord, WrittenWithEndTag) {
    const auto flag = readRecord<FlagModel>(u"<Flag id=\"3\" value=\"5\" name=\"DoorOpened\"/>");
    // The writer has its own order, name, id, value, whatever order the input used.
    EXPECT_EQ(writeRecord(flag), u"<Flag name=\"DoorOpened\" id=\"3\" value=\"5\"></Flag>");
    EXPECT_EQ(readRecord<FlagModel>(u"<Flag/>").getId(), 0);
    // The second-language name is read, found by language and written after the others.
    const auto gate = readRecord<FlagModel>(u"<Flag name2=\"門\" id=\"1\" name=\"gate\"/>");
    EXPECT_EQ(gate.getName(0), u"gate");
    EXPECT_EQ(gate.getName(1), u"門");
    EXPECT_EQ(writeRecord(gate), u"<Flag name=\"gate\" id=\"1\" value=\"0\" name2=\"門\"></Flag>");
}

class FlagListTest : public DataFolderTest {
protected:
    void TearDown() override {
        FlagDatabase::getInstance().clear();
        DataFolderTest::TearDown();
    }
};

TEST_F(FlagListTest, LoadRepairsIdsAndNamesAnswerNull) {
    // The first two flags have no id and would both read as 0, and the third is negative. Loading
    // from a file gives them 0, 1 and 2.
    writeFile("FlagList.xml", listFile("FlagList", {"<Flag name=\"a\"/>", "<Flag name=\"b\"/>", "<Flag id=\"-4\"/>"}));
    auto& flags = FlagDatabase::getInstance();
    ASSERT_TRUE(FlagDatabase::loadList("FlagList.xml", 0));
    EXPECT_EQ(flags.get(0)->getId(), 0);
    EXPECT_EQ(flags.get(1)->getId(), 1);
    EXPECT_EQ(flags.get(2)->getId(), 2);
    EXPECT_EQ(getFlagName(1), u"b");
    EXPECT_EQ(getFlagName(3), u"Null");
    EXPECT_EQ(flags.getIdAt(3), -1);
    // readXml alone replaces the contents but does not repair ids, so -4 stays as it is. Only the
    // path through loadList renumbers.
    auto root = parseElement(u"<FlagList><Flag id=\"-4\"/></FlagList>");
    flags.readXml(root.get(), 0);
    EXPECT_EQ(flags.get(0)->getId(), -4);
}

TEST(FloorRecord, AttributesAndScripts) {
    // The first CDATA section is the script before and the second the script after. Plain text
    // between them and any further section are skipped.
    const auto bare = readRecord<MyrFloorData>(u"<data><![CDATA[before]]>text<![CDATA[after]]><![CDATA[ignored]]></data>");
    EXPECT_TRUE(MyrFloorData().isVisible2D());
    EXPECT_FALSE(bare.isVisible2D());
    EXPECT_FALSE(bare.isUseEditDialog());
    EXPECT_EQ(bare.getScriptBefore(), u"before");
    EXPECT_EQ(bare.getScriptAfter(), u"after");
    const auto one = readRecord<MyrFloorData>(u"<data dark=\"2\"><![CDATA[only]]></data>");
    EXPECT_TRUE(one.isDark());
    EXPECT_EQ(one.getScriptAfter(), u"");

    MyrFloorData floor;
    // The script contains the three characters that end a CDATA section. The writer turns that >
    // into &gt; and the reader turns it back, otherwise the script would be cut off in the middle.
    floor.setScriptBefore(u"if (a[b[0]]>1) x();");
    const std::u16string text = writeRecord(floor);
    // Both sections are written even when empty, since a script is recognised only by its
    // position.
    EXPECT_EQ(text, u"<data name=\"\" texture=\"\" sprite=\"\" dark=\"0\" warp=\"0\" visibility2D=\"1\" "
                    u"visibility3D=\"1\" showingDetails=\"0\" syncWithLayer1=\"0\" displayPosition=\"0\" "
                    u"useEditDialog=\"1\" treasurebox=\"0\">\r\n\t<![CDATA[if (a[b[0]]&gt;1) x();]]>\r\n\t<![CDATA[]]>\r\n</data>");
    const auto back = readRecord<MyrFloorData>(text);
    EXPECT_EQ(back.getScriptBefore(), u"if (a[b[0]]>1) x();");
    EXPECT_EQ(back.getScriptAfter(), u"");
    EXPECT_EQ(writeRecord(back), text);

    // Only the second script set: the empty first one keeps its place.
    MyrFloorData after;
    after.setScriptAfter(u"y();");
    const auto afterBack = readRecord<MyrFloorData>(writeRecord(after));
    EXPECT_EQ(afterBack.getScriptBefore(), u"");
    EXPECT_EQ(afterBack.getScriptAfter(), u"y();");
}

TEST(TreasureBoxRecord, FieldsAndForms) {
    const auto box = readRecord<TreasureBoxData>(u"<data name=\"Chest A\" itemID=\"-1\" open=\"2\"/>");
    // Item ids are unsigned 16-bit values: -1 becomes 65535, and 70000 below becomes 4464.
    EXPECT_EQ(box.getItemId(), 65535);
    EXPECT_TRUE(box.isOpen());
    // The open flag is normalised on the way through: 2 was read as true and is written as 1.
    EXPECT_EQ(writeRecord(box), u"<data name=\"Chest A\" name2=\"\" type=\"0\" gold=\"0\" itemID=\"65535\" open=\"1\"></data>");
    EXPECT_EQ(readRecord<TreasureBoxData>(u"<data itemID=\"70000\"/>").getItemId(), 4464);
}

class BoxListTest : public DataFolderTest {
protected:
    void TearDown() override {
        TreasureBoxList::getInstance().clear();
        TypingWordFileList::getInstance().clear();
        DataFolderTest::TearDown();
    }
};

TEST_F(BoxListTest, RootOfAnyNameAndNoReadXml) {
    writeFile("TreasureBoxList.xml", listFile("Boxes", {"<data name=\"a\"/>", "<data name=\"b\"/>"}));
    ASSERT_TRUE(loadTreasureBoxList("TreasureBoxList.xml", 3));
    // The file holds two boxes, but the load asked for 3, so the list is filled up to that count.
    EXPECT_EQ(TreasureBoxList::getCount(), 3);
    EXPECT_EQ(getTreasureBox(1)->getName(), u"b");
    EXPECT_EQ(getTreasureBox(3), nullptr);
    // indexOf returns the number it was given, even past the end of the list, so it is no proof
    // that the box exists.
    EXPECT_EQ(TreasureBoxList::getInstance().indexOf(5), 5);
    ASSERT_TRUE(TreasureBoxList::getInstance().save());
    // Saving uses the list's own root name, not the "Boxes" it was loaded from. The first two
    // bytes are the byte order mark, which cannot occur in the middle of the file, so they are
    // dropped before searching.
    EXPECT_NE(readFile("TreasureBoxList.xml").find(utf16File("<TreasureBoxList>").substr(2)), std::string::npos);
    auto root = parseElement(u"<Boxes><data/></Boxes>");
    // This list does not read from an element: the call fails whatever count is passed, and the
    // boxes loaded earlier are gone afterwards.
    EXPECT_FALSE(TreasureBoxList::getInstance().readXml(root.get(), 4));
    EXPECT_EQ(TreasureBoxList::getCount(), 0);
}

TEST_F(BoxListTest, TypingWordFilesEscapeTheirNames) {
    writeFile("WordFileList.xml", listFile("WordFileList", {"<data name=\"a&amp;b&quot;c\"/>", "<data/>"}));
    auto& list = TypingWordFileList::getInstance();
    ASSERT_TRUE(list.load("WordFileList.xml", 0));
    EXPECT_EQ(list.get(0)->getName(), u"a&b\"c");
    EXPECT_TRUE(list.get(0)->getWords().empty());
    EXPECT_EQ(list.get(1)->writeXml(), u"<data name=\"\" />");
    ASSERT_TRUE(list.save());
    // The names were decoded in memory, so the saved file matches only if saving escapes & and the
    // quote again.
    EXPECT_EQ(readFile("WordFileList.xml"),
              listFile("WordFileList", {"<data name=\"a&amp;b&quot;c\" />", "<data name=\"\" />"}));
    TypingWordFileList fresh;
    platform::ScopedRecordingNotifier quiet;
    EXPECT_FALSE(fresh.save());
}

TEST(TileSettingRecord, SizesClampAndAttributes) {
    // Columns are clamped to 0 to 32 before any narrowing: 256 gives 32, where a cut to one byte
    // first would have given 0.
    const std::pair<std::u16string_view, int> columns[] = {{u"40", 32}, {u"300", 32}, {u"256", 32}, {u"-3", 0}, {u"20", 20}};
    for (const auto& [text, column] : columns)
        EXPECT_EQ(readRecord<TileSettingData>(u"<data column=\"" + std::u16string(text) + u"\"/>").getColumn(), column);
    const auto none = readRecord<TileSettingData>(u"<data attributes=\"1,2,3\"/>");
    // The size decides how many attributes are kept. Without column and row there are no tiles, so
    // all three numbers are dropped.
    EXPECT_EQ(none.getTileCount(), 0);
    EXPECT_TRUE(none.getAttributes().empty());
    const auto sheet = readRecord<TileSettingData>(u"<data name=\"town.png\" column=\"2\" row=\"2\" tileWidth=\"16\" "
                                             u"tileHeight=\"16\" colorKey=\"-1\" attributes=\"5\"/>");
    // Two by two makes four tiles, and the three without a number get 0.
    EXPECT_EQ(sheet.getAttributes(), (std::vector<int32_t>{5, 0, 0, 0}));
    // The colour key is held as an unsigned 32-bit value, so -1 reads as 4294967295, yet it is
    // written as -1 again.
    EXPECT_EQ(sheet.getColorKey(), 4294967295u);
    EXPECT_EQ(writeRecord(sheet), u"<data name=\"town.png\" name2=\"\" column=\"2\" row=\"2\" tileWidth=\"16\" tileHeight=\"16\" "
                            u"colorKey=\"-1\" attributes=\"5,0,0,0\"></data>");
    const auto map = readRecord<TileSettingData>(u"<data column=\"2\" row=\"1\" attributes=\"1,3,9,9,9\"/>");
    // Attribute 1 blocks, and attribute 3 both covers and counts as an upper tile. The surplus 9s
    // are cut off at 2 x 1 = 2 tiles.
    EXPECT_TRUE(map.isBlocking(0));
    EXPECT_TRUE(map.isCovering(1));
    EXPECT_TRUE(map.isUpperTile(1));
    EXPECT_EQ(map.getAttributes().size(), 2u);
    // A huge text is read only up to the tile count.
    std::u16string huge = u"<data column=\"32\" row=\"32\" attributes=\"";
    for (int i = 0; i < 100000; ++i) huge += u"7,";
    huge += u"\"/>";
    EXPECT_EQ(readRecord<TileSettingData>(huge).getAttributes().size(), 1024u);
    // Kind in the low four bits, the counter in bit 12.
    const auto counter = readRecord<TileSettingData>(u"<data column=\"3\" row=\"1\" attributes=\"4097,4096,18\"/>");
    // 4097 is 4096 + 1, so tile 0 is a counter of kind 1. 4096 alone is a counter of kind 0, and
    // 18 is 16 + 2, which leaves kind 2 because bit 4 is not part of the kind.
    EXPECT_EQ(counter.getAttributeKind(0), 1);
    EXPECT_TRUE(counter.isCounter(0) && counter.isBlocking(0));
    EXPECT_TRUE(counter.isCounter(1));
    EXPECT_EQ(counter.getAttributeKind(1), 0);
    EXPECT_EQ(counter.getAttributeKind(2), 2);
    // Index 7 is past the three tiles and answers false.
    EXPECT_FALSE(counter.isCounter(2) || counter.isCounter(7));
}

TEST(TileSettingList, RemoveMissingWalksFromTheLastAndCountsTheRemoved) {
    TileSettingList list;
    for (const char16_t* name : {u"a.png", u"gone.png", u"b.png", u"gone2.png"}) {
        auto record = std::make_unique<TileSettingData>();
        record->setName(name);
        list.insert(std::move(record), list.size());
    }
    std::vector<std::u16string> asked;
    // The callback answers whether a name still exists, and false removes the record. Walking from
    // the last to the first means a removal never shifts a record that has yet to be asked about.
    const int removed = list.removeMissing([&](const std::u16string& name) {
        asked.push_back(name);
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        return name.rfind(u"gone", 0) != 0;
    });
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"gone2.png", u"b.png", u"gone.png", u"a.png"}));
    ASSERT_EQ(list.size(), 2);
    // The survivors keep their relative order although the walk ran backwards.
    EXPECT_EQ(list.get(0)->getName(), u"a.png");
    EXPECT_EQ(list.get(1)->getName(), u"b.png");
}

}  // namespace
