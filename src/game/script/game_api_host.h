#pragma once
// The calls of the game script API into the rest of the game: the scene machine, the party's
// position on the map, the save manager, the party status window and the windows the API opens
// for encounters and battles. The game program fills it at start-up with the real owners; tests
// and dkit use the headless default or a recording host. One process-wide current instance.
#include <memory>
#include <string>

class Interpreter;
class MyrParty;

namespace game {

class GameWindow;

class GameApiHost {
public:
    // What the party status window's pick answers: its pick state (1 = a row was picked), the
    // picked row (-1 none) and the party it shows.
    struct PartyPick {
        int state = 0;
        int row = -1;
        MyrParty* party = nullptr;
    };

    virtual ~GameApiHost() = default;

    // Scenes: 1 title, 2 maze, 4 ending, 5 game over, 7 town.
    virtual void requestScene(int id) = 0;
    virtual int currentSceneId() = 0;

    // The party's position on the map. Directions: 1 north, 2 east, 4 south, 8 west.
    virtual MyrParty* playerParty() = 0;
    virtual std::u16string mapFileName() = 0;
    virtual int x() = 0;
    virtual int y() = 0;
    virtual int direction() = 0;
    // Loads the map (a file name as written, resolved by the map loader) and places the party;
    // a direction other than 1, 2, 4 or 8 keeps the facing. False when the map cannot be loaded.
    virtual bool setLocation(const std::u16string& file, int x, int y, int direction) = 0;
    // The facing of the player and of its party.
    virtual void setFacing(int direction) = 0;
    virtual void refreshView() = 0;
    // The events of the current map evaluate their flag conditions again.
    virtual void refreshMapEvents() = 0;
    virtual void stepBack() = 0;
    virtual void turnLeft() = 0;
    virtual void turnRight() = 0;
    virtual void goForward() = 0;
    // 0 on a 2D field.
    virtual int mazeLevel() = 0;
    // An enemy id for the cell, or -1.
    virtual int pickEncounterEnemy(int x, int y) = 0;
    // Every living member of the party dies; the active party is cleared.
    virtual void wipeOutParty() = 0;

    // The save manager.
    virtual void createSaveManager() = 0;
    virtual bool hasSaveManager() = 0;
    virtual bool save(int slot) = 0;
    virtual bool load(int slot) = 0;

    // The shared party status window (may be null).
    virtual GameWindow* partyStatusWindow() = 0;
    virtual void refreshPartyStatus() = 0;
    virtual PartyPick partyPick() = 0;
    // Its scroll and paging state.
    virtual void resetPartySelection() = 0;

    // The encounter window of an NPC (by list index), shown by the caller; null when none.
    virtual std::unique_ptr<GameWindow> openNpcWindow(int npcIndex) = 0;
    // The battle result text the encounter window holds ("" without a fight).
    virtual std::u16string npcResultText(GameWindow& window) = 0;
    // A battle window with its enemy side built, hung into the root and focused; null when
    // none can be made.
    virtual GameWindow* openBattle(int enemyId, bool escapeAllowed) = 0;
    // Its result text; the focus goes back and the window is deleted.
    virtual std::u16string finishBattle(GameWindow* window) = 0;

    // The scene functions whose bodies are the scenes' and menus' (restartAdventure, gotoInn,
    // gotoMaze, gotoShop, gotoTavern, gotoTemple, gotoTrainingGrounds, camp, _openSystemMenu).
    virtual void runSceneFunction(const std::string& name, Interpreter& vm) = 0;
};

// No windows, no save manager: a player at (10, 10) facing north without party or map.
class HeadlessGameApiHost : public GameApiHost {
public:
    void requestScene(int id) override { sceneId = id; }
    int currentSceneId() override { return sceneId; }
    MyrParty* playerParty() override { return nullptr; }
    std::u16string mapFileName() override { return mapFile; }
    int x() override { return cellX; }
    int y() override { return cellY; }
    int direction() override { return facing; }
    bool setLocation(const std::u16string& file, int x, int y, int direction) override;
    void setFacing(int direction) override;
    void refreshView() override {}
    void refreshMapEvents() override {}
    void stepBack() override {}
    void turnLeft() override {}
    void turnRight() override {}
    void goForward() override {}
    int mazeLevel() override { return 0; }
    int pickEncounterEnemy(int, int) override { return -1; }
    void wipeOutParty() override {}
    void createSaveManager() override {}
    bool hasSaveManager() override { return false; }
    bool save(int) override { return false; }
    bool load(int) override { return false; }
    GameWindow* partyStatusWindow() override { return nullptr; }
    void refreshPartyStatus() override {}
    PartyPick partyPick() override { return {}; }
    void resetPartySelection() override {}
    std::unique_ptr<GameWindow> openNpcWindow(int npcIndex) override;
    std::u16string npcResultText(GameWindow&) override { return {}; }
    GameWindow* openBattle(int enemyId, bool escapeAllowed) override;
    std::u16string finishBattle(GameWindow*) override { return u"0:LOSE"; }
    void runSceneFunction(const std::string&, Interpreter&) override {}

protected:
    int sceneId = 0;
    std::u16string mapFile;
    int cellX = 10;
    int cellY = 10;
    int facing = 1;
};

GameApiHost& gameApiHost();
// Null restores a fresh headless host. Returns the previous one.
std::shared_ptr<GameApiHost> setGameApiHost(std::shared_ptr<GameApiHost> host);

}  // namespace game
