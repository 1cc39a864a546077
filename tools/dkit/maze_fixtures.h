#pragma once
// The fixture project of `dkit maze fixtures` and the exploring checks: a small database, two
// floors, the 2D town, the scripts and (without the tavern variant) the canonical save with its
// variants under Saves/.
#include <filesystem>
#include <optional>
#include <string>

namespace maze_fixtures {

// The canonical Data/Save.xml as text (UTF-16 is written by the caller).
std::u16string canonicalSave();

// Writes the project; the reason on failure.
std::optional<std::string> writeProject(const std::filesystem::path& folder, bool tavern);

}  // namespace maze_fixtures
