/*
 * Turns traits into the texts, colours, ranges and choices of their table, and keeps the row list
 * in memory. A trait's type number decides nearly everything: the small type tests at the top pick
 * the database that names the data, the value range and the colour. Kind positions, types and
 * names all come from one array. Texts go out through getTraitRowCells and come back as a trait
 * through parseTraitRow, which reads just the stored number columns and none of the display texts.
 */
#include "editor/database/trait_rows.h"

#include <cstdio>
#include <cstdlib>

#include "database/attribute_database.h"
#include "database/database_choices.h"
#include "database/race_database.h"
#include "database/state_database.h"
#include "foundation/string_table.h"

namespace editor {

namespace {

struct TraitKind {
    int type;
    const char* key;
};

// The order is the kind position used by getTraitKindType and getTraitKindPosition, so moving an
// entry changes which type a position stands for.
constexpr TraitKind kKinds[kTraitKindCount] = {
    {11, "Attribute Efficiency"}, {15, "State Resistivity"}, {16, "Race Efficiency"},
    {31, "Attribute Attack"},     {32, "Status Attack"},     {36, "Race Attack"},
};

bool isAttributeType(int type) { return type == 11 || type == 31; }
bool isStateType(int type) { return type == 15 || type == 32; }
bool isRaceType(int type) { return type == 16 || type == 36; }

// Pads to at least three digits: 7 gives "007" and 1234 stays "1234". Sixteen characters hold any
// 32-bit number with its sign.
std::string paddedId(int id) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", id);
    return text;
}

// Attributes and states are looked up by position but races by id, the same numbering
// getTraitDataEntries hands out. An empty answer makes getTraitDetail fall back to the number.
std::string dataName(int type, int dataId) {
    if (isAttributeType(type)) return getAttributeNameAt(dataId);
    if (isStateType(type)) return getStateNameAt(dataId);
    if (isRaceType(type)) return getRaceNameById(dataId);
    return {};
}

}  // namespace

int getTraitKindType(int position) {
    return position >= 0 && position < kTraitKindCount ? kKinds[position].type : -1;
}

int getTraitKindPosition(int type) {
    for (int i = 0; i < kTraitKindCount; ++i) {
        if (kKinds[i].type == type) return i;
    }
    // An unknown type looks like the first kind here, so a caller who must tell them apart maps
    // the position back to a type and compares.
    return 0;
}

std::string getTraitTypeName(int type) {
    for (const TraitKind& kind : kKinds) {
        if (kind.type == type) return StringTable::getNarrow(kind.key);
    }
    return "Undefined Type";
}

std::string getTraitDetail(const TraitModel& trait) {
    const int type = trait.getType();
    // The round trip exposes types without a kind: type 12 gives position 0, position 0 gives type
    // 11, and since 11 is not 12 the detail is just the padded id.
    if (getTraitKindType(getTraitKindPosition(type)) != type) return paddedId(trait.getDataId());
    std::string name = dataName(type, trait.getDataId());
    if (name.empty()) name = paddedId(trait.getDataId());
    // The range of type 31 is fixed at 1 to 1, so its value would tell the reader nothing.
    if (type == 31) return name;
    return std::to_string(trait.getValue()) + "%: " + name;
}

TraitValueRange getTraitValueRange(int type) {
    if (type == 31) return {1, 1};
    if (isStateType(type)) return {0, 100};
    return {0, 1000};
}

std::vector<TraitDataEntry> getTraitDataEntries(int type) {
    std::vector<TraitDataEntry> entries;
    if (isAttributeType(type)) {
        const int count = MyrAttributeList::getInstance().size();
        for (int i = 0; i < count; ++i) entries.push_back({getAttributeNameAt(i), i});
    } else if (isStateType(type)) {
        const int count = StateDatabase::getInstance().size();
        for (int i = 0; i < count; ++i) entries.push_back({getStateNameAt(i), i});
    } else if (isRaceType(type)) {
        const int count = MyrCharRace::getInstance().size();
        // A race's id need not equal its position in the list, so the entry carries the id.
        for (int i = 0; i < count; ++i) entries.push_back({getRaceNameAt(i), getRaceIdAt(i)});
    }
    return entries;
}

uint32_t getTraitKindColor(int type) {
    // Types 12 and 14 have no entry in kKinds, yet a row holding one still gets the light blue
    // colour instead of the light red one.
    const bool defensive = type == 11 || type == 12 || type == 14 || type == 15 || type == 16;
    return defensive ? 0xFFB480 : 0x7878FF;
}

uint32_t getTraitDataColor(int type) {
    if (isAttributeType(type)) return 0x78C8FF;
    if (type == 14 || isStateType(type)) return 0x78FF78;
    if (isRaceType(type)) return 0xFF78C8;
    return 0x7878FF;
}

// The visible texts would sort badly, so their headers lead to the stored numbers: a click on the
// detail sorts by value, where 20 comes before 100.
int getTraitSortColumn(int clicked) {
    switch (clicked) {
    case TraitNumberColumn: return TraitTypeColumn;
    case TraitKindColumn: return TraitDataIdColumn;
    case TraitDetailColumn: return TraitValueColumn;
    default: return clicked;
    }
}

int compareTraitCells(const std::string& a, const std::string& b) {
    // Empty or non-numeric text reads as 0. The values are compared, not subtracted, so no
    // difference can overflow.
    const long long x = std::strtoll(a.c_str(), nullptr, 10);
    const long long y = std::strtoll(b.c_str(), nullptr, 10);
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::array<std::string, TraitColumnCount> getTraitRowCells(const TraitModel& trait) {
    // The order must follow TraitColumn, because the table addresses these cells by those column
    // numbers.
    return {"", getTraitTypeName(trait.getType()), std::to_string(trait.getType()), std::to_string(trait.getDataId()),
            std::to_string(trait.getValue()), getTraitDetail(trait)};
}

TraitModel parseTraitRow(const std::string& type, const std::string& dataId, const std::string& value) {
    return TraitModel(std::atoi(type.c_str()), std::atoi(dataId.c_str()), std::atoi(value.c_str()));
}

int TraitRows::find(int type, int dataId) const {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].getType() == type && rows[i].getDataId() == dataId) return static_cast<int>(i);
    }
    return -1;
}

int TraitRows::addOrUpdate(const TraitModel& trait) {
    const int row = find(trait.getType(), trait.getDataId());
    if (row >= 0) {
        // The row keeps its place and only the value changes: adding (11, 2, 50) over (11, 2, 150)
        // leaves one row with 50.
        rows[static_cast<size_t>(row)].setValue(trait.getValue());
        return row;
    }
    rows.push_back(trait);
    return size() - 1;
}

void TraitRows::setTraits(const TraitModelList& traits) {
    rows.clear();
    // Going through addOrUpdate merges repeated pairs, so toList can return fewer traits than were
    // set here.
    for (size_t i = 0; i < traits.size(); ++i) addOrUpdate(traits.at(i));
}

TraitModelList TraitRows::toList() const {
    TraitModelList list;
    for (const TraitModel& trait : rows) list.add(trait);
    return list;
}

}  // namespace editor
