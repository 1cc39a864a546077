// The rules of a player character: item slots, equipping, armour class, the battle values
// read from the equipment, validation and the texts of the character lists.
#include <gtest/gtest.h>

#include "database/character.h"
#include "database/class_database.h"
#include "database/item_database.h"
#include "database/party.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "database/system_database.h"
#include "database/type_databases.h"
#include "db_test_support.h"
#include "foundation/language_setting.h"
#include "foundation/string_table.h"

namespace {

class CharacterRulesTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        fillList<SystemDatabase>(u"<System><data itemLimit=\"8\"/></System>");
        fillList<WeaponTypeDatabase>(u"<WeaponTypes><data id=\"0\" name=\"Sword\"/><data id=\"1\" name=\"Great\" holdtype=\"1\"/>"
                                 u"<data id=\"2\" name=\"Staff\" equippableClasses=\"1\"/></WeaponTypes>");
        // Class 0 fights (strength base 1, formulas 5 and 6), class 1 does not.
        fillList<MyrCharClassList>(u"<Classes><data id=\"0\" name=\"Fighter\" shortName=\"Fig\" baseAbility=\"1,0,0,0,0,0\" "
                               u"acFormula=\"5\" attackCountFormula=\"6\" thiefLevel=\"2\" "
                               u"levelUpEXPs=\"0,1000,2000,4000\"/>"
                               u"<data id=\"1\" name=\"Mage\" shortName=\"Mag\" abilityFlags=\"2\"/></Classes>");
        fillList<MyrCharRace>(u"<Races><data id=\"0\" name=\"Human\" shortName=\"Hum\" attributeEffectivenessRates=\"100,80\" "
                          u"stateResistance=\"0,10\" baseAbility=\"8,8,8,8,8,8\"/></Races>");
        fillList<StateDatabase>(u"<States><data name=\"Dead\" deathState=\"1\"/><data name=\"Poison\" priority=\"2\"/></States>");
        fillList<SkillDatabase>(u"<Skills><data id=\"0\" effectValueDice=\"1,4,0\"/><data id=\"1\" usablePlace=\"2\"/>"
                            u"<data id=\"2\" usablePlace=\"1\"/></Skills>");
        fillList<MyrItemList>(
            u"<Items><data id=\"0\" name=\"Sword\" type=\"0\" equipmentFlags=\"1\" damageDice=\"1,8,253\" at=\"-2\" "
            u"st=\"2\" ac=\"0\" acFormulaType=\"1\" skillFlags=\"2\"/>"
            u"<data id=\"1\" name=\"Greatsword\" type=\"0\" subtype=\"1\" equipmentFlags=\"1\" at=\"3\" acFormulaType=\"1\"/>"
            u"<data id=\"2\" name=\"Buckler\" type=\"2\" equipmentFlags=\"1\" ac=\"-1\" acFormulaType=\"1\"/>"
            u"<data id=\"3\" name=\"Cursed shield\" type=\"2\" equipmentFlags=\"1\" curse=\"1\" ac=\"-2\" acFormulaType=\"1\"/>"
            u"<data id=\"4\" name=\"Mail\" type=\"1\" equipmentFlags=\"1\" ac=\"-3\" acFormulaType=\"1\" skillFlags=\"2\">"
            u"<traits><trait type=\"11\" dataId=\"1\" value=\"50\"/><trait type=\"15\" dataId=\"1\" value=\"7\"/>"
            u"<trait type=\"16\" dataId=\"4\" value=\"200\"/><trait type=\"36\" dataId=\"4\" value=\"2147483647\"/></traits></data>"
            u"<data id=\"5\" name=\"Robe\" type=\"1\" equipmentFlags=\"1\" ac=\"-1\" acFormulaType=\"0\" skillFlags=\"2\" "
            u"healingPoint=\"1\"/>"
            u"<data id=\"6\" name=\"Helm\" type=\"3\" equipmentFlags=\"1\" skillFlags=\"2\" ability=\"2,0,0,0,0,0\" acFormulaType=\"1\"/>"
            u"<data id=\"7\" name=\"Good ring\" type=\"5\" equipmentFlags=\"1\" alignmentFlags=\"1\" uncertainName=\"Ring?\"/>"
            u"<data id=\"8\" name=\"Staff\" type=\"0\" subtype=\"2\"/>"
            u"<data id=\"9\" name=\"Potion\" type=\"7\" skillOnUse=\"1\"/><data id=\"10\" name=\"Map\" type=\"7\" skillOnUse=\"2\"/>"
            u"</Items>");
        setClassFormulaEvaluator([](int32_t id, MyrCharacter&) -> std::optional<int32_t> {
            if (id == 5) return 4;  // armour class base
            if (id == 6) return 0;  // swings: falls back to the level rule
            return std::nullopt;
        });
        StringTable::getInstance().clear();
    }
    void TearDown() override {
        setClassFormulaEvaluator(nullptr);
        for (auto* clear : {+[] { SystemDatabase::getInstance().clear(); }, +[] { WeaponTypeDatabase::getInstance().clear(); },
                            +[] { MyrCharClassList::getInstance().clear(); }, +[] { MyrCharRace::getInstance().clear(); },
                            +[] { StateDatabase::getInstance().clear(); }, +[] { SkillDatabase::getInstance().clear(); },
                            +[] { MyrItemList::getInstance().clear(); }, +[] { MyrPartyList::getInstance().clear(); }})
            clear();
        DataFolderTest::TearDown();
    }
    // A good fighter of race 0 carrying the given items, none equipped.
    static MyrCharacter fighter(std::initializer_list<int> items) {
        MyrCharacter c;
        c.setRace(0);
        c.setClass(0);
        c.setAlignment(0);
        for (int id : items) c.addItem(id, 0);
        return c;
    }
};

