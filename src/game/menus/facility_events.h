#pragma once
// Transcript events of the town's facilities: `open NAME [ARG]`, `close NAME [RESULT]`, and one
// event per change to the live records (`gold C N`, `stock ITEM N`, `item C VERB ITEM`, ...),
// C being the character's position in the character list. Without a sink each costs one test.
#include <cstdint>
#include <string>
#include <string_view>

class MyrCharacter;
class MyrItemModel;

namespace game {

class MenuWindow;

void reportFacility(std::string_view word, std::string_view text);
void reportFacility(std::string_view word, std::u16string_view text);
// The character's position in the character list, -1 when it is not listed.
int characterListIndex(const MyrCharacter& character);
void reportGold(const MyrCharacter& character);
void reportStock(const MyrItemModel& item);
// VERB: add, remove, identify or uncurse.
void reportItemChange(const MyrCharacter& character, std::string_view verb, int32_t itemId);
// `message TEXT`: a text as a message window shows it (variables expanded).
void reportMessage(std::u16string_view text);
// `menu A|B|...`: the menu's items as shown.
void reportMenu(MenuWindow& menu);

}  // namespace game
