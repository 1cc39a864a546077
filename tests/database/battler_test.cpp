// The battler every fighter shares: parameters by name, states by name, damage and defeat,
// state recovery, buffs, and the battle action record.
#include "database/battler.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "db_test_support.h"
#include "test_battler.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/utilities.h"

namespace {

// Keeps each notification in the order it came, repeats included, so the size of the list shows
// how often a defeat was told and the pointers show whose it was. The pointers are not owned.
class CountingListener : public Battler::DefeatedListener {
public:
    void onDefeated(Battler* battler) override { defeated.push_back(battler); }
    std::vector<Battler*> defeated;
};

// The databases and the string table are singletons shared by the whole test program. Each test
// therefore starts from freshly filled lists and leaves them empty, and may refill a list in its
// own body without disturbing the next test.
class BattlerTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // 0 dead, 1 poison (loses 2 + 10 %), 2 sleep (cannot act, wears off when hit),
        // 3 stone (cannot act, permanent, ends with the battle), 4 ash (dead-type).
        fillList<StateDatabase>(u"<States><data name=\"Dead\" deathState=\"1\" priority=\"100\"/>"
                            u"<data name=\"Poison\" hpChangeValueOnAction=\"-2\" hpChangeRateOnAction=\"-10\" priority=\"3\"/>"
                            u"<data name=\"Sleep\" actionRestriction=\"1\" recoverRateOnAttack=\"50\" priority=\"3\"/>"
                            u"<data name=\"Stone\" actionRestriction=\"1\" removalConditions=\"1\" priority=\"5\"/>"
                            u"<data name=\"Ash\" deathState=\"1\" priority=\"9\"/></States>");
        // The first ability base, 10, lets strength rise to 20 and the last, 8, lets luck rise to
        // 18: ten above the base. Entries in the two rate lists are found by position, so
        // attribute 1 answers 50 and state 2 answers 3.
        fillList<MyrCharRace>(u"<Races><data id=\"0\" name=\"Human\" baseAbility=\"10,8,8,8,8,8\" flags=\"1\" "
                          u"attributeEffectivenessRates=\"100,50\" stateResistance=\"1,2,3,4\"/></Races>");
        // The skills differ in usablePlace, which decides whether a buff cast by them outlasts the
        // battle. In Rage, stateFlags 6 is bits 1 and 2 (Poison and Sleep), and attributeFlags 5
        // is bits 0 and 2.
        fillList<SkillDatabase>(u"<Skills><data id=\"0\"/><data id=\"1\" name=\"Bless\" usablePlace=\"2\" abilityIndex=\"1\"/>"
                            u"<data id=\"2\" name=\"Rage\" usablePlace=\"0\" abilityIndex=\"1\" successRate=\"70\" "
                            u"stateFlags=\"6\" attributeFlags=\"5\"/></Skills>");
        StringTable::getInstance().clear();
    }
    void TearDown() override {
        StateDatabase::getInstance().clear();
        MyrCharRace::getInstance().clear();
        SkillDatabase::getInstance().clear();
        StringTable::getInstance().clear();
        DataFolderTest::TearDown();
    }
};

