#pragma once
// How a battle is started and ended by its openers: the script function `battle` (around its
// wait for the window to close), the headless harness and the tests. A non-player character's
// fight takes the type-1017 window through FightWindow instead.
#include <cstdint>
#include <string>

namespace game {

class BattleWindow;

// Builds the battle window against the enemy's side, with the escape flag, enters the
// encounter (a battle lost at once stays lost), puts it on top of the window root and focuses
// it; the root's focused child is remembered.
BattleWindow* openBattle(int32_t enemyId, bool escapeAllowed);
// The result text; the focus back to the remembered child; the window removed and destroyed.
std::u16string finishBattle(BattleWindow* window);
// Registers the battle window (type 1017, container scope) with the window-type registry, and
// the menus' windows it opens (the party status, spell and item windows).
void installBattleWindows();

}  // namespace game
