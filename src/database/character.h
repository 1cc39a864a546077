#pragma once
// Player characters: the stored record `MyrCharacterData`, the character `MyrCharacter` (the
// record, a `Battler` and a second-language name) with its one "Character" element, which the
// character list, the save data and the export all use, and the small rule helpers around
// abilities, magic types, item types and state masks.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/battler.h"
#include "database/game_data_list.h"
#include "foundation/field_formats.h"
#include "foundation/xml_element.h"

class MyrItemModel;
class MyrCharClassData;

struct MyrCharacterData {
    static constexpr int kMaxNameUnits = 16;
    static constexpr int kItemSlots = 16;
    static constexpr int kSkillBytes = 204;
    static constexpr int kMagicTypes = 4;
    static constexpr int kSpellLevels = 12;
    static constexpr int32_t kMaxGold = 99999999;
    static constexpr int32_t kMaxHp = 9999;

    std::u16string name;  // at most 16 UTF-16 units
    int32_t race = 0;
    int32_t classId = 0;
    int32_t alignment = 0;
    uint8_t sex = 0;
    std::array<int8_t, 6> abilities{};
    int32_t gold = 0;
    int32_t exp = 0;
    uint16_t level = 0;
    int32_t hp = 0;
    int32_t maxHp = 0;
    int8_t armorClass = 0;
    int32_t age = 0;
    int8_t week = 0;
    int32_t states = 0;
    // Bit (id mod 8) of byte (id / 8) set: skill id learned (ids 0..1631).
    std::array<uint8_t, kSkillBytes> learnedSkills{};
    uint8_t mp[kMagicTypes][kSpellLevels]{};
    uint8_t maxMp[kMagicTypes][kSpellLevels]{};
    std::array<uint8_t, kItemSlots> itemIds{};  // 255: empty slot
    std::array<uint8_t, kItemSlots> itemStates{};  // bit 7 equipped, bit 5 unidentified
    int8_t partyIndex = 0;
};

class MyrCharacter : public MyrCharacterData, public Battler {
public:
    static constexpr uint8_t kEquipped = 0x80;
    static constexpr uint8_t kUnidentified = 0x20;

    // The record reset: empty slots, no race, class, alignment, sex or party, 100..199 gold,
    // age -1, level 1, armour class 10.
    MyrCharacter();

    // Reads a "Character" element; list attributes that are absent or empty change nothing.
    void readXml(const Element& element);
    std::unique_ptr<Element> toElement() const;
    std::u16string writeXml() const;
    // Back to the record reset.
    void clear();

    // Battler operations answered from the record.
    std::u16string getName() const override { return name; }
    // At most 16 UTF-16 units; a surrogate pair is never split.
    void setName(std::u16string_view text) override;
    int32_t getHP() const override { return hp; }
    void setHP(int32_t value) override { setHPValue(value); }
    int32_t getMaxHP() const override { return maxHp; }
    // maxHp = min(value, 9999); hp is lowered to it.
    void setMaxHP(int32_t value) override;
    int32_t getLevel() const override { return level; }
    // The armour class plus the armour-class bonus of the battle rules.
    int32_t getAC() const override { return armorClass + getBonus(kBonusArmorClass); }
    int8_t* getAbilities() override { return abilities.data(); }

    // Data accessors.
    void setHPValue(int32_t value) { hp = std::min(value, maxHp); }
    void setLevelValue(int32_t value) { level = static_cast<uint16_t>(static_cast<uint32_t>(value)); }
    // Stored as given, but never above 99999999 (negative values are kept).
    void setGold(int32_t value) { gold = std::min(value, kMaxGold); }
    void setExp(int32_t value) { exp = std::min(value, kMaxGold); }
    int32_t getGold() const { return gold; }
    int32_t getExp() const { return exp; }
    int32_t getAge() const { return age; }
    void setAge(int32_t value) { age = value; }
    int32_t getStates() const { return states; }
    void setStates(int32_t mask) { states = mask; }
    int32_t getRaceId() const { return race; }
    void setRace(int32_t value) { race = value; }
    int32_t getClassId() const { return classId; }
    void setClass(int32_t value) { classId = value; }
    int32_t getAlignment() const { return alignment; }
    void setAlignment(int32_t value) { alignment = value; }
    uint8_t getSex() const { return sex; }
    void setSex(int32_t value) { sex = static_cast<uint8_t>(static_cast<uint32_t>(value)); }
    int8_t getWeek() const { return week; }
    void setWeek(int32_t value) { week = static_cast<int8_t>(static_cast<uint32_t>(value)); }
    int8_t getPartyIndex() const { return partyIndex; }
    void setParty(int32_t value) { partyIndex = static_cast<int8_t>(static_cast<uint32_t>(value)); }
    int8_t getArmorClass() const { return armorClass; }
    const std::u16string& getName2() const { return name2; }
    void setName2(std::u16string text) { name2 = std::move(text); }
    void setAbilityByte(int index, int8_t value);

