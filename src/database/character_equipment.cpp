// The items a character carries and wears: slot operations, the equip rules, the armour class
// and the battle values read from the equipment.
#include <algorithm>
#include <cmath>
#include <limits>

#include "database/character.h"
#include "database/class_database.h"
#include "database/item_database.h"
#include "database/race_database.h"
#include "database/skill_database.h"
#include "database/system_database.h"
#include "database/type_databases.h"
#include "foundation/clamp_to_int.h"
#include "foundation/file_logger.h"

namespace {

// Keeps each carried item as two bytes, an id and a state, at the same slot index, and derives
// from them what the character wears and how it fights. Equipping, unequipping and removing change
// those bytes first and then recompute the stored armour class, because the calculation reads the
// equipped bits. The other battle values are not stored: each call walks the items again and
// combines their numbers with the Battler's value or a neutral start. Item, class and skill
// records are looked up in shared lists, so changing an item record here affects every holder of
// that item.
constexpr int32_t kWeapon = 0;
constexpr int32_t kShield = 2;
constexpr int32_t kEquipmentTypes = 6;

bool isTwoHanded(int32_t weaponTypeId) {
    // A weapon type id that names no record counts as one-handed.
    const WeaponTypeModel* weaponType = WeaponTypeDatabase::getInstance().getById(weaponTypeId);
    return weaponType && weaponType->isHoldType();
}

// The value of the item's first trait of that type and data id, when it has one.
const TraitModel* firstTrait(const MyrItemModel& item, int32_t type, int32_t dataId) {
    return item.getTraits().find(type, dataId);
}

}  // namespace

// ---- slots -------------------------------------------------------------------------------

MyrItemModel* MyrCharacter::getItemAt(int slot) const {
    if (slot < 0 || slot >= getItemSlotCount()) return nullptr;
    // An empty slot's 255 is looked up like any id, so callers rely on a null result when the list
    // has no such item.
    return MyrItemList::getInstance().getById(itemIds[size_t(slot)]);
}

int MyrCharacter::findFreeItemSlot() const {
    const int slots = getItemSlotCount();
    for (int i = 0; i < slots; ++i)
        if (itemIds[size_t(i)] == 255) return i;
    return -1;
}

bool MyrCharacter::addItem(int32_t itemId, int32_t state) {
    // A slot holds a byte and 255 marks it empty: larger ids would turn into other items.
    if (itemId < 0 || itemId > 254) return false;
    const int slot = findFreeItemSlot();
    if (slot < 0) return false;
    itemIds[size_t(slot)] = static_cast<uint8_t>(itemId);
    itemStates[size_t(slot)] = static_cast<uint8_t>(static_cast<uint32_t>(state));
    // The item log is kept on the shared item record. State 1 (known) is final here: a later
    // unidentified copy does not lower it to 2, while an item at 2 rises to 1 once an identified
    // copy is added.
    if (MyrItemModel* item = MyrItemList::getInstance().getById(itemId); item && item->getIdentifyState() != 1) {
        const bool unidentified = (itemStates[size_t(slot)] & kUnidentified) != 0 && slot < getItemCount();
        item->setIdentifyState(unidentified ? 2 : 1);
    }
    return true;
}

int32_t MyrCharacter::removeItemAt(int slot) {
    if (slot < 0 || slot >= kItemSlots) return -1;
    const int32_t removed = itemIds[size_t(slot)];
    // Ids and states must move together, or an equipped or unidentified bit would pass to the
    // neighbouring item. The shift runs over all 16 slots, whatever getItemSlotCount answers, and
    // frees the last one. On an empty slot it still closes the gap, though the answer is -1.
    for (int i = slot; i + 1 < kItemSlots; ++i) {
        itemIds[size_t(i)] = itemIds[size_t(i + 1)];
        itemStates[size_t(i)] = itemStates[size_t(i + 1)];
    }
    itemIds[kItemSlots - 1] = 255;
    itemStates[kItemSlots - 1] = 0;
    updateArmorClass();
    return removed == 255 ? -1 : removed;
}

