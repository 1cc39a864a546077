#pragma once
// Whether an author reaches every command of the main window: through an entry left in the
// menu or a bound shortcut, also after a pop-up has opened (which takes some entries away), and
// whether the menu offers entries that do nothing.
#include <vector>

#include "editor/frame/menu_builder.h"

namespace editor {

// The commands that do something for an author in the main window: every named command but
// "open" and "close", which the main window ignores. In id order.
const std::vector<int>& authorCommandIds();
bool isAuthorCommand(int id);

// The commands an author can reach in no way: neither an entry left in the menu nor a bound
// shortcut (apply updateMenuState first, as an opened pop-up does).
std::vector<int> unreachableCommands(MenuModel& model);
// The menu's items whose command does nothing in the main window.
std::vector<const MenuEntry*> inertEntries(const MenuModel& model);

}  // namespace editor
