#pragma once
// The whole game program: the command line, the project, the single instance, the main window
// and its loop, and the shutdown. apps/game's main() calls runGame; `dkit game play` runs the
// same session with a driver of its own (virtual clock, scripted keys, screenshots).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game::app {

class Delveran;

// The game's settings file, beside the program (or under the user's configuration folder when
// the program's folder is not writable), named as the kit ships it.
constexpr const char* kSettingsFileName = "Game.ini";

struct CommandLine {
    std::optional<std::string> project;
    // --settings FILE: another settings file than the program's.
    std::optional<std::string> settings;
    // --save FILE: the save of this session in place of the project's Data/Save.xml (the
    // editor's test play keeps its save out of the project).
    std::optional<std::string> save;
    std::vector<std::string> arguments;
    // --help or -h: the usage goes to stdout, exit 0.
    bool help = false;
    // Set for an unknown option or a missing value: the usage goes to stderr, exit 2.
    std::string error;
};
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The project of a command line: --project DIR; the current folder when it holds Data/; the
// program's folder when it does; the starter project. Empty with `error` for none, or for a
// named folder without Data/.
std::filesystem::path resolveProject(const CommandLine& line, std::string& error);

// The map path of the command line, made absolute: a relative path names a file of the
// starting folder, else one of the project (`game --help` gives "Project/B2.map"). Empty with
// `error` when neither holds such a file.
std::filesystem::path resolveMapArgument(const std::string& argument, const std::filesystem::path& startFolder,
                                         const std::filesystem::path& project, std::string& error);

// The single-instance key of a project: SHA-256 of the window class, a NUL and the canonical
// project folder.
std::string gameInstancePrefix(const std::filesystem::path& project, std::string& error);

// What a scripted run does around each frame.
class PlayDriver {
public:
    virtual ~PlayDriver() = default;
    // After start-up, before frame 1 (the client size, for instance).
    virtual void started(Delveran&) {}
    // At the start of frame n, before the frame step.
    virtual void frameStart(int frame, Delveran& game) = 0;
    // After frame n's paint; true ends the run after this frame.
    virtual bool frameEnd(int frame, Delveran& game) = 0;
    // The frame being run (0 during start-up), for the transcript.
    virtual void setFrame(int frame) = 0;
};

struct SessionOptions {
    std::filesystem::path project;
    std::filesystem::path iniPath;
    // The command line's arguments after the options (the first is the map path).
    std::vector<std::string> arguments;
    // The save file; empty: the project's Data/Save.xml.
    std::filesystem::path saveFile;
    PlayDriver* driver = nullptr;
    // A driver's run paced as the program's own (the limiter's sleeps on the current clock),
    // for timing the loop; a scripted run is unpaced.
    bool paced = false;
};

struct SessionResult {
    int status = 0;
    // The game's window went away before the driver ended the run.
    bool endedEarly = false;
    int lastFrame = 0;
    // The lock or runtime folder failed.
    std::string error;
    // The start-up's message when data files could not be read (the game went on).
    std::string startupFailure;
};

// Needs the QApplication. The program's loop when no driver is given.
SessionResult runSession(const SessionOptions& options);

int runGame(int argc, char** argv);

}  // namespace game::app
