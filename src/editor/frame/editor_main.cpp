/*
 * Carries the editor from its command line to its exit status. runEditor parses the arguments and
 * settles the project and settings paths, takes the single-instance lock or hands the request to
 * the editor that holds it, then prepares the temporary folder, loads the language, offers
 * recovery and makes the main window. An event loop then runs until that window is destroyed. A
 * termination signal takes another way out: it sets a flag, which a timer reads to end the process
 * on the spot. The order of the steps matters, since paths must be absolute before the working
 * folder changes, the lock must be held before the temporary folder is touched, and the language
 * must be loaded before the first question.
 */
#include "editor/frame/editor_main.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLockFile>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "database/editor_lists.h"
#include "database/enemy_table_database.h"
#include "database/event_floor_list.h"
#include "database/flag_database.h"
#include "database/marker_list_load.h"
#include "database/system_database.h"
#include "editor/frame/about_box.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/frame_panes.h"
#include "editor/frame/language_manager.h"
#include "editor/frame/temp_recovery.h"
#include "editor/frame/undo_key_filter.h"
#include "foundation/game_data_io.h"
#include "foundation/runtime_settings.h"
#include "foundation/string_table.h"
#include "foundation/utilities.h"
#include "platform/notifier.h"
#include "platform/program_location.h"
#include "platform/settings_path.h"
#include "platform/temp_folder.h"
#include "platform/utf.h"
#include "toolkit/language_lookup.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/qt_notifier.h"
#include "toolkit/single_instance.h"
#include "toolkit/toolkit_start.h"