TEST_F(CharacterRulesTest, EquipRulesForHandsCursesAndClasses) {
    MyrCharacter c = fighter({1, 2, 3, 4, 5, 7, 8});
    EXPECT_TRUE(c.equipItem(1));  // buckler
    EXPECT_TRUE(c.equipItem(0));  // two-handed: the buckler comes off
    EXPECT_FALSE(c.isEquipped(1));
    EXPECT_TRUE(c.equipItem(2));  // the cursed shield takes the weapon off
    EXPECT_FALSE(c.isEquipped(0));
    EXPECT_FALSE(c.equipItem(0));  // and cannot be taken off for it
    EXPECT_FALSE(c.equipItem(1));
    EXPECT_TRUE(c.isEquipped(2));
    EXPECT_FALSE(c.unequipItem(2, false));
    EXPECT_TRUE(c.unequipItem(2, true));

    EXPECT_TRUE(c.equipItem(3));  // mail
    EXPECT_TRUE(c.equipItem(4));  // robe: the two body armours exchange
    EXPECT_FALSE(c.isEquipped(3));
    EXPECT_FALSE(c.equipItem(6));  // a staff of class 1 only
    EXPECT_TRUE(c.equipItem(5));   // a good ring for a good fighter
    c.setAlignment(2);
    c.revalidateEquipment();
    EXPECT_FALSE(c.isEquipped(5));
    EXPECT_EQ(c.getItemLine(5), u"#Good ring");
    EXPECT_EQ(c.getItemLine(4), u"*Robe");

    // Every slot operation treats a negative index like one past the end.
    for (int bad : {-1, 16}) {
        EXPECT_EQ(c.removeItemAt(bad), -1) << bad;
        EXPECT_FALSE(c.equipItem(bad)) << bad;
        EXPECT_TRUE(c.unequipItem(bad, false)) << bad;
        EXPECT_FALSE(c.identifyItem(bad)) << bad;
        EXPECT_FALSE(c.isEquippedItemCursed(bad)) << bad;
        EXPECT_EQ(c.getItemAt(bad), nullptr) << bad;
        EXPECT_EQ(c.getItemLine(bad), u"Exception: invalid id") << bad;
    }
    EXPECT_EQ(c.getItemCount(), 7);
}