TEST_F(BattlerTest, AddParamKeepsLimits) {
    struct Case {
        std::u16string_view name;
        int32_t change;
        int32_t answer;
        int32_t after;  // the parameter afterwards
    };
    // The answer is the change that took effect, not the new value. Strength starts at 16, so +5
    // stops at the limit of 20 and answers 4, and -20 stops at the floor of 3 and answers -13. The
    // thief level answers 0 and stays as it was.
    const Case cases[] = {
        {u"age", -300, -20, 0},      {u"AGE", 300, 235, 255},     {u"str", 5, 4, 20},
        {u"Str", -20, -13, 3},       {u"mhp", -1000, -39, 1},     {u"mhp", 200000, 99959, 99999},
        {u"level", -9, -4, 1},       {u"level", 300, 250, 255},   {u"thieflevel", 5, 0, 0},
        {u"luk", 2147483647, 8, 18},  // 64-bit sum, then the race limit
    };
    for (const Case& c : cases) {
        // A new battler for each row, so that no change carries over into the next one.
        TestBattler b;
        b.abilities[5] = 10;
        EXPECT_EQ(b.addParam(c.name, c.change), c.answer) << toMultiByte(std::u16string(c.name));
        // addParam takes names in any case, but paramBase does not, so the name is lowered first.
        EXPECT_EQ(b.paramBase(toLowerAscii(c.name)), c.after) << toMultiByte(std::u16string(c.name));
    }
    // A race base above 117 would wrap a signed byte: the ability stops at 127.
    fillList<MyrCharRace>(u"<Races><data id=\"0\" baseAbility=\"120,8,8,8,8,8\"/></Races>");
    TestBattler strong;
    strong.abilities[0] = 120;
    // Race base 120 would allow 130, but 120 + 20 stops at 127, so only 7 is gained.
    EXPECT_EQ(strong.addParam(u"str", 20), 7);
    EXPECT_EQ(strong.abilities[0], 127);
}

TEST_F(BattlerTest, ParamsByNameWithBuffsAndUnknownNames) {
    TestBattler b;
    Side side;
    b.setParty(&side);
    b.getBuffs().add(Buff(parameter_id::kLevel, 3, 0, false));
    side.getBuffs().add(Buff(parameter_id::kStrength, 2, 0, false));
    b.getBuffs().add(Buff(parameter_id::kLuck, -1, 0, false));
    // The level is the odd one out: param answers the field itself, 8, and the base is that less
    // the buff, 8 - 3 = 5. For strength the field is the base, 16, and param adds the buff of the
    // battler's side to reach 18.
    b.level = 8;
    EXPECT_EQ(b.param(u"level"), 8);
    EXPECT_EQ(b.paramBase(u"level"), 5);
    EXPECT_EQ(b.param(u"str"), 18);
    EXPECT_EQ(b.paramBase(u"str"), 16);
    EXPECT_EQ(b.param(u"luck"), 9);
    EXPECT_EQ(b.param(u"mhp"), 40);
    EXPECT_TRUE(messages().empty());
    // An unknown parameter name answers 0 and logs a message, whereas an unknown state name
    // throws.
    EXPECT_EQ(b.param(u"dex"), 0);
    EXPECT_EQ(b.param(u"MHP"), 0);  // the base compares the special names as written
    EXPECT_EQ(messages(), (std::vector<std::string>{"Exception: id is invalid -> dex", "Exception: id is invalid -> MHP"}));
}

