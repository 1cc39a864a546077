/*
 * Holds the fighting rules of a battler: HP, a mask of states with one bit per index in the state
 * list, buffs, and the parties that lend buffs and active skills. HP and states are tied together:
 * damage() is the usual way to lose or regain HP, and on a defeat it resets the mask, drops the
 * buffs and tells the listeners. Adding a death state goes through damage(), while curing one sets
 * HP directly. Several steps read HP or the mask just after another step has changed it, so their
 * order matters.
 */
#include "database/battler.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>

#include "database/character.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/state_database.h"
#include "foundation/clamp_to_int.h"
#include "foundation/file_logger.h"
#include "foundation/language_setting.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "foundation/utilities.h"

namespace {

// Masks are int32_t, so a state with index 32 or higher has no bit and cannot be held.
constexpr int32_t kMaxStateBits = 32;

// The states of the list that fit a 32-bit mask.
int32_t maskStateCount() { return std::min(StateDatabase::getInstance().size(), kMaxStateBits); }


// Calls fn(index, state) for each set bit of the mask that names a state of the list, in
// index order; masks are mostly empty, so only the set bits are visited.
template <class Fn>
void forEachSetState(int32_t mask, int32_t limit, Fn fn) {
    // The callback returns true to stop the walk and false to go on.
    const auto& list = StateDatabase::getInstance();
    const int32_t count = std::min(list.size(), limit);
    // Clearing the lowest set bit each time gives ascending indexes: mask 20 (binary 10100) visits
    // state 2, then state 4. The unsigned copy keeps the arithmetic defined when bit 31 is set.
    for (auto bits = static_cast<uint32_t>(mask); bits != 0; bits &= bits - 1) {
        const int32_t i = std::countr_zero(bits);
        // A mask may carry bits beyond the end of the list. As indexes only rise, the first such
        // bit ends the walk before list.get() is asked for it.
        if (i >= count) break;
        if (fn(i, *list.get(i))) break;
    }
}

// Saves the two name variables of the string table and puts them back on destruction.
class NameVariables {
public:
    // The old values are read in the initialisers, before the body overwrites them. The string
    // table is shared, so texts expanded during this object's life see the given name under both
    // keys.
    explicit NameVariables(const std::u16string& name)
        : savedName(StringTable::getInstance().get(u"[name]")),
          savedTarget(StringTable::getInstance().get(u"[target]")) {
        StringTable::getInstance().set(u"[name]", name);
        StringTable::getInstance().set(u"[target]", name);
    }
    ~NameVariables() {
        StringTable::getInstance().set(u"[name]", savedName);
        StringTable::getInstance().set(u"[target]", savedTarget);
    }
    NameVariables(const NameVariables&) = delete;
    NameVariables& operator=(const NameVariables&) = delete;

private:
    std::u16string savedName;
    std::u16string savedTarget;
};

// A text key looked up in the string table and expanded.
std::u16string expandedText(std::u16string_view key) {
    std::u16string text = StringTable::getInstance().get(key);
    StringTable::getInstance().expand(text);
    return text;
}

// The same for an author's text, which is no key the kit is missing when the table lacks it.
std::u16string expandedAuthorText(std::u16string_view own) {
    std::u16string text = StringTable::getInstance().getAuthorText(own);
    StringTable::getInstance().expand(text);
    return text;
}

}  // namespace

// Decides whether the buff outlives a battle. Without a known skill, or with usable place 0,
// lasting keeps its initial value; otherwise special types 6 and 7, ability indexes 1 to 6 and the
// armour class make it lasting.
Buff::Buff(int32_t parameterId, int32_t value, int32_t skillId)
    : parameterId(parameterId), value(value), skillId(skillId) {
    const SkillModel* skill = SkillDatabase::getInstance().getById(skillId);
    if (!skill || skill->getUsablePlace() == 0) return;
    const int32_t special = skill->getSpecialType();
    const int32_t ability = skill->getAbilityIndex();
    lasting = special == 6 || special == 7 || (ability >= 1 && ability <= 6) || ability == parameter_id::kArmorClass;
}

