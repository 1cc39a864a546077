#pragma once
// The training grounds' roster rules, shared with character creation: the class
// requirements, unique names, the class change and the deletion that renumbers every party.
#include <cstdint>
#include <string>
#include <string_view>

class MyrCharacter;

namespace game {

// Whether abilities (six values in ability order) reach the class's base abilities and the
// class's alignment flags (0: every alignment) allow the alignment. False for a position
// outside the class list.
bool meetsClassRequirements(int classIndex, const int8_t* abilities, int alignment);
// The first character whose name has exactly these UTF-16 units (case and width matter); -1.
int findCharacterByName(std::u16string_view name);
// The name a typed text becomes when stored, when no character has it yet; empty when the text
// is empty or the stored name is taken (the test is on the name as stored).
std::u16string newUniqueName(std::u16string_view typed);
// A living character of another class starts over in the class: level 1, no experience, the
// race's base abilities, five years older (255 from 250 on), spell points recomputed and full,
// every item unequipped. False when nothing changed.
bool changeCharacterClass(MyrCharacter& character, int32_t classId);
// Erases the character at that list index: it leaves every party that lists it and every
// member id above it moves down by one. False for an index outside the list.
bool deleteRosterCharacter(int index);

}  // namespace game
