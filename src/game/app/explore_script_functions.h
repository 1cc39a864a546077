#pragma once
// The script functions of exploring and saving, as plain functions of the calling interpreter:
// the class SceneManager (gotoTavern, gotoInn, gotoTemple, gotoShop, gotoTrainingGrounds, camp,
// gotoMaze, restartAdventure; all but camp also global), the class Player (goForward,
// stepBack, turnLeft, turnRight, setLocation) and System save and load. Registered here until
// the game script API registers the same names through its host.
#include "script/interpreter.h"

namespace game::app {

int scriptGotoMaze(Interpreter& vm);
int scriptRestartAdventure(Interpreter& vm);
int scriptCamp(Interpreter& vm);
int scriptGoForward(Interpreter& vm);
int scriptStepBack(Interpreter& vm);
int scriptTurnLeft(Interpreter& vm);
int scriptTurnRight(Interpreter& vm);
// setLocation(map, x, y[, direction]) → whether the party was placed.
int scriptSetLocation(Interpreter& vm);
// System.save(slot) / System.load(slot) → whether the file was written / read.
int scriptSave(Interpreter& vm);
int scriptLoad(Interpreter& vm);

void registerExploreScriptFunctions();

}  // namespace game::app
