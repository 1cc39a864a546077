#pragma once
// Using a skill: spell points and the failure roll, the field effects (light, levitation),
// and per target the resistance checks, the rolled value, the change of HP, spell points or a
// parameter, and the states inflicted or cured. Each step adds a line of text; targets are
// separated by page breaks (U+000C).
#include <cstdint>
#include <string>
#include <vector>

class Battler;
class MyrCharacter;
class SkillModel;

namespace rules {

// The caster uses the skill on the targets (null entries are skipped). cast is true for a
// spell or technique the caster performs itself (points are spent, its I.Q. or piety counts);
// false when an item carries the skill.
std::u16string useSkill(Battler& caster, const SkillModel& skill, const std::vector<Battler*>& targets, bool cast);
// The skill's effect on one target.
std::u16string applySkill(Battler& caster, const SkillModel& skill, Battler& target, bool cast);
// Inflicts (or with inflict false, cures) the states of the mask on the target. result, when
// given, receives 0 nothing happened, 1 a state was inflicted, 2 a state the target lacked
// was resisted, 3 one it had was resisted, 4 a state was there already.
std::u16string inflictStates(Battler& target, int32_t mask, bool inflict, bool noResist, int32_t* result);
// A buff of the skill's parameter on the target (or, partyWide, on its side).
std::u16string applyParameterChange(Battler& target, const SkillModel& skill, bool partyWide);
// An item's skill used by a character (no spell points, no ability bonus).
std::u16string useSkillOn(MyrCharacter& character, const SkillModel& skill, const std::vector<Battler*>& targets);
// The temple's chance to cure a character: the script function "Temple_cureRate" when the
// shared formula script defines it, else 100 for the living and min(95, 3 x vitality + 50).
int32_t getCureRate(MyrCharacter& character);

}  // namespace rules
