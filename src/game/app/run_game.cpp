#include "game/app/run_game.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "foundation/file_logger.h"
#include "foundation/message_box.h"
#include "foundation/text_conversion.h"
#include "foundation/thread.h"
#include "game/app/debug_window.h"
#include "game/app/delveran.h"
#include "game/app/event_pump.h"
#include "game/app/game_view.h"
#include "game/app/joystick.h"
#include "game/app/settings_file_link.h"
#include "game/app/text_input_dialog.h"
#include "toolkit/dialog.h"
#include "game/script/speech_output.h"
#include "game/windows/game_window_container.h"
#include "game/windows/play_events.h"
#include "game/windows/scene.h"
#include "map/map_file_paths.h"
#include "media/picture_io.h"
#include "media/script_threads.h"
#include "platform/ini_file.h"
#include "platform/ini_write_batch.h"
#include "platform/main_thread.h"
#include "platform/notifier.h"
#include "platform/program_location.h"
#include "platform/quit_signal.h"
#include "platform/settings_path.h"
#include "script/script_budget.h"
#include "script/script_library.h"
#include "toolkit/qt_notifier.h"
#include "toolkit/single_instance.h"
#include "toolkit/toolkit_start.h"

namespace game::app {

namespace {

constexpr const char* kUsage = "usage: game [--project DIR] [--settings FILE] [--save FILE] [MAP]\n";
// What --help prints after the usage line.
constexpr const char* kHelp =
    "Plays a project: the one --project names, else the current folder or the program's folder\n"
    "when it holds a Data folder, else the starter project that comes with the kit.\n"
    "  --project DIR    the project folder (the one holding Data/)\n"
    "  --settings FILE  the settings file (default: Game.ini beside the program when its folder\n"
    "                   is writable, else $XDG_CONFIG_HOME/game/Game.ini)\n"
    "  --save FILE      the save to load and write in place of the project's Data/Save.xml\n"
    "                   (the editor's test play keeps its save in its temporary folder)\n"
    "  MAP              a floor of the project (such as Project/B2.map) to start on with the\n"
    "                   party of the save, as the editor's test play starts the game; given to\n"
    "                   a game that is already running, it moves that game's party there. A\n"
    "                   relative path is looked for in the current folder, then in the project\n"
    "  -h, --help       this text\n";

// Ends a session whose project did not load before its first frame (its message was shown).
struct StartupRefused {};

bool holdsData(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder / "Data", error);
}

bool hasDisplay() {
    const char* headless = std::getenv("KIT_HEADLESS");
    if (headless && std::string(headless) == "1") return false;
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    if (platformName && std::string(platformName) == "offscreen") return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// The message pump while the main thread waits for a script thread, or a formula or host call
// computes on it: the main-thread queue and every pending event except user input (keys and
// mouse wait for the frame). A close asked meanwhile (the close box) becomes the request to
// end, which ends the scripts and formulas at work (script/script_budget.h), so that the wait
// ends and the frame loop closes the program.
bool pumpOneMessage(GameApp& app) {
    const bool served = platform::MainThread::serve();
    pumpEventsWithoutInput();
    if (app.isCloseRequested()) platform::requestQuit();
    return served;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool options = true;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            line.help = true;
        } else if (options && argument == "--project") {
            if (i + 1 >= arguments.size()) {
                line.error = "--project needs a folder";
                return line;
            }
            line.project = arguments[++i];
        } else if (options && argument == "--settings") {
            if (i + 1 >= arguments.size()) {
                line.error = "--settings needs a file";
                return line;
            }
            line.settings = arguments[++i];
        } else if (options && argument == "--save") {
            if (i + 1 >= arguments.size()) {
                line.error = "--save needs a file";
                return line;
            }
            line.save = arguments[++i];
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            line.error = "unknown option " + argument;
            return line;
        } else {
            line.arguments.push_back(argument);
        }
    }
    return line;
}

std::filesystem::path resolveProject(const CommandLine& line, std::string& error) {
    std::error_code ignored;
    std::filesystem::path found;
    if (line.project) {
        found = std::filesystem::absolute(*line.project, ignored);
    } else if (holdsData(std::filesystem::current_path(ignored))) {
        found = std::filesystem::current_path(ignored);
    } else if (!platform::getApplicationDirectory().empty() && holdsData(platform::getApplicationDirectory())) {
        found = platform::getApplicationDirectory();
    } else {
        found = platform::starterProjectFolder();
    }
    if (found.empty() || !holdsData(found)) {
        error = "No project: " + (found.empty() ? std::string("(none)") : found.string()) +
                " holds no Data folder (give --project DIR)";
        return {};
    }
    return std::filesystem::weakly_canonical(found, ignored);
}

