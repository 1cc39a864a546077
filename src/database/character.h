#pragma once
// Player characters: the stored record `MyrCharacterData`, the character `MyrCharacter` (the
// record, a `Battler` and a second-language name) with its one "Character" element, which the
// character list, the save data and the export all use, and the small rule helpers around
// abilities, magic types, item types and state masks.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/battler.h"
#include "database/game_data_list.h"
#include "foundation/dice.h"
#include "foundation/field_formats.h"
#include "foundation/xml_element.h"

class MyrItemModel;
class SkillModel;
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

class MyrCharacter;

// The class formulas (armour class, swings) are scripts run by src/rules; the records reach
// them through this one seam. The evaluator answers the formula's value, or nothing when the
// id names no formula. Without an evaluator (the editor, database tests) every class formula
// counts as absent.
using ClassFormulaEvaluator = std::function<std::optional<int32_t>(int32_t formulaId, MyrCharacter& character)>;
void setClassFormulaEvaluator(ClassFormulaEvaluator evaluator);
std::optional<int32_t> evaluateClassFormula(int32_t formulaId, MyrCharacter& character);

class MyrCharacter : public MyrCharacterData, public Battler {
public:
    static constexpr uint8_t kEquipped = 0x80;
    static constexpr uint8_t kUnidentified = 0x20;
    static constexpr int32_t kMaxMpValue = 9;

    // The record reset: empty slots, no race, class, alignment, sex or party, 100..199 gold,
    // age -1, level 1, armour class 10.
    MyrCharacter();

    // Reads a "Character" element; list attributes that are absent or empty change nothing.
    void readXml(const Element& element);
    std::unique_ptr<Element> toElement() const;
    std::u16string writeXml() const;
    // Back to the record reset.
    void clear();
    // Brings every field back within its limits: gold, experience, HP, level, age, sex and
    // alignment, the equipment and armour class, the dead state, the state mask, spell points
    // (at most 9), and carried items packed down in order.
    void validate();

    // Battler operations answered from the record.
    std::u16string getName() const override { return name; }
    // At most 16 UTF-16 units; a surrogate pair is never split.
    void setName(std::u16string_view text) override;
    // The name setName stores: at most 16 UTF-16 units, never half a surrogate pair.
    static std::u16string cutName(std::u16string_view text);
    int32_t getHP() const override { return hp; }
    // The battler's rule, then validate.
    void setHP(int32_t value) override;
    int32_t getMaxHP() const override { return maxHp; }
    // maxHp = min(value, 9999); hp is lowered to it.
    void setMaxHP(int32_t value) override;
    int32_t getLevel() const override { return level; }
    // The level within 1..255, and the experience at which it begins.
    void setLevel(int32_t value) override;
    int8_t* getAbilities() override { return abilities.data(); }
    int32_t getStates() const override { return states; }
    void setStates(int32_t mask) override { states = mask; }
    void setHPValue(int32_t value) override { hp = std::min(value, maxHp); }
    void setLevelValue(int32_t value) override { level = static_cast<uint16_t>(static_cast<uint32_t>(value)); }
    int32_t getAge() const override { return age; }
    void setAge(int32_t value) override { age = value; }
    int32_t getRaceId() const override { return race; }
    int32_t getClassId() const override { return classId; }
    // Stored as given, but never above 99999999 (negative values are kept).
    void setExp(int32_t value) override { exp = std::min(value, kMaxGold); }
    int32_t getMp(int32_t type, int32_t level) const override { return getMP(type, level); }
    void setMp(int32_t type, int32_t level, int32_t value) override { setMP(type, level, value); }
    // The stored armour class plus its buff total.
    int32_t getArmorClass() const override;
    // The party of the list at the party index; null (without a warning) for none.
    BattleParty* getParty() const override;

    // Parameters by name in any letter case; "thieflevel" is the class's; "mhp" goes up to
    // 9999 and "level" changes through setLevel.
    int32_t paramBase(std::u16string_view name) override;
    int32_t param(std::u16string_view name) override;
    int32_t addParam(std::u16string_view name, int32_t change) override;

    // Battle values read from the equipment (the equipped items that exist).
    int32_t getItemBonus(int32_t key) const override;
    int32_t getResistance(int32_t column) const override;
    int32_t getDamageDealtRate(int32_t raceId) const override;
    int32_t getDamageTakenRate(int32_t raceId) const override;
    int32_t getStateResistance(int32_t stateIndex) const override;
    int32_t getBuffTotal(int32_t parameterId) const override;
    bool canCritical() const override;
    int32_t getCriticalResistance() const override;
    int32_t getBreathResistance() const override;
    int32_t getHpRegeneration() const override;
    int32_t getHitBonus() const override;
    int32_t getSwingCount() const override { return getSwingCountFor(getEquippedWeapon()); }
    int32_t rollSwingDamage() override { return getDamageDice(getEquippedWeapon()).roll(); }
    uint32_t getAttackAttributes(int32_t skillId) const override;

