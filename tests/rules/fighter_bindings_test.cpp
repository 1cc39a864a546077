// The fighter script classes and the formulas that read them: class formulas of characters
// and the resistance formulas of skills.
#include "rules/fighter_bindings.h"

#include <gtest/gtest.h>

#include "database/character.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/enemy_database.h"
#include "database/skill_database.h"
#include "db_test_support.h"
#include "rules/battle_rules.h"
#include "rules/install_rules.h"
#include "script/formula_calculator.h"

namespace {

// The formulas are stored by id and the class record points to them by number: class 0 takes
// formula 1 for its armour class and formula 2 for its swings. Formula 3 is used by a skill that
// one test adds.
class FighterBindingsTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // Connects the class formulas to the script evaluator. One test takes that connection
        // away, so it is made anew for each test.
        rules::installRules();
        addFormula(1, u"pc.param(\"STR\") - 10");  // armour class base
        addFormula(2, u"pc.getLevel() / 10");      // swings
        addFormula(3, u"a.getLevel() * 10 + b.getHP()");
        fillList<MyrCharClassList>(u"<Classes><data id=\"0\" acFormula=\"1\" attackCountFormula=\"2\"/></Classes>");
    }
    void TearDown() override {
        // These lists and the calculator are singletons and would carry records over into the next
        // test.
        FormulaDatabase::getInstance().clear();
        MyrCharClassList::getInstance().clear();
        MyrCharacterList::getInstance().clear();
        SkillDatabase::getInstance().clear();
        CalculatorManager::getInstance().clear();
        DataFolderTest::TearDown();
    }
    // Appends a record at the end of the formula database; the id, not the position, is what
    // classes and skills refer to.
    static void addFormula(int32_t id, std::u16string text) {
        auto record = std::make_unique<FormulaData>();
        record->setId(id);
        record->setFormula(std::move(text));
        FormulaDatabase::getInstance().insert(std::move(record), FormulaDatabase::getInstance().size());
    }
    // Evaluates a script text with named arguments. Each argument gives the name used in the
    // script, the script class and a pointer to the object, so a script changes the test's own
    // object.
    static int32_t run(const std::u16string& formula, const std::vector<FormulaArg>& args) {
        return CalculatorManager::getInstance().evaluate(formula, args);
    }
};

TEST_F(FighterBindingsTest, MembersInTheirOrder) {
    // These names must be present in all three classes. The search accepts them at any position.
    const std::vector<std::string> shared = {
        "setName", "setHP",   "setAge",    "setLevel",     "getName", "getHP",       "getAge",      "getLevel",
        "isAlive", "isDead",  "isEnemy",   "isGuard",      "isUndead", "isLevitating", "canMove",   "addState",
        "removeState", "stateRate", "addParam", "param", "paramBase", "gainMp"};
    for (BoundClass* cls : std::initializer_list<BoundClass*>{&rules::defineBattlerClass(), &rules::defineEnemyClass(),
                                                              &rules::definePlayerCharacterClass()}) {
        const std::vector<std::string> members = cls->getMemberNames(0);
        for (const std::string& name : shared)
            EXPECT_NE(std::find(members.begin(), members.end(), name), members.end()) << name;
    }
    const std::vector<std::string> pc = rules::definePlayerCharacterClass().getMemberNames(0);
    for (const char* name : {"changeClass", "gainExp", "gainGold", "removeItemAt", "learnSkill", "forgetSkill"})
        EXPECT_NE(std::find(pc.begin(), pc.end(), name), pc.end()) << name;
    // A repeated call returns the same class object instead of defining it a second time.
    EXPECT_EQ(&rules::defineBattlerClass(), &rules::defineBattlerClass());
}

