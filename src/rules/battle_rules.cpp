/*
 * Works out the numbers and choices of a battle from the fighters' own values and the database
 * records. attack takes its chance from getHitChance, which builds on getHitBase, and scales its
 * damage through getAttributeDamageRate. chooseEnemyAction applies no damage: it writes the
 * enemy's command and advances its action counter, while drainLevels changes its target directly.
 * Nothing is kept here between calls, but the rolls move a shared random source, so adding,
 * dropping or reordering one changes the later results of a seeded fight.
 */
#include "rules/battle_rules.h"

#include <algorithm>
#include <limits>

#include "database/attribute_database.h"
#include "database/battler.h"
#include "database/class_database.h"
#include "database/editor_lists.h"
#include "database/enemy_action_database.h"
#include "database/enemy_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "foundation/clamp_to_int.h"
#include "foundation/random.h"
#include "rules/enemy_party.h"
#include "script/formula_calculator.h"

namespace rules {

namespace {

// Bounds the loop in attack, whatever swing count the attacker reports.
constexpr int32_t kMaxSwings = 999;
constexpr int32_t kStateRuleCount = 16;
constexpr int32_t kMaxDrainSteps = 6;

int32_t d100() { return static_cast<int32_t>(rollDice(1, 100)); }

// A draw of 0 .. n - 1 that is also stored as the last dice roll (plus one).
int32_t drawStored(uint32_t n) {
    const auto r = static_cast<int32_t>(randomBelow(n));
    setLastDiceRoll(r + 1);
    return r;
}

// The last state that incapacitates for good: no death state, cannot act, ends by no event
// and recovers by no roll; -1 when none.
int32_t permanentIncapacitatingState() {
    const auto& states = StateDatabase::getInstance();
    // Counting down finds the highest match first. The result is a position in the database, and
    // drainLevels passes it on to getStateResistance as it stands.
    for (int32_t i = states.size() - 1; i >= 0; --i) {
        const StateModel& s = *states.get(i);
        if (!s.isDeathState() && s.getActionRestriction() == 1 && (s.getRemovalConditions() & 3) == 0 &&
            s.getRecoverRateOnAction() == 0 && s.getRecoverRateOnAttack() == 0 && s.getRecoverRateOnStep() == 0)
            return i;
    }
    return -1;
}

}  // namespace

int64_t sumOverFirstStates(int32_t mask, int64_t (*field)(const StateModel& state)) {
    const auto& states = StateDatabase::getInstance();
    int64_t sum = 0;
    // The smaller of the two limits keeps get(i) inside a database with fewer than 16 states;
    // higher mask bits are ignored.
    for (int32_t i = 0; i < std::min(states.size(), kStateRuleCount); ++i)
        if ((static_cast<uint32_t>(mask) >> i) & 1u) sum += field(*states.get(i));
    return sum;
}

bool rollPercent(int32_t p) {
    // The two certain cases return before the draw, so they use up nothing from the random
    // sequence.
    if (p >= 100) return true;
    if (p <= 0) return false;
    return p / 100.0 >= randomDouble();
}

bool rollFraction(int32_t a, int32_t b) {
    // A zero divisor is settled before the division: any positive a succeeds, and 0 or less fails.
    if (b == 0) return a > 0;
    const double fraction = static_cast<double>(a) / b;
    if (fraction >= 1.0) return true;
    if (fraction <= 0.0) return false;
    return fraction >= randomDouble();
}

int32_t getHitBase(const Battler& attacker) {
    const int64_t s = attacker.getStrength();
    if (attacker.isEnemy() && s == 0) {
        const int64_t buff = attacker.getBuffTotal(parameter_id::kStrength);
        return clampToInt(buff == 0 ? attacker.getLevel() : buff / 3 + attacker.getLevel());
    }
    // Strength from 6 to 15 gives no modifier; 18 gives 3 and 4 gives -2.
    int64_t modifier = 0;
    if (s > 15)
        modifier = s - 15;
    else if (s < 6)
        modifier = s - 6;
    return clampToInt(std::min(attacker.getLevel(), 255) / 3 + modifier + int64_t{attacker.getHitBonus()} - s);
}

int32_t getHitChance(const Battler& attacker, const Battler& target, int32_t targetGroup) {
    // Each group further back costs 15 points. Armour class 10, hit base 3 and group 1 give 5 x
    // (10 + 3 - 3) = 50, or 70 when the target cannot act.
    int64_t chance = 5 * (int64_t{target.getArmorClass()} + getHitBase(attacker) - 3 * int64_t{targetGroup});
    if (!target.canAct()) chance += 20;
    chance -= sumOverFirstStates(attacker.getStates(), [](const StateModel& s) -> int64_t { return s.getFailureRateOnAttack(); });
    return static_cast<int32_t>(std::clamp<int64_t>(chance, 5, 95));
}

int32_t attack(Battler& attacker, Battler& target, int32_t targetGroup, int32_t& hits) {
    const int32_t swings = std::min(attacker.getSwingCount(), kMaxSwings);
    const int32_t chance = getHitChance(attacker, target, targetGroup);
    int64_t total = 0;
    // hits is added to, not reset, so the caller must set its starting value.
    for (int32_t i = 0; i < swings; ++i) {
        // The comparison is strict: at the top chance of 95 the rolls 1 to 94 hit, and at the
        // bottom chance of 5 only 1 to 4 do.
        if (d100() >= chance) continue;
        total += attacker.rollSwingDamage();
        ++hits;
    }
    if (total == 0) return 0;
    int64_t rate = 100;
    if (const uint32_t attributes = attacker.getAttackAttributes(attacker.getCommand().skillId))
        rate = getAttributeDamageRate(target, attributes);
    // Two percentages multiplied, so 10000 is the neutral value. Rates of 150 and 100 give 15000,
    // which counts as 150 percent; with an attribute rate of 80 the final rate is 150 x 80 / 100 =
    // 120.
    const int64_t p = int64_t{target.getDamageTakenRate(attacker.getRaceId())} * attacker.getDamageDealtRate(target.getRaceId());
    // Products from 10000 to 10099 would divide down to exactly 100, so the step is skipped for
    // them.
    if (p < 10000 || p >= 10100) rate = (p / 100) * rate / 100;
    if (rate != 100) total = total * rate / 100;
    total = clampToInt(total);
    // Doubling comes before halving, so when both apply an odd total survives intact: 7 becomes 14
    // and then 7 again. The sum is 64 bits wide, which leaves room for the doubling before the
    // last clamp.
    if (!target.canAct()) total *= 2;
    if (target.getCommand().kind == BattleAction::kDefend) total /= 2;
    return clampToInt(total);
}

int32_t getAttributeDamageRate(const Battler& target, uint32_t attributeMask) {
    // The mask has 32 bits, so columns past that could not be tested, and a shift by 32 would be
    // undefined. Resistances of 200 and 50 average to 125.
    const int32_t columns = std::min(MyrAttributeList::getInstance().size(), 32);
    int64_t sum = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < columns; ++i) {
        if (((attributeMask >> i) & 1u) == 0) continue;
        sum += target.getResistance(i);
        ++count;
    }
    return count == 0 ? 100 : clampToInt(sum / count);
}

