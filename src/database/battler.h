#pragma once
// Everything that fights: player characters (`MyrCharacter`) and enemies in a battle
// (`MyrEnemy`) are `Battler`s, and a side of a battle is a `BattleParty`. The battler holds the
// state mask, the chosen command, the temporary modifiers (buffs) and the listeners of its
// defeat; every value a character or an enemy keeps in its own record (HP, level, abilities,
// spell points) is reached through virtuals that the two records override. The base answers
// below are what a battler without a record has.
//
// The record-side battle rules live here too (whether a battler can act or move, taking
// damage, state recovery), because the record operations call them; the fight itself
// (attacks, skills, enemy choices) is in src/rules.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/battle_action.h"

// Facing of a party on its map.
enum class Facing : int32_t { North = 1, East = 2, South = 4, West = 8 };

// Parameter ids of buffs and of skills' ability index: 1 strength .. 6 luck, 7 HP, 8 spell
// points, 9 armour class, 10 level.
namespace parameter_id {
constexpr int32_t kStrength = 1;
constexpr int32_t kIq = 2;
constexpr int32_t kPiety = 3;
constexpr int32_t kVitality = 4;
constexpr int32_t kAgility = 5;
constexpr int32_t kLuck = 6;
constexpr int32_t kHp = 7;
constexpr int32_t kMp = 8;
constexpr int32_t kArmorClass = 9;
constexpr int32_t kLevel = 10;
}  // namespace parameter_id

// A temporary modifier of one parameter, made by a skill. A lasting buff outlives the battle.
struct Buff {
    Buff() = default;
    Buff(int32_t parameterId, int32_t value, int32_t skillId, bool lasting)
        : parameterId(parameterId), value(value), skillId(skillId), lasting(lasting) {}
    // Lasting when the skill exists, is usable outside battle and is a light source or
    // levitation (special types 6, 7) or changes an ability (1..6) or the armour class.
    Buff(int32_t parameterId, int32_t value, int32_t skillId);

    int32_t parameterId = 0;
    int32_t value = 0;
    int32_t skillId = 0;
    bool lasting = false;
};

// The buffs of a battler or a side, with their totals per parameter id (0..10; other ids
// total 0).
class BuffManager {
public:
    static constexpr int32_t kParameterIds = 11;

    // Appends the buff (a lasting buff first replaces the first lasting buff of its id) and
    // answers the change of that id's total.
    int32_t add(const Buff& buff);
    // Removes every buff.
    void clear();
    // Removes the buffs that end with the battle.
    void removeTransient();
    int32_t getTotal(int32_t parameterId) const {
        return parameterId >= 0 && parameterId < kParameterIds ? totals[size_t(parameterId)] : 0;
    }
    const std::vector<Buff>& getBuffs() const { return buffs; }

private:
    void rebuildTotals();

    std::vector<Buff> buffs;
    std::array<int32_t, kParameterIds> totals{};
};

class BattleParty;

class Battler {
public:
    // Told once when a battler is defeated.
    class DefeatedListener {
    public:
        virtual void onDefeated(Battler* battler) = 0;
        virtual ~DefeatedListener() = default;
    };

    // Recovery kinds of recoverStates.
    enum RecoveryKind : int32_t { kOnAction = 0, kOnAttack = 1, kOnStep = 2, kOnBattleEnd = 3, kOnLeavingDungeon = 4 };

    Battler();
    // A copy's command names the copy as its actor.
    Battler(const Battler& other);
    Battler& operator=(const Battler& other);
    virtual ~Battler() = default;