// Returns how far the total moved, not the buff's own value. Lasting buffs of one parameter
// replace each other while others stack: a lasting 3 over a lasting 2 raises the total from 2 to 3
// and returns 1.
int32_t BuffManager::add(const Buff& buff) {
    const int32_t old = getTotal(buff.parameterId);
    if (buff.lasting) {
        const auto it = std::find_if(buffs.begin(), buffs.end(), [&](const Buff& b) {
            return b.lasting && b.parameterId == buff.parameterId;
        });
        if (it != buffs.end()) buffs.erase(it);
    }
    buffs.push_back(buff);
    rebuildTotals();
    return clampToInt(int64_t{getTotal(buff.parameterId)} - old);
}

void BuffManager::clear() {
    buffs.clear();
    totals.fill(0);
}

void BuffManager::removeTransient() {
    std::erase_if(buffs, [](const Buff& b) { return !b.lasting; });
    rebuildTotals();
}

// Totals are summed afresh in 64 bits and clamped only at the end, so removing a buff cannot leave
// a remainder from an earlier clamp. A buff with a parameter id out of range stays in the list but
// adds to no total.
void BuffManager::rebuildTotals() {
    std::array<int64_t, kParameterIds> sums{};
    for (const Buff& b : buffs)
        if (b.parameterId >= 0 && b.parameterId < kParameterIds) sums[size_t(b.parameterId)] += b.value;
    for (size_t i = 0; i < sums.size(); ++i) totals[i] = clampToInt(sums[i]);
}

Battler::Battler() {
    command.actor = this;
}

// The command's actor must be the battler that holds it, so it is set again after the copy;
// otherwise it would point at the source, which may be gone first. Listener pointers are copied
// too, so the same listeners also hear of the copy's defeat.
Battler::Battler(const Battler& other)
    : stateMask(other.stateMask),
      actionCounter(other.actionCounter),
      drainedLevels(other.drainedLevels),
      command(other.command),
      party(other.party),
      buffs(other.buffs),
      defeatedListeners(other.defeatedListeners) {
    command.actor = this;
}

Battler& Battler::operator=(const Battler& other) {
    if (this == &other) return *this;
    stateMask = other.stateMask;
    actionCounter = other.actionCounter;
    drainedLevels = other.drainedLevels;
    command = other.command;
    command.actor = this;
    party = other.party;
    buffs = other.buffs;
    defeatedListeners = other.defeatedListeners;
    return *this;
}

void Battler::setLevel(int32_t level) { setLevelValue(std::clamp(level, 1, 255)); }

void Battler::setHP(int32_t hp) {
    // A mask of exactly 1 is what damage() leaves after a defeat. It is cleared first, so that a
    // battler given HP again is not still marked as fallen.
    if (getStates() == 1) setStates(0);
    if (hp > 0)
        setHPValue(hp);
    else
        damage(getHP());
}

// successRate is written only when the skill exists; without one the caller's value stays as it
// was.
int32_t Battler::getSkillStates(int32_t skillId, int32_t& successRate) const {
    const SkillModel* skill = skillId > 0 ? SkillDatabase::getInstance().getById(skillId) : nullptr;
    if (!skill) return 0;
    successRate = skill->getSuccessRate();
    return skill->getStateFlags();
}

int32_t Battler::getResistance(int32_t column) const {
    const MyrCharRaceData* race = MyrCharRace::getInstance().getById(getRaceId());
    return race ? race->getSignedRate(column) : 0;
}

int32_t Battler::getStateResistance(int32_t stateIndex) const {
    const MyrCharRaceData* race = MyrCharRace::getInstance().getById(getRaceId());
    int32_t resistance = race ? race->getStateResistance(stateIndex) : 0;
    const int32_t vitality = getAbilityWithBuff(parameter_id::kVitality);
    // Vitality adds 5 points for each point above 15: 15 adds 0 and 18 adds 15. The sum is made in
    // 64 bits before clamping.
    if (vitality >= 15) resistance = clampToInt(int64_t{resistance} + 5 * int64_t{vitality} - 75);
    return resistance;
}

int32_t Battler::stateIndexOrThrow(std::u16string_view state) {
    const int index = stateIndexOf(state);
    // The upper bound also keeps the callers' shift 1u << index below 32, beyond which it would be
    // undefined.
    if (index < 0 || index >= maskStateCount())
        throw std::invalid_argument("stateId is invalid -> " + toMultiByte(std::u16string(state)));
    return index;
}

int32_t Battler::stateRate(std::u16string_view state) const { return getStateResistance(stateIndexOrThrow(state)); }

