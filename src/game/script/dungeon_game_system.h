#pragma once
// The game system's one start-up call: the treasure boxes, the save manager, the game data,
// save slot 0, then the whole script interface with the classes "BattleManager" and
// "SceneManager" and the scene functions.
#include "rules/game_system.h"

class Interpreter;

namespace game {

class DungeonGameSystem {
public:
    // Runs once per process; later calls do nothing. "Reload Database" reruns only
    // GameSystem::initialize.
    static void initialize();
    // The same with the data start-up's own paths (the game program's ini file and data folder);
    // a later call answers an empty report.
    static GameSystem::Report initialize(const GameSystem::Options& options);
    // The registration alone (for dkit and the tests, which read their data themselves).
    static void registerScriptInterface();

    // Opens a battle and waits for its end; the result text ("1:VICTORY"...) is the result.
    static int battle(Interpreter& vm);
};

}  // namespace game