TEST_F(CharacterRulesTest, SlotsAddRemoveAndIdentify) {
    MyrCharacter c = fighter({});
    EXPECT_FALSE(c.addItem(300, 0));  // would become item 44 in a byte
    EXPECT_FALSE(c.addItem(255, 0));
    EXPECT_FALSE(c.addItem(-1, 0));
    EXPECT_EQ(c.getItemCount(), 0);
    EXPECT_TRUE(c.addItem(9, MyrCharacter::kUnidentified));
    EXPECT_EQ(MyrItemList::getInstance().getById(9)->getIdentifyState(), 2);
    EXPECT_EQ(c.getItemLine(0), u"?");  // no uncertain name, no weapon type name for type 7... its subtype 0 is "Sword"
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(c.addItem(10, 0));
    EXPECT_FALSE(c.addItem(10, 0));
    EXPECT_EQ(c.findFreeItemSlot(), -1);
    EXPECT_TRUE(c.identifyItem(0));
    EXPECT_FALSE(c.identifyItem(0));
    EXPECT_EQ(MyrItemList::getInstance().getById(9)->getIdentifyState(), 1);
    EXPECT_EQ(c.countUsableItems(), 1);  // the map's skill is for the field only
    EXPECT_EQ(c.removeItemAt(0), 9);
    EXPECT_EQ(c.removeItemAt(15), -1);
    EXPECT_EQ(c.getItemCount(), 7);
    EXPECT_EQ(c.getItemId(7), 255);
}

TEST_F(CharacterRulesTest, ArmourClassSwingsAndDamage) {
    MyrCharacter c = fighter({0, 3, 4, 5});
    EXPECT_EQ(c.calcArmorClass(nullptr, -1), 4);  // nothing worn: the class formula
    c.equipItem(2);                               // mail -3
    EXPECT_EQ(c.getArmorClass(), 4 - 3);
    c.equipItem(1);  // cursed shield -2
    EXPECT_EQ(c.getArmorClass(), 4 - 5);
    c.getBuffs().add(Buff(parameter_id::kArmorClass, -2, 0, false));
    EXPECT_EQ(c.getArmorClass(), 4 - 7);
    EXPECT_EQ(c.calcArmorClass(MyrItemList::getInstance().getById(5), -1), 10 - 1 - 2);  // type 0 robe: base 10
    setClassFormulaEvaluator(nullptr);
    EXPECT_EQ(c.calcArmorClass(nullptr, -1), 10 - 5);

    // Swings: the formula answers 0, class strength 1, level 23: 5; a weapon of at -2: 3.
    setClassFormulaEvaluator([](int32_t id, MyrCharacter&) -> std::optional<int32_t> {
        return id == 6 ? std::optional<int32_t>(0) : std::nullopt;
    });
    c.setLevelValue(23);
    EXPECT_EQ(c.getSwingCountFor(nullptr), 5);
    EXPECT_EQ(c.getSwingCountFor(MyrItemList::getInstance().getById(0)), 3);
    EXPECT_EQ(c.getSwingCountFor(MyrItemList::getInstance().getById(1)), 5);  // at 3 < 5
    c.setClass(1);
    EXPECT_EQ(c.getSwingCountFor(nullptr), 1);
    c.setClass(9);
    EXPECT_EQ(c.getSwingCount(), 0);

    // Damage: bare hands take the first skill's dice; strength 20 adds 5; 253 + 5 stops at 255.
    c.setAbilityByte(0, 20);
    const Dice bare = c.getDamageDice(nullptr);
    EXPECT_EQ(bare.number, 1);
    EXPECT_EQ(bare.sides, 4);
    EXPECT_EQ(bare.bonus, 5);
    EXPECT_EQ(c.getDamageDice(MyrItemList::getInstance().getById(0)).bonus, 255);
}

