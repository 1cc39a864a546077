#pragma once
// The few outside services the picture code needs, kept in one place: turning a stored
// picture path into a file to read, the archive-mode flag, and the error log.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/path_resolver.h"

namespace picture_io {

// The resolver of paths stored in project data, rooted at the project folder (the working
// folder unless setProjectFolder named another). Set at start-up, before pictures load.
const platform::PathResolver& projectResolver();
void setProjectFolder(const std::filesystem::path& folder);
// The real file a path stored in project data names (sprite lists, the resource catalogue,
// event and floor pictures, scripts' pictures), or nullopt when it names nothing readable.
// It goes through the project resolver: relative only (an absolute path, "C:\x" or "\\server\x"
// names nothing), names matched ignoring case, never leaving the project folder, links included.
std::optional<std::filesystem::path> resolveStored(const std::u16string& storedPath);
// The real file of a path the program itself chose (a command-line argument, a chooser, one
// of the program's resources), or nullopt: absolute as given; relative from the working folder
// as given, else through the project resolver.
std::optional<std::filesystem::path> resolveProgramFile(const std::u16string& path);
// A path the program writes (its own files and the pictures it saves).
std::filesystem::path outputPath(const std::u16string& path);
// The largest picture file read: the largest picture (2^26 pixels) uncompressed at four bytes a
// pixel, with room for its headers. No picture file the kit can show is larger.
constexpr uint64_t kMaxPictureFileBytes = (uint64_t{1} << 28) + (uint64_t{1} << 20);
// Reads a whole regular file; false when it cannot be opened or read, or is larger than
// kMaxPictureFileBytes (a warning names the file and its size).
bool readFile(const std::filesystem::path& file, std::string& bytes);
bool archiveMode();
void logError(const std::string& text);

}  // namespace picture_io
