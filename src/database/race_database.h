#pragma once
// Races: starting abilities, a short name, how strongly each attribute acts on the race, how
// well it resists each state, and whether it is undead.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>

#include "database/game_data_list.h"
#include "database/record_fields.h"
#include "foundation/base_database_model.h"

class MyrCharRaceData : public FieldDatabaseModel<MyrCharRaceData> {
public:
    static constexpr size_t kDatRecordSize = 102;
    static constexpr int kTableSize = 16;

    MyrCharRaceData() { attributeEffectivenessRates.fill(100); }
    explicit MyrCharRaceData(std::span<const uint8_t> record);

    const std::u16string& getShortName() const { return shortName; }
    // The short name of the second data language ("shortName2", written only when set); the
    // short name the game shows is that one while the second language is active and it is set.
    const std::u16string& getShortName2() const { return shortName2; }
    void setShortName2(std::u16string_view text);
    const std::u16string& getLocalizedShortName() const;
    // At most 6 CP932 bytes.
    void setShortName(std::u16string_view text);
    std::array<int8_t, 6> getBaseAbility() const { return baseAbility; }
    uint8_t getFlags() const { return flags; }
    void setFlags(uint8_t v) { flags = v; }
    bool isUndead() const { return (flags & 1) != 0; }
    // Entry n (0..15) of the state resistances; 0 for any other n.
    uint8_t getStateResistance(int n) const;
    // Entry n (0..15) of the attribute rates; setting any other n does nothing.
    void setRate(int n, uint16_t value);
    uint16_t getRate(int n) const;
    // The rate as the game rules take it: a signed 16-bit number.
    int16_t getSignedRate(int n) const { return static_cast<int16_t>(getRate(n)); }

    // The race page's setters.
    void setBaseAbility(const std::array<int8_t, 6>& values) { baseAbility = values; }
    // Entry n (0..15) of the state resistances; setting any other n does nothing.
    void setStateResistance(int n, uint8_t value);

    static constexpr auto fields() {
        using F = RecordFields<MyrCharRaceData>;
        return std::tuple{
            F::Text<&MyrCharRaceData::name>{.dat = 0, .datBytes = 20},
            F::Int<&MyrCharRaceData::id>{.dat = 100, .datForm = DatInt::I16},
            F::Text<&MyrCharRaceData::shortName>{.xml = u"shortName", .dat = 20, .datBytes = 7, .limit = 6},
            F::Text<&MyrCharRaceData::shortName2>{.xml = u"shortName2", .limit = 6, .omitEmpty = true},
            F::Int<&MyrCharRaceData::flags>{.xml = u"flags", .dat = 82},
            F::List<&MyrCharRaceData::baseAbility>{.xml = u"baseAbility", .dat = 28},
            F::List<&MyrCharRaceData::attributeEffectivenessRates>{.xml = u"attributeEffectivenessRates", .dat = 34},
            // Older files spell it "stateRegistance"; that spelling wins when present and is
            // never written.
            F::List<&MyrCharRaceData::stateResistance>{.xml = u"stateResistance", .dat = 66,
                                                       .oldName = u"stateRegistance", .oldTrigger = u"stateRegistance"},
        };
    }

private:
    std::u16string shortName;
    std::u16string shortName2;
    std::array<int8_t, 6> baseAbility{};
    std::array<uint16_t, kTableSize> attributeEffectivenessRates{};
    std::array<uint8_t, kTableSize> stateResistance{};
    uint8_t flags = 0;
};

class MyrCharRace : public GameDataList<MyrCharRaceData, MyrCharRace> {
public:
    static constexpr const char16_t* kTagName = u"Races";
    static MyrCharRace& getInstance();

    int indexOf(int id) const override { return indexOfFromLast(id); }
    // After load and readArchived: fixIds(0).
    void repairIds() override;
};

// The name in the current data language of the race with that id; "" when there is none.
std::u16string getRaceName(int32_t raceId);