bool MyrCharacter::identifyItem(int slot) {
    if (!isUnidentified(slot)) return false;
    // Only this copy loses its bit. Other carried copies of the item stay unidentified, although
    // the shared record becomes known.
    itemStates[size_t(slot)] &= static_cast<uint8_t>(~kUnidentified);
    if (MyrItemModel* item = getItemAt(slot)) item->setIdentifyState(1);
    return true;
}

int MyrCharacter::findEquippedItemIndex(int32_t type) const {
    // The limit is the number of items, not the last slot in use, so the slots must be packed.
    // With items in slots 0 and 2 and a gap at 1, the count is 2 and slot 2 is not reached.
    const int count = getItemCount();
    for (int i = 0; i < count; ++i) {
        if (!isEquipped(i)) continue;
        const MyrItemModel* item = getItemAt(i);
        if (item && getItemType(*item) == type) return i;
    }
    return -1;
}

// With nothing of that type equipped the index is -1, which getItemAt answers with null.
MyrItemModel* MyrCharacter::getEquippedItem(int32_t type) const { return getItemAt(findEquippedItemIndex(type)); }

bool MyrCharacter::isEquippedItemCursed(int slot) const {
    const MyrItemModel* item = isEquipped(slot) ? getItemAt(slot) : nullptr;
    return item && item->isCurse();
}

template <class Fn>
void MyrCharacter::forEachEquippedItem(Fn fn) const {
    // Relies on packed slots as findEquippedItemIndex does. Equipped ids without an item record
    // are skipped, so callbacks receive a valid item.
    const int count = std::min(getItemCount(), getItemSlotCount());
    for (int i = 0; i < count; ++i)
        if ((itemStates[size_t(i)] & kEquipped) != 0)
            if (const MyrItemModel* item = getItemAt(i)) fn(*item);
}

int MyrCharacter::getEquippedSt() const {
    int sum = 0;
    forEachEquippedItem([&](const MyrItemModel& item) { sum += item.getSt(); });
    return sum;
}

// ---- equipment rules -----------------------------------------------------------------------

bool MyrCharacter::isEquippable(const MyrItemModel& item) const {
    if (getItemType(item) >= kEquipmentTypes) return false;
    // Items name classes by position in the class list, not by class id, hence the indexOf.
    if (!item.isEquippableBy(MyrCharClassList::getInstance().indexOf(classId))) return false;
    const uint32_t alignments = item.getAlignmentFlags();
    // Bit n admits alignment n, and no bits at all admit everyone: flags 5 admit alignments 0 and
    // 2. The range test comes before the shift because shifting by a negative amount or by 32 and
    // more is undefined.
    return alignments == 0 || (alignment >= 0 && alignment < 32 && ((alignments >> alignment) & 1u) != 0);
}

bool MyrCharacter::canUseItem(const MyrItemModel& item) const {
    // Such items follow the full equip rule, including its type limit and class check. Other items
    // are limited by alignment alone.
    if (item.isUsableForEquippableClasses()) return isEquippable(item);
    const uint32_t alignments = item.getAlignmentFlags();
    return alignments == 0 || (alignment >= 0 && alignment < 32 && ((alignments >> alignment) & 1u) != 0);
}

bool MyrCharacter::equipItem(int slot) {
    if (slot < 0 || slot >= getItemSlotCount()) return false;
    const MyrItemModel* item = getItemAt(slot);
    if (!item || !isEquippable(*item)) return false;
    const int32_t type = getItemType(*item);
    // The item worn in the same place must come off first. With none the index is -1 and
    // unequipItem answers true, while a cursed one refuses and ends the attempt. Equipping an item
    // already worn takes it off and puts it on again, so a cursed worn item answers false.
    if (!unequipItem(findEquippedItemIndex(type), false)) return false;
    if (type == kWeapon && isTwoHanded(item->getSubtype())) {
        if (!unequipItem(findEquippedItemIndex(kShield), false)) return false;
    }
    if (type == kShield) {
        const MyrItemModel* weapon = getEquippedWeapon();
        // A shield displaces the weapon when either of the two has a two-handed subtype; both
        // subtypes are looked up among the weapon types.
        if (isTwoHanded(item->getSubtype()) || (weapon && isTwoHanded(weapon->getSubtype())))
            if (!unequipItem(findEquippedItemIndex(kWeapon), false)) return false;
    }
    itemStates[size_t(slot)] |= kEquipped;
    // Must follow the setting of the bit, since the calculation counts only items already marked
    // as equipped.
    updateArmorClass();
    return true;
}

