#include "game/app/app_game_api_host.h"

#include "game/battle/battle_entry.h"
#include "game/battle/battle_window.h"
#include "game/menus/npc_window.h"
#include "game/menus/system_menu.h"
#include "game/windows/scene.h"
#include "script/interpreter.h"

namespace game::app {

void AppGameApiHost::requestScene(int id) { game::requestScene(id); }

int AppGameApiHost::currentSceneId() { return game::getCurrentSceneId(); }

void AppGameApiHost::runSceneFunction(const std::string& name, Interpreter& vm) {
    if (name == "_openSystemMenu") game::openSystemMenu(vm);
}

std::unique_ptr<GameWindow> AppGameApiHost::openNpcWindow(int npcIndex) { return std::make_unique<NPCWindow>(npcIndex); }

std::u16string AppGameApiHost::npcResultText(GameWindow& window) {
    const auto* encounter = dynamic_cast<const NPCWindow*>(&window);
    return encounter ? encounter->getResult() : std::u16string();
}

GameWindow* AppGameApiHost::openBattle(int enemyId, bool escapeAllowed) { return game::openBattle(enemyId, escapeAllowed); }

std::u16string AppGameApiHost::finishBattle(GameWindow* window) {
    return game::finishBattle(dynamic_cast<BattleWindow*>(window));
}

}  // namespace game::app
