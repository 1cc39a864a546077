#pragma once
// The fixture project of the game script API: flags, items, three characters in an active party
// on B1, a message, two NPCs, a novel script, two enemies, a three-map hierarchy folder, the
// cloud picture and an empty title script.
#include <filesystem>
#include <optional>
#include <string>

namespace game_fixtures {

// nullopt on success, else the error text.
std::optional<std::string> writeApiProject(const std::filesystem::path& folder);

}  // namespace game_fixtures
