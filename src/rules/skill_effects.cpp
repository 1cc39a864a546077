/*
 * Carries out skills on battlers and answers the text to show. A use first settles cost and
 * failure for the caster, then handles the two party-level specials, then applies one party-wide
 * change and finally works through the targets one by one, each with its value part followed by
 * its state part. The functions share the process-wide string table: placeholders such as [target]
 * and [value] must be set before a text is expanded, so the order of setting and expanding
 * matters. The temple cure rate at the end stands apart from this path.
 */
#include "rules/skill_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <span>

#include "database/battler.h"
#include "database/character.h"
#include "database/editor_lists.h"
#include "database/party.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "foundation/clamp_to_int.h"
#include "foundation/language_setting.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "rules/battle_rules.h"
#include "script/formula_calculator.h"
#include "script/interpreter.h"

namespace rules {

namespace {

constexpr int32_t kLightSource = 6;
constexpr int32_t kLevitation = 7;
constexpr int32_t kPartyRange = 5;
constexpr int32_t kEnemyPartyRange = 2;
constexpr char16_t kNotEffective[] = u"The spell is not effective to [target]!";
constexpr char16_t kNoParty[] = u"Exception: Party is not selected.";

StringTable& texts() { return StringTable::getInstance(); }

// Placeholders are filled from the table's values at the moment of the call, so a result does not
// change when [target] is set for the next battler.
std::u16string expandedText(std::u16string_view key) {
    std::u16string text = texts().get(key);
    texts().expand(text);
    return text;
}

// A state's own message, else the kit's default key, expanded. The own message is the author's
// text: the table may translate it but never records it as missing.
std::u16string expandedStateText(const std::u16string& own, std::u16string_view fallbackKey) {
    if (own.empty()) return expandedText(fallbackKey);
    std::u16string text = texts().getAuthorText(own);
    texts().expand(text);
    return text;
}

void appendLine(std::u16string& message, const std::u16string& line) {
    if (line.empty()) return;
    if (!message.empty()) message += u'\n';
    message += line;
}

// Ranges up to 2 count as hostile; this one test decides the sign of the value and whether states
// are inflicted or cured.
bool isHostile(const SkillModel& skill) { return skill.getRange() <= kEnemyPartyRange; }

// An id whose formula record is gone counts as no formula, so the skill falls back to the ordinary
// resistance rolls.
bool hasFormula(const SkillModel& skill) {
    return skill.getResistanceFormula() >= 1 && FormulaDatabase::getInstance().getById(skill.getResistanceFormula());
}

// The spell type of the skill's type (2..5 give 0..3), 4 for anything else.
int32_t spellTypeOf(const SkillModel& skill) {
    const int32_t type = skill.getType();
    return type >= 2 && type <= 5 ? type - 2 : 4;
}

// Saves the two name variables and puts them back on destruction.
class SavedNames {
public:
    SavedNames() : name(texts().get(u"[name]")), target(texts().get(u"[target]")) {}
    ~SavedNames() {
        texts().set(u"[name]", name);
        texts().set(u"[target]", target);
    }
    // A copy would write the names back a second time, at the end of its own life.
    SavedNames(const SavedNames&) = delete;
    SavedNames& operator=(const SavedNames&) = delete;

private:
    std::u16string name;
    std::u16string target;
};

std::u16string parameterName(int32_t abilityIndex) {
    static constexpr const char16_t* kNames[] = {u"No change", u"Strength", u"I.Q.", u"Piety", u"Vitality", u"Agility",
                                                 u"Luck",      u"HP",       u"MP",   u"A.C.",  u"Level"};
    // Indexes 0 to 10 have a name; anything else gives an empty text instead of reading past the
    // array.
    if (abilityIndex < 0 || abilityIndex >= int32_t(std::size(kNames))) return {};
    return texts().get(kNames[abilityIndex]);
}

// The light spell: a new light for the active party, adding the strength of a lit old one.
std::u16string makeLight(const SkillModel& skill) {
    MyrParty* party = getActiveParty();
    if (!party) return kNoParty;
    auto light = std::make_unique<PartyLight>();
    light->strength = skill.getEffectValueDice().roll();
    light->decreaseInDarkness = skill.getLightSourceDecreaseInDarkness();
    light->secretDoorDetection = skill.getSecretDoorDetectionProbability();
    light->halfDoorDetection = skill.getHalfDoorDetectionProbability();
    // The old light is read before it is replaced, since the pointer may not outlive
    // setLightSource. A roll of 20 over a lit light of 30 gives 50; an old light that is out adds
    // nothing.
    if (const PartyLight* old = party->getLightSource(); old && old->active)
        light->strength = clampToInt(int64_t{light->strength} + old->strength);
    light->active = true;
    party->setLightSource(std::move(light));
    return {};
}

}  // namespace

std::u16string useSkill(Battler& caster, const SkillModel& skill, const std::vector<Battler*>& targets, bool cast) {
    texts().set(u"[name]", caster.getName());
    texts().set(u"[spell]", skill.getLocalizedName());
    texts().set(u"[skill]", skill.getLocalizedName());
    const int32_t type = spellTypeOf(skill);
    // Computed in 64 bits so the subtraction cannot overflow; a negative result means the caster
    // cannot pay.
    const int64_t left = int64_t{caster.getMp(type, skill.getRank())} - skill.getMpCost();
    if (cast) {
        // Too little MP ends the use without any text, so an empty answer does not prove that the
        // skill took effect.
        if (left < 0) return {};
        int64_t failure = 0;
        if (skill.getType() >= 2 && skill.getType() <= 5)
            failure = sumOverFirstStates(caster.getStates(), [](const StateModel& s) -> int64_t { return s.getFailureRateOnMagic(); });
        else if (skill.getType() == 1)
            failure = sumOverFirstStates(caster.getStates(), [](const StateModel& s) -> int64_t { return s.getFailureRateOnSkill(); });
        // Failure rates of the caster's states lower the chance: a sum of 30 leaves 70, so rolls
        // of 71 to 100 fail. A sum of 100 or more blocks the skill without a roll. Types outside 1
        // to 5 keep the full 100.
        const int64_t chance = 100 - failure;
        if (chance <= 0) {
            if (skill.getType() == 1) return caster.getName() + texts().get(u"のわざは　ふうじられている！");
            return expandedText(u"But [name] cannot speak!");
        }
        if (int64_t{rollDice(1, 100)} > chance) return expandedText(u"But nothing happens!");
        // MP is paid only after the failure checks, so a silenced or fizzled cast costs nothing.
        // From here on it is spent, whatever happens to the targets.
        caster.setMp(type, skill.getRank(), clampToInt(left));
    }
    // The two special types return here, so the target list and the skill's states play no part in
    // them.
    if (skill.getSpecialType() == kLightSource) return makeLight(skill);
    if (skill.getSpecialType() == kLevitation) {
        BattleParty* side = caster.getParty();
        if (!side) return kNoParty;
        side->addActiveSkill(skill.getId());
        return {};
    }
    std::u16string message;
    // The party-wide form runs once, through the first target's party; inside the loop it would
    // add the same buff for each member.
    if (!targets.empty() && targets.front()) message += applyParameterChange(*targets.front(), skill, true);
    for (Battler* target : targets) {
        if (!target) continue;
        texts().set(u"[target]", target->getName());
        const std::u16string part = applySkill(caster, skill, *target, cast);
        if (part.empty()) continue;
        // A form feed separates the parts of different targets, while lines within one part are
        // joined by a newline.
        if (!message.empty()) message += u'\f';
        message += part;
    }
    return message;
}

std::u16string applySkill(Battler& caster, const SkillModel& skill, Battler& target, bool cast) {
    texts().set(u"[name]", caster.getName());
    texts().set(u"[target]", target.getName());
    const bool hostile = isHostile(skill);
    // The formula's result is a chance to fail, as is the remainder of the success rate. If the
    // first roll already fails the skill, the second is not made.
    const bool failed = rollPercent(evaluateFormula(caster, skill, target)) || rollPercent(100 - skill.getSuccessRate());
    if (failed) {
        const int32_t mask = target.getStates();
        // A failed friendly skill that aims at a state the target has can still change it: the
        // dominant state's follow-up replaces the whole mask, unless it is 0 or equal to the
        // present one.
        if (!hostile && (skill.getStateFlags() & mask) != 0) {
            const auto& states = StateDatabase::getInstance();
            if (const int dominant = states.getDominantState(mask); dominant >= 0) {
                const int32_t next = states.get(dominant)->getNextStateId();
                if (next != 0 && next != mask) target.setStates(next);
            }
        }
        if (target.isDead() || (skill.getStateFlags() != 0 && skill.getStateFlags() == target.getStates())) return {};
        return expandedText(kNotEffective);
    }

    int32_t boost = 0;
    // Points above 15 count, and only for a real cast: an ability of 18 gives a boost of 3, and 15
    // or less gives none.
    if (cast && skill.getType() == 2) boost = std::max(0, caster.getAbilityWithBuff(parameter_id::kIq) - 15);
    if (cast && skill.getType() == 3) boost = std::max(0, caster.getAbilityWithBuff(parameter_id::kPiety) - 15);
    Dice dice = skill.getEffectValueDice();
    int64_t extra = 0;
    // The boost narrows the dice and adds a fixed part. With boost 3, two eight-sided dice become
    // two five-sided ones plus 6, which lifts the minimum and keeps the maximum. The sides do not
    // drop below half, so a larger boost raises the maximum too.
    if (boost > 0 && skill.getAbilityIndex() == parameter_id::kHp && dice.sides >= 2) {
        dice.sides = static_cast<uint8_t>(std::clamp(std::max(dice.sides - boost, dice.sides / 2), 0, 255));
        extra = int64_t{boost} * dice.number;
    }
    int64_t value = int64_t{dice.roll()} + extra;
    // From here a negative value means harm. A roll of 20 at an attribute rate of 150 becomes -30;
    // the rate applies to HP only.
    if (hostile) {
        value = -value;
        if (skill.getAbilityIndex() == parameter_id::kHp)
            value = value * getAttributeDamageRate(target, skill.getAttributeFlags()) / 100;
    }
    const int32_t v = clampToInt(value);

    // Skills with a formula had their resistance in the first roll, so they skip this one. The
    // boost cuts the target's resistance by 5 per point: 40 with boost 3 leaves 25 percent.
    if (!hasFormula(skill) && hostile && skill.getType() >= 2 && skill.getType() <= 5) {
        if (rollPercent(clampToInt(int64_t{target.getMagicResistance()} - 5 * int64_t{boost}))) {
            if (target.isDead()) return {};
            return expandedText(u"[target] resists the spell!");
        }
    }
    // The absolute value is taken in 64 bits because the lowest int32_t has no positive
    // counterpart.
    const int32_t shown = clampToInt(std::abs(int64_t{v}));
    texts().setNumber(u"[value]", shown);
    texts().setNumber(u"[damage]", shown);
    texts().set(u"[param]", parameterName(skill.getAbilityIndex()));

    std::u16string message;
    std::u16string fallback;
    // A target that is down gets no value here; its states are still handled below, which is how a
    // revival reaches it.
    if (target.isAlive()) {
        switch (skill.getAbilityIndex()) {
        case parameter_id::kHp:
            // Damage takes the opposite sign: a value of -12 deals 12, and a value of 30 heals 30.
            target.damage(-v);
            if (v > 0) {
                message = expandedText(target.getHP() < target.getMaxHP() ? u"[target]'s wounds are healed by [value]."
                                                                          : u"[target]'s wounds are healed completely!");
            } else if (v < 0) {
                message = expandedText(u"[target] takes [damage] damage!");
                if (target.isDead()) message += u"\n" + expandedText(u"[target] is killed!");
            } else {
                // Kept aside rather than shown, because the state part below may produce a message
                // or withdraw this one.
                fallback = expandedText(kNotEffective);
            }
            break;
        case parameter_id::kMp: {
            const int32_t t = spellTypeOf(skill);
            target.setMp(t, skill.getRank(), clampToInt(int64_t{target.getMp(t, skill.getRank())} + v));
            break;
        }
        default:
            // This rolls the effect dice again, so the buff does not use the boosted value worked
            // out above.
            message = applyParameterChange(target, skill, false);
            break;
        }
    }

    if (skill.getStateFlags() != 0) {
        const bool wasDown = target.isDead();
        int32_t result = 0;
        appendLine(message, inflictStates(target, skill.getStateFlags(), hostile, hasFormula(skill), &result));
        if (!hostile) {
            fallback.clear();
            // Reviving leaves the target at 1 HP, so the healing is reduced by that point: a value
            // of 30 passes -29 and aims at 30 HP in total.
            if (wasDown && target.isAlive() && v > 0 && skill.getAbilityIndex() == parameter_id::kHp)
                target.damage(clampToInt(1 - int64_t{v}));
        } else if (v == 0) {
            // With no damage done, the state result picks the text: 2 means the state was
            // resisted, while 3 and 4 mean the target already had it and nothing is said about
            // effectiveness.
            if (result == 2) message = expandedText(kNotEffective);
            if (result == 3 || result == 4) fallback.clear();
        }
    }
    return message.empty() ? fallback : message;
}

// Works through the mask from the lowest bit, either inflicting or curing. The result code is 0
// when nothing was tried, 1 when a state was inflicted, 2 when a new state was resisted, 3 when
// one already present was resisted and 4 when it was present and not resisted. A 1 sticks;
// otherwise the last bit tried decides. Curing leaves the code at 0.
std::u16string inflictStates(Battler& target, int32_t mask, bool inflict, bool noResist, int32_t* result) {
    int32_t code = 0;
    std::u16string message;
    if (inflict && target.isDead()) {
        if (result) *result = code;
        return message;
    }
    // State texts may use [name] for the victim, so both names are switched here and the caller's
    // values return when the function ends.
    SavedNames saved;
    texts().set(u"[name]", target.getName());
    texts().set(u"[target]", target.getName());
    const auto& states = StateDatabase::getInstance();
    const bool firstLanguage = !LanguageSetting::getInstance().isSecondLanguage();
    // The mask has 32 bits, so later records cannot be expressed in it; unsigned arithmetic keeps
    // the shift for bit 31 well defined.
    const int32_t count = std::min(states.size(), 32);
    auto current = static_cast<uint32_t>(target.getStates());
    const auto bits = static_cast<uint32_t>(mask);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t bit = 1u << i;
        if ((bits & bit) == 0) continue;
        const StateModel& state = *states.get(i);
        const bool deadType = i == 0 || state.isDeathState();
        if (!inflict) {
            if ((current & bit) == 0) continue;
            texts().set(u"[state]", state.getLocalizedName());
            std::u16string key = state.getMessage(1, firstLanguage);
            // Curing a death state wipes every other state as well, and its message replaces the
            // lines gathered so far.
            if (deadType) {
                current = 0;
                target.setStates(0);
                target.setHPValue(1);
                message = expandedStateText(key, u"[target] is revived!");
                break;
            }
            appendLine(message, expandedStateText(key, u"[target]'s [state] state is cured!"));
            current &= ~bit;
            continue;
        }
        // A resistance of 30 stops rolls of 1 to 30. With noResist the roll is skipped entirely.
        if (!noResist && int32_t(rollDice(1, 100)) <= target.getStateResistance(i)) {
            if (code != 1) code = (current & bit) ? 3 : 2;
            continue;
        }
        if (current & bit) {
            if (code != 1) code = 4;
            continue;
        }
        code = 1;
        texts().set(u"[state]", state.getLocalizedName());
        const std::u16string key = state.getMessage(0, firstLanguage);
        const std::u16string_view fallbackKey = i == 0 ? u"[target] is killed!" : u"[target] is [state]!";
        if (deadType) {
            // A death state takes all remaining HP, becomes the sole state and ends the loop, so
            // higher bits are not tried.
            target.damage(target.getHP());
            message = expandedStateText(key, fallbackKey);
            current = bit;
            break;
        }
        current |= bit;
        appendLine(message, expandedStateText(key, fallbackKey));
    }
    // The mask is kept locally and written once at the end, after any damage or revival, so the
    // result worked out here is the one that stands.
    target.setStates(static_cast<int32_t>(current));
    if (target.isDead()) target.getBuffs().clear();
    if (result) *result = code;
    return message;
}

