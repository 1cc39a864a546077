/*
 * Passes the command line straight to the game and exits with its result.
 */
#include "game/app/run_game.h"

int main(int argc, char** argv) { return game::app::runGame(argc, argv); }
