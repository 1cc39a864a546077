// The fight: percent tests, hits and swings, damage scaling, critical hits, level drain and
// the enemies' choice of action.
#include "rules/battle_rules.h"

#include <gtest/gtest.h>

#include "database/attribute_database.h"
#include "database/class_database.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "db_test_support.h"
#include "foundation/random.h"
#include "rules/enemy_party.h"
#include "test_battler.h"

namespace {

// The four words of generator state that SetUp loads before each test. Several expectations below
// hold for the rolls that follow from it, so changing a word can change which swings hit and which
// enemies stay idle.
constexpr RandomState kSeed{123456789, 362436069, 521288629, 7};

// Draws the next double and puts the generator back, so the rule called right after it draws the
// same value. That lets a test predict a roll without moving the sequence.
double peekDouble() {
    const RandomState state = getRandomState();
    const double value = randomDouble();
    setRandomState(state);
    return value;
}

// The databases filled here are process-wide singletons, so TearDown has to empty them again,
// including the skill, action and enemy lists that single tests fill. In the state table
// nextStateID holds a bit mask, not an index: 16 is 1 << 4 (Ash) and 32 is 1 << 5 (Lost), the same
// form that setStates and getStates use.
class BattleRulesTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // 0 dead (turns into 4), 1 sleep (misses 10 % more), 2 stone (permanent), 3 poison,
        // 4 ash (dead-type, turns into 5), 5 lost.
        fillList<StateDatabase>(
            u"<States><data name=\"Dead\" deathState=\"1\" priority=\"50\" nextStateID=\"16\"/>"
            u"<data name=\"Sleep\" actionRestriction=\"1\" recoverRateOnAttack=\"50\" failureRateOnAttack=\"10\"/>"
            u"<data name=\"Stone\" actionRestriction=\"1\" priority=\"5\"/><data name=\"Poison\"/>"
            u"<data name=\"Ash\" deathState=\"1\" priority=\"60\" nextStateID=\"32\"/>"
            u"<data name=\"Lost\" deathState=\"1\" priority=\"70\" nextStateID=\"1\"/></States>");
        fillList<MyrAttributeList>(u"<Attributes><data id=\"0\"/><data id=\"1\"/><data id=\"2\"/></Attributes>");
        fillList<MyrCharRace>(u"<Races><data id=\"0\" attributeEffectivenessRates=\"50,150,80\"/></Races>");
        // The drain test reads this list back: level 3 begins at 100, the second entry.
        fillList<MyrCharClassList>(u"<Classes><data id=\"0\" levelUpEXPs=\"0,100,300,600,1000\"/></Classes>");
        // Seeded last, so the rolls of a test start at the same point whatever the setup before it
        // did.
        setRandomState(kSeed);
    }
    void TearDown() override {
        // The unary plus turns each captureless lambda into a plain function pointer. Without it
        // every lambda has its own type and the braced list could not be deduced.
        for (auto* clear : {+[] { StateDatabase::getInstance().clear(); }, +[] { MyrAttributeList::getInstance().clear(); },
                            +[] { MyrCharRace::getInstance().clear(); }, +[] { MyrCharClassList::getInstance().clear(); },
                            +[] { SkillDatabase::getInstance().clear(); }, +[] { EnemyActionList::getInstance().clear(); },
                            +[] { MyrEnemyList::getInstance().clear(); }})
            clear();
        DataFolderTest::TearDown();
    }
};

TEST_F(BattleRulesTest, PercentTests) {
    const RandomState before = getRandomState();
    // 100 and above succeed, 0 and below fail.
    for (int p : {100, 250, 0, -5}) EXPECT_EQ(rules::rollPercent(p), p >= 100);
    EXPECT_TRUE(rules::rollFraction(4, 4));
    EXPECT_FALSE(rules::rollFraction(0, 4));
    EXPECT_FALSE(rules::rollFraction(-1, 4));
    EXPECT_EQ(getRandomState(), before);  // the end tests draw nothing
    for (int i = 0; i < 20; ++i) {
        // Each peek must stand directly before its roll, because each roll uses up one double. The
        // comparison includes equality: 37 percent succeeds while the draw is at most 0.37.
        const double next = peekDouble();
        EXPECT_EQ(rules::rollPercent(37), 0.37 >= next);
        const double after = peekDouble();
        EXPECT_EQ(rules::rollFraction(153, 256), 153.0 / 256 >= after);
    }
}

