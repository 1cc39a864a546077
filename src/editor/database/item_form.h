#pragma once
// ItemForm: what the "Items" page's controls show for an item, which of them are enabled or
// shown for its kind, and what storing gives back. No Qt: the page copies the form into its
// controls and back and tells it which control the author acted on; tests and the fuzz target
// use it alone.
//
// A stored value the controls cannot show (a kind past the nine, a weapon-type, script or skill
// id no record has, an alignment combination the choice lacks, a number outside its field) is
// held and stored unchanged until the author acts on that control. The weapon kind is written
// only once the author changed the kind or the weapon-kind choice: a kind other than Weapon, or
// "None", then stores 0. Bits of the class mask without a box keep their stored state.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "editor/database/held_fields.h"
#include "foundation/dice.h"

class MyrItemModel;

namespace editor {

// The lists the page's choices are filled from, by list position.
struct ItemFormContext {
    struct WeaponType {
        int id = 0;
        std::set<int32_t> classes;  // class positions that may equip it
    };
    std::vector<WeaponType> weaponTypes;
    std::vector<int> scriptIds;
    std::vector<int> skillIds;
    int classCount = 16;  // boxes of the equippable-class list
};

class ItemForm {
public:
    enum Field {
        Kind, Subtype, Alignment, SpecialPower, SkillOnUse, Range,
        Stock, Price, Healing, BreakingRate, Ac, HitBonus, BreathResistance, AttackCount,
        FieldCount
    };
    static constexpr int kKindCount = 9;
    static constexpr int kRangeCount = 4;
    static constexpr int kFirstUnequippableKind = 6;  // medicine, book, event
    static constexpr int kMaskBoxes = 16;
    // The values the alignment entries stand for.
    static constexpr std::array<int, 4> kAlignmentValues = {0, 1, 2, 4};

    struct NumberRange {
        int minimum, maximum;
    };
    // The range of a number field (Stock .. AttackCount).
    static NumberRange numberRange(Field field);

    struct States {
        bool weaponGroupShown = false, subtypeEnabled = false;
        bool equipmentEnabled = false;  // armour class, hit bonus, breath resistance
        bool equipmentShown = false;    // cursed, critical hit, AC formula boxes and the ability list
        bool operator==(const States&) const = default;
    };

    // Fills the values from the record (holding what the controls cannot show), then the states.
    void show(const MyrItemModel& record, const ItemFormContext& context);
    // The enabling and showing rule for the kind shown.
    void applyControlState();
    // The author acted on the field's control: its value is stored from now on. Acting on the
    // kind or the weapon kind also lets storing write the weapon kind.
    void release(Field field);
    bool isHeld(Field field) const { return held.isHeld(field); }
    // Writes the values back (holds first; the weapon kind by the rule above).
    void store(MyrItemModel& record) const;

    // The weapon-type id storing would give (the stored one while it is kept), and the class
    // mask that weapon type suggests (0 when no weapon type has the id).
    int effectiveSubtype() const;
    uint32_t suggestionMask() const;
    // Position of the weapon type with the id; -1 when none.
    int weaponTypePosition(int id) const;
    // The id a skill-on-use entry or special-power entry stands for (-1: none / "None").
    int skillIdAt(int entry) const;
    int scriptIdAt(int entry) const;

    // What the controls show: choice positions (-1: no selection), numbers, checks, masks.
    int kind = -1, subtypeEntry = -1, alignment = -1, specialPower = -1, skillOnUse = -1, range = -1;
    std::array<int, FieldCount> numbers{};  // indexed by the number fields
    bool usableForClasses = false, registerable = false, cursed = false, critical = false, acFormula = false;
    std::array<int, 6> abilities{};
    uint32_t classMask = 0;
    Dice damageDice{0, 0, 0};
    States states;

private:
    uint32_t classBoxes() const;

    HeldFields held;
    ItemFormContext context;
    int storedSubtype = 0;
    bool subtypeActed = false;
};

}  // namespace editor