int32_t getCriticalChance(const Battler& attacker, const Battler& target) {
    if (!attacker.canCritical()) return 0;
    if (attacker.isEnemy()) {
        const int64_t targetLevel = target.getLevel();
        const int64_t luck = target.getAbilityWithBuff(parameter_id::kLuck);
        // The target's level and luck lower the factor f, which starts at 18 and stops falling at
        // 1. Level 20 and luck 12 give a = -6 and f = 12. With attacker level 9 and no critical
        // resistance the product is 100 x 60 x 20 = 120000, a chance of 12.
        const int64_t a = -(targetLevel / 5) - luck / 6;
        const int64_t f = a < -17 ? 1 : a + 18;
        const int64_t product = (100 - int64_t{target.getCriticalResistance()}) * (f * 100 / 20) *
                                ((int64_t{attacker.getLevel()} + 1) * 100 / 50);
        return clampToInt(static_cast<int64_t>(product / 10000.0));
    }
    // For attackers that are not enemies, level counts up to 25 and a target of level 24 or more
    // brings the chance to 0. Level 25 against level 1 gives 25 / 50 x 23 / 35 x 100, cut down to
    // 32.
    const double level = std::min(attacker.getLevel(), 25);
    const double gap = std::max(24 - int64_t{target.getLevel()}, int64_t{0});
    return static_cast<int32_t>(level / 50.0 * gap / 35.0 * 100.0);
}

