#pragma once
// The project export: a folder that plays without the editor. The game program, the chosen
// media folders, Data/GameData.gamedata (the game's settings, every map of the map tree, the
// hierarchy, the "DATABASE" text and the scripts), the data files the game reads beside the
// archive and the 2D maps. Headless: the main window and `dkit editor export` fill the request.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace editor {

struct ExportRequest {
    std::filesystem::path project;     // absolute
    std::filesystem::path program;     // the editor's program folder (Resources/ of its string tables)
    std::filesystem::path mapFolder;   // the maps' files
    std::filesystem::path tempFolder;  // the map editor's temporary copies (may be empty)
    std::string hierarchy;             // the map tree as MapHierarchy.ini text
    std::filesystem::path destination;
    std::vector<std::string> media;    // "Audio", "Graphics"
    bool rename = false;               // files under Graphics get ".dat"
    bool replaceProject = false;       // the author confirmed that a project in the destination goes
    std::filesystem::path gameProgram;
    std::optional<std::filesystem::path> gameIni;  // the "Game.ini" entry's file, nullopt for none
    // Saves the map being edited into the temporary folder; false with the reason.
    std::function<bool(std::string*)> saveMapToTemp;
    // Stores the destination ([Path] GameDataExport) once every check has passed.
    std::function<void(const std::filesystem::path&)> rememberDestination;
    // One status line per step.
    std::function<void(const std::string&)> status;
};

struct ExportReport {
    // True when the archive was written.
    bool written = false;
    // Why the run stopped (empty when it did not).
    std::string error;
    // Archive entries in stored order: ("TEXT" or "FILE", name).
    std::vector<std::pair<std::string, std::string>> entries;
    // Files copied per folder ("Audio", "Graphics", "Data", "Project2D").
    std::vector<std::pair<std::string, int>> copied;
    std::vector<std::string> leftOut;
};

// A map of the tree: its name and whether it is a folder, in tree order (the root excluded).
struct MapListItem {
    std::string name;
    bool isFolder = false;
};
std::vector<MapListItem> mapListOf(const std::string& hierarchy);

// The refusal of a destination, or nullopt: it must exist, lie outside the project and (with
// rename) not make two Graphics files one.
std::optional<std::string> checkExportDestination(const std::filesystem::path& project,
                                                  const std::filesystem::path& destination,
                                                  const std::vector<std::string>& media, bool rename);

// What a destination holds before an export: nothing, other files (asked about first), or a
// project (a Data folder with lists), which is replaced only when the author confirms it.
enum class ExportTargetContents { Empty, Files, Project };
ExportTargetContents exportTargetContents(const std::filesystem::path& destination);

// Runs the whole export. Writes nothing before every check has passed.
ExportReport runProjectExport(const ExportRequest& request);

}  // namespace editor
