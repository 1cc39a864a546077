/*
 * Starts and ends a battle window around the time the caller waits for it. openBattle prepares the
 * battle completely before hanging the window into the root, and finishBattle reads the result
 * before destroying the window, so the pointer must not be used afterwards. The two share the
 * window's returnFocus, which carries the earlier focus from one call to the other.
 */
#include "game/battle/battle_entry.h"

#include "game/battle/battle_window.h"
#include "game/menus/menu_windows.h"
#include "game/windows/game_window_container.h"
#include "game/windows/play_events.h"
#include "game/windows/window_types.h"
#include "foundation/text_conversion.h"

namespace game {

namespace {

// Two groups of three and two enemies give "A x3|B x2"; a side without groups gives an empty text.
std::u16string enemyGroupsText(const MyrEnemyParty& side) {
    std::u16string text;
    for (const auto& group : side.getGroups()) {
        if (!text.empty()) text += u"|";
        text += group->getName() + u" x" + toWide(std::to_string(group->getEnemies().size()));
    }
    return text;
}

}  // namespace

BattleWindow* openBattle(int32_t enemyId, bool escapeAllowed) {
    auto* window = new BattleWindow();
    window->escapeAllowed = escapeAllowed;
    window->buildEnemySide(enemyId);
    reportPlayEvent("battle", u"begin");
    reportPlayEvent("enemies", enemyGroupsText(window->getEnemyParty()));
    window->setPhase(1);
    GameWindowContainer& root = GameWindowContainer::getInstance().getContainer();
    WindowTreeLock lock(windowTreeMutex());
    // Has to be read before the new window takes the focus, or it would remember itself.
    window->returnFocus = root.getFocusedComponent();
    root.appendComponent(window);
    root.setFocusedComponent(window);
    return window;
}

std::u16string finishBattle(BattleWindow* window) {
    if (!window) return u"-1:NONE";
    const std::u16string result = window->getResultName();
    reportPlayEvent("battle", u"end " + result);
    GameWindowContainer& root = GameWindowContainer::getInstance().getContainer();
    WindowTreeLock lock(windowTreeMutex());
    GameWindow* previous = window->returnFocus;
    // The remembered child may have left the root during the battle, so its pointer is looked up
    // among the root's children before it gets the focus.
    if (previous && root.indexOfComponent(previous) >= 0) root.setFocusedComponent(previous);
    // The root destroys its own child; a window that hangs elsewhere or nowhere is deleted
    // directly.
    if (window->getParent() == &root)
        root.deleteComponent(window);
    else
        delete window;
    return result;
}

void installBattleWindows() {
    // The party window (1003) and the spell and item windows (1015, 1016) are the menus'.
    installMenuWindows();
    registerWindowType(kBattleWindowId, WindowTypeScope::Container, [](GameWindow&) -> GameWindow* { return new BattleWindow(); });
}

}  // namespace game
