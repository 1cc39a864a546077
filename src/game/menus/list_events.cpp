/*
 * Turns a menu's items into one transcript event, joining their texts in component order.
 */
#include "game/menus/list_events.h"

#include <string>

#include "foundation/string_table.h"
#include "game/windows/menu_window.h"
#include "game/windows/play_events.h"

namespace game {

void reportMenuItems(MenuWindow& menu) {
    if (!hasPlayEventSink() || menu.getComponents().empty()) return;
    std::u16string payload;
    bool first = true;
    for (const GameWindow* item : menu.getComponents()) {
        if (!first) payload += kPlayEntrySeparator;
        first = false;
        // A localized menu holds string-table keys, so each is looked up here to report what the
        // player reads.
        payload += menu.isLocalized() ? StringTable::getCopy(item->getRawText()) : item->getRawText();
    }
    reportPlayEvent("menu", payload);
}

}  // namespace game
