/*
 * Converts a character record to the values a form shows and back. Carried items become a list of
 * rows and are later put into emptied slots in row order. For the other values, showing a record
 * also notes which fields it could not represent, and storing skips these, so show must run on a
 * record before store does. The closing step on hit points and validation is a separate call that
 * belongs after the store.
 */
#include "editor/database/character_form.h"

#include <algorithm>

#include "database/item_database.h"
#include "database/state_database.h"

namespace editor {

// Empty slots (255) are skipped and the slot number is not kept, so gaps close on the way back:
// items in slots 2 and 5 become rows 0 and 1.
std::vector<CarriedItem> CarriedItemRows::read(const MyrCharacter& character) {
    std::vector<CarriedItem> rows;
    for (int slot = 0; slot < MyrCharacter::kItemSlots; ++slot) {
        const int id = character.getItemId(slot);
        if (id == 255) continue;
        // The unsigned cast keeps the bit tests and the kept byte independent of sign: 0xA0 reads
        // as equipped and marked.
        const auto state = static_cast<uint8_t>(character.getItemState(slot));
        rows.push_back({id, (state & kEquipped) != 0, (state & kMarked) != 0, state});
    }
    return rows;
}

void CarriedItemRows::store(const std::vector<CarriedItem>& rows, MyrCharacter& character) {
    // All slots are emptied first, so that findFreeItemSlot below does not count the old items as
    // taken.
    for (int slot = 0; slot < MyrCharacter::kItemSlots; ++slot) character.setItemSlot(slot, 255, 0);
    for (const CarriedItem& row : rows) {
        const int slot = character.findFreeItemSlot();
        // An id that does not fit a slot byte is dropped without using up a slot.
        if (slot < 0 || !fitsSlot(row.itemId)) continue;
        if (!MyrItemList::getInstance().getById(row.itemId)) {
            character.setItemSlot(slot, static_cast<uint8_t>(row.itemId), row.state);
            continue;
        }
        // addItem is not told the slot; equipItem then relies on it having filled the free slot
        // found above.
        character.addItem(row.itemId, row.marked ? kMarked : 0);
        if (row.equipped) character.equipItem(slot);
    }
}

int CarriedItemRows::rowLimit(int itemSlots) { return std::clamp(itemSlots, 0, kMaxRows); }

CharacterValues CharacterForm::show(const MyrCharacter& character, bool raceKnown, bool classKnown) {
    // Holds left from the record shown before would otherwise block storing fields of this one.
    held.clear();
    CharacterValues values;
    const int alignment = character.getAlignment();
    // An alignment of 7, say, shows as -1 and is held, so store leaves the 7 in the record.
    values.alignment = alignment >= 0 && alignment <= 2 ? alignment : -1;
    if (values.alignment < 0) held.hold(Alignment);
    values.raceId = raceKnown ? character.getRaceId() : -1;
    if (!raceKnown) held.hold(Race);
    values.classId = classKnown ? character.getClassId() : -1;
    if (!classKnown) held.hold(Class);
    // A number outside its field's range shows as the nearest value of the range, and that
    // value is what a store writes (a new character's zeros become age 1, maximum HP 1).
    values.level = std::clamp(int(character.getLevel()), 1, kMaxLevel);
    values.age = std::clamp(int(character.getAge()), 1, kMaxAge);
    values.maxHp = std::clamp(int(character.getMaxHP()), 1, kMaxHp);
    values.exp = std::clamp(int(character.getExp()), 0, kMaxMoney);
    values.gold = std::clamp(int(character.getGold()), 0, kMaxMoney);
    // The cast is only there to call getAbilities; the character is read, not changed.
    auto& self = const_cast<MyrCharacter&>(character);
    for (size_t i = 0; i < values.abilities.size(); ++i) values.abilities[i] = self.getAbilities()[i];
    for (int type = 0; type < CharacterValues::kSpellTypes; ++type) {
        for (int level = 0; level < CharacterValues::kSpellLevels; ++level) {
            values.spellPoints[size_t(type)][size_t(level)] =
                std::clamp(int(character.getMaxMP(type, level)), 0, kMaxSpellPoints);
        }
    }
    values.states = static_cast<uint32_t>(character.getStates());
    return values;
}

void CharacterForm::store(const CharacterValues& shown, uint32_t stateBoxes, MyrCharacter& character) const {
    character.setParty(255);
    character.setAge(shown.age);
    character.setExp(shown.exp);
    character.setGold(shown.gold);
    character.setMaxHP(shown.maxHp);
    character.setLevelValue(shown.level);
    // The test for -1 also covers a field released without a choice: no negative id reaches the
    // setter.
    if (!held.isHeld(Race) && shown.raceId >= 0) character.setRace(shown.raceId);
    if (!held.isHeld(Class) && shown.classId >= 0) character.setClass(shown.classId);
    if (!held.isHeld(Alignment) && shown.alignment >= 0) character.setAlignment(shown.alignment);
    // Only bits in stateBoxes are taken from the form. With stored 0x9, shown 0x2 and boxes 0x3
    // the result is 0xA: bit 3 has no box and stays.
    const uint32_t states =
        HeldFields::mergeMask(static_cast<uint32_t>(character.getStates()), shown.states, stateBoxes);
    character.setStates(static_cast<int32_t>(states));
    for (int type = 0; type < CharacterValues::kSpellTypes; ++type) {
        for (int level = 0; level < CharacterValues::kSpellLevels; ++level) {
            const int points = shown.spellPoints[size_t(type)][size_t(level)];
            character.setMaxMP(type, level, points);
            character.setMP(type, level, points);
        }
    }
    for (int i = 0; i < 6; ++i) character.setAbilityByte(i, static_cast<int8_t>(shown.abilities[size_t(i)]));
}

}  // namespace editor

namespace editor {

void CharacterForm::finish(MyrCharacter& character) {
    const auto states = static_cast<uint16_t>(static_cast<uint32_t>(character.getStates()));
    // Uses the maximum HP and states already stored. HP 0 with a maximum of 30 becomes 30, but
    // stays 0 with a death state.
    if (character.getHP() <= 0 && !StateDatabase::getInstance().hasDeathState(states)) {
        character.setHPValue(character.getMaxHP());
    }
    character.validate();
}

}  // namespace editor