std::filesystem::path resolveMapArgument(const std::string& argument, const std::filesystem::path& startFolder,
                                         const std::filesystem::path& project, std::string& error) {
    std::error_code ignored;
    const std::filesystem::path given(argument);
    std::vector<std::filesystem::path> candidates = {given.is_absolute() ? given : startFolder / given};
    if (!given.is_absolute()) candidates.push_back(project / given);
    for (const std::filesystem::path& candidate : candidates)
        if (std::filesystem::is_regular_file(candidate, ignored)) return candidate.lexically_normal();
    error = "No map " + argument + (given.is_absolute() ? std::string()
                                                        : " in " + startFolder.string() + " or in the project " + project.string());
    return {};
}

std::string gameInstancePrefix(const std::filesystem::path& project, std::string& error) {
    const std::string runtime = toolkit::instanceRuntimeFolder(&error);
    if (runtime.empty()) return {};
    std::error_code ignored;
    const std::string folder = std::filesystem::weakly_canonical(project, ignored).string();
    return runtime + "/game-" + toolkit::instanceKey(Delveran::kWindowClass, folder);
}

SessionResult runSession(const SessionOptions& options) {
    SessionResult result;
    PlayDriver* driver = options.driver;
    std::string error;
    const std::string prefix = gameInstancePrefix(options.project, error);
    if (prefix.empty()) {
        result.status = 1;
        result.error = error;
        return result;
    }
    toolkit::SingleInstance instance(prefix);
    if (!instance.tryLock()) {
        result.status = 1;
        result.error = options.project.string() + ": another instance of the game runs for this project";
        return result;
    }

    // The start-up reads its settings file once (also one changed just before) and saves it once.
    std::optional<platform::IniWriteBatch> startupSettings(std::in_place);
    FileLogger& log = FileLogger::getInstance();
    log.setFileName((options.iniPath.parent_path() / "Game.log").string());
    log.setOutputEnabled(platform::getProfileInt(u"Logger", u"OutputType", log.isEnabled() ? 1 : 0,
                                                 options.iniPath) != 0);

    std::error_code ignored;
    std::filesystem::current_path(options.project, ignored);
    // Pictures are looked up in this project, also when an earlier session of the process
    // (tests, tools) looked them up elsewhere.
    picture_io::setProjectFolder(options.project);

    auto game = std::make_unique<Delveran>();
    Delveran& app = *game;
    app.setIniPath(options.iniPath);
    app.setProject(options.project);
    app.setSaveFile(options.saveFile);
    // The map of the command line (the editor's test play) may lie outside the project; maps
    // named by saves and scripts may not.
    confineMapPathsToProject(true);
    if (!options.arguments.empty()) {
        allowMapOutsideProject(options.arguments.front());
        app.setCommandLineMap(toWide(options.arguments.front()));
    }
    if (driver) {
        app.setRealPacing(options.paced);
        app.setAlwaysFocused(true);
    } else {
        app.setJoystickSource(std::make_unique<SdlJoystickSource>());
    }
    // The input dialog reads the gamepad while the frame loop is held by its modal run.
    std::unique_ptr<SdlJoystickSource> dialogPad = driver ? nullptr : std::make_unique<SdlJoystickSource>();
    setTraceSink([&app](std::u16string_view text) {
        app.queueTraceLine(std::u16string(text));
        reportPlayEvent("trace", text);
    });
    const bool listening = instance.listen(
        [&app](std::vector<std::string> arguments) {
            if (!arguments.empty()) allowMapOutsideProject(arguments.front());
            app.queueInstanceMessage(std::move(arguments));
        },
        [](const std::string& reason) { logGameLine("WARN", u"instance message refused: " + toWide(reason)); },
        &error);
    if (!listening) platform::warn(error + "; a second start of the game cannot hand this one its map");
    Thread::setWaitHook([&app] { return pumpOneMessage(app); });
    setScriptRunPump([&app] { pumpOneMessage(app); });

    int frame = 0;
    try {
        if (!app.createMainWindow()) throw std::runtime_error("the main window could not be created");
        // A scripted run answers the text field's dialogs itself; the program asks the player.
        if (!driver) setTextInputDialogHost(std::make_shared<TextInputDialogOverWindow>(app.getHWND(), dialogPad.get()));
        // The debug window's character settings, modal over the game window (not in a scripted run).
        if (!driver) setDebugDialogRunner([&app](toolkit::Dialog& dialog) { toolkit::Dialog::showModal(app.getHWND(), dialog); });
        app.restoreWindowPlacement();
        app.setMainWindowTitle(u"");
        app.initialize();
        startupSettings.reset();
        if (!app.getStartupReport().unreadFiles.empty()) {
            std::string files;
            for (const std::string& file : app.getStartupReport().unreadFiles) files += (files.empty() ? "" : ", ") + file;
            // A project that did not load is not played: its scripts would run on default
            // records and its save would be written from them.
            result.startupFailure = "These data files could not be read, so the game does not start: " + files;
            throw StartupRefused();
        }
        app.getView()->window()->show();
        app.createChildren();
        app.getView()->setFocus();
        if (driver) driver->started(app);
        while (app.getHWND()) {
            pumpAllEvents();
            if (platform::quitSignalled()) app.requestClose();
            if (app.isCloseRequested()) break;
            if (driver) {
                ++frame;
                driver->setFrame(frame);
                driver->frameStart(frame, app);
            }
            app.gameLoop();
            if (platform::quitSignalled()) app.requestClose();
            if (app.isCloseRequested() || !app.getHWND()) break;
            if (driver && driver->frameEnd(frame, app)) break;
        }
        result.endedEarly = driver && (app.isCloseRequested() || !app.getHWND());
    } catch (const StartupRefused&) {
    } catch (const std::exception& failure) {
        showMessage(std::string_view(failure.what()));
        result.endedEarly = driver != nullptr;
    }
    startupSettings.reset();
    result.lastFrame = frame;
    try {
        app.closeWindow();
    } catch (const std::exception& failure) {
        showMessage(std::string_view(failure.what()));
    }
    ScriptThreadList::getInstance().stopAll();
    sceneState().reset();
    GameWindowContainer::reset();
    Thread::setWaitHook({});
    setScriptRunPump({});
    setTraceSink(nullptr);
    if (!driver) setTextInputDialogHost(nullptr);
    setDebugDialogRunner(nullptr);
    game.reset();
    confineMapPathsToProject(false);
    return result;
}

