/*
 * Holds the roster rules as free functions that open no window. The tests only read the class,
 * race and character lists, and the two edits change the shared lists in place after checking
 * their preconditions, so a false result means nothing was touched. Parties refer to members by
 * list index, which is why a deletion mends every party before the roster shrinks.
 */
#include <algorithm>
#include <array>

#include "database/character.h"
#include "database/class_database.h"
#include "database/party.h"
#include "database/race_database.h"
#include "game/menus/training_grounds_window.h"

namespace game {

bool meetsClassRequirements(int classIndex, const int8_t* abilities, int alignment) {
    const MyrCharClassData* record = MyrCharClassList::getInstance().get(classIndex);
    if (!record || !abilities) return false;
    const std::array<int8_t, 6> base = record->getBaseAbility();
    for (size_t p = 0; p < base.size(); ++p)
        if (abilities[p] < base[p]) return false;
    // Each bit admits one alignment: flags 5 (binary 101) admit 0 and 2, while 5 >> 3 leaves 0 and
    // refuses 3. The range test also keeps the shift count from being negative.
    const uint8_t flags = record->getAlignmentFlags();
    if (flags == 0) return true;
    return alignment >= 0 && alignment < 8 && (flags >> alignment) & 1;
}

int findCharacterByName(std::u16string_view name) {
    const MyrCharacterList& list = MyrCharacterList::getInstance();
    for (int i = 0; i < list.size(); ++i)
        if (list.get(i)->getName() == name) return i;
    return -1;
}

std::u16string newUniqueName(std::u16string_view typed) {
    std::u16string stored = MyrCharacter::cutName(typed);
    if (stored.empty() || findCharacterByName(stored) != -1) return {};
    return stored;
}

bool changeCharacterClass(MyrCharacter& character, int32_t classId) {
    if (!character.isAlive() || classId == character.getClassId()) return false;
    character.setClass(classId);
    character.setLevelValue(1);
    character.setExp(0);
    if (const MyrCharRaceData* race = MyrCharRace::getInstance().getById(character.getRaceId())) {
        const std::array<int8_t, 6> base = race->getBaseAbility();
        std::copy(base.begin(), base.end(), character.getAbilities());
    }
    // 249 becomes 254 and 250 becomes 255, so the age set here never passes 255.
    character.setAge(character.getAge() < 250 ? character.getAge() + 5 : 255);
    character.recalcMaxMp();
    character.restoreAllMp();
    for (int slot = 0; slot < MyrCharacter::kItemSlots; ++slot) character.unequipItem(slot, true);
    return true;
}

bool deleteRosterCharacter(int index) {
    MyrCharacterList& characters = MyrCharacterList::getInstance();
    if (index < 0 || index >= characters.size()) return false;
    MyrPartyList& parties = MyrPartyList::getInstance();
    for (int p = 0; p < parties.size(); ++p) {
        MyrParty& party = *parties.get(p);
        // Going from the last slot down, a removal that closes the gap cannot move an unchecked
        // member past the loop.
        for (int slot = MyrParty::kSlots - 1; slot >= 0; --slot)
            if (party.getCharacterId(slot) == index) party.removeMemberAt(slot);
        // With index 2 deleted, ids 3 and 5 become 2 and 4, matching the positions after the
        // removal below; empty slots and lower ids stay.
        for (int slot = 0; slot < MyrParty::kSlots; ++slot)
            if (const int32_t id = party.getCharacterId(slot); id > index) party.setCharacterId(slot, id - 1);
    }
    characters.remove(index);
    return true;
}

}  // namespace game
