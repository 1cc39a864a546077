#pragma once
// The bodies of the script functions of exploring and saving, as plain functions of the calling
// interpreter: the scene functions (the facility openers, camp, gotoMaze, restartAdventure),
// which the script API reaches through its host's runSceneFunction, and the player's moves,
// setLocation and System save and load, which it reaches through the host's player and save
// calls. Each answers its value as the interpreter's return value.
#include "script/interpreter.h"

namespace game::app {

// Each opener shows its facility (from the facility registry) and returns when it is left.
int scriptGotoTavern(Interpreter& vm);
int scriptGotoInn(Interpreter& vm);
int scriptGotoTemple(Interpreter& vm);
int scriptGotoShop(Interpreter& vm);
int scriptGotoTrainingGrounds(Interpreter& vm);
int scriptGotoMaze(Interpreter& vm);
int scriptRestartAdventure(Interpreter& vm);
int scriptCamp(Interpreter& vm);

}  // namespace game::app
