#pragma once
// Flags: the project's named switches with their initial values ("FlagList.xml", one "Flag"
// element per flag). A flag may carry a second-language name ("name2"), by which the game's
// scripts find it too; it is written only when set, so lists without one keep their form.
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "database/game_data_list.h"
#include "database/record_fields.h"

class FlagModel {
public:
    FlagModel() = default;

    void readXml(const Element& element);
    std::unique_ptr<Element> toElement() const;
    std::u16string writeXml() const;

    const std::u16string& getName() const { return name; }
    void setName(std::u16string text) { name = std::move(text); }
    const std::u16string& getName2() const { return name2; }
    void setName2(std::u16string text) { name2 = std::move(text); }
    // The name in a data language (0 the first, else the second).
    const std::u16string& getName(int language) const { return language == 0 ? name : name2; }
    int32_t getId() const { return id; }
    void setId(int32_t v) { id = v; }
    int32_t getValue() const { return value; }
    // Answers the previous value.
    int32_t setValue(int32_t v) { return std::exchange(value, v); }

    static constexpr auto fields() {
        using F = RecordFields<FlagModel>;
        return std::tuple{
            F::Text<&FlagModel::name>{.xml = u"name"},
            F::Int<&FlagModel::id>{.xml = u"id"},
            F::Int<&FlagModel::value>{.xml = u"value"},
        };
    }

private:
    std::u16string name;
    std::u16string name2;
    int32_t id = 0;
    int32_t value = 0;
};

class FlagDatabase : public GameDataList<FlagModel, FlagDatabase> {
public:
    static constexpr const char16_t* kTagName = u"FlagList";
    static FlagDatabase& getInstance();

    int indexOf(int id) const override { return indexOfFromLast(id); }
    // After load and readArchived: fixIds(0).
    void repairIds() override;

    // The name of flag i, or "Null" past the end; its id, or -1.
    std::u16string getNameAt(int i) const { return database_detail::nameAt(*this, i); }
    int getIdAt(int i) const { return database_detail::idAt(*this, i); }
};

// The name of the flag at that position of the flag list, or "Null".
std::u16string getFlagName(int index);

// One row of the flag manager's table, as its cells show it: the id text, the raw name and
// "true" or "false".
struct FlagTableRow {
    std::u16string idCell;
    std::u16string nameCell;
    std::u16string valueCell;
    bool operator==(const FlagTableRow&) const = default;
};

// Writes the table to the data folder + the flag list's file name: root "FlagList", one "Flag"
// per row with "id" (the id cell's leading decimal, 0 without one), "name" and "value" ("0"
// when the value cell is "false", else "1"), then the "name2" of the loaded flag with that id
// when it has one (the table has no column for it, and the save must not drop it). False, after a message naming the file, when the
// write fails or when the flag list on disk could not be read (it is never replaced then).
bool writeFlagTable(const std::vector<FlagTableRow>& rows);
// The id a new row gets: the smallest id >= 0 that no id cell holds.
int nextFlagId(const std::vector<FlagTableRow>& rows);