    // Data accessors.
    // Stored as given, but never above 99999999 (negative values are kept).
    void setGold(int32_t value) { gold = std::min(value, kMaxGold); }
    // Gold plus amount, kept within 0..99999999.
    void addGold(int64_t amount);
    int32_t getGold() const { return gold; }
    int32_t getExp() const { return exp; }
    void setRace(int32_t value) { race = value; }
    void setClass(int32_t value) { classId = value; }
    int32_t getAlignment() const { return alignment; }
    void setAlignment(int32_t value) { alignment = value; }
    uint8_t getSex() const { return sex; }
    void setSex(int32_t value) { sex = static_cast<uint8_t>(static_cast<uint32_t>(value)); }
    int8_t getWeek() const { return week; }
    void setWeek(int32_t value) { week = static_cast<int8_t>(static_cast<uint32_t>(value)); }
    int8_t getPartyIndex() const { return partyIndex; }
    void setParty(int32_t value) { partyIndex = static_cast<int8_t>(static_cast<uint32_t>(value)); }
    const std::u16string& getName2() const { return name2; }
    void setName2(std::u16string text) { name2 = std::move(text); }
    // Makes getName answer the name of a data language (0 the first, 1 the second) and getName2
    // the other one; a character without a second-language name keeps its one name. The game
    // shows its characters in the player's language, also after a switch or a load; toElement
    // writes the names in their own attributes whichever is shown.
    void showNameIn(int language);
    // A name the player gives: the character's one name in every language.
    void rename(std::u16string_view text);
    void setAbilityByte(int index, int8_t value);

    // Spell points of a magic type (0..3) and spell level (0..11); 0 and nothing outside.
    int getMP(int type, int level) const;
    int getMaxMP(int type, int level) const;
    void setMP(int type, int level, int value);
    void setMaxMP(int type, int level, int value);

    bool isSkillLearned(int skillId) const;
    void setSkillLearned(int skillId, bool learned);

    // Spells, experience and level up.
    // Whether the character can act, knows the skill and has the spell points for it.
    bool canUseSkill(const SkillModel& skill) const;
    // Spell points of a magic type (mapped through checkMagicType) and level changed by n
    // within 0 .. the maximum; answers the change made.
    int32_t gainMp(int32_t type, int32_t level, int32_t n) override;
    void restoreAllMp();
    // The maxima of spell levels 1..7 from the spells known and the class's learning table.
    void recalcMaxMp();
    // Rolls for the spells of the learning table up to the level; true when one was learned.
    bool learnNewSpells();
    // One level more: spells, ability changes and HP; answers the messages in order.
    std::vector<std::u16string> levelUp();
    // The HP of the class at the current level: level rolls of the class's HP die plus the
    // vitality modifier per level.
    int32_t rollHp();
    // The training grounds' reset: level 1, spells, at least 4 HP, full spell points.
    void resetToLevelOne();
    // Experience plus n, at least 0 (at most 99999999).
    void gainExp(int64_t n);
    // Changes to an existing class (the equipment is checked again); a message otherwise.
    void changeClass(int32_t classId);
    // By skill name or id text; throw std::invalid_argument for a skill that does not exist.
    bool learnSkill(std::u16string_view skill);
    bool forgetSkill(std::u16string_view skill);
    // min(95, (thief level + 1) x (agility + buff)).
    int32_t getThiefDetectChance() const;

    // Texts of the character lists and tables.
    std::u16string getAlignmentName() const;
    char16_t getAlignmentLetter() const;
    std::u16string getClassName() const;
    std::u16string getAlignmentClassText() const;
    // The alignment and class as the party table and the character lists show them: in
    // full-width characters ("Ｇ－戦", "Ｇ－Ｆｉｇ": the Japanese face's cells), except in the
    // second language beside a class name of ASCII characters, which stays as written ("G-Fig":
    // there full-width Latin letters stood one to a wide cell, "Ｆ ｉ ｇ").
    std::u16string getAlignmentClassCell() const;
    std::u16string getListLine() const;
    std::u16string getTableLine() const;
    // "NAME p1/p2/p3/p4/p5/p6/p7": the spell type's short name and the current spell points of
    // spell levels 1 to 7.
    std::u16string getSpellPointsText(int spellType) const;