TEST_F(CharacterRulesTest, BattleValuesFromTheEquipment) {
    MyrCharacter c = fighter({0, 4, 5, 6});
    for (int slot : {0, 1, 3}) ASSERT_TRUE(c.equipItem(slot));
    EXPECT_EQ(c.getCriticalResistance(), 75);  // mail and helm
    c.unequipItem(1, false);
    c.equipItem(2);
    EXPECT_EQ(c.getCriticalResistance(), 75);  // robe and helm
    c.setClass(1);  // a mage may not wear them: only the weapon bit makes critical hits
    EXPECT_TRUE(c.canCritical());
    c.setClass(0);
    c.unequipItem(0, false);
    EXPECT_FALSE(c.canCritical());
    c.setClass(1);
    EXPECT_TRUE(c.canCritical());  // the class's own flag
    c.setClass(0);

    MyrCharacter m = fighter({4, 6});
    m.equipItem(0);
    m.equipItem(1);
    m.setAbilityByte(0, 10);
    EXPECT_EQ(m.getStrength(), 12);  // the helm adds 2
    EXPECT_EQ(m.getHitBonus(), 12);
    EXPECT_EQ(m.getResistance(1), 40);  // 80 x 50 / 100
    EXPECT_EQ(m.getResistance(0), 100);
    EXPECT_EQ(m.getStateResistance(1), 10 + 7);
    EXPECT_EQ(m.getDamageTakenRate(4), 200);
    EXPECT_EQ(m.getDamageDealtRate(4), 2147483647);  // 100 x a huge trait, without overflow
    EXPECT_EQ(m.getDamageDealtRate(3), 100);
    EXPECT_EQ(m.getHpRegeneration(), 0);
    m.addItem(5, 0);
    EXPECT_EQ(m.getHpRegeneration(), 1);  // carried, not worn
    EXPECT_EQ(m.param(u"THIEFLEVEL"), 2);
    EXPECT_EQ(m.param(u"MHP"), m.getMaxHP());
}

TEST_F(CharacterRulesTest, ValidateAndLevels) {
    MyrCharacter c;
    c.validate();
    EXPECT_EQ(c.getSex(), 2);
    EXPECT_EQ(c.getAlignment(), 2);
    EXPECT_EQ(c.getAge(), 0);
    EXPECT_EQ(c.getStates(), 1);  // no HP and no dead state: dead

    MyrCharacter holes = fighter({});
    holes.setMaxHP(30);
    holes.setHPValue(30);
    holes.setItemSlot(0, 255, 0);
    holes.setItemSlot(1, 3, 0x81);
    holes.setItemSlot(3, 4, 0);
    holes.setMaxMP(1, 2, 12);
    holes.setLevelValue(70000);  // 16 bits: 4464
    holes.validate();
    EXPECT_EQ(holes.getItemId(0), 3);
    EXPECT_EQ(holes.getItemId(1), 4);
    EXPECT_EQ(holes.getItemCount(), 2);
    EXPECT_TRUE(holes.isEquippedItemCursed(0));
    EXPECT_EQ(holes.getMaxMP(1, 2), 9);
    EXPECT_EQ(holes.getMP(1, 2), 9);
    EXPECT_EQ(holes.getLevel(), 255);
    EXPECT_EQ(holes.getArmorClass(), 4 - 2);

    const std::tuple<int32_t, int32_t, int64_t> exp[] = {{0, 0, 0},   {0, -3, 0},  {0, 1, 0},    {0, 2, 1000},
                                                        {0, 4, 4000}, {9, 3, 1}};
    for (const auto& [classId, n, expected] : exp) EXPECT_EQ(requiredExp(classId, n), expected) << classId << " " << n;
    holes.setLevel(0);
    EXPECT_EQ(holes.getLevel(), 1);
    EXPECT_EQ(holes.getExp(), 0);
    holes.setLevel(3);
    EXPECT_EQ(holes.getExp(), 1000);

    holes.setGold(5);
    holes.addGold(-10);
    EXPECT_EQ(holes.getGold(), 0);
    holes.addGold(int64_t{1} << 40);
    EXPECT_EQ(holes.getGold(), 99999999);
}

