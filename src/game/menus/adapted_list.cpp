/*
 * Replaces a list's row source under the window-tree lock and asks that source which record the
 * cursor stands on.
 */
#include "game/menus/adapted_list.h"

#include <utility>

namespace game {

void AdaptedList::setAdapter(std::unique_ptr<DefaultListAdapter> next) {
    WindowTreeLock lock(windowTreeMutex());
    adapter = std::move(next);
    resetScroll();
    cursorIndex = 0;
}

int AdaptedList::getFocusedItemId() {
    return cursorIndex >= 0 && cursorIndex < getItemCount() ? adapter->getItemId(cursorIndex) : -1;
}

}  // namespace game
