#pragma once
// Tidying up a character's items (the status window's command): equipped items first, then by
// item type and id, unidentified items after the identified ones of the same part of the order.
class MyrCharacter;

namespace game {

// The sort key of a carried slot: type x 256 + id, an equipped item 10,000 lower, an
// unidentified one 3,000 higher (ids go up to 254, so every id keeps its type's place).
int itemOrderKey(const MyrCharacter& character, int slot);
// A stable-enough selection sort of the carried slots in place (ids and state bytes move
// together; the first smallest key wins ties).
void tidyUpItems(MyrCharacter& character);

}  // namespace game