TEST_F(CharacterRulesTest, TextsOfTheLists) {
    MyrCharacter c = fighter({});
    c.setName(u"Sam");
    c.setLevelValue(7);
    c.setStates(2);
    EXPECT_EQ(c.getAlignmentName(), u"Good");
    EXPECT_EQ(c.getAlignmentClassText(), u"G-Fig");
    EXPECT_EQ(c.getListLine(), u"L:  7\u3000Ｇ－Ｆｉｇ\u3000Hum\u3000Poison");
    c.setStates(0);
    EXPECT_EQ(c.getListLine().substr(16), u"O.K.");
    // The second language keeps an ASCII class name as written; a full-width one makes the whole
    // text full-width in both languages, padded to five.
    MyrCharClassList::getInstance().getById(1)->setShortName(u"魔");
    for (const int language : {0, 1}) {
        LanguageSetting::getInstance().setCurrentLanguage(language);
        c.setClass(0);
        EXPECT_EQ(c.getAlignmentClassCell(), language == 0 ? u"Ｇ－Ｆｉｇ" : u"G-Fig") << language;
        c.setClass(1);
        EXPECT_EQ(c.getListLine(), u"L:  7\u3000Ｇ－魔  \u3000Hum\u3000O.K.") << language;
    }
    LanguageSetting::getInstance().setCurrentLanguage(0);
    c.setClass(0);
    StringTable::getInstance().set(u"Good", u"善");
    EXPECT_EQ(c.getAlignmentLetter(), u'G');
    c.setAlignment(7);
    EXPECT_EQ(c.getAlignmentName(), u"???");
    EXPECT_EQ(c.getAlignmentLetter(), u'?');
    c.setAlignment(0);

    c.setAge(-1);
    EXPECT_EQ(c.getTableLine(), u"Sam             (?" u"?) Fighter    善     Human     ");
    // Columns are counted in display cells, so wide names keep the table aligned.
    c.setName(u"サム");
    c.setAge(7);
    EXPECT_EQ(c.getTableLine(), u"サム            ( 7) Fighter    善     Human     ");
    c.setClass(9);
    EXPECT_EQ(c.getClassName(), u"???");
}