TEST_F(BattlerTest, StatesByNameOrId) {
    TestBattler b;
    EXPECT_TRUE(b.addState(u"Poison"));
    // States can be named by their index as text, so "1" is Poison again; the answer is false
    // because nothing changed.
    EXPECT_FALSE(b.addState(u"1"));  // already there
    EXPECT_EQ(b.getStates(), 2);
    EXPECT_TRUE(b.removeState(u"Poison"));
    EXPECT_FALSE(b.removeState(u"Poison"));

    // Down: only a dead-type state is taken.
    b.hp = 0;
    EXPECT_FALSE(b.addState(u"Sleep"));
    b.hp = 30;
    CountingListener listener;
    b.addDefeatedListener(&listener);
    // Registered twice on purpose: the single entry expected below shows that a listener is told
    // once per defeat all the same.
    b.addDefeatedListener(&listener);
    EXPECT_TRUE(b.addState(u"Ash"));
    EXPECT_EQ(b.hp, 0);
    // Ash is bit 4 (16), and taking a dead-type state brings the dead state, bit 0, with it: 17.
    EXPECT_EQ(b.getStates(), 1 | 16);
    EXPECT_EQ(listener.defeated.size(), 1u);
    // With a second dead-type state left, the dead state stays.
    EXPECT_FALSE(b.removeState(u"0"));
    EXPECT_FALSE(b.removeState(u"Ash"));
    EXPECT_EQ(b.hp, 0);
    // Writes the mask directly, leaving Ash as the sole dead-type state. Removing the last one
    // revives the battler with 1 HP.
    b.setStates(1 << 4);
    EXPECT_TRUE(b.removeState(u"Ash"));
    EXPECT_EQ(b.hp, 1);
    EXPECT_EQ(b.getStates(), 0);

    EXPECT_EQ(b.stateRate(u"Sleep"), 3 + 0);  // race entry; vitality 10 adds nothing
    b.abilities[3] = 16;
    EXPECT_EQ(b.stateRate(u"2"), 3 + 5);

    // An unknown name, a negative index and one past the five states (0 to 4) are all refused.
    for (const char16_t* bad : {u"Missing", u"-1", u"7"}) {
        EXPECT_THROW(b.addState(bad), std::invalid_argument);
        EXPECT_THROW(b.removeState(bad), std::invalid_argument);
        EXPECT_THROW(b.stateRate(bad), std::invalid_argument);
    }
    try {
        b.addState(u"Missing");
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "stateId is invalid -> Missing");
    }
}

TEST_F(BattlerTest, DamageHealsKillsAndTellsListenersOnce) {
    TestBattler b;
    CountingListener listener;
    b.addDefeatedListener(&listener);
    // The buff and the poison are there to be lost: the killing blow below must clear both and
    // leave only the dead bit.
    b.getBuffs().add(Buff(parameter_id::kStrength, 2, 0, false));
    b.setStates(1 << 1);
    b.damage(-100);
    EXPECT_EQ(b.hp, 40);
    b.damage(15);
    EXPECT_EQ(b.hp, 25);
    EXPECT_EQ(b.getStates(), 2);
    b.damage(INT32_MIN);  // the heal does not wrap
    EXPECT_EQ(b.hp, 40);
    b.damage(INT32_MAX);
    EXPECT_EQ(b.hp, 0);
    EXPECT_EQ(b.getStates(), 1);
    EXPECT_EQ(b.getBuffTotal(parameter_id::kStrength), 0);
    EXPECT_EQ(listener.defeated, std::vector<Battler*>{&b});
    b.getBuffs().add(Buff(parameter_id::kStrength, 2, 0, false));
    b.damage(5);  // already down: the buffs go, nobody is told again
    EXPECT_EQ(b.getBuffTotal(parameter_id::kStrength), 0);
    EXPECT_EQ(listener.defeated.size(), 1u);

    // setHP revives a battler that is only dead; 0 kills.
    b.setHP(12);
    EXPECT_EQ(b.hp, 12);
    EXPECT_EQ(b.getStates(), 0);
    b.setHP(0);
    EXPECT_EQ(b.getStates(), 1);
    // The battler was revived in between, so this is a new defeat and is told again.
    EXPECT_EQ(listener.defeated.size(), 2u);
    b.setLevel(0);
    EXPECT_EQ(b.level, 1);
    b.setLevel(900);
    EXPECT_EQ(b.level, 255);
}

