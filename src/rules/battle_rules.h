#pragma once
// The rules that decide a fight, shared by characters and enemies: percent tests, the chance
// to hit, a melee attack with its damage scaling, critical hits, level drain, a skill's
// resistance formula and the enemies' choice of action. Every roll comes from the process-wide
// random source, in the order docs/rules.md lists per operation, so a seed replays a fight.
#include <cstdint>
#include <vector>

class Battler;
class BattleParty;
class MyrEnemy;
class SkillModel;
class StateModel;

namespace rules {

// The sum of a state field over the set states of the mask among the first 16 states.
int64_t sumOverFirstStates(int32_t mask, int64_t (*field)(const StateModel& state));

// True for p >= 100, false for p <= 0, else p / 100 >= one random draw / 4294967295.
bool rollPercent(int32_t p);
// True with probability a / b: always from a / b >= 1, never at <= 0.
bool rollFraction(int32_t a, int32_t b);

// The attacker's hit base: for an enemy without strength its level (plus a third of its
// strength buff); otherwise a third of the level (at most 255) with a strength modifier and
// the equipment's hit bonus.
int32_t getHitBase(const Battler& attacker);
// 5 x (target armour class + hit base - 3 x group) + 20 against a target that cannot act,
// less the attacker's attack failure rates, within 5 .. 95.
int32_t getHitChance(const Battler& attacker, const Battler& target, int32_t targetGroup);
// The swings of one melee attack (at most 999): each hits on d100 < the hit chance and rolls
// its damage; the total is scaled by attributes and race rates, doubled against a target that
// cannot act and halved against a defender. hits counts the swings that hit.
int32_t attack(Battler& attacker, Battler& target, int32_t targetGroup, int32_t& hits);
// The mean resistance over the attribute columns of the mask; 100 without any.
int32_t getAttributeDamageRate(const Battler& target, uint32_t attributeMask);
// The attacker's chance of a critical hit against the target, 0 .. 100.
int32_t getCriticalChance(const Battler& attacker, const Battler& target);
// Drains levels from the target (once per battle, resisted through its resistance to the
// permanent incapacitating state); a drain to level 0 kills. Answers the levels drained.
int32_t drainLevels(Battler& target, int32_t levels);
// The skill's resistance formula for caster "a" and target "b"; 0 without one.
int32_t evaluateFormula(Battler& caster, const SkillModel& skill, Battler& target);
// Writes the enemy's command for the turn from its action pattern; false when it takes no
// part (down, no targets or no action record).
bool chooseEnemyAction(MyrEnemy& enemy, const std::vector<int32_t>& targetSlots, bool surprise,
                       const BattleParty& opposing);

}  // namespace rules