TEST_F(CharacterRulesTest, SpellPointsAndLearning) {
    // Spells of type 2 (spell type 0): ranks 2 and 3; class 1 teaches rank 2 at level 5.
    fillList<SkillDatabase>(u"<Skills><data id=\"0\"/><data id=\"11\" name=\"Halito\" type=\"2\" rank=\"2\" mpCost=\"1\"/>"
                        u"<data id=\"12\" name=\"Mahalito\" type=\"2\" rank=\"2\"/>"
                        u"<data id=\"13\" name=\"Lahalito\" type=\"2\" rank=\"3\"/></Skills>");
    fillList<MyrCharClassList>(u"<Classes><data id=\"0\" name=\"Fighter\" thiefLevel=\"2\"/>"
                           u"<data id=\"1\" name=\"Mage\" skillIDs=\"11,12,13\" skillLevels=\"5,7,30\" levelUpHP=\"8\"/>"
                           u"</Classes>");
    MyrCharacter c = fighter({});
    c.setClass(1);
    c.setLevelValue(9);
    c.setMaxHP(50);
    c.setHPValue(50);
    EXPECT_TRUE(c.learnSkill(u"Halito"));
    EXPECT_FALSE(c.learnSkill(u"11"));
    c.recalcMaxMp();
    EXPECT_EQ(c.getMaxMP(0, 2), 5);  // 9 + 1 - 5
    EXPECT_EQ(c.getMaxMP(0, 3), 0);
    c.setMP(0, 2, 0);
    const SkillModel& halito = *SkillDatabase::getInstance().getById(11);
    EXPECT_FALSE(c.canUseSkill(halito));
    c.restoreAllMp();
    EXPECT_EQ(c.getMP(0, 2), 5);
    EXPECT_TRUE(c.canUseSkill(halito));
    // One line per spell type: levels 1 to 7 (level 8 and beyond are not shown).
    c.setMP(0, 7, 9);
    c.setMP(0, 8, 4);
    EXPECT_EQ(c.getSpellPointsText(0).substr(c.getSpellPointsText(0).find(u' ')), u" 0/5/0/0/0/0/9");
    EXPECT_FALSE(c.canUseSkill(*SkillDatabase::getInstance().getById(13)));
    EXPECT_TRUE(c.forgetSkill(u"Halito"));
    EXPECT_FALSE(c.forgetSkill(u"Halito"));
    try {
        c.learnSkill(u"Zap");
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Zap <- Coundn't find this skill id.");
    }

    c.setMaxMP(0, 3, 4);
    c.setMP(0, 3, 2);
    const std::tuple<int, int, int, int, int> changes[] = {
        {0, 3, 5, 2, 4}, {0, 3, -9, -4, 0}, {7, 1, 1, 0, 0}, {0, 3, INT32_MAX, 4, 4}, {0, 3, INT32_MIN, -4, 0}};
    for (const auto& [type, rank, n, answer, after] : changes) {
        EXPECT_EQ(c.gainMp(type, rank, n), answer) << type << " " << n;
        EXPECT_EQ(c.getMP(type == 7 ? 0 : type, rank), after) << type << " " << n;
    }

    // Learning rolls: at level 9 with I.Q. 25 both rank-2 spells have chances above 100
    // (140 and 120), so the outcome does not depend on the draw.
    c.setAbilityByte(1, 25);
    EXPECT_TRUE(c.learnNewSpells());
    EXPECT_TRUE(c.isSkillLearned(11));
    EXPECT_TRUE(c.isSkillLearned(12));
    EXPECT_FALSE(c.isSkillLearned(13));  // level 30

    MyrCharacter none;
    EXPECT_FALSE(none.learnNewSpells());
    c.setAbilityByte(4, 10);
    EXPECT_EQ(c.getThiefDetectChance(), 10);  // class 1: thief level 0, agility 10
    c.setClass(0);
    EXPECT_EQ(c.getThiefDetectChance(), 30);
    c.changeClass(1);
    EXPECT_EQ(c.getClassId(), 1);
    c.changeClass(44);
    EXPECT_EQ(c.getClassId(), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"Exception: classId is invalid -> 44"});
}

TEST_F(CharacterRulesTest, LevelUpAndHp) {
    MyrCharacter c;
    c.setName(u"Ann");
    c.setLevelValue(5);
    c.setAbilityByte(3, 3);
    EXPECT_EQ(c.rollHp(), -10);  // no class: 5 x -2

    c.setMaxHP(30);
    c.setHPValue(20);
    c.setAge(0);
    for (int i = 0; i < 6; ++i) c.setAbilityByte(i, 10);  // no race: the cap is 10, nothing rises
    const std::vector<std::u16string> messages = c.levelUp();
    // The text keeps its own full stop after "H.P.".
    EXPECT_EQ(messages, std::vector<std::u16string>{u"You gained 1 H.P.."});
    EXPECT_EQ(c.getLevel(), 6);
    EXPECT_EQ(c.getMaxHP(), 31);
    EXPECT_EQ(c.getHP(), 21);

    // Old age: every ability that changes falls.
    c.setAge(200);
    c.levelUp();
    for (int i = 0; i < 6; ++i) EXPECT_LE(c.getAbilities()[i], 10) << i;

    c.setLevelValue(255);
    const int32_t maxHp = c.getMaxHP();
    EXPECT_EQ(c.levelUp(), (std::vector<std::u16string>{u"Your level is 99!", u"You must see a doctor!"}));
    EXPECT_EQ(c.getLevel(), 255);
    EXPECT_EQ(c.getMaxHP(), maxHp);

    c.resetToLevelOne();
    EXPECT_EQ(c.getLevel(), 1);
    EXPECT_EQ(c.getMaxHP(), 4);
    EXPECT_EQ(c.getHP(), 4);

    c.setExp(10);
    c.gainExp(-20);
    EXPECT_EQ(c.getExp(), 0);
    c.gainExp(int64_t{1} << 40);
    EXPECT_EQ(c.getExp(), 99999999);
}

}  // namespace
