/*
 * Moves a class record's values into form fields and back. Showing clears the old holds, then
 * holds each field whose stored value the form cannot represent; storing leaves held fields
 * untouched in the record. Experience is edited as steps between levels but stored as running
 * totals, so it is converted in both directions.
 */
#include "editor/database/class_form.h"

#include <algorithm>

#include "database/class_database.h"

namespace editor {

int ClassForm::showNumber(Field field, int stored) {
    const int shown = std::clamp(stored, 0, kLevelFieldMax);
    held.holdIfDiffers(field, stored, shown);
    return shown;
}

int ClassForm::showFormula(Field field, int stored, const ClassFormContext& context) {
    // Both 0 and an unknown formula show as -1, but only the unknown one is held, so that store
    // keeps its id.
    if (stored == 0) return -1;
    if (context.hasFormula && context.hasFormula(stored)) return stored;
    held.hold(field);
    return -1;
}

std::array<int, ClassForm::kExpFields> ClassForm::expSteps(const MyrCharClassData& record) {
    std::array<int, kExpFields> steps{};
    for (int k = 0; k < kExpFields; ++k) {
        // Subtracting in 64 bits lets a falling total give a negative step, which is cut to 0:
        // totals 3000 then 2500 give 0, not a huge unsigned number. At k = 0 this asks for index
        // -1, which getLevelUpExp must accept.
        const int64_t step = int64_t{record.getLevelUpExp(k)} - int64_t{record.getLevelUpExp(k - 1)};
        steps[size_t(k)] = static_cast<int>(std::clamp<int64_t>(step, 0, kExpMax));
    }
    return steps;
}

void ClassForm::show(const MyrCharClassData& record, const ClassFormContext& context) {
    held.clear();
    hpDice = showNumber(HpDice, record.getLevelUpHP());
    mpDice = showNumber(MpDice, record.getLevelUpMP());
    thiefLevel = showNumber(ThiefLevel, record.getThiefLevel());
    detectionLevel = showNumber(DetectionLevel, record.getDetectionLevel());
    specialSkills = record.getAbilityFlags() & kTableBoxes;
    alignments = record.getAlignmentFlags() & kTableBoxes;
    acFormula = showFormula(AcFormula, record.getAcFormula(), context);
    attackCountFormula = showFormula(AttackCountFormula, record.getAttackCountFormula(), context);
    baseAbility = record.getBaseAbility();
    exp = expSteps(record);
    // Held for every record, since steps may be clamped or leave out later levels; the stored
    // totals stay as they are until this hold is released.
    held.hold(Experience);
}

void ClassForm::store(MyrCharClassData& record) const {
    if (!held.isHeld(HpDice)) record.setLevelUpHP(static_cast<uint8_t>(hpDice));
    if (!held.isHeld(MpDice)) record.setLevelUpMP(static_cast<uint8_t>(mpDice));
    if (!held.isHeld(ThiefLevel)) record.setThiefLevel(static_cast<uint8_t>(thiefLevel));
    if (!held.isHeld(DetectionLevel)) record.setDetectionLevel(static_cast<uint8_t>(detectionLevel));
    record.setAbilityFlags(static_cast<uint8_t>(HeldFields::mergeMask(record.getAbilityFlags(), specialSkills, kTableBoxes)));
    record.setAlignmentFlags(static_cast<uint8_t>(HeldFields::mergeMask(record.getAlignmentFlags(), alignments, kTableBoxes)));
    if (!held.isHeld(AcFormula)) record.setAcFormula(acFormula);
    if (!held.isHeld(AttackCountFormula)) record.setAttackCountFormula(attackCountFormula);
    record.setBaseAbility(baseAbility);
    if (held.isHeld(Experience)) return;
    uint32_t sum = 0;
    for (int i = 0; i < MyrCharClassData::kLevelCount; ++i) {
        // Levels past the last field repeat its step: with a last step of 500 and a total of 4000,
        // the next levels get 4500 and 5000.
        sum += static_cast<uint32_t>(exp[size_t(std::min(i, kExpFields - 1))]);
        record.setLevelUpExp(i, sum);
    }
}

}  // namespace editor