    // Spell points of a magic type (0..3) and spell level (0..11); 0 and nothing outside.
    int getMP(int type, int level) const;
    int getMaxMP(int type, int level) const;
    void setMP(int type, int level, int value);
    void setMaxMP(int type, int level, int value);

    bool isSkillLearned(int skillId) const;
    void setSkillLearned(int skillId, bool learned);

    // Item slots (the first getItemSlotCount() of the 16).
    int getItemId(int slot) const { return slot >= 0 && slot < kItemSlots ? itemIds[size_t(slot)] : 255; }
    void setItemSlot(int slot, uint8_t itemId, uint8_t state);
    int8_t getItemState(int slot) const;
    // Slots in use whose item id is below 255.
    int getItemCount() const;
    bool isEquipped(int slot) const;
    bool isUnidentified(int slot) const;
    // The item of the slot from the item list, or null.
    MyrItemModel* getItem(int slot) const;
    // The first equipped slot whose item has that item type, or -1; its item or null.
    int getEquippedSlotOfType(int type) const;
    MyrItemModel* getEquippedItemOfType(int type) const;
    // Sum of the st values of the equipped items.
    int getEquippedSt() const;
    // The class record of the character's class, or null.
    MyrCharClassData* getClassRecord() const;

private:
    // The items carried are marked as seen in the item log.
    void markCarriedItems() const;

    std::u16string name2;
};

class MyrCharacterList : public GameDataList<MyrCharacter, MyrCharacterList> {
public:
    static constexpr const char16_t* kTagName = u"CharacterList";
    static MyrCharacterList& getInstance();
    // The singleton's readXml.
    static bool readList(const Element* root, int minCount) { return getInstance().readXml(root, minCount); }
};

// Number of magic types: the records of SpellTypeDatabase, kept within 2..4.
int getMagicTypeCount();
// The ability index of a name ("str", "I.Q.", "luck", ...; ASCII capitals fold), or -1.
int parseAbilityName(std::u16string_view name);
// Changes an ability by delta (never below 3; with limitByRace and delta > 0 never above the
// race's base value + 10) and answers the change applied; an unknown name shows
// "Exception: id is invalid -> <name>" and answers 0.
int changeAbility(MyrCharacter& character, std::u16string_view name, int delta, bool limitByRace);
// t for 0..3; otherwise logs "InvalidValueException: magic type is invalid > t" and answers 4.
int32_t checkMagicType(int32_t t);
// 0..9 give n + 1; anything else 0.
int32_t toOrdinal(int32_t n);
// Removes superseded states from a state mask: every other state of a dead character, and
// every state whose successor chain reaches a state of the mask.
int32_t normalizeStatusMask(int32_t mask);
// The list index of a state given by its name (either language) or its number text; -1.
int stateIndexOf(std::u16string_view key);
// The base abilities of a race; all zero for an unknown race.
std::array<int8_t, 6> getRaceBaseAbility(int32_t raceId);

// The list index of a record given by its name (first language, then second) or its id text
// ("0" is id 0; any other text that reads 0 finds nothing), through the list's indexOf.
template <class List, class NameOf>
int findIndexByNameOrId(const List& list, std::u16string_view key, NameOf nameOf) {
    for (int language = 0; language < 2; ++language)
        for (int i = 0; i < list.size(); ++i)
            if (nameOf(*list.get(i), language) == key) return i;
    int id = 0;
    if (key != u"0") {
        id = readDecimal(key);
        if (id == 0) return -1;
    }
    return list.indexOf(id);
}
