#pragma once
// The rules of a trait table without any window: the six offered trait kinds, the texts of a
// row, the value range of a kind, the data entries a kind offers, the sort compare and the
// list of rows itself (one row per type and data id; a later trait of a listed pair replaces the
// row's value). Types outside the six keep their row with the name "Undefined Type".
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/trait_model.h"

namespace editor {

constexpr int kTraitKindCount = 6;

// The trait type at a kind position; -1 outside the six.
int getTraitKindType(int position);
// The kind position of a type; 0 for types outside the six.
int getTraitKindPosition(int type);
// The string-table text of the kind's name; "Undefined Type" for other types.
std::string getTraitTypeName(int type);
// "%d%%: " + the name of the data entry (no percentage for attribute attacks); the data id as
// "%03d" stands in for an empty name and is the whole detail of an unknown type.
std::string getTraitDetail(const TraitModel& trait);

struct TraitValueRange {
    int minimum;
    int maximum;
};
TraitValueRange getTraitValueRange(int type);

struct TraitDataEntry {
    std::string name;
    int dataId;
};
// What the data choice offers for a type: attributes or states by position, races by id.
std::vector<TraitDataEntry> getTraitDataEntries(int type);

// Background colours (0x00BBGGRR) of the kind column and of the data column of a row.
uint32_t getTraitKindColor(int type);
uint32_t getTraitDataColor(int type);

// The columns of the table: the number, the kind name, then the stored numbers, then the detail.
enum TraitColumn { TraitNumberColumn, TraitKindColumn, TraitTypeColumn, TraitDataIdColumn, TraitValueColumn,
                   TraitDetailColumn, TraitColumnCount };
// The stored column a click on a header sorts by: type for the number, data id for the kind
// name, value for the detail; any other column by itself.
int getTraitSortColumn(int clicked);
// -1, 0 or 1 comparing the cells as 64-bit integers.
int compareTraitCells(const std::string& a, const std::string& b);

// The six texts of a row (the number column left empty: the table renumbers).
std::array<std::string, TraitColumnCount> getTraitRowCells(const TraitModel& trait);
// The trait of a row from its stored type, data id and value texts.
TraitModel parseTraitRow(const std::string& type, const std::string& dataId, const std::string& value);

class TraitRows {
public:
    void clear() { rows.clear(); }
    int size() const { return static_cast<int>(rows.size()); }
    const TraitModel& at(int row) const { return rows.at(static_cast<size_t>(row)); }
    // The row of the type and data id; -1 for none.
    int find(int type, int dataId) const;
    // Replaces the value of the pair's row, else appends one; answers the row.
    int addOrUpdate(const TraitModel& trait);
    void setTraits(const TraitModelList& traits);
    TraitModelList toList() const;

private:
    std::vector<TraitModel> rows;
};

}  // namespace editor
