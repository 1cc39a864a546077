// Skills and spells: cost and failure, the value and its messages, resistance, states, buffs,
// the field effects and the temple's cure rate.
#include "rules/skill_effects.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "database/character.h"
#include "database/party.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "db_test_support.h"
#include "foundation/random.h"
#include "foundation/field_formats.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "script/formula_calculator.h"
#include "test_battler.h"

namespace {

// Runs skills and spells against test battlers and checks the text they return together with the
// HP, MP, states and buffs they leave behind. SetUp fills the shared state and skill lists,
// empties the string table and fixes the random state, so a test picks a skill by id and passes it
// to rules::useSkill, for a caster and a list of targets, or to rules::applySkill, for one target.
// The lists are process-wide singletons, which TearDown empties again. The last two tests ask for
// the temple's cure rate, first from the built-in rule and then from a script in the working
// folder.
class SkillEffectsTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The position in this list is the state's bit: Dead is 1 << 0, Silence 1 << 1, Fog 1 <<
        // 2, Sleep 1 << 3 and Ash 1 << 4. The masks in stateFlags, setStates and nextStateID rely
        // on this order, so a new state belongs at the end.
        fillList<StateDatabase>(
            u"<States><data name=\"Dead\" deathState=\"1\" priority=\"9\" nextStateID=\"16\"/>"
            u"<data name=\"Silence\" failureRateOnMagic=\"100\" failureRateOnSkill=\"100\"/>"
            u"<data name=\"Fog\" failureRateOnMagic=\"40\"/><data name=\"Sleep\" actionRestriction=\"1\"/>"
            u"<data name=\"Ash\" deathState=\"1\"/></States>");
        // 1 heal 2d8 (priest), 2 fire 0d0+7 on a group, 3 sleep on one enemy, 4 raise the dead,
        // 5 strength +2 for the field, 6 strength +2 in battle, 7 armour class 0d0+2 for the party,
        // 8 light, 9 levitation, 10 a technique, 11 a fire without a formula vs magic resistance.
        fillList<SkillDatabase>(
            u"<Skills><data id=\"0\"/>"
            u"<data id=\"1\" name=\"Heal\" type=\"3\" range=\"3\" abilityIndex=\"7\" effectValueDice=\"2,8,0\" "
            u"successRate=\"100\" mpCost=\"1\" rank=\"1\"/>"
            u"<data id=\"2\" name=\"Fire\" type=\"2\" range=\"1\" abilityIndex=\"7\" effectValueDice=\"0,0,7\" successRate=\"100\"/>"
            u"<data id=\"3\" name=\"Sleep\" type=\"2\" range=\"0\" stateFlags=\"8\" successRate=\"100\" effectValueDice=\"0,0,0\"/>"
            u"<data id=\"4\" name=\"Raise\" type=\"3\" range=\"3\" stateFlags=\"1\" abilityIndex=\"7\" "
            u"effectValueDice=\"0,0,5\" successRate=\"100\"/>"
            u"<data id=\"5\" name=\"Might\" type=\"3\" range=\"3\" abilityIndex=\"1\" usablePlace=\"2\" "
            u"effectValueDice=\"0,0,2\" successRate=\"100\"/>"
            u"<data id=\"6\" name=\"Rage\" type=\"3\" range=\"3\" abilityIndex=\"1\" usablePlace=\"0\" "
            u"effectValueDice=\"0,0,2\" successRate=\"100\"/>"
            u"<data id=\"7\" name=\"Shield\" type=\"3\" range=\"5\" abilityIndex=\"9\" effectValueDice=\"0,0,2\" "
            u"successRate=\"100\"/>"
            u"<data id=\"8\" name=\"Light\" type=\"3\" specialType=\"6\" effectValueDice=\"0,0,30\" "
            u"lightSourceDecreaseInDarkness=\"3\" halfDoorDetectionProbability=\"50\"/>"
            u"<data id=\"9\" name=\"Float\" type=\"3\" specialType=\"7\"/>"
            u"<data id=\"10\" name=\"Kick\" type=\"1\" range=\"0\"/>"
            u"<data id=\"11\" name=\"Bolt\" type=\"2\" range=\"0\" abilityIndex=\"7\" effectValueDice=\"0,0,4\" "
            u"successRate=\"100\"/></Skills>");
        // Without entries a text comes back as its own key, so the tests can expect the built-in
        // wording.
        StringTable::getInstance().clear();
        // A fixed start makes each run draw the same numbers, which keeps the rolls and counts
        // below repeatable.
        setRandomState({5, 6, 7, 8});
    }
    // Records or texts left in these shared lists would reach the next test. The party and
    // character lists are emptied too, although SetUp does not fill them.
    void TearDown() override {
        StateDatabase::getInstance().clear();
        SkillDatabase::getInstance().clear();
        MyrPartyList::getInstance().clear();
        MyrCharacterList::getInstance().clear();
        StringTable::getInstance().clear();
        DataFolderTest::TearDown();
    }
    // The lookup is dereferenced unchecked, so id has to be one of those filled in SetUp, 0 to 11.
    static const SkillModel& skill(int id) { return *SkillDatabase::getInstance().getById(id); }
};