bool MyrCharacter::unequipItem(int slot, bool force) {
    // Nothing to take off counts as success, which lets equipItem pass the result of a failed
    // search straight in.
    if (!isEquipped(slot)) return true;
    if (!force && isEquippedItemCursed(slot)) return false;
    itemStates[size_t(slot)] &= static_cast<uint8_t>(~kEquipped);
    updateArmorClass();
    return true;
}

void MyrCharacter::revalidateEquipment() {
    const int count = getItemCount();
    for (int i = 0; i < count; ++i) {
        if (!isEquipped(i)) continue;
        const MyrItemModel* item = getItemAt(i);
        // Cursed items keep their place even when the character may no longer wear them, for
        // example after a class change.
        if (!item || item->isCurse()) continue;
        // Equipping again also settles duplicates: with two uncursed weapons marked in slots 0 and
        // 1, slot 0 is put back on first, then slot 1 takes it off, so the later one stays.
        if (isEquippable(*item))
            equipItem(i);
        else
            unequipItem(i, true);
    }
}

int32_t MyrCharacter::calcArmorClass(const MyrItemModel* candidate, int32_t type) {
    // The candidate stands in for the worn item of its type, so a preview changes no slot. A null
    // candidate with a real type gives the armour class without that piece; type -1 matches no
    // piece and leaves all of them counted.
    int64_t total = candidate ? candidate->getAc() : 0;
    bool formulaAllowed = !candidate || candidate->getAcFormulaTypeByte() == 1;
    const int32_t t = candidate ? getItemType(*candidate) : type;
    forEachEquippedItem([&](const MyrItemModel& item) {
        if (getItemType(item) == t) return;
        total += item.getAc();
        if (item.getAcFormulaTypeByte() != 1) formulaAllowed = false;
    });
    // The base stays 10 unless every counted item has formula byte 1 and the class formula gives a
    // value. Two pieces of -2 and -3 give 5 with the plain base; one piece with another byte is
    // enough to rule the formula out.
    int64_t base = 10;
    if (formulaAllowed)
        if (const MyrCharClassData* record = getClassRecord())
            if (const std::optional<int32_t> value = evaluateClassFormula(record->getAcFormula(), *this)) base = *value;
    return clampToInt(total + base);
}

void MyrCharacter::updateArmorClass() {
    // The clamp keeps the value inside the signed byte it is stored in; without it 200 would
    // become -56.
    armorClass = static_cast<int8_t>(std::clamp(calcArmorClass(nullptr, -1), -100, 100));
}

int MyrCharacter::countUsableItems() const {
    int usable = 0;
    const int count = getItemCount();
    for (int i = 0; i < count; ++i) {
        const MyrItemModel* item = getItemAt(i);
        // Skill id 0 means no skill on use, so the skill with id 0 cannot be attached to an item
        // this way.
        if (!item || item->getSkillOnUse() <= 0) continue;
        const SkillModel* skill = SkillDatabase::getInstance().getById(item->getSkillOnUse());
        if (!skill || (skill->getUsablePlace() != 0 && skill->getUsablePlace() != 2)) continue;
        if (canUseItem(*item)) ++usable;
    }
    return usable;
}

int32_t MyrCharacter::getSwingCountFor(const MyrItemModel* weapon) const {
    const MyrCharClassData* record = getClassRecord();
    if (!record) return 0;
    // An absent formula becomes -1 and so falls through to the level rule below. The cast is
    // needed because the evaluator takes a non-const character.
    int64_t swings = evaluateClassFormula(record->getAttackCountFormula(), const_cast<MyrCharacter&>(*this)).value_or(-1);
    // The fallback applies only to classes whose first base ability is at least 1. Level 12 gives
    // 12 / 5 + 1 = 3 swings, and level 45 reaches the limit of 10.
    if (swings < 1 && record->getBaseAbility()[0] >= 1) swings = std::min(level / 5 + 1, 10);
    if (weapon) {
        const int32_t at = weapon->getAt();
        // A negative weapon value is a penalty, any other a minimum: from 3 swings, -1 gives 2, 2
        // leaves 3 and 5 gives 5. The result never drops below 1 for a character with a class.
        swings = at < 0 ? swings + at : std::max<int64_t>(swings, at);
    }
    return clampToInt(std::max<int64_t>(swings, 1));
}

