#pragma once
// The transcript events of a list or menu gaining the focus: `list` with the table's rows (the
// cells of a row joined by TAB) and `menu` with the menu's item texts as shown (an empty
// menu reports nothing).
namespace game {

class GameTable;
class MenuWindow;

void reportListRows(GameTable& table);
void reportMenuItems(MenuWindow& menu);

}  // namespace game
