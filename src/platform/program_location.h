#pragma once
// Where the running program lives, taken from /proc/self/exe (not from argv[0], so a symlink
// or a changed first argument cannot move the settings file). Both are computed once.
#include <string>

namespace platform {

// The program's folder with a trailing '/' (UTF-8); empty when it cannot be found.
const std::string& getApplicationDirectory();
// The program file's name up to its last dot ("Game" for "Game.bin", "dkit" for "dkit").
const std::string& getApplicationName();
// The same name under the foundation's older name for it.
inline const std::string& getProgramName() { return getApplicationName(); }

// The starter project: "<program folder>/../../resources/starter" when it holds "Data/", else
// the source tree's resources/starter compiled in; empty when neither holds "Data/".
std::string starterProjectFolder();

}  // namespace platform
