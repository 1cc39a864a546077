#pragma once
// The fixture project of the in-game windows, shared by `dkit game fixtures` and the tests: a
// 64 x 64 window skin drawn by code, a string table and a message table.
#include <filesystem>
#include <optional>
#include <string>

namespace game_fixtures {

// Writes Graphics/System/system.png and cursor_wait.png, Data/StringTable.xml and
// Data/MessageTable.xml, the battle pictures, and the script fixtures' files (Graphics/tile.png,
// Scripts/*.js, an empty Scripts/Game.txt, a quiet Scripts/Town.txt, Data/Formulas.xml,
// Scripts.xml and NovelScripts.xml) below the folder. nullopt on success, else the error.
std::optional<std::string> writeProject(const std::filesystem::path& folder);

}  // namespace game_fixtures
