#pragma once
// Items: weapons, armour, consumables and valuables with their price and shop stock, their
// effects on use, who may equip them, their traits and their names while unidentified. Read
// from "Items.xml" or from `.dat` records of 172 bytes.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>

#include "database/game_data_list.h"
#include "database/record_fields.h"
#include "database/rule_fields.h"
#include "database/trait_model.h"
#include "foundation/base_database_model.h"

class MyrItemModel : public FieldDatabaseModel<MyrItemModel> {
public:
    static constexpr size_t kDatRecordSize = 172;
    // Trait types the older flag attributes become.
    static constexpr int32_t kAttributeTrait = 11, kStateTrait = 15;
    static constexpr int32_t kWeaponAttributeTrait = 31, kWeaponStateTrait = 32;

    MyrItemModel() = default;
    explicit MyrItemModel(std::span<const uint8_t> record);

    std::unique_ptr<Element> toXmlElement() const override;
    void fromXmlElement(const Element& element) override;
    bool appendXmlText(std::u16string& out) const override;

    uint8_t getType() const { return type; }
    void setType(uint8_t v) { type = v; }
    int16_t getSubtype() const { return subtype; }
    void setSubtype(int16_t v) { subtype = v; }
    int32_t getPrice() const { return price; }
    void setPrice(int32_t v) { price = v; }
    uint8_t getStock() const { return stock; }
    // Clamped to 0..255.
    void setStock(int32_t v) { stock = static_cast<uint8_t>(clampValue(v, 0, 255)); }
    int32_t getSpecialPower() const { return specialPower; }
    void setSpecialPower(int32_t v) { specialPower = v; }
    uint8_t getBrokenRateOnUse() const { return brokenRateOnUse; }
    void setBrokenRateOnUse(uint8_t v) { brokenRateOnUse = v; }
    uint8_t getSkillOnUse() const { return skillOnUse; }
    void setSkillOnUse(uint8_t v) { skillOnUse = v; }
    const std::array<int8_t, 6>& getAbility() const { return ability; }
    // The ability modifier at that index (0..5); 0 for any other index.
    int getAbilityModifier(int index) const { return index >= 0 && index < 6 ? ability[size_t(index)] : 0; }
    int8_t getAc() const { return ac; }
    void setAc(int8_t v) { ac = v; }
    Dice getDamageDice() const { return damageDice; }
    void setDamageDice(const Dice& v) { damageDice = v; }
    int8_t getSt() const { return st; }
    void setSt(int8_t v) { st = v; }
    uint32_t getEquipmentFlags() const { return equipmentFlags; }
    // All 32 bits: the file keeps the whole mask, also bits of classes past the editor's boxes.
    void setEquipmentFlags(uint32_t v) { equipmentFlags = v; }
    uint8_t getSex() const { return sex; }
    void setSex(uint8_t v) { sex = v; }
    uint8_t getAlignmentFlags() const { return alignmentFlags; }
    void setAlignmentFlags(uint8_t v) { alignmentFlags = v; }
    uint8_t getSkillFlags() const { return skillFlags; }
    void setSkillFlags(uint8_t v) { skillFlags = v; }
    bool isSkillFlagBit1() const { return (skillFlags & 2) != 0; }
    bool isCurse() const { return curse != 0; }
    void setCurse(bool v) { curse = v ? 1 : 0; }
    int8_t getHealingPoint() const { return healingPoint; }
    void setHealingPoint(int8_t v) { healingPoint = v; }
    int8_t getAt() const { return at; }
    void setAt(int8_t v) { at = v; }
    uint8_t getRange() const { return range; }
    void setRange(uint8_t v) { range = v; }
    bool isUsableForEquippableClasses() const { return usableForEquippableClasses != 0; }
    void setUsableForEquippableClasses(bool v) { usableForEquippableClasses = v ? 1 : 0; }
    // True only when the stored byte is 1.
    bool getAcFormulaType() const { return acFormulaType == 1; }
    uint8_t getAcFormulaTypeByte() const { return acFormulaType; }
    void setAcFormulaType(uint8_t v) { acFormulaType = v; }
    int8_t getBreathResistance() const { return breathResistance; }
    void setBreathResistance(int8_t v) { breathResistance = v; }
    bool isRegisterable() const { return registerable != 0; }
    void setRegisterable(uint8_t v) { registerable = v; }

