#include "game/app/game_window_types.h"

#include "game/battle/battle_entry.h"
#include "game/menus/menu_windows.h"
#include "game/menus/script_host_window.h"

namespace game::app {

void registerGameWindowTypes() {
    installMenuWindows();
    installBattleWindows();
    // Special powers of items, in the menus and in battle, run their scripts.
    setScriptHostWindowFactory([] { return new GameScriptHostWindow(); });
}

}  // namespace game::app
