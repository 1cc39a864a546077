#pragma once
// The fighter side of the records that take part in battles. Characters and enemies are
// `Battler`s and parties are `BattleParty`s; the records of the database derive from them
// because both programs need the records, while only the game fills in the battle rules (it
// overrides these virtuals from its own code). Here every operation answers from the record
// that derives from it, with the record's own limits, which is all the editor needs.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Facing of a party on its map.
enum class Direction : int32_t { North = 1, East = 2, South = 4, West = 8 };

// Bonus kinds the records ask for.
enum BonusKind : int32_t { kBonusArmorClass = 9, kBonusLevel = 10 };

class BattleParty;

class Battler {
public:
    Battler() = default;
    Battler(const Battler&) = default;
    Battler& operator=(const Battler&) = default;
    virtual ~Battler() = default;

    virtual std::u16string getName() const = 0;
    virtual void setName(std::u16string_view text) = 0;
    virtual int32_t getHP() const = 0;
    virtual void setHP(int32_t value) = 0;
    virtual int32_t getMaxHP() const = 0;
    virtual void setMaxHP(int32_t value) = 0;
    virtual int32_t getLevel() const = 0;
    virtual int32_t getAC() const = 0;
    // The six ability bytes (strength, I.Q., piety, vitality, agility, luck).
    virtual int8_t* getAbilities() = 0;
    virtual bool isEnemy() const { return false; }

    // The battler's own bonus of a kind plus its party's; 0 for a kind without a bonus.
    int32_t getBonus(int32_t kind) const;
    void setBonus(int32_t kind, int32_t value) { bonuses[kind] = value; }

    // The values that traits of type 11 (attribute rate) and type 15 (state rate) replace,
    // asked with the attribute or state index; 100 (unchanged) unless the rules say otherwise.
    virtual int32_t getAttributeRate(int32_t dataId) const;
    virtual int32_t getStateRate(int32_t dataId) const;

    BattleParty* getBattleParty() const { return battleParty; }
    void setBattleParty(BattleParty* party) { battleParty = party; }

private:
    std::map<int32_t, int32_t> bonuses;
    BattleParty* battleParty = nullptr;
};

// A side in a battle: its battlers and its bonuses.
class BattleParty {
public:
    BattleParty() = default;
    BattleParty(const BattleParty&) = default;
    BattleParty& operator=(const BattleParty&) = default;
    virtual ~BattleParty() = default;

    // Empties the battle part: the battlers and the party bonuses.
    virtual void reset();

    int32_t getBonus(int32_t kind) const;
    void setBonus(int32_t kind, int32_t value) { bonuses[kind] = value; }
    const std::vector<Battler*>& getBattlers() const { return battlers; }
    void addBattler(Battler* battler) { battlers.push_back(battler); }

private:
    std::vector<Battler*> battlers;
    std::map<int32_t, int32_t> bonuses;
};
