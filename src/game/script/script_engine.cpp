#include "game/script/script_engine.h"

// The engine classes are registered by their own library part; until it is linked in, the
// game's registration starts from the script library alone.
void ScriptEngine::registerClasses() {}
