/*
 * Passes window reports to the play-event sink, with the event kind and its payload as separate
 * arguments.
 */
#include "game/menus/menu_events.h"

#include <string>

#include "foundation/text_conversion.h"
#include "game/windows/game_window.h"
#include "game/windows/play_events.h"

namespace game {

void reportWindowOpened(std::string_view name, const GameWindow& bounds) {
    if (!hasPlayEventSink()) return;
    std::string text(name);
    // A window named SAVE at 10, 20, sized 300 by 200, gives "SAVE 10 20 300 200".
    for (int value : {bounds.getAbsoluteX(), bounds.getAbsoluteY(), bounds.getWidth(), bounds.getHeight()})
        text += " " + std::to_string(value);
    reportPlayEvent("open", toWide(text));
}

void reportWindowClosed(std::string_view name) {
    if (hasPlayEventSink()) reportPlayEvent("close", toWide(std::string(name)));
}

}  // namespace game
