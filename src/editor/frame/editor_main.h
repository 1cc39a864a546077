#pragma once
// The editor program: `editor [--settings FILE] [PROJECT]`.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace editor {

class AppFrame;
struct EditorPaths;

struct EditorCommandLine {
    std::optional<std::string> settings;
    std::optional<std::string> project;
    bool help = false;
    std::string error;  // an unknown option or a missing value
};
EditorCommandLine parseEditorCommandLine(const std::vector<std::string>& arguments);

// What a second start asks of the running editor: "raise", or "raise" and the absolute path of
// the project it was started on. nullopt for anything else: other words, more arguments, a
// path that is not absolute, longer than 4,096 bytes or not valid UTF-8.
struct InstanceRequest {
    std::string project;  // empty: raise only
};
std::optional<InstanceRequest> readInstanceRequest(const std::vector<std::string>& arguments);

// The nine databases the main window needs, each in its own try: one message names the
// files that failed and why; the editor goes on with what loaded.
void preloadDatabases();

// The language lookup installed, the chosen language file (paths.language, else the settings'
// choice) and the string tables loaded: what every text the editor shows is looked up in.
void loadEditorLanguage(const EditorPaths& paths);
// The databases read, then the main window on paths.project made (the language loaded before).
// Null when the window could not be made.
std::unique_ptr<AppFrame> makeMainWindow(const EditorPaths& paths);
// The main window as the editor program opens it: loadEditorLanguage, then makeMainWindow.
std::unique_ptr<AppFrame> openMainWindow(const EditorPaths& paths);

// Runs the editor; the exit status (0 normal close or handed over, 1 no start, 2 usage).
int runEditor(int argc, char** argv);

}  // namespace editor
