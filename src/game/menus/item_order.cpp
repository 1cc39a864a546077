/*
 * Computes a numeric key per carried slot and selection-sorts by it, reading keys afresh from the
 * character at each comparison, so no separate key list has to follow the swaps.
 */
#include "game/menus/item_order.h"

#include "database/character.h"
#include "database/item_database.h"

namespace game {

namespace {

constexpr int kTypeStep = 256;
constexpr int kEquippedShift = -10000;
constexpr int kUnidentifiedShift = 3000;
// Items the list lacks sort after every known type.
constexpr int kUnknownType = 9;

}  // namespace

int itemOrderKey(const MyrCharacter& character, int slot) {
    const MyrItemModel* item = character.getItemAt(slot);
    // Type 2 with id 5 gives 517; unidentified makes it 3517, and equipped as well -6483, still
    // ahead of the unequipped items.
    int key = (item ? item->getType() : kUnknownType) * kTypeStep + character.getItemId(slot);
    if (character.isEquipped(slot)) key += kEquippedShift;
    if (character.isUnidentified(slot)) key += kUnidentifiedShift;
    return key;
}

void tidyUpItems(MyrCharacter& character) {
    const int n = character.getItemCount();
    for (int i = 0; i + 1 < n; ++i) {
        int smallest = i;
        for (int j = i + 1; j < n; ++j)
            if (itemOrderKey(character, j) < itemOrderKey(character, smallest)) smallest = j;
        if (smallest == i) continue;
        // Both values of slot i are saved first, because the next call overwrites them.
        const uint8_t idI = uint8_t(character.getItemId(i)), stateI = uint8_t(character.getItemState(i));
        character.setItemSlot(i, uint8_t(character.getItemId(smallest)), uint8_t(character.getItemState(smallest)));
        character.setItemSlot(smallest, idI, stateI);
    }
}

}  // namespace game
