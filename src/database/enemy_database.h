#pragma once
// Enemies: one record per kind of monster with its battle numbers, what it leaves behind,
// which group may follow it, its abilities, picture, traits and descriptions. Read from
// "Enemies.xml" or from `.dat` records of 132 bytes. `MyrEnemy` is a fighting copy of a record.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>

#include "database/battler.h"
#include "database/game_data_list.h"
#include "database/record_fields.h"
#include "database/rule_fields.h"
#include "database/trait_model.h"
#include "foundation/base_database_model.h"

class MyrEnemyData : public FieldDatabaseModel<MyrEnemyData> {
public:
    static constexpr size_t kDatRecordSize = 132;
    static constexpr int kAttacks = 6;
    // Bits of skillFlags.
    static constexpr uint8_t kRunnable = 0x02, kCallsForHelp = 0x04, kCriticalHit = 0x08;

    MyrEnemyData() = default;
    explicit MyrEnemyData(std::span<const uint8_t> record);

    std::unique_ptr<Element> toXmlElement() const override;
    void fromXmlElement(const Element& element) override;

    uint8_t getType() const { return type; }
    void setType(int32_t v) { type = byte(v); }
    int8_t getAc() const { return ac; }
    void setAc(int32_t v) { ac = static_cast<int8_t>(byte(v)); }
    uint8_t getAutoHealing() const { return autoHealing; }
    void setAutoHealing(int32_t v) { autoHealing = byte(v); }
    uint8_t getItemTableId() const { return itemTableID; }
    void setItemTableId(int32_t v) { itemTableID = byte(v); }
    uint8_t getDropItemId() const { return dropItemID; }
    void setDropItemId(int32_t v) { dropItemID = byte(v); }
    uint8_t getFollowingEnemyId() const { return followingEnemyID; }
    void setFollowingEnemyId(int32_t v) { followingEnemyID = byte(v); }
    uint8_t getFollowingEnemyEmergeRate() const { return followingEnemyEmergeRate; }
    void setFollowingEnemyEmergeRate(int32_t v) { followingEnemyEmergeRate = byte(v); }
    uint8_t getMagicInvalidityRate() const { return magicInvalidityRate; }
    void setMagicInvalidityRate(int32_t v) { magicInvalidityRate = byte(v); }
    uint8_t getBreath() const { return breath; }
    void setBreath(int32_t v) { breath = byte(v); }
    uint8_t getAttackCount() const { return attackCount; }
    // Clamped to 0..6: the record holds six attacks.
    void setAttackCount(int32_t v) { attackCount = static_cast<uint8_t>(clampValue(v, 0, kAttacks)); }
    // The dice of attack index (0..5); 0,0,0 for any other index.
    Dice getAttackDice(int index) const;
    void setAttackDice(int index, const Dice& dice);
    Dice getEmergeCountDice() const { return emergeCountDice; }
    void setEmergeCountDice(const Dice& v) { emergeCountDice = v; }
    Dice getHpDice() const { return hpDice; }
    void setHpDice(const Dice& v) { hpDice = v; }
    int32_t getExp() const { return exp; }
    void setExp(int32_t v) { exp = v; }
    int32_t getGold() const { return gold; }
    void setGold(int32_t v) { gold = v; }
    int32_t getActionId() const { return actionID; }
    void setActionId(int32_t v) { actionID = v; }
    int32_t getImageId() const { return imageID; }
    void setImageId(int32_t v) { imageID = v; }
    const std::array<int8_t, 6>& getAbility() const { return ability; }
    uint8_t getSkillFlags() const { return skillFlags; }
    void setSkillFlags(int32_t v) { skillFlags = byte(v); }
    bool isRunnable() const { return (skillFlags & kRunnable) != 0; }
    bool canCallForHelp() const { return (skillFlags & kCallsForHelp) != 0; }
    bool hasCriticalHit() const { return (skillFlags & kCriticalHit) != 0; }
    uint8_t getRace() const { return race; }
    void setRace(int32_t v) { race = byte(v); }
    uint8_t getDropItemRate() const { return dropItemRate; }
    void setDropItemRate(int32_t v) { dropItemRate = byte(v); }
    uint8_t getDrainLevel() const { return drainLevel; }
    void setDrainLevel(int32_t v) { drainLevel = byte(v); }
    uint8_t getFriendlyRate() const { return friendlyRate; }
    void setFriendlyRate(int32_t v) { friendlyRate = byte(v); }
    bool isRegisterable() const { return registerable; }
    MyrEnemyData& setRegisterable(bool v) {
        registerable = v;
        return *this;
    }
    void setDescription(std::u16string text) { description = std::move(text); }
    void setDescription2(std::u16string text) { description2 = std::move(text); }
    // The description in the current data language, and the other one.
    std::u16string getDescription() const;
    std::u16string getOtherDescription() const;
    TraitModelList& getTraits() { return traits; }
    const TraitModelList& getTraits() const { return traits; }

