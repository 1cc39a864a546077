#pragma once
// Where the running program lives, taken from /proc/self/exe (not from argv[0], so a symlink
// or a changed first argument cannot move the settings file). Both are computed once.
#include <string>

namespace platform {

// The program's folder with a trailing '/' (UTF-8); empty when it cannot be found.
const std::string& getApplicationDirectory();
// The program file's name up to its last dot ("Game" for "Game.bin", "dkit" for "dkit").
const std::string& getApplicationName();
// Makes the running program answer as another program of the given folder and name: a program
// that runs another one's commands in a forked child of its own (the test programs run dkit's
// commands so) calls it in the child before the commands run, so that settings, resources and
// temporary folders are found where that program finds them.
void setApplicationLocation(const std::string& directory, const std::string& name);
// The same name under the foundation's older name for it.
inline const std::string& getProgramName() { return getApplicationName(); }

// The starter project: "<program folder>/../../resources/starter" when it holds "Data/", else
// the source tree's resources/starter compiled in; empty when neither holds "Data/".
std::string starterProjectFolder();

}  // namespace platform
