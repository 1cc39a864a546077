#pragma once
// Attributes: kinds of effect that skills carry and races feel. An attribute is a name in two
// languages and an icon; it has no id and is named by its index in the list.
#include <cstdint>
#include <span>
#include <string>
#include <tuple>

#include "database/game_data_list.h"
#include "database/record_fields.h"

class MyrAttributeData {
public:
    static constexpr size_t kDatRecordSize = 32;

    MyrAttributeData() = default;
    explicit MyrAttributeData(std::span<const uint8_t> record);

    void readXml(const Element& element);
    std::u16string writeXml() const;
    std::unique_ptr<Element> toElement() const;

    const std::u16string& getName() const { return name; }
    void setName(std::u16string_view text);
    const std::u16string& getName2() const { return name2; }
    void setName2(std::u16string text) { name2 = std::move(text); }
    std::u16string getLocalizedName() const;
    std::u16string getOtherLanguageName() const;
    int16_t getIcon() const { return icon; }
    void setIcon(int16_t value) { icon = value; }

    static constexpr auto fields() {
        using F = RecordFields<MyrAttributeData>;
        return std::tuple{
            F::Text<&MyrAttributeData::name>{.xml = u"name", .dat = 0, .datBytes = 20, .limit = 19},
            F::Text<&MyrAttributeData::name2>{.xml = u"name2"},
            F::Int<&MyrAttributeData::icon>{.xml = u"icon", .dat = 20, .readDefault = -1,
                                            .writeIf = [](const MyrAttributeData& a) { return a.icon >= 0; }},
        };
    }

private:
    std::u16string name;  // at most 19 CP932 bytes
    int16_t icon = 0;     // -1: none
    std::u16string name2;
};

class MyrAttributeList : public GameDataList<MyrAttributeData, MyrAttributeList> {
public:
    static constexpr const char16_t* kTagName = u"Attributes";
    static MyrAttributeList& getInstance();
};