    virtual std::u16string getDescription() const { return {}; }
    virtual int32_t getStates() const { return stateMask; }
    // setLevelValue of the level kept within 1..255.
    virtual void setLevel(int32_t level);
    // Revives a battler whose mask is exactly the dead state; then a positive value is stored,
    // anything else kills (damage of the whole HP).
    virtual void setHP(int32_t hp);
    // The success rate and state mask of an existing skill of id above 0; 0 otherwise.
    virtual int32_t getSkillStates(int32_t skillId, int32_t& successRate) const;
    virtual int32_t getItemBonus(int32_t) const { return 0; }
    // The race's attribute rate of the column; 0 without a race.
    virtual int32_t getResistance(int32_t column) const;
    virtual int32_t getDamageDealtRate(int32_t) const { return 100; }
    virtual int32_t getDamageTakenRate(int32_t) const { return 100; }
    // The race's resistance to the state plus 5 x (vitality + buff) - 75 from a vitality of 15.
    virtual int32_t getStateResistance(int32_t stateIndex) const;
    virtual int32_t gainMp(int32_t, int32_t, int32_t) { return 0; }
    // States by name (either language) or id text. Each throws std::invalid_argument
    // ("stateId is invalid -> " + state) for a state that is not in the list or has an index
    // of 32 or more (beyond the mask).
    virtual int32_t stateRate(std::u16string_view state) const;
    virtual bool addState(std::u16string_view state);
    virtual bool removeState(std::u16string_view state);
    virtual int32_t getAge() const { return 0; }
    virtual void setAge(int32_t) {}
    // setAge of the value kept within 0..255 (the script method).
    void setAgeWithinLimits(int32_t age) { setAge(age < 0 ? 0 : age > 255 ? 255 : age); }
    virtual std::u16string getName() const { return {}; }
    virtual int32_t getHP() const { return 0; }
    virtual int32_t getLevel() const { return 0; }
    virtual void setName(std::u16string_view) {}
    virtual void setHPValue(int32_t) {}
    virtual void setLevelValue(int32_t) {}
    virtual bool isEnemy() const { return false; }
    // Parameters by name: "mhp", "level", "age", "mrr", "thieflevel" or an ability name. An
    // unknown name shows "Exception: id is invalid -> " + name and answers 0.
    virtual int32_t paramBase(std::u16string_view name);
    virtual int32_t param(std::u16string_view name);
    // Changes a parameter within its limits and answers the change made.
    virtual int32_t addParam(std::u16string_view name, int32_t change);
    // The side; a battler that is no enemy and has none logs a warning and answers null.
    virtual BattleParty* getParty() const;
    // The battler's buff total of a parameter id plus its side's.
    virtual int32_t getBuffTotal(int32_t parameterId) const;
    virtual bool canCritical() const { return false; }
    // The six ability bytes (strength, I.Q., piety, vitality, agility, luck).
    virtual int8_t* getAbilities();
    virtual int32_t getArmorClass() const { return 0; }
    virtual int32_t getClassId() const { return 0; }
    virtual int32_t getBreath() const { return 0; }
    virtual int32_t getCriticalResistance() const { return 0; }
    virtual int32_t getMagicResistance() const { return 0; }
    virtual int32_t getBreathResistance() const { return 0; }
    virtual int32_t getDrainLevel() const { return 0; }
    // Stored strength plus its buff total.
    virtual int32_t getStrength() const;
    virtual int32_t getMp(int32_t, int32_t) const { return 999; }
    virtual int32_t getMaxHP() const { return 999; }
    virtual int32_t getRaceId() const { return 0; }
    virtual int32_t getHpRegeneration() const { return 0; }
    virtual int32_t getHitBonus() const { return 0; }
    virtual int32_t getSwingCount() const { return 0; }
    virtual int32_t rollSwingDamage() { return 0; }
    // The attribute mask of an existing skill of id above 0; 0 otherwise.
    virtual uint32_t getAttackAttributes(int32_t skillId) const;
    virtual void setMp(int32_t, int32_t, int32_t) {}
    virtual void setMaxHP(int32_t) {}
    virtual void setStates(int32_t mask) { stateMask = mask; }
    virtual void setExp(int32_t) {}
    virtual int32_t getActionId() const { return 0; }
    // Lowers HP by amount (a negative amount heals, up to the maximum). At 0 HP the mask
    // becomes exactly the dead state, the buffs go and every defeat listener is told once; a
    // battler already down only loses its buffs.
    virtual void damage(int32_t amount);

