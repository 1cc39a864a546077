/*
 * Formats changes to gold, stock and items, and the texts of messages and menus, as play events.
 * The functions that report test for a sink before building any text, so that work is skipped when
 * nobody listens. The record events all pass through the narrow reportFacility, which widens their
 * text.
 */
#include "game/menus/facility_events.h"

#include "database/character.h"
#include "database/item_database.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/windows/menu_window.h"
#include "game/windows/play_events.h"

namespace game {

void reportFacility(std::string_view word, std::string_view text) {
    if (hasPlayEventSink()) reportPlayEvent(word, toWide(std::string(text)));
}

void reportFacility(std::string_view word, std::u16string_view text) {
    if (hasPlayEventSink()) reportPlayEvent(word, text);
}

// Compares addresses, so a copy of a listed character answers -1.
int characterListIndex(const MyrCharacter& character) {
    const MyrCharacterList& list = MyrCharacterList::getInstance();
    for (int i = 0; i < list.size(); ++i)
        if (list.get(i) == &character) return i;
    return -1;
}

void reportGold(const MyrCharacter& character) {
    if (!hasPlayEventSink()) return;
    reportFacility("gold", std::to_string(characterListIndex(character)) + " " + std::to_string(character.getGold()));
}

void reportStock(const MyrItemModel& item) {
    if (!hasPlayEventSink()) return;
    reportFacility("stock", std::to_string(item.getId()) + " " + std::to_string(item.getStock()));
}

// Character 2 gaining item 57 gives "2 add 57".
void reportItemChange(const MyrCharacter& character, std::string_view verb, int32_t itemId) {
    if (!hasPlayEventSink()) return;
    reportFacility("item", std::to_string(characterListIndex(character)) + " " + std::string(verb) + " " +
                               std::to_string(itemId));
}

void reportMessage(std::u16string_view text) {
    if (!hasPlayEventSink()) return;
    // Expansion rewrites its argument, so it works on a copy and the caller's text stays
    // unchanged.
    std::u16string shown(text);
    StringTable::getInstance().expand(shown);
    reportPlayEvent("message", shown);
}

void reportMenu(MenuWindow& menu) {
    if (!hasPlayEventSink()) return;
    std::u16string payload;
    for (int i = 0; i < menu.getItemCount(); ++i) {
        if (i) payload += kPlayEntrySeparator;
        const std::u16string& raw = menu.getComponents()[size_t(i)]->getRawText();
        // Only a localized menu's texts go through the string table; others are reported raw.
        payload += menu.isLocalized() ? StringTable::getCopy(raw) : raw;
    }
    reportPlayEvent("menu", payload);
}

}  // namespace game