    const std::u16string& getUncertainName() const { return uncertainName; }
    const std::u16string& getUncertainName2() const { return uncertainName2; }
    // At most 23 CP932 bytes.
    void setUncertainName(std::u16string_view text);
    void setUncertainName2(std::u16string text) { uncertainName2 = std::move(text); }
    // At most 59 CP932 bytes.
    void setDescription(std::u16string_view text);
    void setDescription2(std::u16string text) { description2 = std::move(text); }
    // The description in the current data language, and the other one.
    std::u16string getDescription() const;
    std::u16string getOtherDescription() const;

    // The item log: 0 not seen yet, 1 seen identified, 2 seen only unidentified.
    int32_t getIdentifyState() const { return identifyState; }
    void setIdentifyState(int32_t v) { identifyState = v; }
    bool isIdentified() const { return identifyState == 1; }
    // Run-time flags of the item log: the skill the item invokes has been seen in use, and its
    // special power has been seen. Not part of the record's data.
    bool isUseEffectKnown() const { return useEffectKnown; }
    void setUseEffectKnown(bool value) { useEffectKnown = value; }
    bool isSpecialPowerKnown() const { return specialPowerKnown; }
    void setSpecialPowerKnown(bool value) { specialPowerKnown = value; }

    TraitModelList& getTraits() { return traits; }
    const TraitModelList& getTraits() const { return traits; }

    // Whether the class at that index of the class list may equip the item: its bit of the
    // equipment flags, or with no flags set, the weapon type's equippable classes.
    bool isEquippableBy(int32_t classIndex) const;
    // The name shown while the item is unidentified: the uncertain name of the current data
    // language, else the weapon type's name, else nothing.
    std::u16string getLocalizedUncertainName() const;

    // The record page's setters.
    void setAbility(const std::array<int8_t, 6>& values) { ability = values; }
    // The critical-hit bit (value 2) of the flag byte; the other bits are kept.
    bool isCriticalHit() const { return (skillFlags & 2) != 0; }
    void setCriticalHit(bool on) { skillFlags = static_cast<uint8_t>(on ? skillFlags | 2 : skillFlags & ~2); }

