/*
 * Passes the script's calls on to the player, the scene machine, the shared party status window,
 * the save manager and the battle and NPC windows. The object itself holds just the save path and
 * the quit callback, so its answers follow the state of those shared objects at the moment of the
 * call. Saving and loading need createSaveManager to have run, or some other save manager to be
 * installed; until then they report failure. Scene functions are looked up by name and run on the
 * calling interpreter.
 */
#include "game/app/app_game_api_host.h"

#include <map>

#include "database/party.h"
#include "game/app/debug_list_windows.h"
#include "game/app/explore_script_functions.h"
#include "game/app/player.h"
#include "game/app/save_manager.h"
#include "game/battle/battle_entry.h"
#include "game/battle/battle_window.h"
#include "game/menus/npc_window.h"
#include "game/menus/party_status_window.h"
#include "game/menus/system_menu.h"
#include "game/windows/scene.h"
#include "map/event_conditions.h"
#include "script/interpreter.h"

namespace game::app {

namespace {

// A direction is one of four single bits, so 0 and sums such as 3 (1 + 2) are refused.
bool isDirection(int value) { return value == 1 || value == 2 || value == 4 || value == 8; }

}  // namespace

AppGameApiHost::AppGameApiHost(std::filesystem::path saveFile, std::function<void()> quit)
    : saveFile(std::move(saveFile)), quit(std::move(quit)) {}

void AppGameApiHost::requestScene(int id) { game::requestScene(id); }

int AppGameApiHost::currentSceneId() { return game::getCurrentSceneId(); }

MyrParty* AppGameApiHost::playerParty() {
    // Before the maze has bound a party (the town after the tavern), the party the status
    // window shows is the one the player leads; on the title, after a saved party was
    // resumed and before the maze starts, it is the active party.
    if (MyrParty* party = Player::getInstance().getParty()) return party;
    // The status window's party counts only while the player has none; the order of these tests
    // decides which party scripts change.
    if (MyrParty* party = PartyStatusWindow::getShared().getParty()) return party;
    return getActiveParty();
}

std::u16string AppGameApiHost::mapFileName() { return Player::getInstance().getMapName(); }

int AppGameApiHost::x() { return Player::getInstance().getX(); }

int AppGameApiHost::y() { return Player::getInstance().getY(); }

int AppGameApiHost::direction() { return Player::getInstance().getFacing(); }

bool AppGameApiHost::setLocation(const std::u16string& file, int newX, int newY, int newDirection) {
    return Player::getInstance().setLocation(file, newX, newY, newDirection);
}

// An invalid direction changes nothing. A valid one goes to the player and, if a party is bound,
// to that party too, because both keep a direction and would otherwise disagree.
void AppGameApiHost::setFacing(int newDirection) {
    if (!isDirection(newDirection)) return;
    Player& player = Player::getInstance();
    player.setFacing(newDirection);
    if (MyrParty* party = player.getParty()) party->setDirection(newDirection);
}

void AppGameApiHost::refreshView() { Player::getInstance().refreshView(); }

void AppGameApiHost::refreshMapEvents() {
    // Without current map events there is nothing to re-evaluate, and the call does nothing.
    if (EventManager* events = currentMapEvents()) refreshEventConditions(*events);
}

void AppGameApiHost::stepBack() { Player::getInstance().stepBack(); }

void AppGameApiHost::turnLeft() { Player::getInstance().turnLeft(); }

void AppGameApiHost::turnRight() { Player::getInstance().turnRight(); }

void AppGameApiHost::goForward() { Player::getInstance().goForward(); }

int AppGameApiHost::mazeLevel() { return Player::getInstance().getMazeLevel(); }

int AppGameApiHost::pickEncounterEnemy(int cellX, int cellY) { return Player::getInstance().pickEncounterEnemy(cellX, cellY); }

void AppGameApiHost::wipeOutParty() { Player::getInstance().wipeOutParty(); }

void AppGameApiHost::createSaveManager() {
    // The manager is a function static, so it outlives this host and the pointer installed below
    // stays valid after the host is gone.
    static GameSaveManager manager;
    // With a manager already installed, a later call neither changes the path nor registers the
    // listener a second time.
    if (getSaveManager()) return;
    // An empty path leaves the manager's own save path in force.
    if (!saveFile.empty()) manager.setSavePath(saveFile);
    setSaveManager(&manager);
    manager.registerListener();
}

bool AppGameApiHost::hasSaveManager() { return getSaveManager() != nullptr; }

// Gives false both when no manager is installed and when the manager's own save fails, so the
// result alone does not tell the two apart; load does the same.
bool AppGameApiHost::save(int slot) { return getSaveManager() && getSaveManager()->save(slot); }

bool AppGameApiHost::load(int slot) { return getSaveManager() && getSaveManager()->load(slot); }

GameWindow* AppGameApiHost::partyStatusWindow() { return &PartyStatusWindow::getShared(); }

void AppGameApiHost::refreshPartyStatus() { PartyStatusWindow::getShared().refresh(); }

GameApiHost::PartyPick AppGameApiHost::partyPick() {
    PartyStatusWindow& window = PartyStatusWindow::getShared();
    // The party here is the one the window shows, so the picked row belongs to it. playerParty()
    // can return a different one, since it prefers the party bound to the player.
    return PartyPick{window.cursor.state, window.getPickedRow(), window.getParty()};
}

void AppGameApiHost::resetPartySelection() { PartyStatusWindow::getShared().resetScroll(); }

GameWindow* AppGameApiHost::openBattle(int enemyId, bool escapeAllowed) { return game::openBattle(enemyId, escapeAllowed); }

std::u16string AppGameApiHost::finishBattle(GameWindow* window) {
    // The cast gives null for a null window or one that is not a battle window, and that null is
    // what game::finishBattle receives.
    return game::finishBattle(dynamic_cast<BattleWindow*>(window));
}

void AppGameApiHost::runSceneFunction(const std::string& name, Interpreter& vm) {
    using Body = int (*)(Interpreter&);
    // Built on the first call and shared by all hosts. The system menu and quitGame are handled
    // apart below, since quitGame needs the host's callback and neither is one of these functions.
    static const std::map<std::string, Body> kBodies = {
        {"gotoTavern", scriptGotoTavern},
        {"gotoInn", scriptGotoInn},
        {"gotoTemple", scriptGotoTemple},
        {"gotoShop", scriptGotoShop},
        {"gotoTrainingGrounds", scriptGotoTrainingGrounds},
        {"camp", scriptCamp},
        {"gotoMaze", scriptGotoMaze},
        {"restartAdventure", scriptRestartAdventure},
    };
    if (name == "_openSystemMenu") {
        game::openSystemMenu(vm);
        return;
    }
    if (name == "quitGame") {
        // Without a quit callback the script simply carries on after quitGame.
        if (!quit) return;
        quit();
        // The script shows nothing more: it waits until the closing program stops it.
        while (!vm.isStopping() && !vm.isSynchronous()) vm.suspend();
        return;
    }
    // A name that is not in the table is ignored without a message.
    if (const auto body = kBodies.find(name); body != kBodies.end()) body->second(vm);
}

std::unique_ptr<GameWindow> AppGameApiHost::openNpcWindow(int npcIndex) { return std::make_unique<NPCWindow>(npcIndex); }

std::u16string AppGameApiHost::npcResultText(GameWindow& window) {
    // A window of another type gives an empty result instead of a failed cast.
    const auto* encounter = dynamic_cast<const NPCWindow*>(&window);
    return encounter ? encounter->getResult() : std::u16string();
}

}  // namespace game::app
