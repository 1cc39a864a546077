#pragma once
// Item tables (what a defeated enemy's chest holds: gold with a variance, three item ranges and
// the traps it may carry; "ItemTables.xml" or `.dat` records of 49 bytes) and the treasure-box
// traps ("TrapList.xml", one "Trap" element per trap, addressed by index).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>

#include "database/game_data_list.h"
#include "database/record_fields.h"
#include "foundation/base_database_model.h"

class ItemTableData : public FieldDatabaseModel<ItemTableData> {
public:
    static constexpr size_t kDatRecordSize = 49;
    static constexpr int kRanges = 3;

    ItemTableData() = default;
    explicit ItemTableData(std::span<const uint8_t> record);

    // The base element without an empty "name2", then the fields.
    std::unique_ptr<Element> toXmlElement() const override;

    int32_t getGold() const { return gold; }
    void setGold(int32_t v) { gold = v; }
    int32_t getGoldVariance() const { return goldVariance; }
    void setGoldVariance(int32_t v) { goldVariance = v; }
    // The four trap bytes as one little-endian int32; trap i is bit i.
    int32_t getTraps() const { return traps; }
    void setTraps(int32_t v) { traps = v; }
    bool hasTrap(int i) const { return i >= 0 && i < 32 && (static_cast<uint32_t>(traps) >> i & 1) != 0; }

    // Range entry bytes: b0 drop rate, b1 first item, b2 last item.
    uint8_t getDropRate(int entry) const { return rangeByte(entry, 0); }
    uint8_t getFirstItem(int entry) const { return rangeByte(entry, 1); }
    uint8_t getLastItem(int entry) const { return rangeByte(entry, 2); }
    // Stores x into b1, y into b2 and z into b0 of entry (0..2), each its low 8 bits.
    void setRangeEntry(int entry, int32_t x, int32_t y, int32_t z);
    // The entry's text form: b1, b2, b0.
    std::u16string rangeEntryToString(int entry) const;

    static constexpr auto fields() {
        using F = RecordFields<ItemTableData>;
        return std::tuple{
            F::Text<&ItemTableData::name>{.dat = 0, .datBytes = 20},
            F::Int<&ItemTableData::gold>{.xml = u"gold"},
            F::Int<&ItemTableData::goldVariance>{.xml = u"goldVariance"},
            F::Int<&ItemTableData::traps>{.xml = u"traps", .dat = 33},
            RangeField{0},
            RangeField{1},
            RangeField{2},
        };
    }

private:
    uint8_t rangeByte(int entry, int b) const {
        return entry >= 0 && entry < kRanges ? ranges[size_t(entry)][size_t(b)] : 0;
    }

    // "rangeTable<k>": three items b1, b2, b0; any other count leaves the entry as it was.
    struct RangeField {
        int entry;
        int dat = 20 + 3 * entry;
        void readXml(ItemTableData& model, const Element& element) const;
        void writeXml(const ItemTableData& model, Element& element) const;
        constexpr size_t datSize() const { return 3; }
        void readDat(ItemTableData& model, std::span<const uint8_t> record) const;
    };

    std::array<std::array<uint8_t, 3>, kRanges> ranges{};
    int32_t traps = 0;
    int32_t gold = 0;
    int32_t goldVariance = 0;
};

class ItemTableList : public GameDataList<ItemTableData, ItemTableList> {
public:
    static constexpr const char16_t* kTagName = u"ItemTables";
    static ItemTableList& getInstance();

    int indexOf(int id) const override { return indexOfFromLast(id); }
    // After load and readArchived: fixIds(0).
    void repairIds() override;
};

class TreasureBoxTrapData {
public:
    enum Target : int32_t { kTrigger = 0, kRandomMember = 1, kEveryMember = 2 };

    TreasureBoxTrapData() = default;

    void readXml(const Element& element);
    std::unique_ptr<Element> toElement() const;
    std::u16string writeXml() const;

    const std::u16string& getName() const { return name; }
    void setName(std::u16string text) { name = std::move(text); }
    const std::u16string& getName2() const { return name2; }
    void setName2(std::u16string text) { name2 = std::move(text); }
    int32_t getSkillId() const { return skillID; }
    void setSkillId(int32_t v) { skillID = v; }
    int32_t getScriptId() const { return scriptID; }
    void setScriptId(int32_t v) { scriptID = v; }
    int32_t getTarget() const { return target; }
    void setTarget(int32_t v) { target = v; }
    bool isContentsObtainable() const { return contentsObtainable; }
    void setContentsObtainable(bool v) { contentsObtainable = v; }

    static constexpr auto fields() {
        using F = RecordFields<TreasureBoxTrapData>;
        return std::tuple{
            F::Text<&TreasureBoxTrapData::name>{.xml = u"name"},
            F::Text<&TreasureBoxTrapData::name2>{.xml = u"name2"},
            F::Int<&TreasureBoxTrapData::skillID>{.xml = u"skillID"},
            F::Int<&TreasureBoxTrapData::scriptID>{.xml = u"scriptID", .keepWhenAbsent = true},
            F::Int<&TreasureBoxTrapData::target>{.xml = u"target"},
            F::Int<&TreasureBoxTrapData::contentsObtainable>{.xml = u"contentsObtainable", .store = Store::NonZeroIsOne},
        };
    }

private:
    std::u16string name;
    std::u16string name2;
    int32_t skillID = 0;
    int32_t target = 0;
    bool contentsObtainable = false;
    int32_t scriptID = -1;
};

class TreasureBoxTrapList : public GameDataList<TreasureBoxTrapData, TreasureBoxTrapList> {
public:
    static constexpr const char16_t* kTagName = u"TrapList";
    static TreasureBoxTrapList& getInstance();
};