Dice MyrCharacter::getDamageDice(const MyrItemModel* weapon) const {
    Dice dice(2, 2, 0);
    if (const SkillModel* bareHand = SkillDatabase::getInstance().get(0)) {
        const Dice skillDice = bareHand->getEffectValueDice();
        // The first skill of the list supplies the bare-hand dice, but only if their rounded-down
        // average is above zero; a 0d0 entry keeps the 2d2 default.
        if (skillDice.number * (skillDice.sides + 1) / 2 + skillDice.bonus > 0) dice = skillDice;
    }
    if (weapon) dice = weapon->getDamageDice();
    const int32_t strength = getStrength();
    // Strength adds one point for each step above 15, so 18 gives +3, with a weapon or without.
    // The sum is made in 64 bits and limited to 255 because the bonus is stored in a byte.
    const int64_t bonus = int64_t{dice.bonus} + (strength >= 16 ? strength - 15 : 0);
    dice.bonus = static_cast<uint8_t>(std::clamp<int64_t>(bonus, 0, 255));
    return dice;
}

// ---- texts ---------------------------------------------------------------------------------

std::u16string MyrCharacter::getItemMark(const MyrItemModel& item) const {
    std::u16string mark = u" ";
    const bool equipment = getItemType(item) < kEquipmentTypes;
    if ((equipment && !isEquippable(item)) || (!equipment && !canUseItem(item))) mark = u"#";
    // Compares item records, not slots: any copy of the item worn as the first of its type gets
    // the star, and the star replaces "#".
    if (getEquippedItem(getItemType(item)) == &item) mark = u"*";
    return mark;
}

std::u16string MyrCharacter::getItemLine(int slot) const {
    const MyrItemModel* item = slot >= 0 && slot < getItemSlotCount() ? getItemAt(slot) : nullptr;
    if (!item) return u"Exception: invalid id";
    const bool unidentified = (itemStates[size_t(slot)] & kUnidentified) != 0;
    char16_t mark = u' ';
    const bool equipment = getItemType(*item) < kEquipmentTypes;
    // Equipped takes precedence over unidentified, so a worn unidentified item shows "*" or "-"
    // before its uncertain name.
    if ((itemStates[size_t(slot)] & kEquipped) != 0)
        mark = item->isCurse() ? u'-' : u'*';
    else if (unidentified)
        mark = u'?';
    else if ((equipment && !isEquippable(*item)) || (!equipment && !canUseItem(*item)))
        mark = u'#';
    return mark + (unidentified ? item->getLocalizedUncertainName() : item->getLocalizedName());
}

// ---- battle values -------------------------------------------------------------------------

int32_t MyrCharacter::getItemBonus(int32_t key) const {
    int64_t sum = 0;
    forEachEquippedItem([&](const MyrItemModel& item) {
        // Only the first matching trait of each item counts; the items add up.
        if (const TraitModel* trait = firstTrait(item, 32, key)) sum += trait->getValue();
    });
    return clampToInt(sum);
}

int32_t MyrCharacter::getResistance(int32_t column) const {
    int64_t rate = Battler::getResistance(column);
    forEachEquippedItem([&](const MyrItemModel& item) {
        // Items multiply as percentages, rounded toward zero at each step: 100 with 75 and then 50
        // gives 75, then 37. Limiting each step to the int range keeps the next product within 64
        // bits.
        if (const TraitModel* trait = firstTrait(item, 11, column)) rate = clampToInt(rate * trait->getValue() / 100);
    });
    return clampToInt(rate);
}

