#pragma once
// Starts a project read-only for a dkit command: the rules, the databases (no ini file is
// written) and the characters and parties of Data/Save.xml when there is one.
#include <filesystem>

#include "rules/game_system.h"

namespace dkit {

// False when the folder holds no Data/ (nothing is started then). The working folder becomes
// the project.
bool openProject(const std::filesystem::path& project, GameSystem::Report* report, const GameSystem::Options& base);
// The start-up options that write no ini file.
GameSystem::Options readOnlyOptions();

}  // namespace dkit