TEST_F(BattleRulesTest, HitBaseAndChance) {
    TestBattler attacker, target;
    attacker.level = 6;
    attacker.abilities[0] = 10;
    // With strength 10 only the level counts here, a third of it: 6 / 3 = 2.
    EXPECT_EQ(rules::getHitBase(attacker), 2);
    EXPECT_EQ(rules::getHitChance(attacker, target, 0), 60);
    // The last argument lowers the chance: 2 takes 30 points off the 60.
    EXPECT_EQ(rules::getHitChance(attacker, target, 2), 30);
    target.setStates(1 << 1);  // asleep
    // A sleeping target adds 20 points. The attacker's own sleep then takes off the 10 of its
    // failureRateOnAttack, which gives 70.
    EXPECT_EQ(rules::getHitChance(attacker, target, 0), 80);
    attacker.setStates(1 << 1);
    EXPECT_EQ(rules::getHitChance(attacker, target, 0), 70);
    target.armorClass = 100;
    // However far the armour class goes, the chance stays within 5 and 95, so neither a hit nor a
    // miss is ever certain.
    EXPECT_EQ(rules::getHitChance(attacker, target, 0), 95);
    target.armorClass = -100;
    EXPECT_EQ(rules::getHitChance(attacker, target, 0), 5);

    // Strength 20 adds 5, strength 3 takes away 3 and strength 15 changes nothing. The level part
    // stops at 85, although a third of 900 would be 300.
    const std::tuple<int, int, int, int> bases[] = {
        // level, strength, equipment bonus, hit base
        {6, 20, 0, 2 + 5}, {6, 3, 0, 2 - 3}, {900, 10, 4, 85 + 4}, {0, 15, -2, -2}};
    for (const auto& [level, strength, bonus, base] : bases) {
        TestBattler b;
        b.enemy = false;
        b.setParty(nullptr);
        b.level = level;
        b.abilities[0] = int8_t(strength);
        b.hitBonus = bonus;
        Side side;
        b.setParty(&side);
        EXPECT_EQ(rules::getHitBase(b), base) << level << " " << strength;
    }
    TestBattler enemy;  // an enemy without strength: its level and a third of the buff
    enemy.abilities[0] = 0;
    enemy.level = 7;
    EXPECT_EQ(rules::getHitBase(enemy), 7);
    // The buff of -6 cancels strength 6, so the enemy again counts as one without strength: its
    // full level 7 plus -6 / 3 gives 5.
    enemy.abilities[0] = 6;
    enemy.getBuffs().add(Buff(parameter_id::kStrength, -6, 0, false));
    EXPECT_EQ(rules::getHitBase(enemy), 7 - 2);
}

TEST_F(BattleRulesTest, AttackScalesTheDamage) {
    struct Case {
        int32_t dealt, taken;
        bool asleep, defends;
        int32_t expected;  // from 10 damage
    };
    // The two rates are percentages that multiply, and the fraction is dropped: 10 damage at 9999
    // % dealt and 1 % taken is 9.999, so 9, while 10099 % gives 10.099, so 10. Defending halves
    // the 10 and sleep doubles it.
    const Case cases[] = {
        {100, 100, false, false, 10}, {100, 100, false, true, 5},  {100, 100, true, false, 20},
        {10099, 1, false, false, 10}, {101, 100, false, false, 10}, {9999, 1, false, false, 9},
        {150, 100, false, false, 15}, {2147483647, 2, false, false, 2147483647},
    };
    for (const Case& c : cases) {
        TestBattler attacker, target;
        // Two swings of 5 each make the 10 damage the table starts from.
        attacker.swings = 2;
        attacker.dealtRate = c.dealt;
        target.takenRate = c.taken;
        target.armorClass = 100;  // 95 %
        attacker.swingDamage = 5;
        if (c.asleep) target.setStates(1 << 1);
        if (c.defends) target.getCommand().kind = BattleAction::kDefend;
        // Plays the hit rolls in advance and rewinds the generator, so attack meets the same
        // numbers. This works only while attack draws one number per swing for the hit and nothing
        // in between. The test is strict: at 95 % a d100 of 94 hits and a 95 misses.
        int32_t expectedHits = 0;
        const RandomState state = getRandomState();
        for (int i = 0; i < 2; ++i) expectedHits += int32_t(getRandomNumber() % 100 + 1) < 95;
        setRandomState(state);
        int32_t hits = 0;
        const int32_t damage = rules::attack(attacker, target, 0, hits);
        EXPECT_EQ(hits, expectedHits);
        // The expected damage assumes both swings hit; after a miss only the hit count is
        // compared.
        if (expectedHits == 2) {
            EXPECT_EQ(damage, c.expected) << c.dealt << " " << c.taken;
        }
    }
    // No swings, or only misses: nothing.
    TestBattler attacker, target;
    attacker.swings = 0;
    int32_t hits = 0;
    EXPECT_EQ(rules::attack(attacker, target, 0, hits), 0);
    EXPECT_EQ(hits, 0);
    attacker.swings = 3;
    target.armorClass = -100;  // 5 %: a d100 below 5 hits
    int32_t expected = 0;
    const RandomState state = getRandomState();
    for (int i = 0; i < 3; ++i) expected += int32_t(getRandomNumber() % 100 + 1) < 5;
    setRandomState(state);
    // Each hit is worth the default swing damage of 5, with no scaling.
    EXPECT_EQ(rules::attack(attacker, target, 0, hits), expected * 5);

    // An attribute of the command's skill: the mean resistance of its columns.
    fillList<SkillDatabase>(u"<Skills><data id=\"0\"/><data id=\"1\" attributeFlags=\"3\"/></Skills>");
    // The flags are a bit mask over the race's rates 50, 150 and 80: bit 0 is the first column.
    // Mask 5 takes the first and third, (50 + 80) / 2 = 65, and a mask that matches no column
    // leaves the damage at 100 %.
    EXPECT_EQ(rules::getAttributeDamageRate(target, 3), 100);  // (50 + 150) / 2
    EXPECT_EQ(rules::getAttributeDamageRate(target, 4), 80);
    EXPECT_EQ(rules::getAttributeDamageRate(target, 8), 100);  // no such column
    EXPECT_EQ(rules::getAttributeDamageRate(target, 5), 65);
}