    static constexpr auto fields() {
        using F = RecordFields<MyrItemModel>;
        using R = RuleFields<MyrItemModel>;
        return std::tuple{
            F::Text<&MyrItemModel::name>{.dat = 0, .datBytes = 24},
            F::Int<&MyrItemModel::id>{.dat = 168, .datForm = DatInt::U16},
            F::Int<&MyrItemModel::registerable>{.xml = u"registerable", .readDefault = 1},
            F::Text<&MyrItemModel::uncertainName2>{.xml = u"uncertainName2"},
            F::Text<&MyrItemModel::description2>{.xml = u"description2"},
            F::Text<&MyrItemModel::uncertainName>{.xml = u"uncertainName", .dat = 24, .datBytes = 24, .limit = 23},
            F::Text<&MyrItemModel::description>{.xml = u"description", .dat = 48, .datBytes = 60, .limit = 59},
            F::Int<&MyrItemModel::type>{.xml = u"type", .dat = 108},
            F::Int<&MyrItemModel::subtype>{.xml = u"subtype", .dat = 150},
            F::Int<&MyrItemModel::price>{.xml = u"price", .dat = 112},
            R::Clamped<&MyrItemModel::stock>{.xml = u"stock", .dat = 116, .minimum = 0, .maximum = 255},
            F::Int<&MyrItemModel::specialPower>{.xml = u"specialPower", .readDefault = -1},
            F::Int<&MyrItemModel::brokenRateOnUse>{.xml = u"brokenRateOnUse", .dat = 119},
            F::Int<&MyrItemModel::skillOnUse>{.xml = u"skillOnUse", .dat = 120},
            F::List<&MyrItemModel::ability>{.xml = u"ability", .dat = 121},
            F::Int<&MyrItemModel::ac>{.xml = u"ac", .dat = 127},
            F::DiceField<&MyrItemModel::damageDice>{.xml = u"damageDice", .dat = 128},
            F::Int<&MyrItemModel::st>{.xml = u"st", .dat = 131},
            F::Int<&MyrItemModel::equipmentFlags>{.xml = u"equipmentFlags", .dat = 132},
            F::Int<&MyrItemModel::sex>{.xml = u"sex", .dat = 137},
            F::Int<&MyrItemModel::alignmentFlags>{.xml = u"alignmentFlags", .dat = 136},
            F::Int<&MyrItemModel::skillFlags>{.xml = u"skillFlags", .dat = 143},
            F::Int<&MyrItemModel::curse>{.xml = u"curse", .dat = 144, .store = Store::NonZeroIsOne},
            F::Int<&MyrItemModel::healingPoint>{.xml = u"healingPoint", .dat = 145},
            F::Int<&MyrItemModel::at>{.xml = u"at", .dat = 146},
            F::Int<&MyrItemModel::range>{.xml = u"range", .dat = 147},
            F::Int<&MyrItemModel::usableForEquippableClasses>{
                .xml = u"usableForEquippableClasses", .dat = 152, .store = Store::NonZeroIsOne},
            R::OnlyOne<&MyrItemModel::acFormulaType>{.xml = u"acFormulaType", .dat = 153},
            F::Int<&MyrItemModel::breathResistance>{.xml = u"breathResistance", .dat = 154},
        };
    }

private:
    // Older attributes: "skillIDOnUse", a missing "alignmentFlags", and the flag attributes
    // that become traits.
    void readLegacyAttributes(const Element& element);

    std::u16string uncertainName;  // at most 23 CP932 bytes
    std::u16string description;    // at most 59 CP932 bytes
    uint8_t type = 0;
    int32_t price = 0;
    uint8_t stock = 0;
    uint8_t brokenRateOnUse = 0;
    uint8_t skillOnUse = 0;
    std::array<int8_t, 6> ability{};
    int8_t ac = 0;
    Dice damageDice{0, 0, 0};
    int8_t st = 0;
    uint32_t equipmentFlags = 0;
    uint8_t alignmentFlags = 0;
    uint8_t sex = 0;
    uint8_t skillFlags = 0;
    uint8_t curse = 0;
    int8_t healingPoint = 0;
    int8_t at = 0;
    uint8_t range = 0;
    int16_t subtype = 0;
    uint8_t usableForEquippableClasses = 0;
    uint8_t acFormulaType = 0;
    int8_t breathResistance = 0;

    std::u16string description2;
    std::u16string uncertainName2;
    int32_t specialPower = -1;
    TraitModelList traits;
    uint8_t registerable = 1;
    int32_t identifyState = 0;
    bool useEffectKnown = false;
    bool specialPowerKnown = false;
};

class MyrItemList : public GameDataList<MyrItemModel, MyrItemList> {
public:
    static constexpr const char16_t* kTagName = u"Items";
    static MyrItemList& getInstance();
    // The singleton's load.

    int indexOf(int id) const override { return indexOfFromLast(id); }
    // After load and readArchived the id repair: the first item gets id 0, and a later
    // item at index i with id 0 gets id i when no item has id i yet.
    void repairIds() override;
};

// t for 0..8; otherwise logs "InvalidValueException: item type is invalid > t" and answers 0.
int32_t checkItemType(int32_t t);
int32_t getItemType(const MyrItemModel& item);
bool isItemTypeZero(const MyrItemModel& item);
