#pragma once
// Registers the menu windows with the window-type registry (container scope): the roster
// (1001), the shared party table (1003), the camp menu (1013), the battle's spell window (1015)
// and item window (1016), the NPC memo (8000); and the tavern and the town's other facilities
// with the facility registry. The program start, the harnesses and the tests call it; calling
// it again changes nothing.
namespace game {

void installMenuWindows();

}  // namespace game
