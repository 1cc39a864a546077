/*
 * Turns a stored skill record into values a set of controls can display, and back, without losing
 * what they cannot display. show clamps or blanks such values and marks their fields as held;
 * store then leaves a held field alone unless a rule of the special type forces it. The special
 * type also decides, in applyControlState, which controls are usable. show must come before store,
 * because the holds and the box counts that store relies on are set there for one record.
 */
#include "editor/database/skill_form.h"

#include <algorithm>

#include "database/skill_database.h"

namespace editor {

namespace {

// Special types by their list position.
enum : int { Normal = 0, Attack = 1, Run = 2, Defend = 3, ViewMap = 4, Teleportation = 5, LightSource = 6 };
constexpr int kBattle = 0, kField = 1;
constexpr int kParty = 5, kSelf = 6;
// Targets below this one are enemies.
constexpr int kFirstFriendlyTarget = 3;

// Gives one set bit per box: 5 boxes give 0x1F, 16 or more give 0xFFFF, and zero or a negative
// count gives 0. The test for 32 keeps the shift defined should kMaskBoxes be raised that far.
uint32_t boxMask(int count) {
    const int boxes = std::clamp(count, 0, SkillForm::kMaskBoxes);
    return boxes >= 32 ? 0xFFFFFFFFu : (1u << boxes) - 1u;
}

}  // namespace

// A position outside the list becomes -1, no selection, and the field is held. With 8 entries, a
// stored 9 shows nothing and stays 9 on store.
int SkillForm::showChoice(Field field, int stored, int count) {
    if (stored >= 0 && stored < count) return stored;
    held.hold(field);
    return -1;
}

// Unlike a choice, a number outside its range still shows something: a rank of 12 appears as 7,
// and the hold keeps the 12 in the record.
int SkillForm::showNumber(Field field, int stored, int maximum) {
    const int shown = std::clamp(stored, 0, maximum);
    held.holdIfDiffers(field, stored, shown);
    return shown;
}

uint32_t SkillForm::stateBoxes() const { return boxMask(stateCount); }
uint32_t SkillForm::attributeBoxes() const { return boxMask(attributeCount); }

void SkillForm::show(const SkillModel& record, const SkillFormContext& context, bool isSelected) {
    // Holds belong to one record, so those of the previous one must go before the calls below add
    // new ones.
    held.clear();
    selected = isSelected;
    stateCount = context.stateCount;
    attributeCount = context.attributeCount;
    type = showChoice(Type, record.getType(), context.typeCount);
    specialType = showChoice(SpecialType, record.getSpecialType(), kSpecialTypeCount);
    target = showChoice(Target, record.getRange(), kTargetCount);
    usablePlace = showChoice(UsablePlace, record.getUsablePlace(), kUsablePlaceCount);
    abilityChange = showChoice(AbilityChange, record.getAbilityIndex(), kAbilityChangeCount);
    mpCost = showNumber(MpCost, record.getMpCost(), kMpCostMax);
    rank = showNumber(Rank, record.getRank(), kRankMax);
    successRate = showNumber(SuccessRate, record.getSuccessRate(), kSuccessRateMax);
    halfDoor = showNumber(HalfDoor, record.getHalfDoorDetectionProbability(), kDoorMax);
    secretDoor = showNumber(SecretDoor, record.getSecretDoorDetectionProbability(), kDoorMax);
    darkness = showNumber(Darkness, record.getLightSourceDecreaseInDarkness(), kDarknessMax);
    stateMask = record.getStateFlags() & stateBoxes();
    attributeMask = record.getAttributeFlags() & attributeBoxes();
    dice = record.getEffectValueDice();
    const int formula = record.getResistanceFormula();
    // Id 0 means no formula and needs no hold. Any other id that the lookup does not find also
    // shows as -1, but is held so that store does not turn it into 0.
    const bool known = formula > 0 && context.hasFormula && context.hasFormula(formula);
    resistanceFormula = known ? formula : -1;
    if (formula != 0 && !known) held.hold(ResistanceFormula);
    // This comes last because it reads selected and specialType.
    applyControlState();
}

void SkillForm::applyControlState() {
    // Starting from an all-false States means each case names only what it turns on. On row 0 just
    // the attribute list stays enabled.
    States s;
    s.type = s.specialType = selected;
    s.attributeList = true;
    if (selected) {
        switch (specialType) {
        case -1: s.resistanceShown = s.stateList = true; break;
        case Normal:
            s.mpCost = s.rank = s.successRate = s.target = s.usablePlace = s.abilityChange = s.dice = s.stateList = true;
            s.resistanceShown = true;
            break;
        case Attack:
            s.successRate = s.target = s.abilityChange = s.dice = s.stateList = true;
            s.resistanceShown = true;
            break;
        case Run:
        case Defend: break;
        case Teleportation: s.mpCost = s.rank = s.usablePlace = true; break;
        case LightSource: s.dice = s.mpCost = s.rank = s.lightSourceShown = true; break;
        default: s.mpCost = s.rank = true; break;  // View Map, Levitation
        }
    }
    states = s;
}

void SkillForm::store(SkillModel& record) {
    // The special type's forced values go into the form itself, as into the controls.
    switch (specialType) {
    case Attack:
        rank = mpCost = 0;
        usablePlace = kBattle;
        break;
    case Run:
    case Defend:
        rank = mpCost = 0;
        target = kSelf;
        usablePlace = kBattle;
        break;
    case ViewMap:
    case LightSource:
        usablePlace = kField;
        target = kParty;
        break;
    case Teleportation: target = kParty; break;
    default: break;
    }
    // These flags let the values set above get past a hold. Attack forces rank, cost and place but
    // not the target, while Teleportation forces only the target.
    const bool forcedRankCost = specialType >= Attack && specialType <= Defend;
    const bool forcedTarget = specialType == Run || specialType == Defend || specialType == ViewMap ||
                              specialType == Teleportation || specialType == LightSource;
    bool forcedPlace = forcedRankCost || specialType == ViewMap || specialType == LightSource;
    // The lower bound matters: a target of -1 is one the list could not show, so it must not count
    // as an enemy and change the place.
    if (target >= 0 && target < kFirstFriendlyTarget) {
        usablePlace = kBattle;
        forcedPlace = true;
    }
    // A byte field takes the form's value unless it is held; a forced value always.
    const auto put = [&](Field field, int value, bool forced, auto setter) {
        if (forced || !held.isHeld(field)) (record.*setter)(static_cast<uint8_t>(value));
    };
    put(Type, type, false, &SkillModel::setType);
    put(SpecialType, specialType, false, &SkillModel::setSpecialType);
    put(Target, target, forcedTarget, &SkillModel::setRange);
    put(UsablePlace, usablePlace, forcedPlace, &SkillModel::setUsablePlace);
    put(MpCost, mpCost, forcedRankCost, &SkillModel::setMpCost);
    put(Rank, rank, forcedRankCost, &SkillModel::setRank);
    put(SuccessRate, successRate, false, &SkillModel::setSuccessRate);
    put(HalfDoor, halfDoor, false, &SkillModel::setHalfDoorDetectionProbability);
    put(SecretDoor, secretDoor, false, &SkillModel::setSecretDoorDetectionProbability);
    put(Darkness, darkness, false, &SkillModel::setLightSourceDecreaseInDarkness);
    // A disabled ability change stores 0: on row 0 and for the special types without it. A
    // special type the list cannot show says nothing about it.
    const bool abilityOff = !selected || (specialType >= Run && specialType < kSpecialTypeCount);
    // This check comes before the hold, so a held ability index is also replaced by 0 when the
    // choice is off. With special type -1 on a selected row the hold still decides.
    if (abilityOff) {
        record.setAbilityIndex(0);
    } else if (!held.isHeld(AbilityChange)) {
        record.setAbilityIndex(static_cast<uint16_t>(abilityChange));
    }
    // show dropped the bits that have no box, so stateMask alone cannot restore them. The record's
    // current flags and the box mask therefore go into the merge as well.
    record.setStateFlags(static_cast<uint16_t>(HeldFields::mergeMask(record.getStateFlags(), stateMask, stateBoxes())));
    record.setAttributeFlags(
        static_cast<uint16_t>(HeldFields::mergeMask(record.getAttributeFlags(), attributeMask, attributeBoxes())));
    record.setEffectValueDice(dice);
    if (!held.isHeld(ResistanceFormula)) record.setResistanceFormula(resistanceFormula < 0 ? 0 : resistanceFormula);
}

}  // namespace editor
