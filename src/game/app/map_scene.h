#pragma once
// The maze scene (scene 2): the first-person view of a floor (or a 2D field map) in a framed
// pane, the maze script "Scripts/Maze.txt" and its callbacks, the party's movement through the
// Player, encounters, camping, searching for secret doors and the wipe-out check.
#include <memory>
#include <string>

#include "game/app/debug_list_windows.h"
#include "game/windows/game_window.h"
#include "game/windows/game_window_container.h"
#include "game/windows/scene.h"

class Script;
class MyrParty;

namespace game {
class MenuWindow;
class MessageWindow;
class PartyStatusWindow;
}

namespace game::app {

class Player;

// The pane that shows the view: the skin frame on a floor, the floor's view surface inside the
// insets (or the 2D map), then the screen effects.
class MapPane : public GameWindow {
public:
    explicit MapPane(Player& player);
    // The snowfall goes with the maze's view: it does not fall on after the party leaves.
    ~MapPane() override;
    void paint(Graphics& g) override;
    // The maze's view changes only when the party moves or the floor changes, which a key or a
    // script does (the 2D map animates its water).
    bool isStill() override;

private:
    Player& player;
};

class MapScene : public Scene, public DebugEventListener {
public:
    enum Mode : int { kDebug = 0, kExploring = 2, kCamp = 3, kFoundParty = 4, kAutomap = 5 };

    MapScene();
    ~MapScene() override;

    std::u16string getName() const override { return u"MapScene"; }
    void enter() override;
    void update() override;
    void draw(Graphics& g) override;
    bool canRunScript() override;
    // The party standing in the maze: no script at work or waiting and no message being read;
    // the windows answer for themselves. Walking is never still (each step takes keys).
    bool isStill() override;

    // The debug window's encounter: the enemy with the maze script and no room.
    void onDebugEncounter(int enemyId);
    void startEncounterHere();
    void showMessage(const std::u16string& text);
    int getMode() const { return mode; }

private:
    void handleInput();
    void openCamp();
    void campCheck();
    // Mode 5: the automap viewer (viewing) opened when missing, deleted once it gave up its focus.
    void automapCheck();
    bool searchSecretDoor();
    void senseSecretDoors();
    // A waiting party beside the player: a menu of its members, who join the active party.
    void openFoundParty();
    void foundPartyStep();
    void goToGameOverOrTown();
    bool callScript(std::u16string_view function, std::u16string_view argument = {}, bool withArgument = false);
    bool scriptWaiting() const;
    void pumpScript();
    void autoSave();
    // The status window shown as showStatus says, then its per-frame update.
    void followShowStatus();
    void setStatusVisible(bool flag);
    // On a floor the party table stands inside the view's frame; on a 2D map (no frame) and
    // after the maze at the foot of the screen.
    void frameStatusWindow();

    int mode = kExploring;
    bool showStatus = false;
    Player& player;
    std::unique_ptr<Script> script;
    bool hasScript = false;
    GameWindowContainer container;
    MapPane* mapPane = nullptr;
    MessageWindow* messageWindow = nullptr;
    MyrParty* party = nullptr;
    PartyStatusWindow* statusWindow = nullptr;
    MenuWindow* foundMenu = nullptr;
    MyrParty* foundParty = nullptr;

    // ---- the debug window ----
public:
    // The debug window's battle tool: onDebugEncounter.
    void startEncounter(int enemyId) override { onDebugEncounter(enemyId); }

private:
    // Mode 0: the debug window (type 372) opened when missing, deleted once it gave up its focus.
    void debugCheck();
};

// Registers the maze as the builder of scene 2 and the map placement hook.
void installMapScene();

}  // namespace game::app