// Returns false when nothing changes: the state is already there, or the battler is fallen and the
// state is not a death state.
bool Battler::addState(std::u16string_view state) {
    const int32_t index = stateIndexOrThrow(state);
    const int32_t bit = static_cast<int32_t>(1u << index);
    if (getStates() & bit) return false;
    const bool deadType = hasDeathState(bit);
    if (isDead() && !deadType) return false;
    // On a living battler damage() replaces the whole mask with 1, so it must run before the new
    // bit is added. The mask is read again below and keeps both.
    if (deadType) damage(getHP());
    setStates(normalizeStatusMask(getStates() | bit));
    return true;
}

bool Battler::removeState(std::u16string_view state) {
    const int32_t index = stateIndexOrThrow(state);
    const int32_t bit = static_cast<int32_t>(1u << index);
    if (!(getStates() & bit)) return false;
    const int32_t rest = getStates() & ~bit;
    // While another death state remains the battler stays fallen, so nothing is removed.
    if (hasDeathState(rest)) return false;
    // With no HP the battler would still count as fallen after the state is gone, so it gets up
    // with 1 HP.
    if (isDead()) setHPValue(1);
    setStates(rest);
    return true;
}

int32_t Battler::paramBase(std::u16string_view name) {
    if (name == u"mhp") return getMaxHP();
    // The buffs are taken off again to give the bare level: level 7 with a level buff of 2 gives
    // 5.
    if (name == u"level") return clampToInt(int64_t{getLevel()} - getBuffTotal(parameter_id::kLevel));
    if (name == u"age") return getAge();
    if (name == u"mrr") return getMagicResistance();
    if (name == u"thieflevel") return 0;
    const int index = parseAbilityName(name);
    if (index < 0) {
        database_detail::showDatabaseMessage(u"Exception: id is invalid -> " + std::u16string(name));
        return 0;
    }
    // parseAbilityName() counts from 0 and parameter ids from 1.
    return getAbilityValue(index + 1);
}

// Gives the value with buffs where there is one. Names that are no ability end in paramBase(),
// which shows a message for unknown ones and returns 0.
int32_t Battler::param(std::u16string_view name) {
    if (name == u"level") return getLevel();
    if (name == u"mhp" || name == u"age" || name == u"mrr" || name == u"thieflevel") return paramBase(name);
    const int index = parseAbilityName(name);
    if (index < 0) return paramBase(name);
    if (index == 0) return getStrength();
    return getAbilityWithBuff(index + 1);
}

// Returns the change that really took place, read back after the setter: maximum HP 99990 plus 50
// is held at 99999 and gives 9. Maximum HP and level stop at 1, age at 0. Only this method lowers
// the case of the name; param() and paramBase() compare it as given.
int32_t Battler::addParam(std::u16string_view rawName, int32_t change) {
    const std::u16string name = toLowerAscii(rawName);
    if (name == u"mhp") {
        const int32_t old = getMaxHP();
        const int64_t target = int64_t{old} + change;
        setMaxHP(target > 0 ? static_cast<int32_t>(std::min<int64_t>(target, 99999)) : 1);
        return clampToInt(int64_t{getMaxHP()} - old);
    }
    if (name == u"level") {
        const int32_t old = getLevel();
        const int64_t target = int64_t{old} + change;
        setLevelValue(target > 0 ? static_cast<int32_t>(std::min<int64_t>(target, 255)) : 1);
        return clampToInt(int64_t{getLevel()} - old);
    }
    if (name == u"age") {
        const int32_t old = getAge();
        const int64_t target = int64_t{old} + change;
        setAge(target < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(target, 255)));
        return clampToInt(int64_t{getAge()} - old);
    }
    if (name == u"thieflevel") return 0;
    return changeAbility(*this, name, change, true);
}

// May return null; enemies without a party are normal and cause no warning.
BattleParty* Battler::getParty() const {
    if (!party && !isEnemy())
        FileLogger::getInstance().warn(getName() + u": This batter does not belong to any party.");
    return party;
}

int32_t Battler::getBuffTotal(int32_t parameterId) const {
    const int32_t own = buffs.getTotal(parameterId);
    const BattleParty* side = getParty();
    return side ? clampToInt(int64_t{own} + side->getBuffs().getTotal(parameterId)) : own;
}

// Stands in for a battler without abilities of its own. The array is shared and zeroed on each
// call, so values written through the pointer do not last.
int8_t* Battler::getAbilities() {
    static int8_t none[6] = {};
    std::fill(std::begin(none), std::end(none), int8_t{0});
    return none;
}