// Called twice on the way through a skill: once party-wide and once per target. The partyWide flag
// and the skill's own kind must agree for a buff to be added, so each change lands either on the
// party or on the single battler.
std::u16string applyParameterChange(Battler& target, const SkillModel& skill, bool partyWide) {
    int64_t value = skill.getEffectValueDice().roll();
    if (isHostile(skill)) value = -value;
    const int32_t ability = skill.getAbilityIndex();
    // Armor class runs the other way: a friendly roll of 2 becomes -2 and a hostile one +2.
    if (ability == parameter_id::kArmorClass) value = -value;
    if (!((ability >= 1 && ability <= 6) || ability == parameter_id::kArmorClass)) return {};
    const Buff buff(ability, clampToInt(value), skill.getId());
    // Only a skill that cannot fail or be resisted is shared by the party; with a formula or a
    // lower success rate each target is handled alone.
    const bool partyBuff = skill.getRange() == kPartyRange && !hasFormula(skill) && skill.getSuccessRate() >= 100;
    int32_t change = 0;
    if (partyBuff) {
        if (BattleParty* side = partyWide ? target.getParty() : nullptr) change = side->getBuffs().add(buff);
    } else if (!partyWide) {
        change = target.getBuffs().add(buff);
    }
    texts().setNumber(u"[value]", std::abs(int64_t{change}));
    // Buffs outside these cases are still added, only without a text, such as a fixed armor class
    // change.
    const bool writes = (ability != parameter_id::kArmorClass && !partyWide && skill.getRange() != kEnemyPartyRange) ||
                        skill.getEffectValueDice().sides > 1;
    if (!writes || change == 0) return {};
    return expandedText(change > 0 ? u"[target]'s [param] increased by [value]." : u"[target]'s [param] decreased by [value].");
}

std::u16string useSkillOn(MyrCharacter& character, const SkillModel& skill, const std::vector<Battler*>& targets) {
    // The copy keeps the loop's list steady if the caller's vector changes while the effects run.
    // Passing false for cast skips MP, state failures and the ability boost.
    const std::vector<Battler*> copy = targets;
    return useSkill(character, skill, copy, false);
}

int32_t getCureRate(MyrCharacter& character) {
    CalculatorManager& calculators = CalculatorManager::getInstance();
    if (Interpreter* shared = calculators.getSharedInterpreter(); shared && shared->hasProgram()) {
        const OperandData argument[] = {shared->makeUserPointer("PlayerCharacter", &character)};
        // Bounded like every formula: a script that never returns gives the built-in rate.
        if (shared->callFunction(u"Temple_cureRate", argument, false, calculators.getStepBudget())) {
            const double result = shared->getReturnNumber();
            if (std::isnan(result)) return 0;
            return static_cast<int32_t>(std::clamp(std::trunc(result), -2147483648.0, 2147483647.0));
        }
    }
    if (character.isAlive()) return 100;
    return static_cast<int32_t>(std::min<int64_t>(95, 3 * int64_t{character.paramBase(u"vit")} + 50));
}

}  // namespace rules
