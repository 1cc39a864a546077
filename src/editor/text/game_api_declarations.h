#pragma once
// The game's script API declared for the editor's compile checks and completion: every class,
// member and global function of the game's API table, bound to substitutes that accept the
// row's arguments and do nothing. The editor never runs the game's natives; only the names, the
// static or instance kind and the hidden flag matter to the compiler and to completion.
namespace editor {

// Initialises the script library and enters the declarations; runs once per process (a later
// call returns at once).
void registerGameApiDeclarations();

}  // namespace editor
