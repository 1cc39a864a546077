#pragma once
// Encounter tables: a named, numbered list of (enemy id, priority) entries from which a floor
// or an area picks the enemies it sends. Read from "EnemyTables.xml" or from `.dat` records of
// 72 bytes (ten fixed entries each).
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "database/game_data_list.h"
#include "database/record_fields.h"

class EnemyTableModel {
public:
    static constexpr size_t kDatRecordSize = 72;
    static constexpr int kDatEntries = 10;

    EnemyTableModel() = default;
    explicit EnemyTableModel(std::span<const uint8_t> record);

    void readXml(const Element& element);
    std::unique_ptr<Element> toElement() const;
    std::u16string writeXml() const;

    uint16_t getId() const { return id; }
    // Keeps the low 16 bits.
    EnemyTableModel& setId(int32_t value) {
        id = static_cast<uint16_t>(static_cast<uint32_t>(value));
        return *this;
    }
    const std::u16string& getName() const { return name; }
    // At most 18 CP932 bytes.
    void setName(std::u16string_view text);

    int getEntryCount() const { return int(std::min(enemyIDs.size(), enemyPriorities.size())); }
    // Entry k's enemy id and priority; -1 and 0 for k outside the entries.
    int32_t getEnemyId(int k) const { return k >= 0 && k < getEntryCount() ? enemyIDs[size_t(k)] : -1; }
    int32_t getPriority(int k) const { return k >= 0 && k < getEntryCount() ? enemyPriorities[size_t(k)] : 0; }
    void addEntry(int32_t enemyId, int32_t priority);
    void clearEntries();

    static constexpr auto fields() {
        using F = RecordFields<EnemyTableModel>;
        return std::tuple{
            F::Int<&EnemyTableModel::id>{.xml = u"id", .dat = 70},
            F::Text<&EnemyTableModel::name>{.xml = u"name", .dat = 0, .datBytes = 19, .limit = 18},
            EntriesField{},
        };
    }

private:
    // The entries: two lists of the same length in XML ("enemyIDs", "enemyPriorities"; the
    // shorter count wins), ten id bytes and ten priority bytes in the `.dat` record.
    struct EntriesField {
        int dat = 32;
        void readXml(EnemyTableModel& model, const Element& element) const;
        void writeXml(const EnemyTableModel& model, Element& element) const;
        constexpr size_t datSize() const { return 2 * kDatEntries; }
        void readDat(EnemyTableModel& model, std::span<const uint8_t> record) const;
    };

    uint16_t id = 0;
    std::u16string name;  // at most 18 CP932 bytes
    std::vector<int32_t> enemyIDs;
    std::vector<int32_t> enemyPriorities;
};

class EnemyTableDatabase : public GameDataList<EnemyTableModel, EnemyTableDatabase> {
public:
    static constexpr const char16_t* kTagName = u"EnemyTables";
    static EnemyTableDatabase& getInstance();

    int indexOf(int id) const override { return indexOfFromLast(id); }
    // After load and readArchived: fixIds(0) on the 16-bit ids.
    void repairIds() override;

    // The name of table i, or "Null" past the end; its id, or -1.
    std::u16string getNameAt(int i) const { return database_detail::nameAt(*this, i); }
    int getIdAt(int i) const { return database_detail::idAt(*this, i); }
};

// The name of the enemy table with the id; empty for -1 (no table) and for ids no table has.
std::string getEnemyTableName(int id);
