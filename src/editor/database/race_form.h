#pragma once
// RaceForm: what the race page's controls show of a race and what storing them writes. A
// number the field's range cannot show (an efficiency beyond -999..999, a resistance above
// 100) is held: it is stored unchanged until the author types into its field. The flags keep
// every bit but the undead one.
#include <array>
#include <string>

#include "database/race_database.h"
#include "editor/database/held_fields.h"

namespace editor {

struct RaceValues {
    static constexpr int kFields = MyrCharRaceData::kTableSize;
    std::u16string shortName;
    std::array<int, 6> abilities{};
    bool undead = false;
    std::array<int, kFields> efficiency{};
    std::array<int, kFields> resistivity{};
};

class RaceForm {
public:
    static constexpr int kFields = RaceValues::kFields;
    static constexpr int kEfficiencyMin = -999;
    static constexpr int kEfficiencyMax = 999;
    static constexpr int kResistivityMax = 100;
    // Held field numbers: efficiency i is i, resistivity i is kResistivityBase + i.
    static constexpr int kResistivityBase = kFields;

    // The values for the controls; holds what they cannot show.
    RaceValues show(const MyrCharRaceData& race);
    // Writes the shown values; only the first attributeCount efficiencies and stateCount
    // resistances (at most 16 each) are written, the entries past them stay.
    void store(const RaceValues& shown, MyrCharRaceData& race, int attributeCount, int stateCount) const;
    // The author typed into the field.
    void release(int field) { held.release(field); }
    bool isHeld(int field) const { return held.isHeld(field); }

private:
    HeldFields held;
};

}  // namespace editor