int runGame(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const CommandLine line = parseCommandLine(arguments);
    if (!line.error.empty()) {
        std::fprintf(stderr, "game: %s\n%s", line.error.c_str(), kUsage);
        return 2;
    }
    if (line.help) {
        std::fputs(kUsage, stdout);
        std::fputs(kHelp, stdout);
        return 0;
    }
    // Before any library can install handlers of its own.
    platform::installQuitSignals();
    std::error_code ignored;
    platform::setIniFilePath(line.settings ? std::filesystem::absolute(*line.settings, ignored).string()
                                           : platform::locateIniFile(platform::getApplicationDirectory(),
                                                                     platform::getApplicationName(),
                                                                     platform::configHomeFolder(), kSettingsFileName));
    // A file named with --settings is the player's choice, links and all, and so is one in the
    // player's own settings folder; the one in the game's folder is not followed out of it.
    if (!line.settings && std::filesystem::path(platform::getIniFilePath()).parent_path() ==
                              std::filesystem::path(platform::getApplicationDirectory()).parent_path()) {
        const SettingsLinkCheck check = dropSettingsLinkOutOfFolder(platform::getIniFilePath());
        if (check.message) std::fprintf(stderr, "game: %s\n", check.message->c_str());
        if (check.refused) return 1;
    }
    const bool display = hasDisplay();
    std::string error;
    const std::filesystem::path project = resolveProject(line, error);
    std::unique_ptr<QApplication> application;
    if (!display && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (project.empty()) {
        if (display) {
            application = std::make_unique<QApplication>(argc, argv);
            platform::setNotifier(std::make_shared<toolkit::QtNotifier>());
        }
        showMessage(std::string_view(error));
        return 1;
    }
    // Relative map paths are taken against the starting folder, before the project becomes
    // the working folder, and then against the project.
    std::vector<std::string> absolute;
    for (const std::string& argument : line.arguments) {
        absolute.push_back(argument.empty() ? argument : std::filesystem::absolute(argument, ignored).string());
    }
    std::string mapError;
    if (!line.arguments.empty() && !line.arguments.front().empty()) {
        const std::filesystem::path map =
            resolveMapArgument(line.arguments.front(), std::filesystem::current_path(ignored), project, mapError);
        if (!map.empty()) absolute.front() = map.string();
    }

    application = std::make_unique<QApplication>(argc, argv);
    toolkit::start();
    if (display) platform::setNotifier(std::make_shared<toolkit::QtNotifier>());
    // A map that is not there was a typing slip: say so rather than play the title.
    if (!mapError.empty()) {
        showMessage(std::string_view(mapError));
        return 1;
    }
    const char* headlessRun = std::getenv("KIT_HEADLESS");
    if (!headlessRun || std::string(headlessRun) != "1") setSpeechOutput(std::make_shared<SpeechDispatcherOutput>());

    const std::string prefix = gameInstancePrefix(project, error);
    if (!prefix.empty()) {
        toolkit::SingleInstance probe(prefix);
        if (!probe.tryLock()) {
            if (toolkit::SingleInstance::send(probe.socketPath(), absolute) !=
                toolkit::SingleInstance::SendResult::Acknowledged) {
                std::fprintf(stderr, "game: another instance holds %s but does not answer\n", probe.lockPath().c_str());
            }
            return 0;
        }
    }

    SessionOptions options;
    options.project = project;
    options.iniPath = platform::getIniFilePath();
    options.arguments = absolute;
    if (line.save) options.saveFile = std::filesystem::absolute(*line.save, ignored);
    const SessionResult result = runSession(options);
    if (!result.error.empty() || !result.startupFailure.empty()) {
        std::fprintf(stderr, "game: %s\n", (result.error.empty() ? result.startupFailure : result.error).c_str());
        return 1;
    }
    return 0;
}

}  // namespace game::app
