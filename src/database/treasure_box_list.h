#pragma once
// Treasure boxes placed on the maps ("TreasureBoxList.xml", whatever its root is called): a
// name in two languages, a kind, gold, one item and the opened flag. A box's index is its id.
#include <cstdint>
#include <string>
#include <tuple>

#include "database/game_data_list.h"
#include "database/record_fields.h"

class TreasureBoxData {
public:
    TreasureBoxData() = default;

    void readXml(const Element& element);
    std::unique_ptr<Element> toElement() const;
    std::u16string writeXml() const;

    const std::u16string& getName() const { return name; }
    void setName(std::u16string text) { name = std::move(text); }
    const std::u16string& getName2() const { return name2; }
    void setName2(std::u16string text) { name2 = std::move(text); }
    int32_t getType() const { return type; }
    void setType(int32_t v) { type = v; }
    int32_t getGold() const { return gold; }
    void setGold(int32_t v) { gold = v; }
    uint16_t getItemId() const { return itemID; }
    // Keeps the low 16 bits.
    void setItemId(int32_t v) { itemID = static_cast<uint16_t>(static_cast<uint32_t>(v)); }
    bool isOpen() const { return open; }
    void setOpen(bool v) { open = v; }

    static constexpr auto fields() {
        using F = RecordFields<TreasureBoxData>;
        return std::tuple{
            F::Text<&TreasureBoxData::name>{.xml = u"name"},
            F::Text<&TreasureBoxData::name2>{.xml = u"name2"},
            F::Int<&TreasureBoxData::type>{.xml = u"type"},
            F::Int<&TreasureBoxData::gold>{.xml = u"gold"},
            F::Int<&TreasureBoxData::itemID>{.xml = u"itemID"},
            F::Int<&TreasureBoxData::open>{.xml = u"open", .store = Store::NonZeroIsOne},
        };
    }

private:
    std::u16string name;
    std::u16string name2;
    uint16_t itemID = 0;
    int32_t gold = 0;
    int32_t type = 0;
    bool open = false;
};

// Read and saved only under an explicit file name; the document root is the list element.
class TreasureBoxList : public GameDataList<TreasureBoxData, TreasureBoxList> {
public:
    static constexpr const char16_t* kTagName = u"";
    static TreasureBoxList& getInstance();
};

// The singleton's load.
bool loadTreasureBoxList(const std::string& path, int minCount);
// The box at that index of the singleton, or null.
TreasureBoxData* getTreasureBox(int id);
// The box's name in the current data language.
std::u16string getTextByLanguage(const TreasureBoxData& box);