int32_t drainLevels(Battler& target, int32_t levels) {
    // The recorded drain is what blocks a second one. These cases return before any roll.
    if (target.isDead() || levels == 0 || target.getDrainedLevels() != 0) return 0;
    // The resistance is rolled only when such a state exists; a resistance of 30 stops the drain
    // on rolls 1 to 30.
    if (const int32_t resisting = permanentIncapacitatingState(); resisting >= 0)
        if (d100() <= target.getStateResistance(resisting)) return 0;
    const int32_t level = target.getLevel();
    const int64_t newLevel = int64_t{level} - levels;
    if (newLevel > 0) {
        int64_t m = target.getMaxHP();
        if (level > 255) m /= 256;
        const int64_t q = level % 256;
        // The maximum HP lost per level is the average per level plus 1. At level 10 with 80 HP, a
        // drain of 2 takes 2 x 9 and leaves 62. The test on q avoids a division by zero at levels
        // that are multiples of 256.
        const int64_t per = q >= 1 ? m / q + 1 : 0;
        // Never below 1: a save must not hold a maximum HP of 0 or less.
        target.setMaxHP(clampToInt(std::max<int64_t>(int64_t{target.getMaxHP()} - per * levels, 1)));
        if (target.getHP() >= target.getMaxHP()) target.setHPValue(target.getMaxHP());
        target.setLevelValue(static_cast<int32_t>(newLevel));
    } else {
        target.damage(target.getHP());
        const auto& states = StateDatabase::getInstance();
        // Follows the chain of next states from the dominant one. It ends when no state dominates
        // or the next one is 0 or already set; the step limit ends a chain that loops.
        for (int32_t step = 0; step < kMaxDrainSteps; ++step) {
            const int dominant = states.getDominantState(target.getStates());
            if (dominant < 0) break;
            const int32_t next = states.get(dominant)->getNextStateId();
            if (next == 0 || next == target.getStates()) break;
            target.setStates(next);
        }
        target.setLevelValue(1);
    }
    target.setDrainedLevels(levels);
    // Must follow setLevelValue, because the experience is looked up for the new level.
    target.setExp(clampToInt(std::min<int64_t>(requiredExp(target.getClassId(), target.getLevel() - 1), 99999999)));
    return levels;
}

int32_t evaluateFormula(Battler& caster, const SkillModel& skill, Battler& target) {
    const int32_t formulaId = skill.getResistanceFormula();
    // An id without a formula record gives 0 before the calculator is called.
    if (formulaId < 1 || !FormulaDatabase::getInstance().getById(formulaId)) return 0;
    // Always the Battler subobject: it is not at the start of a character or an enemy.
    return CalculatorManager::getInstance().calculate(
        formulaId, {FormulaArg{u"a", u"Battler", static_cast<void*>(&caster)},
                    FormulaArg{u"b", u"Battler", static_cast<void*>(&target)}});
}