int32_t Battler::getAbilityValue(int32_t parameterId) const {
    if (parameterId < 1 || parameterId > 6) return 0;
    return const_cast<Battler*>(this)->getAbilities()[parameterId - 1];
}

int32_t Battler::getStrength() const { return getAbilityWithBuff(parameter_id::kStrength); }

uint32_t Battler::getAttackAttributes(int32_t skillId) const {
    const SkillModel* skill = skillId > 0 ? SkillDatabase::getInstance().getById(skillId) : nullptr;
    return skill ? skill->getAttributeFlags() : 0u;
}

// A negative amount heals. With 30 of 40 HP, -20 gives 50, held at 40, and 50 gives 0. The 64-bit
// difference cannot overflow even for the lowest int32_t.
void Battler::damage(int32_t amount) {
    // The fallen cannot be healed here and their listeners are not told a second time.
    if (isDead()) {
        buffs.clear();
        if (getHP() > 0) setHPValue(0);
        return;
    }
    const int64_t left = std::max<int64_t>(int64_t{getHP()} - amount, 0);
    setHPValue(static_cast<int32_t>(std::min<int64_t>(left, getMaxHP())));
    if (!isDead()) {
        setStates(getStates() & ~1);
        return;
    }
    // All other states end with the defeat: the mask becomes exactly 1. It is set before the
    // listeners run, so they see the finished defeat.
    setStates(1);
    buffs.clear();
    // A listener may remove itself; the ones of this defeat are told all the same.
    const std::vector<DefeatedListener*> listeners = defeatedListeners;
    for (DefeatedListener* listener : listeners) listener->onDefeated(this);
}

bool Battler::isUndead() const {
    const MyrCharRaceData* race = MyrCharRace::getInstance().getById(getRaceId());
    return race && race->isUndead();
}

// Levitation belongs to the party: one active skill of special type 7 lifts every member.
bool Battler::isLevitating() const {
    const BattleParty* side = getParty();
    if (!side) return false;
    for (const int32_t id : side->getActiveSkills())
        if (const SkillModel* skill = SkillDatabase::getInstance().getById(id); skill && skill->getSpecialType() == 7)
            return true;
    return false;
}

bool Battler::canAct() const {
    if (isDead()) return false;
    bool restricted = false;
    // The walk ends at the first state that forbids acting, so a later, milder state cannot
    // overwrite the result.
    forEachSetState(getStates(), kMaxStateBits, [&](int32_t, const StateModel& state) {
        restricted = state.getActionRestriction() == 1;
        return restricted;
    });
    return !restricted;
}

bool Battler::canMove() const {
    // The fallen (no HP left, or a dead-type state) never move with the party, whatever their
    // states restrict: otherwise a party of corpses would fight on and share gold and experience.
    if (isDead()) return false;
    if (canAct()) return true;
    bool held = false;
    // A state holds the battler in place only if it forbids acting and offers no recovery on
    // attack or on action. One with a 20 percent recovery on action blocks canAct() but not
    // canMove().
    forEachSetState(getStates(), kMaxStateBits, [&](int32_t, const StateModel& state) {
        held = state.getActionRestriction() == 1 && state.getRecoverRateOnAttack() == 0 && state.getRecoverRateOnAction() == 0;
        return held;
    });
    return !held;
}

int32_t Battler::getHpRecovery() const {
    int64_t total = getHpRegeneration();
    const int64_t maxHp = getMaxHP();
    // Only states 0 to 15 count here. With regeneration 2, maximum HP 50 and a state of rate -10
    // and value 0, the result is 2 - 5 = -3, a loss.
    forEachSetState(getStates(), 16, [&](int32_t, const StateModel& state) {
        total += state.getHpChangeValueOnAction() + state.getHpChangeRateOnAction() * maxHp / 100;
        return false;
    });
    return clampToInt(total);
}

