/*
 * Defines the skill record and the list that holds such records. The table returned by fields()
 * ties members to XML attributes and to offsets in a fixed-size `.dat` record, and the `.dat`
 * constructor fills a skill by handing its bytes to readDatRecord. Code that edits a skill goes
 * through the setters instead. The list is reached through one shared instance and supplies its
 * own id lookup and id repair.
 */
#pragma once
// Skills: the system actions (attack, run, defend), skills, spells of the spell types and the
// special skills that act on the map (map view, teleportation, light source, levitation).
#include <cstdint>
#include <span>
#include <string>
#include <tuple>

#include "database/game_data_list.h"
#include "database/record_fields.h"
#include "foundation/base_database_model.h"

// The class passes itself to its base as the template argument. The members name and id used in
// fields() are inherited, not declared here.
class SkillModel : public FieldDatabaseModel<SkillModel> {
public:
    // Every `.dat` offset in fields() has to lie inside this size; the highest one used is 108.
    static constexpr size_t kDatRecordSize = 120;
    // The specialType value that fields() tests before the door detection and darkness attributes
    // are written.
    static constexpr uint8_t kLightSource = 6;

    SkillModel() = default;
    explicit SkillModel(std::span<const uint8_t> record);

    uint8_t getType() const { return type; }
    // The numeric setters store what they are given without a range check. A wider argument is
    // narrowed by the parameter type first, so 256 passed to a uint8_t setter is stored as 0.
    void setType(uint8_t v) { type = v; }
    uint8_t getSpecialType() const { return specialType; }
    void setSpecialType(uint8_t v) { specialType = v; }
    uint8_t getMpCost() const { return mpCost; }
    void setMpCost(uint8_t v) { mpCost = v; }
    uint8_t getRange() const { return range; }
    void setRange(uint8_t v) { range = v; }
    uint8_t getUsablePlace() const { return usablePlace; }
    void setUsablePlace(uint8_t v) { usablePlace = v; }
    uint8_t getSuccessRate() const { return successRate; }
    void setSuccessRate(uint8_t v) { successRate = v; }
    uint16_t getStateFlags() const { return stateFlags; }
    void setStateFlags(uint16_t v) { stateFlags = v; }
    uint16_t getAbilityIndex() const { return abilityIndex; }
    void setAbilityIndex(uint16_t v) { abilityIndex = v; }
    uint16_t getAttributeFlags() const { return attributeFlags; }
    void setAttributeFlags(uint16_t v) { attributeFlags = v; }
    Dice getEffectValueDice() const { return effectValueDice; }
    void setEffectValueDice(const Dice& v) { effectValueDice = v; }
    uint8_t getRank() const { return rank; }
    void setRank(uint8_t v) { rank = v; }
    uint16_t getFlagId() const { return flagId; }
    void setFlagId(uint16_t v) { flagId = v; }
    int32_t getResistanceFormula() const { return resistanceFormula; }
    void setResistanceFormula(int32_t v) { resistanceFormula = v; }
    uint8_t getHalfDoorDetectionProbability() const { return halfDoorDetectionProbability; }
    void setHalfDoorDetectionProbability(uint8_t v) { halfDoorDetectionProbability = v; }
    uint8_t getSecretDoorDetectionProbability() const { return secretDoorDetectionProbability; }
    void setSecretDoorDetectionProbability(uint8_t v) { secretDoorDetectionProbability = v; }
    uint8_t getLightSourceDecreaseInDarkness() const { return lightSourceDecreaseInDarkness; }
    void setLightSourceDecreaseInDarkness(uint8_t v) { lightSourceDecreaseInDarkness = v; }

    // At most 58 CP932 bytes.
    void setDescription(std::u16string_view text);
    // No length limit applies here, unlike setDescription: this text has no `.dat` slot and its
    // table row sets no limit.
    void setDescription2(std::u16string text) { description2 = std::move(text); }
    // The description in the current data language, and the other one.
    std::u16string getDescription() const;
    std::u16string getDescription2() const;

