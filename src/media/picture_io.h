#pragma once
// The few outside services the picture code needs, kept in one place: turning a stored
// picture path into a file to read, the archive-mode flag, and the error log.
#include <filesystem>
#include <optional>
#include <string>

namespace picture_io {

// The real file a stored path (separators as given, relative to the project folder) names,
// or nullopt when it names nothing readable or would leave the project folder.
std::optional<std::filesystem::path> resolve(const std::u16string& storedPath);
// A path the program writes (its own files and the pictures it saves).
std::filesystem::path outputPath(const std::u16string& path);
// Reads a whole file; false when it cannot be opened or read.
bool readFile(const std::filesystem::path& file, std::string& bytes);
bool archiveMode();
void logError(const std::string& text);

}  // namespace picture_io