TEST_F(SkillEffectsTest, CostAndFailure) {
    TestBattler caster, target;
    caster.mp = 0;
    // The spell costs 1 MP and the caster has 0, so the cast ends without any text.
    EXPECT_EQ(rules::useSkill(caster, skill(1), {&target}, true), u"");
    caster.mp = 3;
    caster.setStates(1 << 1);  // silenced
    // Silence stops both kinds at a rate of 100, but a spell and a technique (type 1) each have
    // their own text. The MP stays at 3 because a failed cast is not charged.
    EXPECT_EQ(rules::useSkill(caster, skill(1), {&target}, true), u"But Ann cannot speak!");
    EXPECT_EQ(rules::useSkill(caster, skill(10), {&target}, true), u"Annのわざは　ふうじられている！");
    EXPECT_EQ(caster.mp, 3);

    caster.setStates(1 << 2);  // a 40 % failure
    int failures = 0;
    for (int i = 0; i < 50; ++i) {
        caster.mp = 3;
        // Looks ahead at the roll useSkill is about to make: the state is saved, one number is
        // drawn and the state is put back. This holds only while the failure check is the first
        // draw in useSkill.
        const RandomState state = getRandomState();
        // The roll runs from 1 to 100 and fails above 100 - 40 = 60, so the forty values 61 to 100
        // are failures.
        const bool fails = int32_t(getRandomNumber() % 100 + 1) > 60;
        setRandomState(state);
        const std::u16string message = rules::useSkill(caster, skill(1), {&target}, true);
        EXPECT_EQ(message == u"But nothing happens!", fails);
        EXPECT_EQ(caster.mp, fails ? 3 : 2);
        failures += fails;
    }
    // About 20 failures in 50 casts are expected. The bounds show that the loop met both outcomes,
    // which matching the prediction alone would not.
    EXPECT_GT(failures, 5);
    EXPECT_LT(failures, 40);
}

TEST_F(SkillEffectsTest, HealingDamageAndPages) {
    TestBattler priest, patient;
    priest.abilities[2] = 18;  // piety 18: l = 3, each die 5 sides, 6 more
    patient.hp = 1;
    patient.maxHp = 100;
    for (int i = 0; i < 20; ++i) {
        patient.hp = 1;
        const std::u16string message = rules::applySkill(priest, skill(1), patient, true);
        // Two dice of 5 sides plus 6 give 2 + 6 = 8 at the least and 10 + 6 = 16 at the most. The
        // maximum of 100 HP keeps the cap out of the way.
        EXPECT_GE(patient.hp, 1 + 8);
        EXPECT_LE(patient.hp, 1 + 16);
        EXPECT_EQ(message, u"Ann's wounds are healed by " + decimalText(patient.hp - 1) + u".");
    }
    // One HP below the maximum, even the least heal of 8 reaches the cap, and the text then speaks
    // of a full recovery instead of an amount.
    patient.hp = 99;
    EXPECT_EQ(rules::applySkill(priest, skill(1), patient, true), u"Ann's wounds are healed completely!");

    TestBattler mage, first, second;
    first.name = u"Orc";
    second.name = u"Bat";
    // Exactly the damage of 0d0+7, so this target ends at 0 HP and the kill line is added.
    second.hp = 7;
    // The null entry is skipped without leaving an empty page. Each target gets a page, parted by
    // a form feed, while a newline joins the lines within one.
    const std::u16string pages = rules::useSkill(mage, skill(2), {&first, nullptr, &second}, false);
    EXPECT_EQ(pages, u"Orc takes 7 damage!\fBat takes 7 damage!\nBat is killed!");
    EXPECT_EQ(first.hp, 23);
    EXPECT_TRUE(second.isDead());

    // Magic resistance without a formula: 100 always resists.
    TestBattler golem;
    golem.name = u"Golem";
    golem.magicResistance = 100;
    EXPECT_EQ(rules::applySkill(mage, skill(11), golem, true), u"Golem resists the spell!");
    EXPECT_EQ(golem.hp, 30);
}