    // A new stored member needs a row here as well as its declaration. Rows carry explicit offsets
    // and are not in `.dat` order: id is the second row but sits at 102. Text slots are one place
    // where the numbers must agree: name covers bytes 0 to 19, and description starts at 20 with
    // 59 bytes, one more than its limit of 58, so it ends at 78, before type at 80.
    static constexpr auto fields() {
        using F = RecordFields<SkillModel>;
        // Looks at the specialType the skill has when the test runs. A skill changed from 6 to
        // another type fails it, though its three light source members still hold their values.
        constexpr auto lightSource = [](const SkillModel& s) { return s.specialType == kLightSource; };
        return std::tuple{
            F::Text<&SkillModel::name>{.dat = 0, .datBytes = 20},
            F::Int<&SkillModel::id>{.dat = 102, .datForm = DatInt::U16},
            F::Text<&SkillModel::description>{.xml = u"description", .dat = 20, .datBytes = 59, .limit = 58},
            F::Text<&SkillModel::description2>{.xml = u"description2"},
            F::Int<&SkillModel::type>{.xml = u"type", .dat = 80},
            F::Int<&SkillModel::specialType>{.xml = u"specialType", .dat = 81},
            F::Int<&SkillModel::mpCost>{.xml = u"mpCost", .dat = 82},
            F::Int<&SkillModel::range>{.xml = u"range", .dat = 83},
            F::Int<&SkillModel::usablePlace>{.xml = u"usablePlace", .dat = 84},
            F::Int<&SkillModel::successRate>{.xml = u"successRate", .dat = 85},
            F::Int<&SkillModel::stateFlags>{.xml = u"stateFlags", .dat = 86},
            F::Int<&SkillModel::abilityIndex>{.xml = u"abilityIndex", .dat = 88},
            F::Int<&SkillModel::attributeFlags>{.xml = u"attributeFlags", .dat = 90},
            F::DiceField<&SkillModel::effectValueDice>{.xml = u"effectValueDice", .dat = 92},
            F::Int<&SkillModel::rank>{.xml = u"rank", .dat = 100},
            F::Int<&SkillModel::flagId>{.xml = u"flagId", .dat = 104},
            F::Int<&SkillModel::resistanceFormula>{.xml = u"resistanceFormula"},
            F::Int<&SkillModel::halfDoorDetectionProbability>{
                .xml = u"halfDoorDetectionProbability", .dat = 106, .keepWhenAbsent = true, .writeIf = lightSource},
            F::Int<&SkillModel::secretDoorDetectionProbability>{
                .xml = u"secretDoorDetectionProbability", .dat = 107, .keepWhenAbsent = true, .writeIf = lightSource},
            F::Int<&SkillModel::lightSourceDecreaseInDarkness>{
                .xml = u"lightSourceDecreaseInDarkness", .dat = 108, .keepWhenAbsent = true, .writeIf = lightSource},
        };
    }

private:
    std::u16string description;  // first language, at most 58 CP932 bytes
    uint8_t type = 0;
    uint8_t specialType = 0;
    // Both constructors start from these initial values, the `.dat` one before it reads the
    // record. They are not all zero: a new skill has mpCost 1, successRate 100 and abilityIndex 7.
    uint8_t mpCost = 1;
    uint8_t range = 0;
    uint8_t usablePlace = 0;
    uint8_t successRate = 100;
    uint16_t stateFlags = 0;
    uint16_t abilityIndex = 7;
    uint16_t attributeFlags = 0;
    Dice effectValueDice{0, 0, 0};
    uint8_t rank = 0;
    uint16_t flagId = 0;
    // This and the next two members exist in every skill, whatever its specialType; only their
    // writing depends on it.
    uint8_t halfDoorDetectionProbability = 100;
    uint8_t secretDoorDetectionProbability = 0;
    uint8_t lightSourceDecreaseInDarkness = 255;

    // Has an XML attribute but no `.dat` offset, as does description2.
    int32_t resistanceFormula = 0;
    std::u16string description2;
};

// The class hands itself to the list base along with its record type. Use getInstance() to reach
// the shared list, since a separately built object would hold its own skills.
class SkillDatabase : public GameDataList<SkillModel, SkillDatabase> {
public:
    static constexpr const char16_t* kTagName = u"Skills";
    static SkillDatabase& getInstance();

    // Replaces the base lookup, so indexOfFromLast decides which skill answers when several share
    // an id.
    int indexOf(int id) const override { return indexOfFromLast(id); }
    // After load and readArchived the skill id repair: the first skill gets id 0, and a
    // later skill at index i with id 0 gets id i when no skill has id i yet.
    void repairIds() override;
};
