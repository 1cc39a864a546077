#pragma once
// The game's host of the script API: the scene calls go to the scene machine, the player's
// calls to the Player, the save calls to the save manager (made here at start-up), the party
// status calls to the shared party status window, the battles to the battle window, and the
// scene functions (the facility openers, camp, gotoMaze, restartAdventure, the system menu) to
// their bodies in this library; quitGame asks the program to close, as its window's close box does.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/script/game_api_host.h"

namespace game::app {

class AppGameApiHost : public HeadlessGameApiHost {
public:
    // The save manager it makes reads and writes that file; `quit` closes the program.
    explicit AppGameApiHost(std::filesystem::path saveFile = {}, std::function<void()> quit = {});

    void requestScene(int id) override;
    int currentSceneId() override;

    // The player's party; before the maze binds one, the party of the status window.
    MyrParty* playerParty() override;
    std::u16string mapFileName() override;
    int x() override;
    int y() override;
    int direction() override;
    bool setLocation(const std::u16string& file, int x, int y, int direction) override;
    void setFacing(int direction) override;
    void refreshView() override;
    void refreshMapEvents() override;
    void stepBack() override;
    void turnLeft() override;
    void turnRight() override;
    void goForward() override;
    int mazeLevel() override;
    int pickEncounterEnemy(int x, int y) override;
    void wipeOutParty() override;

    // Makes the program's save manager (once), registers it with the scene machine and
    // installs it as the current one.
    void createSaveManager() override;
    bool hasSaveManager() override;
    bool save(int slot) override;
    bool load(int slot) override;

    GameWindow* partyStatusWindow() override;
    void refreshPartyStatus() override;
    PartyPick partyPick() override;
    void resetPartySelection() override;

    GameWindow* openBattle(int enemyId, bool escapeAllowed) override;
    std::u16string finishBattle(GameWindow* window) override;

    void runSceneFunction(const std::string& name, Interpreter& vm) override;

    // The NPC encounter window (Facilities): `talk` shows it and returns its result.
    std::unique_ptr<GameWindow> openNpcWindow(int npcIndex) override;
    std::u16string npcResultText(GameWindow& window) override;

private:
    std::filesystem::path saveFile;
    std::function<void()> quit;
};

}  // namespace game::app