    // The stored ability of id 1..6 (0 for other ids).
    int32_t getAbilityValue(int32_t parameterId) const;
    // The ability of id 1..6 plus its buff total.
    int32_t getAbilityWithBuff(int32_t parameterId) const { return getAbilityValue(parameterId) + getBuffTotal(parameterId); }

    bool isAlive() const { return getHP() >= 1 && !hasDeathState(getStates()); }
    bool isDead() const { return !isAlive(); }
    bool isGuard() const { return command.kind == BattleAction::kDefend; }
    bool isUndead() const;
    bool isLevitating() const;
    // False when down or when a set state forbids acting.
    bool canAct() const;
    // Whether the battler moves with the party: it is not down, and it can act or its blocking
    // states can wear off in a fight.
    bool canMove() const;
    // HP per action or step: the regeneration plus what the set states among the first 16
    // change.
    int32_t getHpRecovery() const;
    // Recovers the states that end with the kind of event (see RecoveryKind; the first three
    // roll their rates) and answers their cure messages, one per line.
    std::u16string recoverStates(int32_t kind);
    // Ends a battle for a party member: the transient buffs go, the states that end with the
    // battle are recovered when asked, a character is validated, the drain count is cleared.
    void endBattle(bool recoverStates);

    // Listeners are told in the order they were added; adding one twice keeps one.
    void addDefeatedListener(DefeatedListener* listener);
    void removeDefeatedListener(DefeatedListener* listener);
    void clearDefeatedListeners() { defeatedListeners.clear(); }
    void resetBattleCommand();

    BattleAction& getCommand() { return command; }
    const BattleAction& getCommand() const { return command; }
    BuffManager& getBuffs() { return buffs; }
    const BuffManager& getBuffs() const { return buffs; }
    // The side as stored (no warning); enemies get theirs when their group is built.
    BattleParty* getStoredParty() const { return party; }
    void setParty(BattleParty* side) { party = side; }
    int32_t getActionCounter() const { return actionCounter; }
    void setActionCounter(int32_t value) { actionCounter = value; }
    int32_t getDrainedLevels() const { return drainedLevels; }
    void setDrainedLevels(int32_t value) { drainedLevels = value; }

    // The one dead-type test: bit 0, or a set state among the first 16 that is a death state.
    static bool hasDeathState(int32_t mask);

protected:
    // The state index of a name or id text; throws for none or an index of 32 or more.
    static int32_t stateIndexOrThrow(std::u16string_view state);

private:
    int32_t stateMask = 0;
    int32_t actionCounter = 0;
    int32_t drainedLevels = 0;
    BattleAction command;
    BattleParty* party = nullptr;
    BuffManager buffs;
    std::vector<DefeatedListener*> defeatedListeners;
};

// A side of a battle: its party-wide buffs and the skills whose effect covers it.
class BattleParty {
public:
    BattleParty() = default;
    BattleParty(const BattleParty&) = default;
    BattleParty& operator=(const BattleParty&) = default;
    virtual ~BattleParty() = default;

    // Empties the active skills and the buffs.
    virtual void reset();
    // The sum of the levels of the members that can act.
    virtual int32_t getTotalLevel() const = 0;
    // The position of a battler on the side; 0 in the base.
    virtual int32_t indexOf(const Battler*) const { return 0; }
    // Appends the side's battlers.
    virtual void getMembers(std::vector<Battler*>& members) const = 0;
    // Whether the side's battler list holds the battler (null never).
    bool contains(const Battler* battler) const;

    BuffManager& getBuffs() { return buffs; }
    const BuffManager& getBuffs() const { return buffs; }
    // Skill ids whose effect covers the side (levitation).
    const std::vector<int32_t>& getActiveSkills() const { return activeSkills; }
    // Adds the skill unless it is there already.
    void addActiveSkill(int32_t skillId);

private:
    BuffManager buffs;
    std::vector<int32_t> activeSkills;
};