    // Item slots (the first getItemSlotCount() of the 16). A negative slot is treated like
    // one past the end.
    int getItemId(int slot) const { return slot >= 0 && slot < kItemSlots ? itemIds[size_t(slot)] : 255; }
    void setItemSlot(int slot, uint8_t itemId, uint8_t state);
    int8_t getItemState(int slot) const;
    // Slots in use whose item id is below 255.
    int getItemCount() const;
    bool isEquipped(int slot) const;
    bool isUnidentified(int slot) const;
    // The item of the slot from the item list, or null.
    MyrItemModel* getItemAt(int slot) const;
    // The first empty slot, or -1.
    int findFreeItemSlot() const;
    // Stores an item id (0..254) and state in the first empty slot and marks it in the item
    // log; false when no slot is free or the id does not fit a slot byte.
    bool addItem(int32_t itemId, int32_t state);
    // Removes slot i (the later slots move down) and answers its id; -1 for a bad slot or an
    // empty one.
    int32_t removeItemAt(int slot);
    // Clears the unidentified bit of a carried item and marks the item known.
    bool identifyItem(int slot);
    // The first equipped slot whose item has that item type, or -1; its item or null.
    int findEquippedItemIndex(int32_t type) const;
    MyrItemModel* getEquippedItem(int32_t type) const;
    virtual MyrItemModel* getEquippedWeapon() const { return getEquippedItem(0); }
    bool isEquippedItemCursed(int slot) const;
    // Sum of the st values of the equipped items.
    int getEquippedSt() const;

    // Equipment rules.
    bool isEquippable(const MyrItemModel& item) const;
    bool canUseItem(const MyrItemModel& item) const;
    bool equipItem(int slot);
    bool unequipItem(int slot, bool force);
    void revalidateEquipment();
    // The armour class with a candidate item (null with type -1 for the equipment as it is).
    int32_t calcArmorClass(const MyrItemModel* candidate, int32_t type);
    // The carried items whose skill can be used outside battle and that the character may use.
    int countUsableItems() const;
    int32_t getSwingCountFor(const MyrItemModel* weapon) const;
    Dice getDamageDice(const MyrItemModel* weapon) const;
    // A mark ("*" equipped, "-" cursed and equipped, "?" unidentified, "#" not for this
    // character, else a space) and the item's name; "Exception: invalid id" for a bad slot.
    std::u16string getItemLine(int slot) const;
    std::u16string getItemMark(const MyrItemModel& item) const;

    // The class record of the character's class, or null.
    MyrCharClassData* getClassRecord() const;

    // Puts back the item state bytes and the stored armour class saved before a trial equip,
    // so that a preview changes nothing that is stored.
    void restoreItemStates(const std::array<uint8_t, kItemSlots>& saved, int8_t savedArmorClass);

private:
    // The items carried are marked as seen in the item log.
    void markCarriedItems() const;
    // Moves the carried items down over empty slots, keeping their order and state bytes.
    void packItemSlots();
    // armorClass = calcArmorClass(null, -1) within -100..100.
    void updateArmorClass();
    // Calls fn for every equipped item that exists.
    template <class Fn>
    void forEachEquippedItem(Fn fn) const;

    std::u16string name2;
    bool secondNameShown = false;  // name holds the second-language name, name2 the first
};

class MyrCharacterList : public GameDataList<MyrCharacter, MyrCharacterList> {
public:
    static constexpr const char16_t* kTagName = u"CharacterList";
    static MyrCharacterList& getInstance();
    // The singleton's readXml.
    static bool readList(const Element* root, int minCount) { return getInstance().readXml(root, minCount); }
};

// Every character of the character list shows its name in the current data language
// (MyrCharacter::showNameIn).
void showCharacterNamesInCurrentLanguage();

// The item slots, over every character of the character list, that hold the item id (compared
// as the slots store it, one byte).
int countCarriedItems(int itemId);

// Number of magic types: the records of SpellTypeDatabase, kept within 2..4.
int getMagicTypeCount();
// The short name of a spell type: the record's short name in the current data language when
// the index names a record of the spell-type list, else "M", "P", "Arc", "Psi" for 0..3 and
// "?" (fixed texts, not looked up).
std::u16string getSpellTypeName(int typeIndex);
// The ability index of a name ("str", "I.Q.", "luck", ...; ASCII capitals fold), or -1.
int parseAbilityName(std::u16string_view name);
// Changes an ability by delta (never below 3 nor above 127; with limitByRace and delta > 0
// never above the race's base value + 10) and answers the change applied; an unknown name
// shows "Exception: id is invalid -> <name>" and answers 0.
int changeAbility(Battler& battler, std::u16string_view name, int64_t delta, bool limitByRace);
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
// ("0" is id 0; any other text that reads 0 finds nothing), through the list's indexOf. A
// `nameOf` declared `-> decltype(auto)` over a getter that answers a reference compares each
// name where it lies instead of copying it (a name past seven units is an allocation).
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
