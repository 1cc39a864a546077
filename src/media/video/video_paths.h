#pragma once
// The file of a movie named by project data or a script. Only files of the project: the path
// goes through the project resolver (relative, no "..", never leaving the project folder), and
// a path with a ':' (a protocol such as "http:", or a drive) names nothing. When the game runs
// from its packed data and the file is missing, the same path with the extension ".dat" is used
// if that file exists.
#include <filesystem>
#include <optional>
#include <string>

namespace video {

// The movie's file, or nullopt with the reason.
std::optional<std::filesystem::path> resolveMovie(const std::u16string& stored, std::string& reason);

}  // namespace video