std::u16string Battler::recoverStates(int32_t kind) {
    // Without states there is nothing to cure and no text: only the HP change of the kind.
    if (getStates() == 0) {
        if ((kind == kOnAction || kind == kOnStep) && isAlive()) damage(-getHpRecovery());
        return {};
    }
    // Set for the texts expanded below; the destructor restores both variables on return.
    NameVariables variables(getName());
    const auto& list = StateDatabase::getInstance();
    const bool firstLanguage = !LanguageSetting::getInstance().isSecondLanguage();
    const int32_t oldMask = getStates();
    int32_t newMask = oldMask;
    std::u16string message;
    const int32_t count = maskStateCount();
    // The walk uses a copy of the old mask, so clearing bits in newMask does not disturb it.
    for (auto bits = static_cast<uint32_t>(oldMask); bits != 0; bits &= bits - 1) {
        const int32_t i = std::countr_zero(bits);
        if (i >= count) break;
        const StateModel& state = *list.get(i);
        bool cured = false;
        switch (kind) {
        case kOnAction:
            // The state is cured when the roll is not above the rate, so at a rate of 30 a roll of
            // 30 cures and 31 does not.
            cured = int32_t(rollDice(1, 100)) <= state.getRecoverRateOnAction();
            break;
        case kOnAttack:
            cured = int32_t(rollDice(1, 100)) <= state.getRecoverRateOnAttack();
            break;
        case kOnStep:
            cured = int32_t(rollDice(1, 100)) <= state.getRecoverRateOnStep();
            break;
        case kOnBattleEnd:
            cured = state.isRemovedAfterBattle();
            break;
        case kOnLeavingDungeon:
            cured = state.isRemovedInTown();
            break;
        default:
            break;
        }
        if (!cured) continue;
        newMask &= ~static_cast<int32_t>(1u << i);
        StringTable::getInstance().set(u"[state]", state.getLocalizedName());
        // The state's own message is the author's text; the kit's default is a kit key.
        const std::u16string own = state.getMessage(1, firstLanguage);
        const std::u16string text =
            own.empty() ? expandedText(u"[name]'s [state] state is cured!") : expandedAuthorText(own);
        // An empty text only skips the message; the state is already out of newMask.
        if (text.empty()) continue;
        if (!message.empty()) message += u'\n';
        message += text;
    }
    if (hasDeathState(oldMask) && !hasDeathState(newMask)) {
        // HP is set directly because damage() does not heal the fallen.
        setHPValue(1);
        if (kind != kOnAction) message.clear();
    }
    setStates(newMask);
    // This follows setStates(), so a state cured just now no longer changes HP. The sign is turned
    // round: a recovery of 5 heals 5, one of -3 costs 3 and can end in a defeat.
    if ((kind == kOnAction || kind == kOnStep) && isAlive()) damage(-getHpRecovery());
    return message;
}

void Battler::endBattle(bool recover) {
    // Lasting buffs stay for after the battle.
    buffs.removeTransient();
    if (recover) recoverStates(kOnBattleEnd);
    if (auto* character = dynamic_cast<MyrCharacter*>(this)) character->validate();
    drainedLevels = 0;
}

void Battler::addDefeatedListener(DefeatedListener* listener) {
    // Null and repeated listeners are ignored, so each is told once per defeat. Listeners are not
    // owned and must be removed before they are destroyed.
    if (listener && std::find(defeatedListeners.begin(), defeatedListeners.end(), listener) == defeatedListeners.end())
        defeatedListeners.push_back(listener);
}

void Battler::removeDefeatedListener(DefeatedListener* listener) { std::erase(defeatedListeners, listener); }

// Everything but the actor and the item slot returns to the defaults of BattleAction, so the kind
// becomes kAttack, not kNone, and the targets -1.
void Battler::resetBattleCommand() {
    Battler* actor = command.actor;
    const int32_t itemSlot = command.itemSlot;
    command = BattleAction{};
    command.actor = actor;
    command.itemSlot = itemSlot;
}

bool Battler::hasDeathState(int32_t mask) {
    // The mask is cut to 16 bits, so states 16 and up never count as a death.
    return StateDatabase::getInstance().hasDeathState(static_cast<uint16_t>(static_cast<uint32_t>(mask)));
}

void BattleParty::reset() {
    activeSkills.clear();
    buffs.clear();
}

void BattleParty::addActiveSkill(int32_t skillId) {
    // A skill is listed once however often it is cast.
    if (std::find(activeSkills.begin(), activeSkills.end(), skillId) == activeSkills.end())
        activeSkills.push_back(skillId);
}

// Members are compared by address, so a copy of a member is not contained.
bool BattleParty::contains(const Battler* battler) const {
    if (!battler) return false;
    std::vector<Battler*> members;
    getMembers(members);
    return std::find(members.begin(), members.end(), battler) != members.end();
}
