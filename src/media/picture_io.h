#pragma once
// The few outside services the picture code needs, kept in one place: turning a stored
// picture path into a file to read, the archive-mode flag, and the error log.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/path_resolver.h"

namespace picture_io {

// The resolver of paths stored in project data, rooted at the project folder (the working
// folder unless setProjectFolder named another). Set at start-up, before pictures load.
const platform::PathResolver& projectResolver();
void setProjectFolder(const std::filesystem::path& folder);
// The real file a path names, or nullopt when it names nothing readable. A relative path is
// stored project data: it goes through the project resolver (names matched ignoring case,
// never leaving the project folder). An absolute path is one of the program's own files.
std::optional<std::filesystem::path> resolve(const std::u16string& storedPath);
// A path the program writes (its own files and the pictures it saves).
std::filesystem::path outputPath(const std::u16string& path);
// Reads a whole file; false when it cannot be opened or read.
bool readFile(const std::filesystem::path& file, std::string& bytes);
bool archiveMode();
void logError(const std::string& text);

}  // namespace picture_io
