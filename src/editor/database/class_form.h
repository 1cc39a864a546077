#pragma once
// ClassForm: what the "Classes" page's controls show for a class and what storing gives back.
// No Qt: the page copies the form into its controls and back and tells it which control the
// author acted on.
//
// Numbers outside their field's range and formulas that no longer exist are held (stored
// unchanged until the author acts on the control); the two check tables keep the mask bits
// that have no row. The experience table shows the step from the previous level in 13 fields;
// its 25 entries are kept as stored until the author edits one of the fields, and from then
// on entries 0-12 are the running sums of the fields and every later entry adds the last
// field once more.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "editor/database/held_fields.h"

class MyrCharClassData;

namespace editor {

struct ClassFormContext {
    // True when a formula with that id exists (the formula pane can show it).
    std::function<bool(int)> hasFormula;
};

class ClassForm {
public:
    enum Field { HpDice, MpDice, ThiefLevel, DetectionLevel, AcFormula, AttackCountFormula, Experience };
    static constexpr int kExpFields = 13;
    static constexpr int kExpMax = 999999;
    static constexpr int kLevelFieldMax = 100;
    // Rows of the special-skill and alignment tables.
    static constexpr uint32_t kTableBoxes = 0x7;

    void show(const MyrCharClassData& record, const ClassFormContext& context);
    void release(Field field) { held.release(field); }
    bool isHeld(Field field) const { return held.isHeld(field); }
    void store(MyrCharClassData& record) const;

    // The experience steps of a stored table (entry k minus entry k - 1, clamped to the field).
    static std::array<int, kExpFields> expSteps(const MyrCharClassData& record);

    int hpDice = 0, mpDice = 0, thiefLevel = 0, detectionLevel = 0;
    uint32_t specialSkills = 0, alignments = 0;
    int acFormula = -1, attackCountFormula = -1;  // -1: "None"
    std::array<int8_t, 6> baseAbility{};
    std::array<int, kExpFields> exp{};

private:
    int showNumber(Field field, int stored);
    int showFormula(Field field, int stored, const ClassFormContext& context);

    HeldFields held;
};

}  // namespace editor
