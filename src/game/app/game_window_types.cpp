#include "game/app/game_window_types.h"

#include "game/battle/battle_entry.h"
#include "game/menus/menu_windows.h"

namespace game::app {

void registerGameWindowTypes() {
    installMenuWindows();
    installBattleWindows();
}

}  // namespace game::app