namespace editor {

namespace {

constexpr const char* kUsage = "usage: editor [--settings FILE] [PROJECT]\n";
// What a second start on another project hears from the running editor (its language's text).
constexpr const char* kNotOpenedHere = "[requested] was not opened: the editor already has [open] open.";

// Gives back the exit status for a start that failed, so that a caller can write return fail(...)
// in one step.
int fail(const std::string& reason) {
    std::fprintf(stderr, "editor: %s\n", reason.c_str());
    return 1;
}

// Just the exact value "1" counts: "true" or "yes" leaves the message boxes on.
bool isHeadless() {
    const char* headless = std::getenv("KIT_HEADLESS");
    return headless && std::string(headless) == "1";
}

// Asks whether one of the variables exists, not whether a display answers; a variable set to
// nothing counts too.
bool hasDisplay() {
    return std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// SIGTERM, SIGINT and SIGHUP only set this flag, which the window's loop reads (a handler that
// removed the temporary folder took the floors' unsaved working copies with it). The editor
// keeps a flag of its own: the toolkit's boxes take the close box of any window they block as
// the game's request to end, and an author closing a dialog behind a box has not asked that.
std::atomic<int> quitRequested{0};
// A signal handler may touch an atomic only when it is lock-free, as a lock could be held by the
// very code the signal interrupted. A platform without this stops the build here.
static_assert(std::atomic<int>::is_always_lock_free);

// Installs one handler for the three signals. The lambda captures nothing, so it converts to the
// plain function pointer that sigaction wants. A repeated signal just stores 1 again.
void takeQuitSignals() {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler = [](int) { quitRequested.store(1, std::memory_order_relaxed); };
        sigemptyset(&action.sa_mask);
        // System calls that a signal interrupts are resumed where possible instead of failing with
        // EINTR in code that does not expect it.
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

// Nobody can be asked: the edits stay in the temporary folder for the next start to offer for
// recovery (a folder without any is removed), and the program ends at once, also from within a
// dialog's or a box's loop, without saving into the project or showing anything.
[[noreturn]] void endOnQuitRequest(AppFrame* frame) {
    platform::setNotifier(nullptr);
    // The frame is null until runEditor has made the main window; a request before that has no
    // frame to ask and removes the temporary folder. Later the folder stays when keepEditsOnQuit
    // answers true.
    if (!frame || !frame->keepEditsOnQuit()) platform::removeTempFolder();
    // _Exit runs no destructors or exit handlers and need not flush the C streams, so what was
    // printed is flushed by hand first.
    std::fflush(nullptr);
    std::_Exit(0);
}

// Converts to UTF-16 and back and compares: bytes that the conversion drops or replaces make the
// two texts differ.
bool isValidUtf8(const std::string& text) { return platform::utf16ToUtf8(platform::utf8ToUtf16(text)) == text; }

void raiseWindow(AppFrame& frame) {
    QWidget* window = frame.getHWND();
    if (!window) return;
    // Raising does not restore a minimized window, so it is shown at normal size before it is
    // raised and activated.
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
}

}  // namespace

// Reads left to right and stops at the first error, keeping what was read so far. For example,
// --settings a.ini -- -x gives the settings file a.ini and the project "-x", because "--" ends the
// options. --help does not stop the reading, so an error after it is still found, and runEditor
// looks at the error first.
EditorCommandLine parseEditorCommandLine(const std::vector<std::string>& arguments) {
    EditorCommandLine line;
    bool options = true;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            line.help = true;
        } else if (options && argument == "--settings") {
            if (i + 1 >= arguments.size()) {
                line.error = "--settings needs a file";
                return line;
            }
            // Takes the next argument whatever it looks like, even one that starts with a dash,
            // and skips it in the loop. When the option is repeated, the last file counts.
            line.settings = arguments[++i];
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            line.error = "unknown option " + argument;
            return line;
        } else if (line.project) {
            line.error = "more than one project folder";
            return line;
        } else {
            line.project = argument;
        }
    }
    return line;
}

void preloadDatabases() {
    const struct {
        const char* file;
        std::function<bool()> load;
    } lists[] = {
        {"System.xml", [] { return SystemDatabase::getInstance().load("System.xml", 1); }},
        {"VersionControls.xml", [] { return VersionControlDatabase::getInstance().load("VersionControls.xml", 0); }},
        {"Markers.xml", [] { return loadMarkerList("Markers.xml"); }},
        {"FlagList.xml", [] { return FlagDatabase::getInstance().load("FlagList.xml", 0); }},
        {"Scripts.xml", [] { return ScriptDatabase::getInstance().load("Scripts.xml", 0); }},
        {"NovelScripts.xml", [] { return NovelScriptDatabase::getInstance().load("NovelScripts.xml", 0); }},
        {"Formulas.xml", [] { return FormulaDatabase::getInstance().load("Formulas.xml", 0); }},
        {"EventFloor.xml", [] { return MyrFloorList::getInstance().load("EventFloor.xml", 0); }},
        {"EnemyTable.dat", [] { return EnemyTableDatabase::getInstance().load("EnemyTable.dat", 64); }},
    };
    std::string failures;
    // A load that throws adds its file and reason to the list and the next one still runs, so the
    // author gets one message at the end instead of a box per file.
    for (const auto& list : lists) {
        try {
            list.load();
        } catch (const std::exception& failure) {
            failures += std::string("\nData/") + list.file + ": " + failure.what();
        }
    }
    if (!failures.empty()) {
        platform::notifier().showMessage(AppFrame::kCaption, "These data files could not be loaded:" + failures,
                                         platform::NotifyIcon::Warning);
    }
}

// Checks words that arrive from another process before they are used. {"raise"} gives an empty
// project, {"raise", "/work/game"} gives that path, and {"raise", "game"} gives nullopt. An empty
// second word is refused too, not read as a plain raise; a path of exactly 4,096 bytes still
// passes.
std::optional<InstanceRequest> readInstanceRequest(const std::vector<std::string>& arguments) {
    constexpr size_t kPathLimit = 4096;
    if (arguments.empty() || arguments.size() > 2 || arguments[0] != "raise") return std::nullopt;
    if (arguments.size() == 1) return InstanceRequest{};
    const std::string& path = arguments[1];
    if (path.empty() || path.front() != '/' || path.size() > kPathLimit || !platform::isValidUtf8(path)) {
        return std::nullopt;
    }
    return InstanceRequest{path};
}

void loadEditorLanguage(const EditorPaths& paths) {
    LanguageManager& language = LanguageManager::getInstance();
    // The lookup gets its folders before the toolkit is given it, and the chosen language is
    // loaded before the string tables are read again. The toolkit keeps using this lookup until
    // runEditor clears it after the window's loop.
    language.setFolders(paths.project, paths.program);
    toolkit::setLanguageLookup(&language);
    loadStartLanguage(paths.language);
    reloadStringTables(paths.project, paths.program);
}

std::unique_ptr<AppFrame> makeMainWindow(const EditorPaths& paths) {
    registerToolBarPictures();
    preloadDatabases();
    auto frame = std::make_unique<AppFrame>(paths);
    // On failure the frame is destroyed on the way out and the caller gets null.
    if (!frame->createWindow() || !frame->getHWND()) return nullptr;
    return frame;
}

// runEditor makes these two calls itself, because its recovery question has to come between them.
std::unique_ptr<AppFrame> openMainWindow(const EditorPaths& paths) {
    // The chosen language before anything is captioned: the lists' messages and every pane.
    loadEditorLanguage(paths);
    return makeMainWindow(paths);
}

int runEditor(int argc, char** argv) {
    RuntimeSettings::getInstance().setCodePage(932);
    const EditorCommandLine line = parseEditorCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::fprintf(stderr, "editor: %s\n%s", line.error.c_str(), kUsage);
        return 2;
    }
    if (line.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::error_code ignored;
    std::filesystem::path project = line.project ? std::filesystem::path(*line.project)
                                                 : std::filesystem::path(platform::starterProjectFolder());
    // With an error code given, a path that cannot be examined answers false instead of throwing,
    // and ends in the same message as a file.
    if (project.empty() || !std::filesystem::is_directory(project, ignored)) {
        return fail((line.project ? *line.project : std::string("the starter project")) + ": not a folder");
    }
    // Links and ".." are resolved so that different spellings of one folder become the same text:
    // a later start's project is compared with this one as a string.
    project = std::filesystem::weakly_canonical(std::filesystem::absolute(project, ignored), ignored);
    if (!isValidUtf8(project.string())) return fail(project.string() + ": the folder name is not valid UTF-8");
    // Made absolute before the working folder changes below. Started in /home/a with --settings
    // my.ini, the file is /home/a/my.ini; resolved later it would be looked for inside the
    // project.
    if (line.settings) platform::setIniFilePath(std::filesystem::absolute(*line.settings, ignored).string());
    std::filesystem::current_path(project, ignored);
    GameDataIO::getInstance().setDataFolder(project / "Data");

    // Must come before QApplication, whose constructor ends the whole process when it cannot reach
    // a display, leaving no chance to return a status.
    if (!hasDisplay()) return fail("no display (set DISPLAY, or QT_QPA_PLATFORM=offscreen)");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("editor"));
    toolkit::start();
    // The request to end is read in every loop the thread runs (a modal dialog's or box's too,
    // the start-up's recovery question among them) until the main window is gone.
    AppFrame* quitFrame = nullptr;
    QTimer quitWatch;
    // quitFrame is captured by reference, so the frame assigned further down reaches this handler
    // without connecting it again. At 50 ms a tick, a signal is normally noticed within that time
    // while a loop is running.
    QObject::connect(&quitWatch, &QTimer::timeout, [&quitFrame] {
        if (quitRequested.load(std::memory_order_relaxed) != 0) endOnQuitRequest(quitFrame);
    });
    quitWatch.start(50);
    if (!isHeadless()) platform::setNotifier(std::make_shared<toolkit::QtNotifier>());

