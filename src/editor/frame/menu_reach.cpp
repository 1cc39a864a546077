/*
 * Compares a menu model with the list of command ids that act in the main window, from both sides:
 * ids that no remaining entry or bound shortcut carries, and items whose command is not in the
 * list. Both checks read the model as it stands, so entries that updateMenuState has removed count
 * as gone.
 */
#include "editor/frame/menu_reach.h"

#include <algorithm>
#include <functional>

#include "editor/frame/command_names.h"

namespace editor {

const std::vector<int>& authorCommandIds() {
    static const std::vector<int> ids = [] {
        // Filled in rising id order, which the binary search in isAuthorCommand depends on.
        std::vector<int> list;
        // Ids of named commands: the tool bar's test play and the menu commands.
        for (int id = 1; id < 1000; ++id)
            if (id != CmdOpen && id != CmdClose && !commandNameOf(id).empty()) list.push_back(id);
        return list;
    }();
    return ids;
}

bool isAuthorCommand(int id) {
    const std::vector<int>& ids = authorCommandIds();
    return std::binary_search(ids.begin(), ids.end(), id);
}

std::vector<int> unreachableCommands(MenuModel& model) {
    std::vector<int> missing;
    const std::vector<Accelerator> bound = model.accelerators.boundEntries();
    for (int id : authorCommandIds()) {
        const bool shortcut =
            std::any_of(bound.begin(), bound.end(), [id](const Accelerator& a) { return a.command == id; });
        if (!shortcut && findEntries(model, id).empty()) missing.push_back(id);
    }
    return missing;
}

std::vector<const MenuEntry*> inertEntries(const MenuModel& model) {
    std::vector<const MenuEntry*> inert;
    std::function<void(const std::vector<MenuEntry>&)> walk = [&](const std::vector<MenuEntry>& entries) {
        for (const MenuEntry& entry : entries) {
            // Skipping here also skips the children, so nothing below a removed sub-menu is
            // reported.
            if (entry.removed) continue;
            if (entry.kind == MenuEntry::Kind::Item && !isAuthorCommand(entry.command)) inert.push_back(&entry);
            walk(entry.children);
        }
    };
    // The bar's own pop-ups are only containers, so the walk starts at their children.
    for (const MenuEntry& bar : model.popups) walk(bar.children);
    return inert;
}

}  // namespace editor
