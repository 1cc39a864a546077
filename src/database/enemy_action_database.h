#pragma once
// Enemy actions: a named list of skills and the way an enemy chooses among them.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "database/game_data_list.h"
#include "database/record_fields.h"

class EnemyActionData {
public:
    static constexpr size_t kDatRecordSize = 80;

    EnemyActionData() = default;
    explicit EnemyActionData(std::span<const uint8_t> record);

    void readXml(const Element& element);
    std::u16string writeXml() const;
    std::unique_ptr<Element> toElement() const;

    uint16_t getId() const { return id; }
    void setId(uint16_t value) { id = value; }
    const std::u16string& getName() const { return name; }
    // At most 18 CP932 bytes.
    void setName(std::u16string_view text);
    const std::u16string& getName2() const { return name2; }
    void setName2(std::u16string text) { name2 = std::move(text); }
    uint8_t getType() const { return type; }
    void setType(uint8_t value) { type = value; }

    void clearCommandSkillIds() { commandSkillIDs.clear(); }
    // Appends the id when it is above 0.
    void addCommandSkillId(int32_t skillId);
    // Rebuilds the ids from the eight slots of the `.dat` record.
    void setCommandSkillIds();
    int getCommandSkillIdCount() const { return static_cast<int>(commandSkillIDs.size()); }
    // The id at that position; 0 out of range (a negative index included).
    int32_t getCommandSkillId(int index) const;

    static constexpr auto fields() {
        using F = RecordFields<EnemyActionData>;
        return std::tuple{
            F::Int<&EnemyActionData::id>{.xml = u"id", .dat = 78},
            F::Text<&EnemyActionData::name>{.xml = u"name", .dat = 0, .datBytes = 19, .limit = 18},
            F::Text<&EnemyActionData::name2>{.xml = u"name2"},
            F::Int<&EnemyActionData::type>{.xml = u"type", .dat = 20},
            F::List<&EnemyActionData::slots>{.dat = 24},
        };
    }

private:
    std::u16string name;
    uint8_t type = 0;
    std::array<int32_t, 8> slots{};  // the skill ids of the `.dat` form
    uint16_t id = 0;

    std::u16string name2;
    std::vector<int32_t> commandSkillIDs;
};

class EnemyActionList : public GameDataList<EnemyActionData, EnemyActionList> {
public:
    static constexpr const char16_t* kTagName = u"Actions";
    static EnemyActionList& getInstance();
    // Loads the singleton.

    int indexOf(int id) const override { return indexOfFromLast(id); }
    // After load and readArchived: fixIds(0) on the 16-bit ids.
    void repairIds() override;
};