bool chooseEnemyAction(MyrEnemy& enemy, const std::vector<int32_t>& targetSlots, bool surprise,
                       const BattleParty& opposing) {
    if (enemy.isDead() || targetSlots.empty()) return false;
    const EnemyActionData* action = EnemyActionList::getInstance().getById(enemy.getActionId());
    if (!action) return false;
    const auto* side = dynamic_cast<const MyrEnemyParty*>(enemy.getStoredParty());
    // An enemy without an enemy side, or not found in it, counts as position 0. Position 20 splits
    // into group 2, member 2.
    const int32_t e = side ? std::max(side->indexOf(&enemy), 0) : 0;
    BattleAction& command = enemy.getCommand();
    // Clears the last turn's command first, because one path below returns true without writing a
    // new one.
    command.kind = BattleAction::kNone;
    command.targetGroup = -1;
    command.targetMember = -1;
    command.skillId = 0;
    command.itemSlot = 0;
    command.actorGroup = e / MyrEnemyGroup::kMaxEnemies;
    command.actorIndex = e % MyrEnemyGroup::kMaxEnemies;

    const int32_t n = action->getCommandSkillIdCount();
    int32_t skillId = 0;
    if (n > 0) {
        int32_t index = 0;
        // Types 1 and 2 favour the first skill. With four skills its chance is 1/4 + 3/4 x 1/4 =
        // 7/16 for type 1 and 5/8 for type 2. Type 3 goes through the list in order by the
        // counter.
        switch (action->getType()) {
        case 1:
            index = drawStored(4) == 0 ? 0 : drawStored(uint32_t(n));
            break;
        case 2:
            index = drawStored(2) == 0 ? 0 : drawStored(uint32_t(n));
            break;
        case 3:
            index = enemy.getActionCounter() % n;
            break;
        default:
            index = drawStored(uint32_t(n));
            break;
        }
        skillId = action->getCommandSkillId(index);
    }
    // The counter advances whichever pattern is used, even if the enemy then holds back.
    enemy.setActionCounter(enemy.getActionCounter() + 1);

    const auto& skills = SkillDatabase::getInstance();
    // Defending is the fallback when the id names no skill; breath, a call for help and flight may
    // still replace it.
    int32_t kind = BattleAction::kDefend;
    bool specialChecks = true;
    bool breathCheck = true;
    if (const SkillModel* skill = skills.getById(skillId)) {
        switch (skill->getSpecialType()) {
        case 0:
            breathCheck = false;
            // In a surprise turn a type 0 skill is swapped for the first type 1 skill, searched
            // from position 1, or -1 if there is none.
            if (surprise) {
                kind = BattleAction::kAttack;
                skillId = -1;
                for (int i = 1; i < skills.size(); ++i)
                    if (skills.get(i)->getSpecialType() == 1) {
                        skillId = skills.get(i)->getId();
                        break;
                    }
            } else {
                kind = BattleAction::kSkill;
                specialChecks = false;
            }
            break;
        case 1:
            kind = BattleAction::kAttack;
            break;
        case 2:
            kind = BattleAction::kFlee;
            break;
        case 3:
            kind = BattleAction::kDefend;
            break;
        default:
            kind = BattleAction::kSkill;
            breathCheck = false;
            specialChecks = false;
            break;
        }
    }
    // Tested left to right, so the roll of about 60 percent is made only by an enemy with breath.
    // A breath also rules out the checks below.
    if (breathCheck && !surprise && enemy.getBreath() != 0 && rollFraction(153, 256)) {
        kind = BattleAction::kBreath;
        specialChecks = false;
    }
    if (specialChecks) {
        const MyrEnemyGroup* group = side ? side->getGroup(e / MyrEnemyGroup::kMaxEnemies) : nullptr;
        const int living = group ? group->countLiving() : 0;
        // A call for help is tried before flight, and flight is tested only if the call does not
        // happen.
        if (enemy.canCallForHelp() && living <= 6 && rollFraction(3, 4)) {
            kind = BattleAction::kCallForHelp;
        } else if (enemy.isRunnable() && (side ? side->getTotalLevel() : 0) < opposing.getTotalLevel() &&
                   rollFraction(166, 256)) {
            kind = BattleAction::kFlee;
            skillId = -1;
        }
    }

    int32_t t = drawStored(uint32_t(targetSlots.size()));
    if (kind == BattleAction::kAttack) {
        const int32_t reach = 5 - e / MyrEnemyGroup::kMaxEnemies;
        // Group 0 has a reach of 5, so members 5 to 8 drop their attack half the time; in group 3
        // members from 2 on do so 2 times in 10. The enemy still takes part, with the kNone
        // command set above.
        if (e % MyrEnemyGroup::kMaxEnemies >= reach && rollFraction(reach, 10)) return true;
        // An attack is limited to the first three targets. A t above 2 means there are at least
        // four, so the new draw stays inside the list.
        if (t > 2) t = drawStored(3);
    }
    command.actorGroup = e / MyrEnemyGroup::kMaxEnemies;
    command.actorIndex = e % MyrEnemyGroup::kMaxEnemies;
    command.autoTarget = true;
    command.kind = kind;
    command.targetGroup = 0;
    command.targetMember = targetSlots[size_t(t)];
    command.skillId = skillId;
    command.itemSlot = 0;
    return true;
}

}  // namespace rules
