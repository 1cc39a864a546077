/*
 * Gives tests a battler whose answers are plain public fields, so a test sets a number and the
 * rules under test read it back. Armour class and hit bonus also add the buffs and strength kept
 * by the base class, and stored HP is capped at the maximum. Swing damage is a fixed number, so
 * results can be worked out by hand. Side stands in for a party with no level total and no
 * members.
 */
#pragma once
// A battler and a side without records, for the tests of the battle rules.
#include <algorithm>
#include <string>
#include <vector>

#include "database/battler.h"

// A battler whose record is a handful of fields.
class TestBattler : public Battler {
public:
    std::u16string getName() const override { return name; }
    int32_t getHP() const override { return hp; }
    // Caps only from above: 50 is stored as 40 under the default maximum, while -5 stays -5.
    void setHPValue(int32_t value) override { hp = std::min(value, maxHp); }
    int32_t getMaxHP() const override { return maxHp; }
    void setMaxHP(int32_t value) override { maxHp = value; }
    int32_t getLevel() const override { return level; }
    void setLevelValue(int32_t value) override { level = value; }
    int32_t getAge() const override { return age; }
    void setAge(int32_t value) override { age = value; }
    // Hands out the array itself, so a write through the pointer changes this battler.
    int8_t* getAbilities() override { return abilities; }
    int32_t getRaceId() const override { return race; }
    bool isEnemy() const override { return enemy; }
    int32_t getHpRegeneration() const override { return regeneration; }
    int32_t getArmorClass() const override { return armorClass + getBuffTotal(parameter_id::kArmorClass); }
    int32_t getSwingCount() const override { return swings; }
    int32_t rollSwingDamage() override { return swingDamage; }
    int32_t getHitBonus() const override { return hitBonus + getStrength(); }
    bool canCritical() const override { return critical; }
    int32_t getCriticalResistance() const override { return criticalResistance; }
    int32_t getMagicResistance() const override { return magicResistance; }
    int32_t getDamageDealtRate(int32_t) const override { return dealtRate; }
    int32_t getDamageTakenRate(int32_t) const override { return takenRate; }
    // Both arguments are ignored here and in setMp, so there is one pool: a value set for one pair
    // is read for all.
    int32_t getMp(int32_t, int32_t) const override { return mp; }
    void setMp(int32_t, int32_t, int32_t value) override { mp = value; }
    void setExp(int32_t value) override { exp = value; }
    int32_t getClassId() const override { return classId; }

    std::u16string name = u"Ann";
    int32_t hp = 30;
    int32_t maxHp = 40;
    int32_t level = 5;
    int32_t age = 20;
    int8_t abilities[6] = {16, 10, 10, 10, 10, 10};
    int32_t race = 0;
    bool enemy = true;  // no party warning
    int32_t regeneration = 0;
    int32_t armorClass = 10;
    int32_t swings = 1;
    int32_t swingDamage = 5;
    int32_t hitBonus = 0;
    bool critical = false;
    int32_t criticalResistance = 0;
    int32_t magicResistance = 0;
    int32_t dealtRate = 100;
    int32_t takenRate = 100;
    int32_t mp = 10;
    int32_t exp = 0;
    int32_t classId = 0;
};

class Side : public BattleParty {
public:
    int32_t getTotalLevel() const override { return 0; }
    void getMembers(std::vector<Battler*>&) const override {}
};

