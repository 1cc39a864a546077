#pragma once
// Transcript events of the menus around play: `open NAME X Y W H` (the window's bounds) and
// `close NAME`. Without a play-event sink they cost one test.
#include <string_view>

namespace game {

class GameWindow;

void reportWindowOpened(std::string_view name, const GameWindow& bounds);
void reportWindowClosed(std::string_view name);

}  // namespace game
