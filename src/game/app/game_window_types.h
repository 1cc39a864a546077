#pragma once
// The game's shared window types: the roster (1001), a member's status (1002), the shared party
// table (1003), the camp menu (1013), the spell and item windows (1015, 1016) and the battle
// (1017), each registered by the library that owns it. A container's getComponent creates them
// on demand; other ids stay the window framework's. The script host the menus and the battle
// run special powers in is the one that runs game scripts.
namespace game::app {

// Registers every library's window types and the script host; calling it again changes nothing.
void registerGameWindowTypes();

}  // namespace game::app
