#include "game/app/app_game_api_host.h"

#include "game/menus/system_menu.h"
#include "game/windows/scene.h"
#include "script/interpreter.h"

namespace game::app {

void AppGameApiHost::requestScene(int id) { game::requestScene(id); }

int AppGameApiHost::currentSceneId() { return game::getCurrentSceneId(); }

void AppGameApiHost::runSceneFunction(const std::string& name, Interpreter& vm) {
    if (name == "_openSystemMenu") game::openSystemMenu(vm);
}

}  // namespace game::app
