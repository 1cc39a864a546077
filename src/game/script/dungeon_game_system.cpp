/*
 * Gives scripts their battles and scene changes, and performs the game's start-up. The scene
 * natives only pass a function name to the host, while battle() resolves an enemy, opens the
 * battle through the host and yields frame by frame until its window closes. Start-up loads the
 * data in a fixed order and registers the script classes and global functions last, so scripts
 * cannot reach the natives registered here before the data is loaded. Most natives are registered
 * both as SceneManager methods and as global functions.
 */
#include "game/script/dungeon_game_system.h"

#include <mutex>
#include <string>

#include "database/enemy_database.h"
#include "database/treasure_box_list.h"
#include "database/typing_word_list.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "game/script/game_api_host.h"
#include "game/script/game_api_support.h"
#include "game/script/game_script_api.h"
#include "rules/game_system.h"
#include "script/class_registry.h"
#include "script/sq_class_def.h"

// The native types of the two classes; all their members are static.
struct ScriptBattleManager {};

namespace game {

using namespace api;

namespace {

// The result texts join a number and a name. NONE and LEAVE share -1, so a script has to compare
// the whole text to tell them apart.
std::u16string resultNone() { return u"-1:NONE"; }
std::u16string resultVictory() { return u"1:VICTORY"; }
std::u16string resultEscape() { return u"2:ESCAPE"; }
std::u16string resultLose() { return u"0:LOSE"; }
std::u16string resultTeleport() { return u"3:TELEPORT"; }
std::u16string resultLeave() { return u"-1:LEAVE"; }

// An enemy id for the party's cell, or -1.
int pickForCell() {
    GameApiHost& host = gameApiHost();
    return host.pickEncounterEnemy(host.x(), host.y());
}

// The enemy list index that argument 0 names (or the cell's pick); -1 when none.
int chooseEnemy(Interpreter& vm, std::u16string& key) {
    // The result is a list index, not an enemy id; battle() turns it back into an id. No argument,
    // a negative number and an empty text all mean the cell's pick. key receives the argument as
    // text for the error message and stays empty when none was given.
    const MyrEnemyList& enemies = MyrEnemyList::getInstance();
    if (vm.getTop() == 0) return enemies.indexOf(pickForCell());
    const OperandData& argument = vm.argument(0);
    if (argument.type == VM_INT || argument.type == VM_NUMBER) {
        const int id = argInt(vm, 0);
        key = toWide(std::to_string(id));
        // A pick of -1 means no encounter here and is passed on as "none" instead of being looked
        // up as an id.
        if (id < 0) {
            const int picked = pickForCell();
            return picked < 0 ? -1 : enemies.indexOf(picked);
        }
        return enemies.indexOf(id);
    }
    key = argument.toString();
    if (key.empty()) return enemies.indexOf(pickForCell());
    return findRecord(enemies, key);
}


// The 0 is the native's own return, not a value for the script; a native with a result hands it
// over through setReturnValue(), as battle() does.
int runSceneFunction(Interpreter& vm, const char* name) {
    gameApiHost().runSceneFunction(name, vm);
    return 0;
}

// The registration takes functions that receive nothing but the interpreter, so each scene needs
// its own function with the host's name fixed inside.
int restartAdventure(Interpreter& vm) { return runSceneFunction(vm, "restartAdventure"); }
int gotoInn(Interpreter& vm) { return runSceneFunction(vm, "gotoInn"); }
int gotoMaze(Interpreter& vm) { return runSceneFunction(vm, "gotoMaze"); }
int gotoShop(Interpreter& vm) { return runSceneFunction(vm, "gotoShop"); }
int gotoTavern(Interpreter& vm) { return runSceneFunction(vm, "gotoTavern"); }
int gotoTemple(Interpreter& vm) { return runSceneFunction(vm, "gotoTemple"); }
int gotoTrainingGrounds(Interpreter& vm) { return runSceneFunction(vm, "gotoTrainingGrounds"); }
int camp(Interpreter& vm) { return runSceneFunction(vm, "camp"); }
// Registered below as a global only, under the same underscored name; camp is the reverse, a
// SceneManager method without a global here.
int openSystemMenu(Interpreter& vm) { return runSceneFunction(vm, "_openSystemMenu"); }
// Closes the game as its window's close box does (a title's "Quit").
int quitGame(Interpreter& vm) { return runSceneFunction(vm, "quitGame"); }

}  // namespace

int DungeonGameSystem::battle(Interpreter& vm) {
    std::u16string key;
    const int index = chooseEnemy(vm, key);
    const MyrEnemyList& enemies = MyrEnemyList::getInstance();
    // Must come before enemies.get(index) below; it covers both an unknown enemy and a cell with
    // no pick.
    if (index < 0 || index >= enemies.size()) throwNotFound(key, " <- Coundn't find this enemyID.");
    // Escape is allowed unless a second argument says 0: battle(5) allows it, battle(5, 0) forbids
    // it.
    const bool escapeAllowed = vm.getTop() == 2 ? argInt(vm, 1) != 0 : true;
    GameApiHost& host = gameApiHost();
    GameWindow* window = host.openBattle(enemies.get(index)->getId(), escapeAllowed);
    // With no window, or in an interpreter that cannot wait, the result is fetched at once. A
    // false yieldFrame() ends the wait early, even with the window still open.
    if (window && canWait(vm)) {
        while (!window->isClosed()) {
            if (!yieldFrame(vm)) break;
        }
    }
    // Runs on every path, so finishBattle() must accept a null window and one that has not closed
    // yet.
    vm.setReturnValue(OperandData(std::u16string_view(host.finishBattle(window))));
    return 0;
}

void DungeonGameSystem::registerScriptInterface() {
    GameScriptApi::registerClasses();

    // Static because the registry is given its address, which has to stay valid after this
    // function returns; the same goes for sceneManager.
    static SQClassDef<ScriptBattleManager> battleManager("BattleManager");
    battleManager.addConstant(resultNone, "RESULT_NONE", "string");
    battleManager.addConstant(resultVictory, "RESULT_VICTORY", "string");
    battleManager.addConstant(resultEscape, "RESULT_ESCAPE", "string");
    battleManager.addConstant(resultLose, "RESULT_LOSE", "string");
    battleManager.addConstant(resultTeleport, "RESULT_TELEPORT", "string");
    battleManager.addConstant(resultLeave, "RESULT_LEAVE", "string");
    registerScriptClass(&battleManager);

    static SQClassDef<DungeonGameSystem> sceneManager("SceneManager");
    sceneManager.addVMStaticMethod(battle, "battle");
    sceneManager.addVMStaticMethod(GameScriptApi::changeScene, "changeScene");
    sceneManager.addVMStaticMethod(GameScriptApi::riddle, "riddle");
    sceneManager.addVMStaticMethod(restartAdventure, "restartAdventure");
    sceneManager.addVMStaticMethod(gotoInn, "gotoInn");
    sceneManager.addVMStaticMethod(gotoMaze, "gotoMaze");
    sceneManager.addVMStaticMethod(gotoShop, "gotoShop");
    sceneManager.addVMStaticMethod(gotoTavern, "gotoTavern");
    sceneManager.addVMStaticMethod(gotoTemple, "gotoTemple");
    sceneManager.addVMStaticMethod(gotoTrainingGrounds, "gotoTrainingGrounds");
    sceneManager.addVMStaticMethod(camp, "camp");
    sceneManager.addVMStaticMethod(quitGame, "quitGame");
    registerScriptClass(&sceneManager);

    // The same functions again as globals, so a script can call battle() with or without the class
    // name.
    registerGlobalFunction(battle, "battle");
    registerGlobalFunction(openSystemMenu, "_openSystemMenu");
    registerGlobalFunction(restartAdventure, "restartAdventure");
    registerGlobalFunction(gotoInn, "gotoInn");
    registerGlobalFunction(gotoMaze, "gotoMaze");
    registerGlobalFunction(gotoShop, "gotoShop");
    registerGlobalFunction(gotoTavern, "gotoTavern");
    registerGlobalFunction(gotoTemple, "gotoTemple");
    registerGlobalFunction(gotoTrainingGrounds, "gotoTrainingGrounds");
    registerGlobalFunction(quitGame, "quitGame");
}

GameSystem::Report DungeonGameSystem::initialize(const GameSystem::Options& options) {
    static std::once_flag once;
    GameSystem::Report report;
    // A second thread calling meanwhile waits until the first is done. If a step throws, the flag
    // stays unset and the next call runs everything again. report is filled only by the call that
    // does the work, so later ones return it as constructed.
    std::call_once(once, [&] {
        // Set before the first file is loaded below; an empty path keeps the folder already in
        // use.
        if (!options.dataFolder.empty()) GameDataIO::getInstance().setDataFolder(options.dataFolder);
        loadTreasureBoxList("TreasureBoxList.xml", 16);
        GameApiHost& host = gameApiHost();
        host.createSaveManager();
        report = GameSystem::initialize(options);
        TypingWordFileList::getInstance().load("WordFileList.xml", 16);
        // Slot 0 needs the save manager created above, and is read only after the game data has
        // been loaded.
        host.load(0);
        registerScriptInterface();
    });
    return report;
}

void DungeonGameSystem::initialize() { initialize(GameSystem::Options()); }

}  // namespace game