TEST_F(SkillEffectsTest, StatesInflictedCuredAndRaised) {
    TestBattler mage, orc;
    orc.name = u"Orc";
    int32_t result = -1;
    EXPECT_EQ(rules::inflictStates(orc, 1 << 3, true, true, &result), u"Orc is Sleep!");
    EXPECT_EQ(result, 1);
    // Already asleep and a value of 0: nothing to say.
    EXPECT_EQ(rules::applySkill(mage, skill(3), orc, true), u"");
    EXPECT_EQ(rules::inflictStates(orc, 1 << 3, false, false, &result), u"Orc's Sleep state is cured!");
    EXPECT_EQ(orc.getStates(), 0);
    orc.abilities[3] = 40;  // resists everything
    // Resisting gives no text, so the result is what tells it apart: 2 here, against 1 for the
    // state inflicted above.
    EXPECT_EQ(rules::inflictStates(orc, 1 << 3, true, false, &result), u"");
    EXPECT_EQ(result, 2);

    // Raising the dead: alive with the spell's 5 HP.
    TestBattler dead;
    dead.hp = 0;
    // Bit 0 is Dead, the same bit the raise spell names in its stateFlags; the spell's 0d0+5 then
    // becomes the HP.
    dead.setStates(1);
    EXPECT_EQ(rules::applySkill(mage, skill(4), dead, true), u"Ann is revived!");
    EXPECT_EQ(dead.hp, 5);
    EXPECT_EQ(dead.getStates(), 0);
    // A failed raise makes the dead state worse.
    const SkillModel weak = [] {
        // Works on a copy, so the record in the shared list keeps its success rate of 100.
        SkillModel s = *SkillDatabase::getInstance().getById(4);
        s.setSuccessRate(0);
        return s;
    }();
    dead.hp = 0;
    dead.setStates(1);
    EXPECT_EQ(rules::applySkill(mage, weak, dead, true), u"");
    // The next state replaces Dead instead of joining it: 1 becomes 16, the bit of Ash, and not
    // 17.
    EXPECT_EQ(dead.getStates(), 16);
}

// A state's own message is the author's text: translated when the table has it, but never a
// text the kit is missing; the kit's default message is, until a table gives it.
TEST_F(SkillEffectsTest, OwnStateMessagesAreNoMissingTexts) {
    // This edits the record in the shared list; the change lasts until TearDown clears the list.
    StateModel& sleep = *StateDatabase::getInstance().get(3);
    // Message 0 is used on inflicting and 1 on curing. Both values of the flag get the same text,
    // so the outcome does not depend on which one is picked.
    for (bool first : {true, false}) {
        sleep.setMessage(0, first, u"[target] dozes off.");
        sleep.setMessage(1, first, u"[target] wakes.");
    }
    StringTable& table = StringTable::getInstance();
    table.clear();
    // Only the waking text is translated. The key still holds [target], so the lookup has to come
    // before the name is filled in.
    table.set(u"[target] wakes.", u"[target] wakes up!");
    TestBattler orc;
    orc.name = u"Orc";
    EXPECT_EQ(rules::inflictStates(orc, 1 << 3, true, true, nullptr), u"Orc dozes off.");
    EXPECT_EQ(rules::inflictStates(orc, 1 << 3, false, false, nullptr), u"Orc wakes up!");
    // Fog was given no message of its own, which brings in the default one, and the table has no
    // entry for that.
    EXPECT_EQ(rules::inflictStates(orc, 1 << 2, true, true, nullptr), u"Orc is Fog!");
    const std::vector<std::u16string> missing = table.getMissingKeys();
    for (const char16_t* own : {u"[target] dozes off.", u"[target] wakes."})
        EXPECT_EQ(std::count(missing.begin(), missing.end(), own), 0) << toMultiByte(own);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), u"[target] is [state]!"), 1);
}