    std::string error;
    const std::string runtime = toolkit::instanceRuntimeFolder(&error);
    if (runtime.empty()) return fail(error);
    // Held by pointer so that the lock can be let go before this function returns, which starting
    // the next project needs.
    auto held = std::make_unique<toolkit::SingleInstance>(runtime + "/" + kInstanceFileName);
    toolkit::SingleInstance& instance = *held;
    if (!instance.tryLock()) {
        // The lock is taken, so the project's path is sent to the editor that holds it. An
        // acknowledgement says that the message arrived, not that the project was opened: the
        // other editor may answer with a notice instead.
        if (toolkit::SingleInstance::send(instance.socketPath(), {"raise", project.string()}, 3000) ==
            toolkit::SingleInstance::SendResult::Acknowledged) {
            std::fprintf(stderr, "editor: already running; brought it to the front\n");
            return 0;
        }
        qint64 pid = 0;
        QString host, app;
        // Reads who holds the lock for the message below; the process number stays 0 when that
        // cannot be read.
        QLockFile(QString::fromStdString(instance.lockPath())).getLockInfo(&pid, &host, &app);
        return fail("another editor (process " + std::to_string(pid) + ") holds " + instance.lockPath() +
                    " but does not answer");
    }
    // Until here a signal ends the program by its default action. From here on there is a
    // temporary folder to keep or remove, so the flag takes over. A start that lost the lock has
    // already returned and never prepares the folder under a running editor.
    takeQuitSignals();
    if (!prepareTempFolder(project, &error)) return fail(error);

