#pragma once
// The editor's settings file (platform::getIniFilePath, replaceable with --settings) and the
// values the main window reads at creation and writes when it closes.
#include <filesystem>
#include <optional>
#include <string>

#include "media/rect.h"

namespace editor {

std::string getSettingString(const std::string& section, const std::string& key, const std::string& defaultValue);
int getSettingInt(const std::string& section, const std::string& key, int defaultValue);
// False when the write failed; the first failure of a run is shown, later ones logged.
bool setSettingInt(const std::string& section, const std::string& key, int value);
bool setSettingString(const std::string& section, const std::string& key, const std::string& value);

// One pass over the settings (the main window's load or save of its values): while a session
// is open on the main thread, the reads and writes above use one reading of the file, and the
// file is written once when the session closes, instead of being read and rewritten per value.
// A file that cannot be read opens no session: the calls then work one by one, as without one.
class SettingsSession {
public:
    SettingsSession();
    ~SettingsSession();
    SettingsSession(const SettingsSession&) = delete;
    SettingsSession& operator=(const SettingsSession&) = delete;

    // Writes the file when a value changed and ends the session; false when the write failed
    // (shown as a failed single write is).
    bool close();

private:
    bool open = false;
};

// The main window's rectangle from [Window] MainLeft/MainTop/MainWidth/MainHeight (defaults: 640
// x 480 centred on the screen), moved onto the work area.
Rect restorePlacement(const Rect& screen, const Rect& workArea);
void savePlacement(const Rect& normal, bool maximized);

// The map folder a stored [Path] Project value names: relative values against the project,
// absolute ones only inside it (links followed, as platform::folderWithinProject judges every
// folder of a project), "\" read as "/". nullopt when the value is empty or names no folder
// inside the project.
std::optional<std::filesystem::path> resolveMapFolder(const std::filesystem::path& project, const std::string& stored);
// Why the map folder is not used, in the editor's language: it leads out of the project
// through a link, so neither its maps nor its map tree are read or written.
std::string mapFolderOutsideProjectText(const std::filesystem::path& folder);

constexpr const char* kDefaultMapFolder = "Project\\";
constexpr int kDefaultLayer = 3;

}  // namespace editor