TEST_F(BattleRulesTest, CriticalChances) {
    TestBattler attacker, target;
    // Without the critical flag the chance is 0 whatever the levels are.
    EXPECT_EQ(rules::getCriticalChance(attacker, target), 0);
    attacker.critical = true;
    attacker.enemy = false;
    Side side;
    attacker.setParty(&side);
    attacker.level = 25;
    target.level = 0;
    EXPECT_EQ(rules::getCriticalChance(attacker, target), 34);
    attacker.level = 90;
    target.level = 30;
    // A high level alone is not enough: 90 against 30 gives 0 where 25 against 0 gave 34.
    EXPECT_EQ(rules::getCriticalChance(attacker, target), 0);
    // An enemy of level 9 against level 10, luck 12, critical resistance 75:
    // a = -2 - 2 = -4, f = 14; (25 x 70 x 20) / 10000 = 3.5.
    attacker.enemy = true;
    attacker.level = 9;
    target.level = 10;
    target.abilities[5] = 12;
    target.criticalResistance = 75;
    // The resistance of 75 leaves 25 as the first factor, and the 3.5 is cut to 3.
    EXPECT_EQ(rules::getCriticalChance(attacker, target), 3);
}

TEST_F(BattleRulesTest, LevelDrain) {
    TestBattler b;
    b.level = 5;
    b.maxHp = 40;
    b.hp = 40;
    // Stone is the permanent incapacitating state; resistance 0 never resists (d100 >= 1).
    EXPECT_EQ(rules::drainLevels(b, 2), 2);
    // Two levels cost 18 of the 40 HP here, and the current HP comes down with the maximum.
    EXPECT_EQ(b.maxHp, 22);
    EXPECT_EQ(b.hp, 22);
    EXPECT_EQ(b.level, 3);
    EXPECT_EQ(b.exp, 100);  // the experience at which level 3 begins
    EXPECT_EQ(rules::drainLevels(b, 1), 0);  // once per battle
    b.endBattle(false);

    TestBattler thin;
    thin.level = 10;
    thin.maxHp = 10;
    thin.hp = 10;
    // Nine of ten levels can still be taken, since one level is left.
    EXPECT_EQ(rules::drainLevels(thin, 9), 9);
    EXPECT_EQ(thin.maxHp, 1);  // never below 1
    EXPECT_EQ(thin.hp, 1);

    TestBattler low;
    low.level = 1;
    // Draining more levels than the battler has brings it down: HP falls to 0 and the dead state
    // is set. The level stays at 1, yet the result is the 3 levels asked for.
    EXPECT_EQ(rules::drainLevels(low, 3), 3);
    EXPECT_EQ(low.hp, 0);
    EXPECT_EQ(low.level, 1);
    // Dead 1 -> Ash 16 -> Lost 32 -> Dead 1 -> ...: the cycle ends after six steps.
    EXPECT_EQ(low.getStates(), 1);

    TestBattler sturdy;
    sturdy.abilities[3] = 40;  // vitality 40: resistance 125
    // No d100 exceeds 125, so this drain is resisted whatever is rolled.
    EXPECT_EQ(rules::drainLevels(sturdy, 1), 0);
    EXPECT_EQ(sturdy.level, 5);
    TestBattler down;
    down.hp = 0;
    EXPECT_EQ(rules::drainLevels(down, 1), 0);
    EXPECT_EQ(rules::drainLevels(b, 0), 0);
}