    // The enemy log, kept with the record while the game runs (stored by the save data).
    bool isEncountered() const { return encountered != 0; }
    void setEncountered(bool v) { encountered = v ? 1 : 0; }
    int32_t getDefeatedCount() const { return defeatedCount; }
    void setDefeatedCount(int32_t v) { defeatedCount = v; }

    // The six abilities (STR, INT, PIE, VIT, AGI, LUK), each its low 8 bits.
    void setAbility(const std::array<int32_t, 6>& values) {
        for (size_t i = 0; i < ability.size(); ++i) ability[i] = static_cast<int8_t>(byte(values[i]));
    }

    static constexpr auto fields() {
        using F = RecordFields<MyrEnemyData>;
        using R = RuleFields<MyrEnemyData>;
        return std::tuple{
            F::Text<&MyrEnemyData::name>{.dat = 0, .datBytes = 32},
            F::Int<&MyrEnemyData::id>{.dat = 116, .datForm = DatInt::U16},
            F::Int<&MyrEnemyData::type>{.xml = u"type", .dat = 32},
            F::Int<&MyrEnemyData::ac>{.xml = u"ac", .dat = 33},
            F::Int<&MyrEnemyData::autoHealing>{.xml = u"autoHealing", .dat = 34},
            F::Int<&MyrEnemyData::itemTableID>{.xml = u"itemTableID", .dat = 35},
            F::Int<&MyrEnemyData::dropItemID>{.xml = u"dropItemID", .dat = 36},
            F::Int<&MyrEnemyData::followingEnemyID>{.xml = u"followingEnemyID", .dat = 37},
            F::Int<&MyrEnemyData::followingEnemyEmergeRate>{.xml = u"followingEnemyEmergeRate", .dat = 38},
            F::Int<&MyrEnemyData::magicInvalidityRate>{.xml = u"magicInvalidityRate", .dat = 39},
            F::Int<&MyrEnemyData::breath>{.xml = u"breath", .dat = 40},
            R::Clamped<&MyrEnemyData::attackCount>{.xml = u"attackCount", .dat = 43, .minimum = 0,
                                                   .maximum = kAttacks, .warn = true},
            AttackDiceField{},
            F::DiceField<&MyrEnemyData::emergeCountDice>{.xml = u"emergeCountDice", .dat = 62},
            F::DiceField<&MyrEnemyData::hpDice>{.xml = u"hpDice", .dat = 65},
            F::Int<&MyrEnemyData::exp>{.xml = u"exp", .dat = 68},
            F::Int<&MyrEnemyData::gold>{.xml = u"gold", .dat = 72},
            F::Int<&MyrEnemyData::maxHp>{.dat = 76},
            F::Int<&MyrEnemyData::hp>{.dat = 80},
            F::Int<&MyrEnemyData::actionID>{.xml = u"actionID", .dat = 92},
            F::Int<&MyrEnemyData::imageID>{.xml = u"imageID", .dat = 96},
            F::List<&MyrEnemyData::ability>{.xml = u"ability", .dat = 100},
            F::Int<&MyrEnemyData::skillFlags>{.xml = u"skillFlags", .dat = 106},
            F::Int<&MyrEnemyData::race>{.xml = u"race", .dat = 107},
            F::Int<&MyrEnemyData::dropItemRate>{.xml = u"dropItemRate", .dat = 108},
            F::Int<&MyrEnemyData::drainLevel>{.xml = u"drainLevel", .dat = 109},
            F::Int<&MyrEnemyData::friendlyRate>{.xml = u"friendlyRate", .dat = 128},
            F::Int<&MyrEnemyData::registerable>{.xml = u"registerable", .readDefault = 1,
                                                .store = Store::NonZeroIsOne},
            EncodedTextField<MyrEnemyData>{&MyrEnemyData::description, u"description"},
            EncodedTextField<MyrEnemyData>{&MyrEnemyData::description2, u"description2"},
        };
    }

protected:
    int8_t* abilityData() { return ability.data(); }
    // The battle copies' hit points (not in the element).
    int32_t maxHp = 0;
    int32_t hp = 0;

private:
    static uint8_t byte(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v)); }

    // "attackDice": one text read into attacks 0 .. attackCount-1 and written from attack 0;
    // six dice of three bytes in the `.dat` record.
    struct AttackDiceField {
        int dat = 44;
        void readXml(MyrEnemyData& model, const Element& element) const;
        void writeXml(const MyrEnemyData& model, Element& element) const;
        constexpr size_t datSize() const { return 3 * kAttacks; }
        void readDat(MyrEnemyData& model, std::span<const uint8_t> record) const;
    };

    uint8_t type = 0;
    int8_t ac = 10;
    uint8_t autoHealing = 0;
    uint8_t itemTableID = 255;
    uint8_t dropItemID = 255;
    uint8_t followingEnemyID = 255;
    uint8_t followingEnemyEmergeRate = 0;
    uint8_t magicInvalidityRate = 0;
    uint8_t breath = 0;
    uint8_t attackCount = 1;
    std::array<Dice, kAttacks> attackDice{Dice{0, 0, 0}, Dice{0, 0, 0}, Dice{0, 0, 0},
                                          Dice{0, 0, 0}, Dice{0, 0, 0}, Dice{0, 0, 0}};
    Dice emergeCountDice{0, 0, 0};
    Dice hpDice{0, 0, 0};
    int32_t exp = 0;
    int32_t gold = 0;
    int32_t actionID = 0;
    int32_t imageID = 0;
    std::array<int8_t, 6> ability{};
    uint8_t skillFlags = 0;
    uint8_t race = 0;
    uint8_t dropItemRate = 0;
    uint8_t drainLevel = 0;
    uint8_t friendlyRate = 0;

    TraitModelList traits;
    bool registerable = true;
    std::u16string description;
    std::u16string description2;
    uint8_t encountered = 0;
    int32_t defeatedCount = 0;
};

