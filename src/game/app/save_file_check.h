#pragma once
// What the game may do with the file of its save before it reads or replaces it. The save lies
// in the project's data folder; a link there that leads out of the project (to another
// program's file, say) is neither read nor written through, nor is a data folder that is itself
// such a link (the project is the folder above the data folder as the path names it, the one the
// user opened), and neither is a name that is not a regular file (a folder, a FIFO, a device).
// A read-only save is read but not replaced.
#include <filesystem>
#include <optional>
#include <string>

namespace game::app {

// Why the save at that path must not be read, or nullopt when it may be (or does not exist).
std::optional<std::string> saveReadRefusal(const std::filesystem::path& save);
// Why the save at that path must not be replaced, or nullopt when it may be written.
std::optional<std::string> saveWriteRefusal(const std::filesystem::path& save);

}  // namespace game::app
