#pragma once
// The game's host of the script API: the scene calls go to the scene machine; the calls whose
// owners have not been wired in yet keep the headless answers.
#include <memory>
#include <string>

#include "game/script/game_api_host.h"

namespace game::app {

class AppGameApiHost : public HeadlessGameApiHost {
public:
    void requestScene(int id) override;
    int currentSceneId() override;
    // _openSystemMenu answers the int 0; the other scene functions return at once.
    void runSceneFunction(const std::string& name, Interpreter& vm) override;

    // The NPC encounter window (Facilities): `talk` shows it and returns its result.
    std::unique_ptr<GameWindow> openNpcWindow(int npcIndex) override;
    std::u16string npcResultText(GameWindow& window) override;

    // ---- battle: the battle window's openers ----
    GameWindow* openBattle(int enemyId, bool escapeAllowed) override;
    std::u16string finishBattle(GameWindow* window) override;
};

}  // namespace game::app
