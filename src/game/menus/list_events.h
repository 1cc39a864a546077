#pragma once
// The transcript event of a menu gaining the focus: `menu` with the menu's item texts as shown
// (an empty menu reports nothing). Lists report their own `list` event (GameList::setFocused).
namespace game {

class MenuWindow;

void reportMenuItems(MenuWindow& menu);

}  // namespace game