int32_t MyrCharacter::getDamageDealtRate(int32_t raceId) const {
    // 100 is the neutral rate, so items without a trait for this race leave the damage as it is.
    int64_t rate = 100;
    forEachEquippedItem([&](const MyrItemModel& item) {
        if (const TraitModel* trait = firstTrait(item, 36, raceId)) rate = clampToInt(rate * trait->getValue() / 100);
    });
    return clampToInt(rate);
}

int32_t MyrCharacter::getDamageTakenRate(int32_t raceId) const {
    int64_t rate = 100;
    forEachEquippedItem([&](const MyrItemModel& item) {
        if (const TraitModel* trait = firstTrait(item, 16, raceId)) rate = clampToInt(rate * trait->getValue() / 100);
    });
    return clampToInt(rate);
}

int32_t MyrCharacter::getStateResistance(int32_t stateIndex) const {
    int64_t resistance = Battler::getStateResistance(stateIndex);
    forEachEquippedItem([&](const MyrItemModel& item) {
        // State resistance is additive, unlike the percentages of getResistance.
        if (const TraitModel* trait = firstTrait(item, 15, stateIndex)) resistance += trait->getValue();
    });
    return clampToInt(resistance);
}

int32_t MyrCharacter::getBuffTotal(int32_t parameterId) const {
    int64_t total = Battler::getBuffTotal(parameterId);
    // Parameters 1 to 6 are the six abilities, stored from index 0. The range test also guards the
    // array access; other parameters get the Battler's total alone.
    if (parameterId >= 1 && parameterId <= 6)
        forEachEquippedItem([&](const MyrItemModel& item) { total += item.getAbility()[size_t(parameterId - 1)]; });
    return clampToInt(total);
}

bool MyrCharacter::canCritical() const {
    bool weaponCritical = false;
    forEachEquippedItem([&](const MyrItemModel& item) {
        // On a weapon this flag bit grants critical hits; on other pieces the same bit protects
        // against them, as getCriticalResistance reads it.
        if (getItemType(item) == kWeapon && (item.getSkillFlags() & 2) != 0) weaponCritical = true;
    });
    if (weaponCritical) return true;
    const MyrCharClassData* record = getClassRecord();
    return record && record->hasCriticalHit();
}

int32_t MyrCharacter::getCriticalResistance() const {
    int pieces = 0;
    forEachEquippedItem([&](const MyrItemModel& item) {
        if (getItemType(item) != kWeapon && (item.getSkillFlags() & 2) != 0) ++pieces;
    });
    // Each piece halves the remaining chance: one gives 50, two 75, three 87 (87.5 cut down). The
    // value approaches 100 with diminishing gains.
    return static_cast<int32_t>(100 - 100 * std::pow(0.5, pieces));
}

int32_t MyrCharacter::getBreathResistance() const {
    int64_t sum = 0;
    forEachEquippedItem([&](const MyrItemModel& item) { sum += item.getBreathResistance(); });
    return clampToInt(sum);
}

int32_t MyrCharacter::getHpRegeneration() const {
    int64_t sum = 0;
    // Every carried item counts here, equipped or not, so this does not use forEachEquippedItem.
    const int count = getItemCount();
    for (int i = 0; i < count; ++i)
        if (const MyrItemModel* item = getItemAt(i)) sum += item->getHealingPoint();
    return clampToInt(sum);
}

// Widened before adding so that the sum cannot overflow before it is clamped.
int32_t MyrCharacter::getHitBonus() const { return clampToInt(int64_t{getEquippedSt()} + getStrength()); }

uint32_t MyrCharacter::getAttackAttributes(int32_t skillId) const {
    uint32_t mask = Battler::getAttackAttributes(skillId);
    forEachEquippedItem([&](const MyrItemModel& item) { mask |= item.getTraits().getType31Mask(); });
    return mask;
}

void MyrCharacter::restoreItemStates(const std::array<uint8_t, kItemSlots>& saved, int8_t savedArmorClass) {
    // Both values must come from the same moment, as nothing is recomputed. Item ids are not put
    // back, so no slot may be moved or refilled between saving and restoring, or the bits would
    // land on other items.
    itemStates = saved;
    armorClass = savedArmorClass;
}
