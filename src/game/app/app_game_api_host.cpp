#include "game/app/app_game_api_host.h"

#include "game/battle/battle_entry.h"
#include "game/battle/battle_window.h"
#include "game/menus/system_menu.h"
#include "game/windows/scene.h"
#include "script/interpreter.h"

namespace game::app {

void AppGameApiHost::requestScene(int id) { game::requestScene(id); }

int AppGameApiHost::currentSceneId() { return game::getCurrentSceneId(); }

void AppGameApiHost::runSceneFunction(const std::string& name, Interpreter& vm) {
    if (name == "_openSystemMenu") game::openSystemMenu(vm);
}

GameWindow* AppGameApiHost::openBattle(int enemyId, bool escapeAllowed) { return game::openBattle(enemyId, escapeAllowed); }

std::u16string AppGameApiHost::finishBattle(GameWindow* window) {
    return game::finishBattle(dynamic_cast<BattleWindow*>(window));
}

}  // namespace game::app
