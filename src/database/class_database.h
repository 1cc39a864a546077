#pragma once
// Classes: the profession of a character (required abilities, level-up dice values, thief and
// detection levels, admitted alignments and sex, special abilities, formulas for armour class
// and attacks, experience per level, and the skills learnt at which levels).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>

#include "database/game_data_list.h"
#include "database/record_fields.h"
#include "foundation/base_database_model.h"

class MyrCharClassData : public FieldDatabaseModel<MyrCharClassData> {
public:
    static constexpr size_t kDatRecordSize = 476;
    static constexpr int kLevelCount = 25;
    static constexpr int kSkillCount = 100;

    MyrCharClassData() = default;
    explicit MyrCharClassData(std::span<const uint8_t> record);

    const std::u16string& getShortName() const { return shortName; }
    // The short name of the second data language ("shortName2", written only when set); the
    // short name the game shows is that one while the second language is active and it is set.
    const std::u16string& getShortName2() const { return shortName2; }
    void setShortName2(std::u16string_view text);
    const std::u16string& getLocalizedShortName() const;
    // At most 8 CP932 bytes.
    void setShortName(std::u16string_view text);
    uint8_t getAbilityFlags() const { return abilityFlags; }
    void setAbilityFlags(uint8_t v) { abilityFlags = v; }
    uint8_t getLevelUpHP() const { return levelUpHP; }
    void setLevelUpHP(uint8_t v) { levelUpHP = v; }
    uint8_t getLevelUpMP() const { return levelUpMP; }
    void setLevelUpMP(uint8_t v) { levelUpMP = v; }
    uint8_t getThiefLevel() const { return thiefLevel; }
    void setThiefLevel(uint8_t v) { thiefLevel = v; }
    uint8_t getDetectionLevel() const { return detectionLevel; }
    void setDetectionLevel(uint8_t v) { detectionLevel = v; }
    uint8_t getSex() const { return sex; }
    void setSex(uint8_t v) { sex = v; }
    uint8_t getAlignmentFlags() const { return alignmentFlags; }
    void setAlignmentFlags(uint8_t v) { alignmentFlags = v; }
    uint16_t getAcFormula() const { return acFormula; }
    // A negative id stores 0, else its low 16 bits.
    void setAcFormula(int32_t v) { acFormula = v < 0 ? 0 : static_cast<uint16_t>(v); }
    uint16_t getAttackCountFormula() const { return attackCountFormula; }
    void setAttackCountFormula(int32_t v) { attackCountFormula = v < 0 ? 0 : static_cast<uint16_t>(v); }
    std::array<int8_t, 6> getBaseAbility() const { return baseAbility; }
    uint8_t getSkillId(int n) const { return n >= 0 && n < kSkillCount ? skillIDs[size_t(n)] : 0; }
    uint8_t getSkillLevel(int n) const { return n >= 0 && n < kSkillCount ? skillLevels[size_t(n)] : 0; }
    bool hasCriticalHit() const { return (abilityFlags & 2) != 0; }

    // Experience for table position i: 0 below 0, the table up to 24, and beyond it the last
    // step of the table repeated (32-bit unsigned arithmetic).
    uint32_t getLevelUpExp(int32_t i) const;

    static constexpr auto fields() {
        using F = RecordFields<MyrCharClassData>;
        return std::tuple{
            F::Text<&MyrCharClassData::name>{.dat = 0, .datBytes = 20},
            F::Int<&MyrCharClassData::id>{.dat = 472, .datForm = DatInt::U16},
            F::Text<&MyrCharClassData::shortName>{.xml = u"shortName", .dat = 20, .datBytes = 9, .limit = 8},
            F::Text<&MyrCharClassData::shortName2>{.xml = u"shortName2", .limit = 8, .omitEmpty = true},
            F::Int<&MyrCharClassData::levelUpHP>{.xml = u"levelUpHP", .dat = 32},
            F::Int<&MyrCharClassData::levelUpMP>{.xml = u"levelUpMP", .dat = 33},
            F::Int<&MyrCharClassData::thiefLevel>{.xml = u"thiefLevel", .dat = 34},
            F::Int<&MyrCharClassData::detectionLevel>{.xml = u"detectionLevel", .dat = 35},
            F::Int<&MyrCharClassData::sex>{.xml = u"sex", .dat = 76},
            F::Int<&MyrCharClassData::alignmentFlags>{.xml = u"alignmentFlags", .dat = 40, .keepWhenAbsent = true},
            F::Int<&MyrCharClassData::acFormula>{.xml = u"acFormula", .dat = 38, .store = Store::NegativeIsZero},
            F::Int<&MyrCharClassData::attackCountFormula>{.xml = u"attackCountFormula", .dat = 36,
                                                          .store = Store::NegativeIsZero},
            F::Int<&MyrCharClassData::abilityFlags>{.xml = u"abilityFlags", .dat = 30},
            F::List<&MyrCharClassData::baseAbility>{.xml = u"baseAbility", .dat = 70},
            // Files of the older format name the three lists "levelUpEXP", "skillID" and
            // "skillLevel"; the presence of "skillID" selects them. Never written.
            F::List<&MyrCharClassData::levelUpEXPs>{.xml = u"levelUpEXPs", .dat = 80,
                                                    .oldName = u"levelUpEXP", .oldTrigger = u"skillID"},
            F::List<&MyrCharClassData::skillIDs>{.xml = u"skillIDs", .dat = 180,
                                                 .oldName = u"skillID", .oldTrigger = u"skillID"},
            F::List<&MyrCharClassData::skillLevels>{.xml = u"skillLevels", .dat = 280,
                                                    .oldName = u"skillLevel", .oldTrigger = u"skillID"},
        };
    }

private:
    std::u16string shortName;
    std::u16string shortName2;
    uint8_t abilityFlags = 0;
    uint8_t levelUpHP = 0;
    uint8_t levelUpMP = 0;
    uint8_t thiefLevel = 0;
    uint8_t detectionLevel = 0;
    uint16_t attackCountFormula = 0;
    uint16_t acFormula = 0;
    uint8_t alignmentFlags = 0;
    std::array<int8_t, 6> baseAbility{};
    uint8_t sex = 0;
    std::array<uint32_t, kLevelCount> levelUpEXPs{};
    std::array<uint8_t, kSkillCount> skillIDs{};
    std::array<uint8_t, kSkillCount> skillLevels{};

public:
    // ---- setters of the class page ----
    void setBaseAbility(const std::array<int8_t, 6>& values) { baseAbility = values; }
    // Entry i of the experience table (0..24); other entries change nothing.
    void setLevelUpExp(int i, uint32_t value) {
        if (i >= 0 && i < kLevelCount) levelUpEXPs[size_t(i)] = value;
    }
    // Learning entry i (0..99): skill id and level, each kept in one byte; other i change nothing.
    void setSkillEntry(int i, uint8_t skillId, uint8_t level) {
        if (i < 0 || i >= kSkillCount) return;
        skillIDs[size_t(i)] = skillId;
        skillLevels[size_t(i)] = level;
    }
};

// The experience at which level n + 1 begins: 0 for n <= 0, 1 without the class, else the
// class's table position n - 1.
int64_t requiredExp(int32_t classId, int32_t n);

class MyrCharClassList : public GameDataList<MyrCharClassData, MyrCharClassList> {
public:
    static constexpr const char16_t* kTagName = u"Classes";
    static MyrCharClassList& getInstance();

    int indexOf(int id) const override { return indexOfFromLast(id); }
    // After load and readArchived: fixIds(0).
    void repairIds() override;
};