TEST_F(SkillEffectsTest, BuffsLightAndLevitation) {
    TestBattler caster, target;
    Side side;
    target.setParty(&side);
    // The parameter's name in the message also goes through the table, hence STR in the text
    // below.
    StringTable::getInstance().set(u"Strength", u"STR");
    EXPECT_EQ(rules::useSkill(caster, skill(5), {&target}, false), u"Ann's STR increased by 2.");
    rules::useSkill(caster, skill(5), {&target}, false);
    EXPECT_EQ(target.getBuffTotal(parameter_id::kStrength), 2);  // lasting: replaced
    rules::useSkill(caster, skill(6), {&target}, false);
    rules::useSkill(caster, skill(6), {&target}, false);
    EXPECT_EQ(target.getBuffTotal(parameter_id::kStrength), 6);  // battle-only: added up
    target.endBattle(false);
    // The 6 was 2 lasting plus 2 + 2 from battle; the end of the battle drops those 4.
    EXPECT_EQ(target.getBuffTotal(parameter_id::kStrength), 2);

    // A party's armour class: every member lower, no line.
    TestBattler other;
    other.setParty(&side);
    EXPECT_EQ(rules::useSkill(caster, skill(7), {&target, &other}, false), u"");
    EXPECT_EQ(target.getArmorClass(), 8);
    EXPECT_EQ(other.getArmorClass(), 8);

    // Field effects.
    EXPECT_EQ(rules::useSkill(caster, skill(8), {}, false), u"Exception: Party is not selected.");
    fillList<MyrPartyList>(u"<PartyList><Party id=\"0\" location=\"B1F.map\" active=\"1\"/></PartyList>");
    EXPECT_EQ(rules::useSkill(caster, skill(8), {}, false), u"");
    EXPECT_EQ(rules::useSkill(caster, skill(8), {}, false), u"");
    const PartyLight* light = getActiveParty()->getLightSource();
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->active);
    // Strength adds up over the two casts, 30 + 30, whereas the darkness and door values stay as
    // the skill gives them.
    EXPECT_EQ(light->strength, 60);
    EXPECT_EQ(light->decreaseInDarkness, 3);
    EXPECT_EQ(light->halfDoorDetection, 50);

    // Levitation is kept by the caster's side, so target, who shares it, floats without being
    // passed as a target.
    caster.setParty(&side);
    EXPECT_FALSE(caster.isLevitating());
    EXPECT_EQ(rules::useSkill(caster, skill(9), {}, false), u"");
    rules::useSkill(caster, skill(9), {}, false);
    EXPECT_TRUE(target.isLevitating());
    // The second cast does not list the skill twice.
    EXPECT_EQ(side.getActiveSkills(), std::vector<int32_t>{9});
    TestBattler alone;
    alone.enemy = false;
    EXPECT_EQ(rules::useSkill(alone, skill(9), {}, false), u"Exception: Party is not selected.");
}

TEST_F(SkillEffectsTest, CureRateWithoutAScript) {
    MyrCharacter c;
    c.setMaxHP(10);
    c.setHPValue(10);
    EXPECT_EQ(rules::getCureRate(c), 100);
    c.setHPValue(0);
    c.setStates(1);
    c.setAbilityByte(3, 16);
    EXPECT_EQ(rules::getCureRate(c), 95);
    // For the dead character only ability 3 changes between the two checks, and lowering it from
    // 16 to 10 takes the rate from 95 to 80.
    c.setAbilityByte(3, 10);
    EXPECT_EQ(rules::getCureRate(c), 80);
}

TEST_F(SkillEffectsTest, CureRateFromTheTempleScriptIsBounded) {
    // The shared formula interpreter reads Scripts/Formula.txt from the working folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(folder / "Scripts");
    // The working folder belongs to the whole process, so the path saved above has to be put back
    // at the end.
    std::filesystem::current_path(folder);
    CalculatorManager& calculators = CalculatorManager::getInstance();
    // A limited budget is what ends the endless loop in the second case.
    calculators.setStepBudget(100000);
    MyrCharacter c;
    c.setMaxHP(10);
    c.setHPValue(10);
    // Full HP and no state give a built-in rate of 100, so 42 can only come from the script, and
    // 100 shows that the fallback answered.
    const std::pair<const char*, int32_t> cases[] = {
        {"function Temple_cureRate(pc) { return 42; }", 42},
        // Never returns: dropped at the step limit, the built-in rate applies.
        {"function Temple_cureRate(pc) { var i = 0; while (true) { i = i + 1; } }", 100},
    };
    for (const auto& [script, rate] : cases) {
        writeFile("Scripts/Formula.txt", script);
        // Drops what was loaded for the previous case, so that the file just written is the one
        // that answers.
        calculators.clear();
        EXPECT_EQ(rules::getCureRate(c), rate) << script;
        EXPECT_EQ(rules::getCureRate(c), rate) << script;  // the shared interpreter stays usable
    }
    // The manager is shared, so neither the endless script nor the small budget may stay behind.
    // The checks above are EXPECTs, which carry on after a failure, so these lines are still
    // reached.
    calculators.clear();
    calculators.setStepBudget(CalculatorManager::kDefaultStepBudget);
    std::filesystem::current_path(before);
}

}  // namespace