TEST_F(BattleRulesTest, EnemiesChooseTheirActions) {
    // Action 0 lists skills 1, 2 and 3, which come out below as attack, defend and spell. The
    // skill's specialType decides that, not its id.
    fillList<SkillDatabase>(u"<Skills><data id=\"0\" specialType=\"0\"/><data id=\"1\" specialType=\"1\"/>"
                            u"<data id=\"2\" specialType=\"3\"/><data id=\"3\" specialType=\"0\"/></Skills>");
    fillList<EnemyActionList>(u"<Actions><data id=\"0\" type=\"3\" commandSkillIDs=\"1,2,3\"/>"
                              u"<data id=\"1\" type=\"0\" commandSkillIDs=\"1\"/><data id=\"2\" type=\"1\"/></Actions>");
    fillList<MyrEnemyList>(u"<Enemies><data id=\"0\" name=\"Orc\" actionID=\"0\" emergeCountDice=\"0,0,1\"/>"
                           u"<data id=\"1\" name=\"Ogre\" actionID=\"1\" emergeCountDice=\"0,0,9\"/>"
                           u"<data id=\"2\" name=\"Blob\" actionID=\"2\" emergeCountDice=\"0,0,1\"/></Enemies>");
    Side party;
    MyrEnemyParty side;
    side.constructEnemyParty(0);
    MyrEnemy& orc = *side.getGroup(0)->getEnemy(0);
    const std::vector<int32_t> slots = {0, 1, 2, 3, 4, 5};
    // In order: attack, defend, the spell; then again from the start.
    const int32_t kinds[] = {BattleAction::kAttack, BattleAction::kDefend, BattleAction::kSkill, BattleAction::kAttack};
    for (int32_t kind : kinds) {
        ASSERT_TRUE(rules::chooseEnemyAction(orc, slots, false, party));
        EXPECT_EQ(orc.getCommand().kind, kind);
        EXPECT_TRUE(orc.getCommand().autoTarget);
        if (kind == BattleAction::kAttack) {
            // An attack picks its target from the first three slots, although six are offered.
            EXPECT_LE(orc.getCommand().targetMember, 2);
        }
    }
    // The counter is not reset at the end of the list: after three commands it stands at 3, which
    // selects the first one again.
    EXPECT_EQ(orc.getActionCounter(), 4);

    // A surprise turns a spell into an attack with the first attack skill.
    orc.setActionCounter(2);
    // Counter 2 selects the third command, skill 3, which the loop above saw as a spell.
    ASSERT_TRUE(rules::chooseEnemyAction(orc, slots, true, party));
    EXPECT_EQ(orc.getCommand().kind, BattleAction::kAttack);
    EXPECT_EQ(orc.getCommand().skillId, 1);

    // An empty command list draws nothing for the pick: the missing skill 0... is skill 0.
    side.constructEnemyParty(2);
    // Building the side again replaces its groups, so orc must not be used from here on.
    MyrEnemy& blob = *side.getGroup(0)->getEnemy(0);
    ASSERT_TRUE(rules::chooseEnemyAction(blob, {3}, false, party));
    EXPECT_EQ(blob.getCommand().kind, BattleAction::kSkill);
    // The target is the value held in the slot list, 3, not its position 0.
    EXPECT_EQ(blob.getCommand().targetMember, 3);

    // Without a slot to aim at, or without HP, no action is chosen and the result is false.
    EXPECT_FALSE(rules::chooseEnemyAction(blob, {}, false, party));
    blob.setHPValue(0);
    EXPECT_FALSE(rules::chooseEnemyAction(blob, slots, false, party));

    // Enemies at the back of a large group may not reach: their command stays kind 0.
    side.constructEnemyParty(1);
    int idle = 0;
    for (int i = 0; i < 9; ++i) {
        MyrEnemy& ogre = *side.getGroup(0)->getEnemy(i);
        // An enemy that cannot reach still returns true, so callers have to look at the kind to
        // tell an idle one.
        ASSERT_TRUE(rules::chooseEnemyAction(ogre, slots, false, party));
        EXPECT_EQ(ogre.getCommand().actorIndex, i);
        if (ogre.getCommand().kind == BattleAction::kNone) {
            ++idle;
            EXPECT_GE(i, 5);
        }
    }
    // Whether an enemy in the back reaches is rolled, so this rests on the fixed seed.
    EXPECT_GT(idle, 0);
}

}  // namespace
