/*
 * Copies a race into plain values for the controls and back. Numbers outside a control's range are
 * noted in held by show, and store consults it for each number, so show must run on the same race
 * first.
 */
#include "editor/database/race_form.h"

#include <algorithm>

#include "editor/database/form_numbers.h"

namespace editor {

RaceValues RaceForm::show(const MyrCharRaceData& race) {
    held.clear();
    RaceValues values;
    values.shortName = race.getShortName();
    const std::array<int8_t, 6> abilities = race.getBaseAbility();
    std::copy(abilities.begin(), abilities.end(), values.abilities.begin());
    values.undead = race.isUndead();
    for (int i = 0; i < kFields; ++i) {
        const int rate = race.getSignedRate(i);
        const int resistance = race.getStateResistance(i);
        values.efficiency[size_t(i)] = showWithin(held, i, rate, kEfficiencyMin, kEfficiencyMax);
        // Resistances use keys from kResistivityBase up, so they do not collide with the rates
        // held under 0 and up.
        values.resistivity[size_t(i)] = showWithin(held, kResistivityBase + i, resistance, 0, kResistivityMax);
    }
    return values;
}

void RaceForm::store(const RaceValues& shown, MyrCharRaceData& race, int attributeCount, int stateCount) const {
    race.setShortName(shown.shortName);
    std::array<int8_t, 6> abilities{};
    for (size_t i = 0; i < abilities.size(); ++i) abilities[i] = static_cast<int8_t>(shown.abilities[i]);
    race.setBaseAbility(abilities);
    // Only bit 0 is the undead mark; flags of 5 with the box unticked become 4.
    race.setFlags(static_cast<uint8_t>((race.getFlags() & ~1) | (shown.undead ? 1 : 0)));
    // Entries past the project's attribute count keep their old rates.
    for (int i = 0; i < std::min(attributeCount, kFields); ++i) {
        const int rate = held.pick(i, int(race.getSignedRate(i)), shown.efficiency[size_t(i)]);
        // A negative rate is stored as its 16-bit pattern, -50 as 65486.
        race.setRate(i, static_cast<uint16_t>(rate));
    }
    for (int i = 0; i < std::min(stateCount, kFields); ++i) {
        const int resistance =
            held.pick(kResistivityBase + i, int(race.getStateResistance(i)), shown.resistivity[size_t(i)]);
        race.setStateResistance(i, static_cast<uint8_t>(resistance));
    }
}

}  // namespace editor
