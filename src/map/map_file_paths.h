#pragma once
// Where the files of a map named by project data, a save or a script are read from. A relative
// name goes through the project's resolver (never out of the project folder). An absolute name
// is the program's own choice (the editor's working copies, a tool's argument) and is taken as
// given, until the game confines map paths for its session: then an absolute name is taken only
// when it lies inside the project folder once links are followed, or when it is a map the
// program was handed itself (the game's command line, the editor's test play) or a file of that
// map (its companion). A save or a script naming another program's file reads nothing.
#include <filesystem>
#include <optional>
#include <string>

// The regular file a stored map path names, or nullopt.
std::optional<std::filesystem::path> findStoredMapFile(const std::u16string& path);

// Turns the confinement of absolute map paths on (the game, for its session) or off.
void confineMapPathsToProject(bool confined);

// Lets the map at `file` and the files beside it of the same title ("B1.map", "B1.xml",
// "B1.map.xml") be read though they lie outside the project.
void allowMapOutsideProject(const std::filesystem::path& file);
