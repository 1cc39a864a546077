/*
 * Decodes race records through the header's field table and answers bounds-checked lookups on
 * them; getRaceName searches the one shared list by id.
 */
#include "database/race_database.h"

#include "foundation/language_setting.h"

// The id, two bytes at offset 100, ends exactly at byte 102, so a further field must fit a gap or
// the record size must grow.
static_assert(datFieldsFit(MyrCharRaceData::fields(), MyrCharRaceData::kDatRecordSize));

// Delegating first fills the rates with 100; the record then overwrites all 16.
MyrCharRaceData::MyrCharRaceData(std::span<const uint8_t> record) : MyrCharRaceData() {
    readDatRecord(*this, record);
}

void MyrCharRaceData::setShortName(std::u16string_view text) { shortName = limitText(text, 6); }

void MyrCharRaceData::setShortName2(std::u16string_view text) { shortName2 = limitText(text, 6); }

const std::u16string& MyrCharRaceData::getLocalizedShortName() const {
    return LanguageSetting::getInstance().isSecondLanguage() && !shortName2.empty() ? shortName2 : shortName;
}

uint8_t MyrCharRaceData::getStateResistance(int n) const {
    // The range check comes before the cast, since a negative n would turn into a huge index.
    return n >= 0 && n < kTableSize ? stateResistance[size_t(n)] : 0;
}

void MyrCharRaceData::setRate(int n, uint16_t value) {
    if (n >= 0 && n < kTableSize) attributeEffectivenessRates[size_t(n)] = value;
}

void MyrCharRaceData::setStateResistance(int n, uint8_t value) {
    if (n >= 0 && n < kTableSize) stateResistance[size_t(n)] = value;
}

uint16_t MyrCharRaceData::getRate(int n) const {
    return n >= 0 && n < kTableSize ? attributeEffectivenessRates[size_t(n)] : 0;
}

MyrCharRace& MyrCharRace::getInstance() {
    static MyrCharRace instance;
    return instance;
}

std::u16string getRaceName(int32_t raceId) {
    const MyrCharRaceData* race = MyrCharRace::getInstance().getById(raceId);
    return race ? race->getLocalizedName() : std::u16string();
}

void MyrCharRace::repairIds() { fixIds(0); }