TEST_F(FighterBindingsTest, ScriptsCallTheBattlerOperations) {
    MyrCharacter hero;
    hero.setName(u"Hero");
    hero.setLevel(12);
    hero.setGold(5);
    const std::vector<FormulaArg> pc = {{u"pc", u"PlayerCharacter", &hero}};
    // Ages are kept within 0 and 255, so 300 is stored as 255 and -5 as 0.
    EXPECT_EQ(run(u"pc.setAge(300)", pc), 1);
    EXPECT_EQ(hero.getAge(), 255);
    run(u"pc.setAge(-5)", pc);
    EXPECT_EQ(hero.getAge(), 0);
    // Adding this to the 5 gold held would overflow 32 bits; the result is held at 99999999.
    EXPECT_EQ(run(u"pc.gainGold(2147483647)", pc), 1);
    EXPECT_EQ(hero.getGold(), 99999999);
    // The left side is read before addParam raises the level, so this is the old level 12 plus the
    // 3 that addParam returns.
    EXPECT_EQ(run(u"pc.getLevel() + pc.addParam(\"level\", 3)", pc), 12 + 3);
    EXPECT_EQ(hero.getLevel(), 15);
    // An index outside the list is answered with -1.
    EXPECT_EQ(run(u"pc.removeItemAt(-1)", pc), -1);

    MyrEnemy enemy;
    Battler plain;
    const std::vector<FormulaArg> both = {{u"a", u"Enemy", &enemy}, {u"b", u"Battler", &plain}};
    EXPECT_EQ(run(u"a.isEnemy() && !b.isEnemy() ? 1 : 0", both), 1);
    EXPECT_EQ(run(u"b.getName() == \"\" ? 7 : 0", both), 7);
    run(u"b.setAge(40)", both);
    // The plain battler accepts the setAge call but keeps no age, so it still reads 0.
    EXPECT_EQ(plain.getAge(), 0);
}

TEST_F(FighterBindingsTest, ClassAndResistanceFormulas) {
    MyrCharacter hero;
    hero.setClass(0);
    hero.setLevel(23);
    hero.setAbilityByte(0, 14);
    // Strength 14 gives 14 - 10 = 4. The swings are 23 / 10, cut to 2.
    EXPECT_EQ(hero.calcArmorClass(nullptr, -1), 4);
    EXPECT_EQ(hero.getSwingCount(), 2);
    setClassFormulaEvaluator(nullptr);
    // Without an evaluator the formula is ignored and the armour class falls back to 10.
    EXPECT_EQ(hero.calcArmorClass(nullptr, -1), 10);
    rules::installRules();

    // The formula sees both battlers through their Battler parts.
    fillList<SkillDatabase>(u"<Skills><data id=\"0\"/><data id=\"1\" resistanceFormula=\"3\"/>"
                            u"<data id=\"2\" resistanceFormula=\"9\"/></Skills>");
    MyrEnemy enemy;
    enemy.setMaxHP(30);
    enemy.setHPValue(7);
    // The first battler is a and the last is b: 23 * 10 + 7 = 237. Swapped, the new enemy's level
    // 0 leaves only the hero's HP.
    EXPECT_EQ(rules::evaluateFormula(hero, *SkillDatabase::getInstance().getById(1), enemy), 237);
    EXPECT_EQ(rules::evaluateFormula(enemy, *SkillDatabase::getInstance().getById(1), hero), 0 + hero.getHP());
    // Skill 2 names formula 9, which is not in the database, and that counts as 0.
    EXPECT_EQ(rules::evaluateFormula(hero, *SkillDatabase::getInstance().getById(2), enemy), 0);
}

TEST_F(FighterBindingsTest, AFormulaThatNeverEndsCountsAsMinusOne) {
    CalculatorManager& calculator = CalculatorManager::getInstance();
    // A small budget makes the endless loop stop quickly; running out of steps gives -1.
    calculator.setStepBudget(5000);
    const std::u16string spin = u"while (true) {}\nreturn 1";
    EXPECT_EQ(run(spin, {}), -1);
    EXPECT_EQ(run(spin, {}), -1);
    // The calculator still works after a formula was cut off.
    EXPECT_EQ(run(u"6 * 7", {}), 42);
    // Put back before the assertion that can leave the test early, because the budget belongs to
    // the shared calculator.
    calculator.setStepBudget(CalculatorManager::kDefaultStepBudget);
    const std::vector<std::string> shown = messages();
    // The endless formula ran twice but was reported once.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("while (true)"), std::string::npos);
}

}  // namespace

