#pragma once
// The host of `dkit game script --api game`: the headless host over the first active party of
// the project, which prints each call as a `host` event and answers every move, save and load.
#include <memory>
#include <string>

#include "game/script/game_api_host.h"

namespace dkit {

class PrintingGameApiHost : public game::HeadlessGameApiHost {
public:
    // The player starts where the first active party stands (map name + ".map", x, y, facing).
    PrintingGameApiHost(int mazeLevel, int encounterEnemy);

    void requestScene(int id) override;
    MyrParty* playerParty() override { return party; }
    bool setLocation(const std::u16string& file, int x, int y, int direction) override;
    void setFacing(int direction) override;
    void refreshView() override;
    void refreshMapEvents() override;
    void stepBack() override;
    void turnLeft() override;
    void turnRight() override;
    void goForward() override;
    int mazeLevel() override { return level; }
    int pickEncounterEnemy(int, int) override { return enemy; }
    void wipeOutParty() override;
    bool hasSaveManager() override { return true; }
    bool save(int slot) override;
    bool load(int slot) override;
    void refreshPartyStatus() override;
    std::unique_ptr<game::GameWindow> openNpcWindow(int npcIndex) override;
    game::GameWindow* openBattle(int enemyId, bool escapeAllowed) override;
    void runSceneFunction(const std::string& name, Interpreter& vm) override;

private:
    MyrParty* party = nullptr;
    int level = 0;
    int enemy = -1;
};

}  // namespace dkit