TEST_F(BattlerTest, ActingMovingAndRecovery) {
    struct Case {
        int32_t mask;
        int32_t hp;
        bool canAct, canMove;
    };
    // Sleep and Stone carry the same action restriction, yet only Stone also stops movement. No HP
    // or a dead-type state stops both, each without the other.
    const Case cases[] = {
        {0, 30, true, true},  {1 << 1, 30, true, true}, {1 << 2, 30, false, true},
        {1 << 3, 30, false, false}, {0, 0, false, false}, {1 << 4, 30, false, false}, {1 << 2, 0, false, false},
    };
    for (const Case& c : cases) {
        TestBattler b;
        b.setStates(c.mask);
        // Set on the field after the states, because setHP would itself add or remove the dead
        // state and spoil the pairing.
        b.hp = c.hp;
        EXPECT_EQ(b.canAct(), c.canAct) << c.mask << " " << c.hp;
        EXPECT_EQ(b.canMove(), c.canMove) << c.mask << " " << c.hp;
    }

    TestBattler poisoned;
    poisoned.setStates(1 << 1);
    poisoned.regeneration = 1;
    // Regeneration 1, less the fixed 2, less 10 % of the 40 maximum HP: -5, which takes the HP
    // from 30 to 25 below.
    EXPECT_EQ(poisoned.getHpRecovery(), 1 - 2 - 4);
    // Kind 0 rolls per state; the poison never wears off and then costs its HP.
    setRandomState({1, 2, 3, 4});
    EXPECT_EQ(poisoned.recoverStates(Battler::kOnAction), u"");
    EXPECT_EQ(poisoned.hp, 25);

    // Kind 3 cures what ends with the battle, without a roll, and keeps the variables.
    StringTable::getInstance().set(u"[name]", u"someone");
    TestBattler stoned;
    stoned.setStates(1 << 3 | 1 << 1);
    // An unchanged generator state proves that no number was drawn.
    const RandomState before = getRandomState();
    EXPECT_EQ(stoned.recoverStates(Battler::kOnBattleEnd), u"Ann's Stone state is cured!");
    EXPECT_EQ(getRandomState(), before);
    EXPECT_EQ(stoned.getStates(), 1 << 1);
    // Building the message uses this variable too, so the old text must be put back; [state] keeps
    // the name of the cured state.
    EXPECT_EQ(StringTable::getInstance().get(u"[name]"), u"someone");
    EXPECT_EQ(StringTable::getInstance().get(u"[state]"), u"Stone");

    // A dead state that ends with the battle revives with 1 HP and no message.
    fillList<StateDatabase>(u"<States><data name=\"Dead\" deathState=\"1\" removalConditions=\"1\"/></States>");
    TestBattler dead;
    dead.hp = 0;
    dead.setStates(1);
    EXPECT_EQ(dead.recoverStates(Battler::kOnBattleEnd), u"");
    EXPECT_EQ(dead.hp, 1);
    EXPECT_EQ(dead.getStates(), 0);
}

TEST_F(BattlerTest, BuffsLastingAndTransient) {
    EXPECT_TRUE(Buff(parameter_id::kStrength, 3, 1).lasting);   // usable outside battle
    EXPECT_FALSE(Buff(parameter_id::kStrength, 3, 2).lasting);  // battle only
    EXPECT_FALSE(Buff(parameter_id::kStrength, 3, 9).lasting);  // no such skill

    BuffManager buffs;
    // The answer is how much the total rose: replacing 3 by 5 answers 2, while battle-only buffs
    // add up, giving 5 + 4 + 4 = 13.
    EXPECT_EQ(buffs.add(Buff(parameter_id::kStrength, 3, 1)), 3);
    EXPECT_EQ(buffs.add(Buff(parameter_id::kStrength, 5, 1)), 2);  // replaces the first lasting one
    EXPECT_EQ(buffs.add(Buff(parameter_id::kStrength, 4, 2)), 4);
    EXPECT_EQ(buffs.add(Buff(parameter_id::kStrength, 4, 2)), 4);
    EXPECT_EQ(buffs.getTotal(parameter_id::kStrength), 13);
    EXPECT_EQ(buffs.add(Buff(42, 4, 2)), 0);  // ids outside 0..10 total nothing
    buffs.removeTransient();
    EXPECT_EQ(buffs.getTotal(parameter_id::kStrength), 5);
    EXPECT_EQ(buffs.getBuffs().size(), 1u);

    TestBattler b;
    b.getBuffs().add(Buff(parameter_id::kStrength, 4, 2));
    b.setDrainedLevels(2);
    b.endBattle(false);
    EXPECT_EQ(b.getBuffTotal(parameter_id::kStrength), 0);
    EXPECT_EQ(b.getDrainedLevels(), 0);
}