    EditorPaths paths;
    paths.project = project;
    paths.program = platform::getApplicationDirectory();
    paths.game = paths.program / "game";
    // The recovery question is asked in the chosen language, as everything after it.
    loadEditorLanguage(paths);
    recoverStaleFolders(std::filesystem::path(platform::userSettingsFolder()) / "Recovered");
    const std::unique_ptr<AppFrame> made = makeMainWindow(paths);
    if (!made) return fail("the main window could not be made");
    AppFrame& frame = *made;
    // From now on a request to end asks the frame whether there are edits to keep.
    quitFrame = &frame;
    QApplication::setWindowIcon(editorIcon());
    frame.getHWND()->setWindowIcon(editorIcon());
    UndoKeyFilter undoKeys;
    // Installed on the application, the filter sees the events of its widgets before they do,
    // dialogs included. It is declared after the application and so is destroyed before it.
    application.installEventFilter(&undoKeys);

    const bool listening = instance.listen(
        [&frame, &project](std::vector<std::string> arguments) {
            const std::optional<InstanceRequest> request = readInstanceRequest(arguments);
            if (!request) {
                platform::warn("editor: instance message ignored: not a raise request");
                return;
            }
            // The window comes forward for each valid request; the notice follows just when the
            // other start named a different project.
            raiseWindow(frame);
            if (!request->project.empty() && request->project != project.string()) {
                // The requested path is filled in last, so a "[open]" that happens to be part of
                // it stays as it is.
                const std::string text = replaceAll(
                    replaceAll(StringTable::getNarrow(kNotOpenedHere), "[open]", project.string()), "[requested]",
                    request->project);
                platform::notifier().showMessage(AppFrame::kCaption, text, platform::NotifyIcon::Information);
            }
        },
        [](const std::string& reason) { platform::warn("editor: instance message refused: " + reason); }, &error);
    // Not fatal: the lock still keeps a second editor out, and this one works without hearing from
    // it.
    if (!listening) platform::warn("editor: " + error + "; a second start cannot hand this editor its project");

    QEventLoop loop;
    QPointer<QWidget> window = frame.getHWND();
    // The loop is tied to the destruction of the window, and connected before the window is shown,
    // so that no early close is missed.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    // The status bar has its height once shown: lay the window out again.
    toolkit::postMessage(window, toolkit::WM_SIZE, 0, 0);
    // Stopped as the window goes, not just after the loop returns: a later tick would ask a frame
    // whose window no longer exists.
    QObject::connect(window, &QObject::destroyed, &quitWatch, &QTimer::stop);
    loop.exec();
    quitWatch.stop();
    toolkit::setLanguageLookup(nullptr);
    platform::removeTempFolder();
    // A project made with "Create a Project" and chosen to be opened: this editor lets go of its
    // lock and starts one on it.
    const std::filesystem::path next = frame.getProjectToOpen();
    if (!next.empty()) {
        // The lock must be free before the new editor starts; otherwise that one would find it
        // held and try to hand its project to this process, which is ending.
        held.reset();
        std::vector<std::string> arguments;
        // Passes on the settings path in use rather than the one typed, which may have been
        // relative to the folder this program was started in.
        if (line.settings) arguments = {"--settings", platform::getIniFilePath()};
        arguments.push_back(next.string());
        std::string failure;
        if (!AppFrame::startProgram(QCoreApplication::applicationFilePath().toStdString(), arguments, next.string(),
                                    &failure)) {
            return fail("could not start on " + next.string() + ": " + failure);
        }
    }
    return 0;
}

}  // namespace editor