class MyrEnemyList : public GameDataList<MyrEnemyData, MyrEnemyList> {
public:
    static constexpr const char16_t* kTagName = u"Enemies";
    static MyrEnemyList& getInstance();
    // The singleton's load.

    int indexOf(int id) const override { return indexOfFromLast(id); }
    // After load and readArchived: fixIds(0).
    void repairIds() override;
};

// An enemy in battle: a copy of its record that is also a `Battler`. Its answers come from the
// record; where a trait is consulted only the enemy's own traits count, the first trait of the
// type with that data id winning.
class MyrEnemy : public MyrEnemyData, public Battler {
public:
    MyrEnemy() = default;
    explicit MyrEnemy(const MyrEnemyData& data) : MyrEnemyData(data) {}
    // A copy of the enemy list's record of that id (an empty record without one) with its hit
    // points rolled from the HP dice, at least 1.
    explicit MyrEnemy(int32_t enemyId);

    using BaseDatabaseModel::getName;
    // "Name:%20s HP:%4d".
    std::u16string getDescription() const override;
    int32_t getItemBonus(int32_t key) const override;
    int32_t getResistance(int32_t column) const override;
    int32_t getDamageDealtRate(int32_t raceId) const override;
    int32_t getDamageTakenRate(int32_t raceId) const override;
    int32_t getStateResistance(int32_t stateIndex) const override;
    // The name in the current data language.
    std::u16string getName() const override { return getLocalizedName(); }
    // Replaces the first-language name.
    void setName(std::u16string_view text) override { name = std::u16string(text); }
    int32_t getHP() const override { return hp; }
    void setHPValue(int32_t value) override { hp = std::min(value, maxHp); }
    // The number of HP dice plus the level buff.
    int32_t getLevel() const override;
    bool isEnemy() const override { return true; }
    bool canCritical() const override { return (getSkillFlags() & 8) != 0; }
    int8_t* getAbilities() override { return abilityData(); }
    // The record's armour class plus its buff total.
    int32_t getArmorClass() const override;
    int32_t getBreath() const override { return MyrEnemyData::getBreath(); }
    int32_t getMagicResistance() const override { return getMagicInvalidityRate(); }
    int32_t getDrainLevel() const override { return MyrEnemyData::getDrainLevel(); }
    int32_t getMaxHP() const override { return maxHp; }
    void setMaxHP(int32_t value) override { maxHp = value; }
    int32_t getRaceId() const override { return getRace(); }
    int32_t getHpRegeneration() const override { return getAutoHealing(); }
    int32_t getHitBonus() const override { return getStrength(); }
    int32_t getSwingCount() const override { return getAttackCount(); }
    int32_t rollSwingDamage() override { return getAttackDice(0).roll(); }
    // The damage of attack i: a roll of its dice.
    int32_t rollAttackDamage(int i) const { return getAttackDice(i).roll(); }
    // The skill's attribute flags with the bits of the enemy's type-31 traits.
    uint32_t getAttackAttributes(int32_t skillId) const override;
    int32_t getActionId() const override { return MyrEnemyData::getActionId(); }

private:
    // The value of the enemy's first trait of that type and data id, else fallback.
    int32_t traitValueOr(int32_t type, int32_t dataId, int32_t fallback) const;
};