TEST_F(BattlerTest, RecordAnswersAndTheCommand) {
    TestBattler b;
    int32_t rate = -1;
    EXPECT_EQ(b.getSkillStates(2, rate), 6);
    EXPECT_EQ(rate, 70);
    // Reset to -1 to show that a skill without states leaves the output argument untouched.
    rate = -1;
    EXPECT_EQ(b.getSkillStates(0, rate), 0);
    EXPECT_EQ(rate, -1);
    EXPECT_EQ(b.getAttackAttributes(2), 5u);
    EXPECT_EQ(b.getAttackAttributes(0), 0u);
    EXPECT_EQ(b.getResistance(1), 50);
    EXPECT_TRUE(b.isUndead());
    // No race has this id, so the look-ups fall back to 0 and false.
    b.race = 7;
    EXPECT_EQ(b.getResistance(1), 0);
    EXPECT_FALSE(b.isUndead());

    EXPECT_EQ(b.getCommand().actor, &b);
    EXPECT_EQ(b.getCommand().kind, BattleAction::kAttack);
    b.getCommand().kind = BattleAction::kDefend;
    b.getCommand().itemSlot = 4;
    EXPECT_TRUE(b.isGuard());
    // The command points back at its owner, so a copy has to point at itself; otherwise its action
    // would be carried out in the name of the battler it was copied from.
    const TestBattler copy(b);
    EXPECT_EQ(copy.getCommand().actor, &copy);
    b.resetBattleCommand();
    EXPECT_EQ(b.getCommand().kind, BattleAction::kAttack);
    // The reset restores the kind and clears the target group, but keeps the chosen item slot.
    EXPECT_EQ(b.getCommand().itemSlot, 4);
    EXPECT_EQ(b.getCommand().targetGroup, -1);

    TestBattler lost;
    lost.enemy = false;
    EXPECT_EQ(lost.getParty(), nullptr);  // logs a warning, answers null
    EXPECT_FALSE(lost.isLevitating());
}

TEST_F(BattlerTest, ActionNamesAndTheDominantState) {
    StringTable::getInstance().set(u"Fight", u"Kampf");
    // Only "Fight" has a translation, so the other fixed names come out as their keys. Kind 2
    // takes the name of the skill, and kinds outside 0 to 8 give question marks.
    const std::pair<int32_t, std::u16string_view> kinds[] = {
        {0, u"None"}, {1, u"Kampf"}, {2, u"Bless"}, {3, u"Defend"}, {4, u"Item"}, {5, u"Run"},
        {6, u"Call for Help"}, {7, u"Dispell"}, {8, u"Breath"}, {9, u"???"}, {-1, u"???"},
    };
    for (const auto& [kind, name] : kinds) {
        BattleAction action;
        action.kind = kind;
        action.skillId = 1;
        EXPECT_EQ(action.getTypeName(), name) << kind;
    }
    BattleAction unknownSkill;
    unknownSkill.kind = BattleAction::kSkill;
    unknownSkill.skillId = 77;
    EXPECT_EQ(unknownSkill.getTypeName(), u"");

    const auto& states = StateDatabase::getInstance();
    EXPECT_EQ(states.getDominantState(0), -1);
    EXPECT_EQ(states.getDominantState(1 << 1 | 1 << 2), 2);  // a tie goes to the higher index
    EXPECT_EQ(states.getDominantState(1 << 1 | 1 << 3), 3);
    EXPECT_EQ(states.getDominantState(1 | 1 << 4), 0);  // a priority of 100 ends the search
    // Bit 20 has no state behind it and counts as no state at all.
    EXPECT_EQ(states.getDominantState(1 << 20), -1);
}

}  // namespace
