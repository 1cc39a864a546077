#pragma once
// CarriedItemRows: a character's carried items as the rows of the item table (id, equipped,
// the bit-5 mark, the stored state byte) and their way back into the character. CharacterForm:
// what the Chars page's controls show of a character and what storing them writes, with the
// normalisations of a stored character (no party, spell points full, HP back to the maximum
// when not dead, then the record's own validation). A number outside its field's range shows
// as the nearest value of the range and is stored so; a race, class or alignment no entry
// shows is held until the author picks one.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/character.h"
#include "editor/database/held_fields.h"

namespace editor {

struct CarriedItem {
    int itemId = 255;
    bool equipped = false;
    bool marked = false;  // bit 5 of the state (32)
    uint8_t state = 0;    // the state byte as stored, for an id no item has
    bool operator==(const CarriedItem&) const = default;
};

class CarriedItemRows {
public:
    static constexpr int kMaxRows = 8;
    static constexpr uint8_t kEquipped = 0x80;
    static constexpr uint8_t kMarked = 0x20;

    // The items in the character's slots that hold one, in slot order.
    static std::vector<CarriedItem> read(const MyrCharacter& character);
    // Empties the slots, then gives each row back in order: an item of the list through
    // addItem (state 32 when marked) and equipItem when equipped; an id no item has with its
    // stored state byte unchanged. Rows past the free slots are not stored.
    static void store(const std::vector<CarriedItem>& rows, MyrCharacter& character);
    // The number of rows "+" may reach: the project's item slots, at most 8.
    static int rowLimit(int itemSlots);
    // A slot holds a byte and 255 marks it empty.
    static bool fitsSlot(int itemId) { return itemId >= 0 && itemId <= 254; }
};

struct CharacterValues {
    static constexpr int kSpellTypes = 4;
    static constexpr int kSpellLevels = 9;
    int alignment = 0;  // -1: no entry (held)
    int raceId = -1;    // the shown race's id, -1 for none (held)
    int classId = -1;   // the shown class's id, -1 for none (held)
    int level = 1;
    int age = 1;
    int maxHp = 1;
    int exp = 0;
    int gold = 0;
    std::array<int, 6> abilities{};
    std::array<std::array<int, kSpellLevels>, kSpellTypes> spellPoints{};
    uint32_t states = 0;
    bool operator==(const CharacterValues&) const = default;
};

class CharacterForm {
public:
    static constexpr int kMaxNameUnits = 16;
    static constexpr int kMaxLevel = 255;
    static constexpr int kMaxAge = 255;
    static constexpr int kMaxHp = 9999;
    static constexpr int kMaxMoney = 99999999;
    static constexpr int kMaxSpellPoints = 9;
    enum Field { Alignment, Race, Class };

    // The values for the controls; raceKnown / classKnown say whether a race or class with the
    // stored id exists (otherwise the choice shows none and the id is held).
    CharacterValues show(const MyrCharacter& character, bool raceKnown, bool classKnown);
    // Writes the values in the page's order and normalises the character. stateBoxes: the bits
    // the state list has boxes for (the others keep their stored state).
    void store(const CharacterValues& shown, uint32_t stateBoxes, MyrCharacter& character) const;
    // The last steps of a store: a character at 0 HP or less without a death state gets its
    // maximum HP, then the record validates itself.
    static void finish(MyrCharacter& character);
    void release(int field) { held.release(field); }
    bool isHeld(int field) const { return held.isHeld(field); }

private:
    HeldFields held;
};

}  // namespace editor
