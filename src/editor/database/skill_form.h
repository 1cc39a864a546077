#pragma once
// SkillForm: what the "Skills" page's controls show for a skill, which controls are enabled or
// shown, and what storing gives back. No Qt: the page copies the form into its controls and
// back and tells it which control the author acted on; tests and the fuzz target use it alone.
//
// A stored value the controls cannot show (a position past its list, a number outside its
// field's range, a resistance formula that no longer exists) is held and stored unchanged
// until the author acts on that control. The special type's rules (forced rank, MP cost,
// target and place), the enemy-target rule and the zero ability change of a disabled choice
// are applied on every store, after the holds. The flag id is never touched.
#include <cstdint>
#include <functional>

#include "editor/database/held_fields.h"
#include "foundation/dice.h"

class SkillModel;

namespace editor {

// The list sizes and lookups the page's controls are built from.
struct SkillFormContext {
    int typeCount = 4;        // the Type list (2 + spell types clamped to 2..4)
    int stateCount = 16;      // boxes of the state list
    int attributeCount = 16;  // boxes of the attribute list
    // True when a formula with that id exists (the resistance pane can show it).
    std::function<bool(int)> hasFormula;
};

class SkillForm {
public:
    enum Field {
        Type,
        SpecialType,
        Target,
        UsablePlace,
        AbilityChange,
        MpCost,
        Rank,
        SuccessRate,
        ResistanceFormula,
        HalfDoor,
        SecretDoor,
        Darkness,
    };
    // The fixed lists and the fields' ranges.
    static constexpr int kSpecialTypeCount = 8;
    static constexpr int kTargetCount = 7;
    static constexpr int kUsablePlaceCount = 3;
    static constexpr int kAbilityChangeCount = 10;
    static constexpr int kRankMax = 7;
    static constexpr int kMpCostMax = 255;
    static constexpr int kSuccessRateMax = 100;
    static constexpr int kDoorMax = 100;
    static constexpr int kDarknessMax = 255;
    // The check lists enable at most this many boxes (the masks are 16 bits).
    static constexpr int kMaskBoxes = 16;

    struct States {
        bool type = false, specialType = false, mpCost = false, rank = false, successRate = false, target = false,
             usablePlace = false, abilityChange = false, dice = false, stateList = false, attributeList = false;
        bool resistanceShown = false, lightSourceShown = false;
        bool operator==(const States&) const = default;
    };

    // Fills the values from the record (holding what the controls cannot show), then the
    // control states. selected: the record's row is above 0.
    void show(const SkillModel& record, const SkillFormContext& context, bool selected);
    // The enabling and showing rule for the current special type.
    void applyControlState();
    // The author acted on the field's control: its value is stored from now on.
    void release(Field field) { held.release(field); }
    bool isHeld(Field field) const { return held.isHeld(field); }
    // Writes the values back: holds first, then the special type's rules and the target rule.
    void store(SkillModel& record);

    // What the controls show: choice positions (-1: no selection), numbers, masks, the dice and
    // the resistance formula id (-1: "None").
    int type = -1, specialType = -1, target = -1, usablePlace = -1, abilityChange = -1;
    int mpCost = 0, rank = 0, successRate = 0;
    int halfDoor = 0, secretDoor = 0, darkness = 0;
    uint32_t stateMask = 0, attributeMask = 0;
    Dice dice{0, 0, 0};
    int resistanceFormula = -1;
    bool selected = false;
    States states;

private:
    int showChoice(Field field, int stored, int count);
    int showNumber(Field field, int stored, int maximum);
    uint32_t stateBoxes() const;
    uint32_t attributeBoxes() const;

    HeldFields held;
    int stateCount = 0, attributeCount = 0;
};

}  // namespace editor
