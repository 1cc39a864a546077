#pragma once
// Reading a menu's choice once: the chosen position (or item id) while a choice is pending,
// and clearing the choice so the next state does not read it again.
#include "game/windows/menu_window.h"

namespace game {

// The position of the chosen item, -1 while nothing is chosen or when the menu was cancelled.
inline int chosenPosition(MenuWindow& menu) {
    if (menu.cursor.cancelled || menu.cursor.state != 1) return -1;
    return menu.getFocusedIndex();
}

// The id of the chosen item, -1 as above.
inline int chosenItemId(MenuWindow& menu) {
    if (chosenPosition(menu) < 0) return -1;
    const GameWindow* item = menu.getFocusedComponent();
    return item ? item->getTypeId() : -1;
}

inline void resetChoice(GameCursor& cursor) {
    cursor.state = 0;
    cursor.cancelled = false;
}

}  // namespace game
