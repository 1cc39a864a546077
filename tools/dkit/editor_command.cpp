// dkit editor shot|run|menu|shortcut|strings|about|fixtures: the editor frame's real code,
// offscreen, with fonts pinned, a settings file of its own and no single-instance lock.
#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "editor/database/database_extensions.h"
#include "editor/frame/about_box.h"
#include "editor/frame/accelerator_manager.h"
#include "editor/frame/app_frame.h"
#include "editor/frame/editor_main.h"
#include "editor/frame/command_names.h"
#include "editor/frame/editor_extensions.h"
#include "editor/frame/editor_settings.h"
#include "editor/frame/frame_panes.h"
#include "editor/frame/language_manager.h"
#include "editor/frame/menu_reach.h"
#include "editor/frame/temp_recovery.h"
#include "editor/map/area_setting_pane.h"
#include "editor/map/map_editor_extensions.h"
#include "database_sheet_fixtures.h"
#include "skills_items_fixtures.h"
#include "editor_database_command.h"
#include "editor_dialog_report.h"
#include "editor_event_fixtures.h"
#include "editor_event_shots.h"
#include "editor_export_shots.h"
#include "editor_session.h"
#include "editor_fixtures.h"
#include "editor_floor_shot.h"
#include "editor_floor_dialog_shots.h"
#include "editor_frame_steps.h"
#include "editor_map_shots.h"
#include "editor_sheet_shot.h"
#include "layout_check.h"
#include "editor_tree_steps.h"
#include "message_fixtures.h"
#include "races_enemies_fixtures.h"
#include "foundation/game_data_io.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "platform/program_location.h"
#include "platform/settings_path.h"
#include "toolkit/base_window.h"
#include "toolkit/beep.h"
#include "toolkit/handles.h"
#include "toolkit/language_lookup.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/qt_notifier.h"
#include "toolkit_command.h"
#include "toolkit_gallery.h"

namespace dkit {

namespace {

namespace fs = std::filesystem;

// Keeps each printed record on one line, so that the output can be read line by line. The
// backslash itself is doubled, which keeps two cases apart: a real line end becomes \n, while a
// backslash followed by the letter n becomes \\n.
std::string escapeLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

// Prints what the editor tells and asks; questions take the scripted answers (none left: No).
class RunNotifier : public platform::Notifier {
public:
    // Filled before the notifier is installed and used up from the front, one answer per question.
    std::deque<platform::Answer> answers;

    void showMessage(const std::string&, const std::string& text, platform::NotifyIcon) override {
        std::printf("message %s\n", escapeLine(text).c_str());
    }
    // Goes through the three-way question, so both kinds draw from the same answer queue and print
    // the same line. A scripted cancel is not a yes and gives false.
    bool askYesNo(const std::string& title, const std::string& text, platform::NotifyIcon icon, bool) override {
        return askYesNoCancel(title, text, icon, platform::Answer::No) == platform::Answer::Yes;
    }
    platform::Answer askYesNoCancel(const std::string&, const std::string& text, platform::NotifyIcon,
                                    platform::Answer) override {
        // With an empty queue the answer is No whatever default the caller proposed, so a question
        // never waits for input here.
        platform::Answer answer = platform::Answer::No;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        // Indexed by the enum's value, so the order of these names has to match yes = 0, no = 1,
        // cancel = 2 in platform::Answer.
        static constexpr const char* names[] = {"yes", "no", "cancel"};
        std::printf("question %s -> %s\n", escapeLine(text).c_str(), names[static_cast<int>(answer)]);
        return answer;
    }
    bool openWithDesktop(const std::string& path) override {
        std::printf("open %s\n", path.c_str());
        return true;
    }
};

// Targets of the shared options. The reader from commonReader holds references into this object.
// An absent settings or language stays empty, which Session tells apart from a given one.
struct Common {
    fs::path project;
    std::optional<std::string> settings;
    std::optional<std::string> language;
};

// One offscreen editor session: application, settings file, language lookup.
class Session {
public:
    // Sets up process-wide state in an order that matters: the settings path comes before the
    // stored language is read, and the settings and project paths are made absolute before the
    // working folder moves to the project. Commands with other relative paths, such as --game or
    // OUT.png, have to resolve them before they build a Session.
    explicit Session(const Common& common) {
        editor::installMapEditor();
        editor::installDatabaseExtensions(editor::editorExtensions());
        toolkit_gallery::pinFonts();
        application = startToolkitApplication();
        if (common.settings) {
            settingsFile = fs::absolute(*common.settings);
        } else {
            // The process id keeps runs at the same time from sharing a file. A file left under
            // the same name is removed first, so the run starts from empty settings.
            ownSettings = fs::temp_directory_path() / ("dkit-editor-" + std::to_string(::getpid()) + ".ini");
            std::error_code ignored;
            fs::remove(ownSettings, ignored);
            settingsFile = ownSettings;
        }
        platform::setIniFilePath(settingsFile.string());
        paths.project = fs::weakly_canonical(fs::absolute(common.project));
        // The map and picture readers take project files from the working folder, as in the
        // editor program.
        std::error_code ignored;
        startFolder = fs::current_path(ignored);
        fs::current_path(paths.project, ignored);
        paths.program = platform::getApplicationDirectory();
        paths.game = paths.program / "game";
        paths.programName = "editor";
        GameDataIO::getInstance().setDataFolder(paths.project / "Data");
        std::string stored = editor::getSettingString("View", "Language", "");
        // Order of choice: --language, then the language stored in the settings file, then
        // English. With a settings file of the session's own nothing is stored yet, so English is
        // taken.
        paths.language = common.language ? *common.language : stored.empty() ? "Languages/English.xml" : stored;
        chosenLanguage = common.language.has_value();
        editor::LanguageManager& language = editor::LanguageManager::getInstance();
        language.setFolders(paths.project, paths.program);
        toolkit::setLanguageLookup(&language);
        editor::registerToolBarPictures();
    }
    // Loads the chosen language file and the string tables, as the main window does when it
    // opens: for the windows a command shows without one. A file named by --language that cannot
    // be loaded is an error (the main window would quietly fall back to English).
    std::optional<std::string> loadLanguage() {
        editor::LanguageManager& language = editor::LanguageManager::getInstance();
        if (!language.loadItems(paths.language)) {
            if (chosenLanguage) return language.getLastError();
            // A stored or default language that fails to load is replaced by English; the result
            // of this second load is not looked at.
            language.loadItems("Languages/English.xml");
        }
        editor::reloadStringTables(paths.project, paths.program);
        return std::nullopt;
    }
    // Undoes the constructor's process-wide settings. The members are destroyed after this body,
    // so the application still exists here. Just the temporary settings file is removed:
    // ownSettings is empty when --settings named a file, and that file stays.
    ~Session() {
        toolkit::setLanguageLookup(nullptr);
        platform::setIniFilePath({});
        std::error_code ignored;
        fs::current_path(startFolder, ignored);
        if (!ownSettings.empty()) fs::remove(ownSettings, ignored);
    }

    editor::EditorPaths paths;

private:
    // Held here so that it lives as long as the session. Commands declare their windows after the
    // Session, and C++ destroys locals in reverse order, so the widgets are gone before the
    // QApplication.
    std::unique_ptr<QApplication> application;
    bool chosenLanguage = false;
    fs::path settingsFile;
    fs::path ownSettings;
    fs::path startFolder;
};

// A reader of the options every project command shares: --project, --settings, --language.
OptionReader commonReader(Common& common) {
    // The returned reader keeps references to common, not copies, so common has to outlive it.
    // Commands add their own options to the same reader. No option is required at this point:
    // without --project the path stays empty, which isFolder turns down.
    OptionReader reader;
    reader.value("--project",
                 [&common](const std::string& value) {
                     common.project = value;
                     return true;
                 })
        .text("--settings", common.settings)
        .text("--language", common.language);
    return reader;
}

// Reads `args` with `reader`; no positional word is taken.
bool readOptionsOnly(const OptionReader& reader, const std::vector<std::string>& args) {
    std::vector<std::string> words;
    return reader.read(args, words) && words.empty();
}

bool isFolder(const fs::path& path) {
    std::error_code error;
    // The empty path is ruled out first. The error_code form gives false for a path that is
    // missing or cannot be examined, instead of throwing.
    return !path.empty() && fs::is_directory(path, error);
}

// Needs no Session, as the shortcut parser is called directly on each text. The words are taken as
// they stand, without OptionReader, so one that starts with "--" is parsed as a shortcut too.
int shortcutCommand(const std::vector<std::string>& args) {
    if (args.empty()) return usageError("editor shortcut");
    for (const std::string& text : args) {
        std::printf("%s\t0x%04X\n", text.c_str(), editor::parseShortcut(toWide(text)));
    }
    return 0;
}

int fixturesCommand(const std::vector<std::string>& args) {
    // The fixture projects by kind; without --kind the editor's own (with its maps and records).
    static const std::pair<const char*, bool (*)(const std::filesystem::path&)> kinds[] = {
        {"sheet", writeSheetProject},           {"skills-items", writeSkillsItemsProject},
        {"races-enemies", writeRacesEnemiesProject}, {"events", writeEventsProject},
        {"messages", writeMessagesProject}};
    std::optional<std::string> kind;
    std::vector<std::string> positional;
    if (!OptionReader().single("--kind", kind).read(args, positional) || positional.size() != 1) {
        return usageError("editor fixtures");
    }
    // The writers name files below the folder; a relative folder is taken from where dkit runs.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(positional.front(), error);
    if (error) return fail(positional.front() + ": not a usable folder name");
    bool written = false;
    if (!kind) {
        written = editor_fixtures::writeProject(folder);
    } else {
        // *kind is a std::string, so this compares its text with the table's character strings,
        // not addresses.
        const auto found = std::find_if(std::begin(kinds), std::end(kinds),
                                        [&kind](const auto& entry) { return *kind == entry.first; });
        if (found == std::end(kinds)) return usageError("editor fixtures");
        written = found->second(folder);
    }
    return written ? 0 : fail("the fixture project could not be written");
}

int stringsCommand(const std::vector<std::string>& args) {
    Common common;
    if (!readOptionsOnly(commonReader(common), args)) return usageError("editor strings");
    // The folder is checked before the Session is built, because its constructor moves the working
    // folder there and ignores a failure to do so.
    if (!isFolder(common.project)) return fail(common.project.string() + ": not a folder");
    Session session(common);
    if (auto error = session.loadLanguage()) return fail(*error);
    for (const auto& [key, text] : StringTable::getInstance().getTable()) {
        std::printf("%s\t%s\n", escapeLine(toMultiByte(key)).c_str(), escapeLine(toMultiByte(text)).c_str());
    }
    return 0;
}

// Builds the main window just to read its menu model. loadLanguage is not called, since the window
// loads its language itself when it opens.
int menuCommand(const std::vector<std::string>& args) {
    Common common;
    bool opened = false, reach = false;
    OptionReader reader = commonReader(common);
    reader.flag("--opened", opened).flag("--reach", reach);
    if (!readOptionsOnly(reader, args)) return usageError("editor menu");
    if (!isFolder(common.project)) return fail(common.project.string() + ": not a folder");
    Session session(common);
    editor::AppFrame frame(session.paths);
    if (!frame.createWindow()) return fail("the main window could not be made");
    // The reach lists rest on the opened state, so --reach applies it even without --opened.
    if (opened || reach) frame.updateMenuState();
    editor::MenuModel& model = frame.getMenuModel();
    std::fputs(editor::dumpMenu(model).c_str(), stdout);
    if (reach) {
        for (int id : editor::unreachableCommands(model))
            std::printf("unreachable %d %s\n", id, editor::commandNameOf(id).c_str());
        for (const editor::MenuEntry* entry : editor::inertEntries(model))
            std::printf("inert %s %d\n", escapeLine(toMultiByte(entry->title)).c_str(), entry->command);
    }
    frame.destroy();
    return 0;
}

// Splits ID|NAME[:ARG]. A name known to commandIdOf wins; its 0 means not found, and then the word
// itself is read as a number. So "57:3", with no command named "57", gives the pair (57, 3), and a
// missing argument gives 0. std::stoi throws on text without a number or out of range, which
// becomes nullopt.
std::optional<std::pair<int, int>> parseCommand(const std::string& text) {
    const size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    int argument = 0;
    try {
        if (colon != std::string::npos) argument = std::stoi(text.substr(colon + 1));
        int id = editor::commandIdOf(name);
        if (!id) id = std::stoi(name);
        return std::make_pair(id, argument);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Prints a box the program shows and presses its default button (its first without one) once
// it runs.
void answerRealBox(QMessageBox& box) {
    std::printf("box %s\nbuttons", escapeLine(box.text().toStdString()).c_str());
    for (QAbstractButton* button : box.buttons()) std::printf(" %s", button->text().toStdString().c_str());
    std::printf("\n");
    std::fflush(stdout);
    // A zero timer fires when an event loop runs next, not inside this call, so the box is already
    // running when the click comes. The box is also the timer's context object: if it is destroyed
    // first, the timer does not fire and the captured reference is not used.
    QTimer::singleShot(0, &box, [&box] {
        // A box without a default button gets its first one pressed, and one without buttons is
        // left alone.
        QAbstractButton* chosen = box.defaultButton();
        if (!chosen && !box.buttons().isEmpty()) chosen = box.buttons().front();
        if (chosen) chosen->click();
    });
}

// The area settings pane's default entry and rows.
void dumpAreaPane(editor::AppFrame& frame) {
    auto* pane = dynamic_cast<editor::AreaSettingPane*>(&frame.getAreaPane());
    if (!pane) return;
    if (pane->getEnemyTableBox().getItemCount() > 0)
        std::printf("area-default %s\n", escapeLine(pane->getEnemyTableBox().getItemText(0)).c_str());
    toolkit::TableComponent& rows = pane->getAreaTable();
    for (int row = 0; row < rows.getRowCount(); ++row)
        std::printf("area-row %s | %s\n", escapeLine(rows.getItemText(row, 0)).c_str(),
                    escapeLine(rows.getItemText(row, 1)).c_str());
}

// Works in three stages: the arguments become a list of steps, the steps are checked, and only
// then a Session and the main window are made and the steps run. Before the window opens, the
// notifier, process launcher and beep hook are replaced, so that what the editor says, asks or
// starts becomes output lines. A selection, menu entry or key that is refused prints a line and
// the run goes on; the exit status does not show it.
int runCommand(const std::vector<std::string>& args) {
    Common common;
    bool recover = false, start = false, dumpMenu = false, realBoxes = false;
    std::optional<std::string> game;
    // (kind, text): a selection, a command, a map tree operation or the tree's lines.
    enum StepKind { SelectStep, CommandStep, TreeStep, DumpTreeStep, ListTempStep, MenuStep, KeyStep, IdleStep,
                    DumpAreaPaneStep, BlockStep, DumpStatusStep };
    std::vector<std::pair<StepKind, std::string>> steps;
    // Made before the arguments are read, as --answer fills its queue during the reading. It
    // becomes the program's notifier only later, and not at all with --real-boxes.
    auto notifier = std::make_shared<RunNotifier>();
    // The steps run in command-line order.
    auto step = [&steps](StepKind kind, std::string prefix = {}) {
        // Returns the accept function of one option, which files the value under kind with prefix
        // in front. Thus --map-set width=20 is stored as the TreeStep "map-set:width=20", and an
        // option without values stores an empty text. kind and prefix are copied, because the
        // accept function runs after this call has ended.
        return [&steps, kind, prefix](const std::vector<std::string>& values) {
            const std::string text = values.empty() ? std::string() : prefix + values[0];
            // Tree operations are checked during the reading, so an unknown one is a usage error.
            // Commands and pass counts are checked right after it.
            if (kind == TreeStep && !isTreeStep(text)) return false;
            steps.emplace_back(kind, text);
            return true;
        };
    };
    OptionReader reader = commonReader(common);
    reader.flag("--recover", recover)
        .flag("--start", start)
        .flag("--dump-menu", dumpMenu)
        .flag("--real-boxes", realBoxes)
        .values("--select", 1, step(SelectStep))
        .values("--command", 1, step(CommandStep))
        .values("--tree", 1, step(TreeStep))
        .values("--map-set", 1, step(TreeStep, "map-set:"))
        .values("--dump-tree", 0, step(DumpTreeStep))
        .values("--list-temp", 0, step(ListTempStep))
        .values("--menu", 1, step(MenuStep))
        .values("--key", 1, step(KeyStep))
        .values("--idle", 1, step(IdleStep))
        .values("--dump-area-pane", 0, step(DumpAreaPaneStep))
        .values("--dump-status", 0, step(DumpStatusStep))
        .values("--block", 1, step(BlockStep))
        .value("--answer",
               [&notifier](const std::string& answer) {
                   if (answer == "yes") notifier->answers.push_back(platform::Answer::Yes);
                   else if (answer == "no") notifier->answers.push_back(platform::Answer::No);
                   else if (answer == "cancel") notifier->answers.push_back(platform::Answer::Cancel);
                   else return false;
                   return true;
               })
        .text("--game", game);
    if (!readOptionsOnly(reader, args)) return usageError("editor run");
    for (const auto& [kind, text] : steps) {
        // Checked ahead of the Session, so a bad word ends with status 2 before any step has run.
        // The run loop relies on this: it dereferences parseCommand's result and ignores
        // parseNumber's.
        if (kind == CommandStep && !parseCommand(text)) return usageError("editor run");
        int passes = 0;
        if (kind == IdleStep && (!parseNumber(text, passes) || passes < 1 || passes > 100000)) return usageError("editor run");
    }
    if (!isFolder(common.project)) return fail(common.project.string() + ": not a folder");
    // Made absolute now, because the Session moves the working folder and a relative path would
    // then point somewhere else.
    const std::optional<fs::path> gameProgram = game ? std::optional<fs::path>(fs::absolute(*game)) : std::nullopt;
    Session session(common);
    if (gameProgram) session.paths.game = *gameProgram;
    auto previous = realBoxes ? platform::setNotifier(std::make_shared<toolkit::QtNotifier>())
                              : platform::setNotifier(notifier);
    // The program's own boxes, each printed ("box TEXT", then "buttons" and their texts) and
    // answered with its default button.
    if (realBoxes) toolkit::setBoxObserver(answerRealBox);
    std::fflush(stdout);
    if (recover) {
        // The program asks in the chosen language.
        if (const std::optional<std::string> failure = session.loadLanguage()) return fail(*failure);
        // Done after the notifier is in place, so that its questions are printed and answered, and
        // before the window opens.
        for (const editor::RecoveredFolder& moved :
             editor::recoverStaleFolders(fs::path(platform::userSettingsFolder()) / "Recovered")) {
            std::printf("recovered %s -> %s\n", moved.from.c_str(), moved.to.c_str());
        }
    }
    // start is captured by value because the launcher is kept outside this function; it is taken
    // away again at the end. Without --start the call is only printed and reported as a success,
    // so the editor goes on as if the program had started.
    editor::AppFrame::setProcessLauncher([start](const std::string& program, const std::vector<std::string>& arguments,
                                                 const std::string& folder, std::string* error) {
        std::printf("start %s\n", program.c_str());
        for (const std::string& argument : arguments) std::printf("  arg %s\n", argument.c_str());
        std::printf("  cwd %s\n", folder.c_str());
        // The child writes to the same output, so these lines have to be out before it starts.
        std::fflush(stdout);
        if (!start) return true;
        QProcess process;
        process.setProgram(QString::fromStdString(program));
        QStringList list;
        for (const std::string& argument : arguments) list << QString::fromStdString(argument);
        process.setArguments(list);
        process.setWorkingDirectory(QString::fromStdString(folder));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
        if (!process.waitForStarted(10000)) {
            if (error) *error = process.errorString().toStdString();
            return false;
        }
        // Waits up to 10 seconds for the end. The exit code is not looked at, and a program still
        // running then is ended by the QProcess destructor when process leaves its scope.
        process.waitForFinished(10000);
        return true;
    });
    int status = 0;
    // A refused keystroke (a label edit's filter) rings the bell: printed as "beep".
    toolkit::setBeepHook([] {
        std::printf("beep\n");
        std::fflush(stdout);
    });
    {
        // The lists the editor program reads at its start (the area pane's enemy tables among them).
        editor::preloadDatabases();
        // Lives in a block of its own, so the frame is gone before the hooks, launcher and
        // notifier are put back below.
        editor::AppFrame frame(session.paths);
        if (!frame.createWindow() || !frame.getHWND()) {
            status = fail("the main window could not be made");
        } else {
            std::string title;
            auto reportTitle = [&] {
                // Queued events run first, so a title change they cause is seen by the comparison
                // below.
                QCoreApplication::processEvents();
                // title holds the last text printed, so a line appears only when the text changes.
                // The window is checked first, as a step may have closed it.
                if (frame.getHWND() && frame.getText() != title) {
                    title = frame.getText();
                    std::printf("title %s\n", escapeLine(title).c_str());
                }
            };
            reportTitle();
            for (const auto& [kind, text] : steps) {
                // A step can close the window; the steps after it are then skipped.
                if (!frame.getHWND()) break;
                if (kind == CommandStep) {
                    const auto [id, argument] = *parseCommand(text);
                    CommandDialogCanceller canceller;
                    // Called directly instead of posted, so the handler has returned before
                    // reportTitle looks at the title.
                    frame.onCommand(static_cast<toolkit::WPARAM>(editor::makeCommand(id, argument)), 0);
                } else if (kind == TreeStep) {
                    runTreeStep(frame.getMapTree(), text);
                } else if (kind == DumpTreeStep) {
                    dumpTree(frame.getMapTree());
                } else if (kind == ListTempStep) {
                    listTempFolder();
                } else if (kind == MenuStep) {
                    CommandDialogCanceller canceller;
                    const std::string refused = chooseMenuEntry(frame, text);
                    if (!refused.empty()) std::printf("message %s\n", escapeLine(refused).c_str());
                } else if (kind == KeyStep) {
                    CommandDialogCanceller canceller;
                    if (!typeIntoFrame(frame, text)) std::printf("message no key %s\n", escapeLine(text).c_str());
                } else if (kind == IdleStep) {
                    int passes = 0;
                    parseNumber(text, passes);
                    std::printf("idle layouts %d\n", idleLayouts(frame, passes));
                } else if (kind == DumpAreaPaneStep) {
                    dumpAreaPane(frame);
                } else if (kind == DumpStatusStep) {
                    std::printf("status %s\n", escapeLine(frame.getStatusbar().getPartText(1)).c_str());
                } else if (kind == BlockStep) {
                    // A folder where the file is expected: a later save of it fails, also for root.
                    std::error_code ignored;
                    fs::remove_all(common.project / text, ignored);
                    fs::create_directories(common.project / text / "blocked", ignored);
                } else if (!frame.getMapTree().selectByName(text)) {
                    // The other kinds are handled above, so text is a --select name here. A name
                    // that is not found is reported and the run goes on with the next step.
                    std::printf("message no tree item is named %s\n", escapeLine(text).c_str());
                }
                reportTitle();
            }
            // Printed after the last step and before the close, so it shows the state the steps
            // led to.
            if (dumpMenu && frame.getHWND()) std::fputs(editor::dumpMenu(frame.getMenuModel()).c_str(), stdout);
            // The close question takes the next answer; none left: No.
            if (frame.getHWND()) toolkit::sendMessage(frame.getHWND(), toolkit::WM_CLOSE);
            // A declined close leaves the window in place and is reported as still open; the next
            // line then destroys it.
            std::printf("%s\n", frame.getHWND() ? "still open" : "closed");
            if (frame.getHWND()) frame.destroy();
        }
    }
    toolkit::setBeepHook({});
    toolkit::setBoxObserver({});
    editor::AppFrame::setProcessLauncher(nullptr);
    platform::setNotifier(previous);
    return status;
}

// Picks one source for the picture: a dialog that needs no main window, the About box, or a main
// window on which the asked menu, editor, pane or record dialog is shown. The chosen branch fills
// picture, and the reports, the file and the probes follow at the end. The shoot helpers called
// with the frame return an error text, or nothing when they succeed.
int shotCommand(const std::vector<std::string>& args) {
    Common common;
    std::optional<std::string> select, open, out;
    std::vector<std::string> steps, probes;
    // In effect for the main window only; the dialogs shot without it do not use this size.
    int width = 800, height = 600;
    bool missingKeys = false, layout = false;
    OptionReader reader = commonReader(common);
    reader.flag("--missing-keys", missingKeys)
        .flag("--layout", layout)
        .value("--step",
                 [&steps](const std::string& value) {
                     steps.push_back(value);
                     return true;
                 })
        .value("--probe",
               [&probes](const std::string& value) {
                   probes.push_back(value);
                   return true;
               })
        .text("--select", select)
        .text("--open", open)
        .value("--size", [&width, &height](const std::string& value) { return parseSize(value, 4096, width, height); });
    std::vector<std::string> words;
    if (!reader.read(args, words) || words.size() > 1) return usageError("editor shot");
    if (!words.empty()) out = words[0];
    if (!out) return usageError("editor shot");
    if (!isFolder(common.project)) return fail(common.project.string() + ": not a folder");
    // Resolved before the Session moves the working folder to the project, since the file is saved
    // while the Session still exists.
    out = fs::absolute(*out).string();
    Session session(common);
    // The windows shot without the main window (and the main window itself) show the chosen language.
    if (auto error = session.loadLanguage()) return fail(*error);
    // Set after the language is loaded and before any window is built, so the texts the windows
    // ask for are covered.
    editor::LanguageManager::getInstance().setRecordingMisses(missingKeys);
    auto previous = platform::setNotifier(std::make_shared<RunNotifier>());
    setLayoutChecked(layout);
    QPixmap picture;
    // An empty result sends the name on to the branches below, so shootDialog gets the first
    // chance at each --open value.
    if (auto dialog = open ? editor_export_shots::shootDialog(*open, session.paths) : std::nullopt) {
        picture = *dialog;
    } else if (open && *open == "about") {
        // The clock is replaced before the dialog is built, and the pane's timer is stopped before
        // events are processed, so the picture does not depend on how long the run takes.
        platform::setCurrentClock(std::make_shared<platform::FakeClock>());
        editor::VersionDialog dialog;
        dialog.getPane().setIcon(editor::editorIcon());
        // Modeless, so the call returns with the box open and the code below can take the picture
        // and close it.
        toolkit::Dialog::showModeless(nullptr, dialog);
        toolkit::killTimer(dialog.getPane().getHWND(), editor::VersionPane::kTimerId);
        QCoreApplication::processEvents();
        picture = grabShown(dialog.getHWND());
        dialog.close(0);
        platform::setCurrentClock(nullptr);
    } else {
        editor::AppFrame frame(session.paths);
        if (!frame.createWindow() || !frame.getHWND()) return fail("the main window could not be made");
        QWidget* window = frame.getHWND();
        window->resize(width, height);
        window->show();
        QCoreApplication::processEvents();
        frame.layout();
        // Done ahead of the --open branches, because some of them, such as the map tree's menu,
        // work on the selected item.
        if (select && !frame.getMapTree().selectByName(*select)) return fail("no tree item is named " + *select);
        QCoreApplication::processEvents();
        if (open && open->rfind("menu:", 0) == 0) {
            // The five characters of "menu:" are skipped. The index counts from 0, so menu:2 is
            // the third entry of the bar.
            const int index = std::atoi(open->c_str() + 5);
            const QList<QAction*> bar = frame.getMenuBar()->actions();
            if (index < 0 || index >= bar.size() || !bar[index]->menu()) return fail("no pop-up " + open->substr(5));
            QMenu* menu = bar[index]->menu();
            // Gives the handlers that prepare the pop-up's entries their signal before it is
            // drawn.
            Q_EMIT menu->aboutToShow();
            menu->popup(QPoint(0, 0));
            QCoreApplication::processEvents();
            picture = menu->grab();
            menu->hide();
        } else if (open && (*open == "floor" || *open == "palette")) {
            // Takes the --step words, which the other branches leave unused.
            if (auto error = shootFloorEditor(frame, *open, steps, picture)) return fail(*error);
        } else if (open && isEventShot(*open)) {
            if (auto error = shootEventWindow(frame, *open, picture)) return fail(*error);
        } else if (open && isMapShot(*open)) {
            if (auto error = shootMapShot(frame, *open, picture)) return fail(*error);
        } else if (open && isFloorDialogShot(*open)) {
            if (auto error = shootFloorDialog(frame, *open, picture)) return fail(*error);
        } else if (open && isRecordDialogShot(*open)) {
            if (auto error = shootRecordDialog(*open, picture)) return fail(*error);
        } else if (open && isSheetShot(*open)) {
            if (auto error = shootSheet(frame, *open, picture)) return fail(*error);
        } else if (open) {
            // Names are tried one after another, so an unknown one is found only here, with the
            // window already made; it still ends with status 2.
            return usageError("editor shot");
        } else {
            picture = window->grab();
        }
        frame.destroy();
    }
    platform::setNotifier(previous);
    if (missingKeys) {
        for (const std::string& key : editor::LanguageManager::getInstance().getMissedKeys()) {
            std::printf("missing %s\n", escapeLine(key).c_str());
        }
        editor::LanguageManager::getInstance().setRecordingMisses(false);
    }
    for (const std::string& fault : notedLayoutFaults()) std::printf("layout %s\n", escapeLine(fault).c_str());
    setLayoutChecked(false);
    if (!picture.save(QString::fromStdString(*out), "PNG")) return fail("cannot write " + *out);
    // The file is saved before the probes are tested, so OUT.png exists even when a probe makes
    // the status 1.
    return printProbes(picture, probes) ? 0 : 1;
}

// Turns a key word of --hold and --release into the code handed to the pane's key state. 0 stands
// for an unknown word, which works because no listed key has that code. The words are
// case-sensitive.
int keyOf(const std::string& name) {
    if (name == "Left") return 0x25;
    if (name == "Up") return 0x26;
    if (name == "Right") return 0x27;
    if (name == "Down") return 0x28;
    if (name == "Space") return 0x20;
    return 0;
}

// Runs without a Session, so there is no project, settings file or language, and file names stay
// relative to where dkit runs. The pane's own timer is switched off and the loop below drives it
// instead: the clock moves, the keys of that frame change, the pane updates, then the state is
// printed and the shots are taken.
int aboutCommand(const std::vector<std::string>& args) {
    // The last frame's number, not a count: 0 prints the starting state alone, 3 prints frames 0
    // to 3, and a negative number prints none.
    int frames = 0;
    bool bullets = false;
    // One change of a key at one frame; down tells --hold from --release. No repeat is sent: the
    // change is passed on once, at that frame.
    struct KeyStep {
        int frame;
        int key;
        bool down;
    };
    std::vector<KeyStep> keys;
    std::vector<std::pair<int, std::string>> shots;
    // "FRAME:REST" with FRAME a whole number.
    auto framed = [](const std::string& value, int& frame, std::string& rest) {
        // Splits at the first colon, so the rest may hold further colons. "30:Left" gives frame 30
        // and "Left"; a value without a colon or without a whole number before it is refused.
        const size_t colon = value.find(':');
        if (colon == std::string::npos || !parseNumber(value.substr(0, colon), frame)) return false;
        rest = value.substr(colon + 1);
        return true;
    };
    // Makes the accept function for --hold or --release. down is copied, because the returned
    // function runs after this call has ended.
    auto keyStep = [&keys, &framed](bool down) {
        return [&keys, &framed, down](const std::string& value) {
            int frame = 0;
            std::string name;
            if (!framed(value, frame, name) || !keyOf(name)) return false;
            keys.push_back({frame, keyOf(name), down});
            return true;
        };
    };
    OptionReader reader;
    reader.flag("--bullets", bullets)
        .number("--frames", frames)
        .value("--hold", keyStep(true))
        .value("--release", keyStep(false))
        .value("--shot", [&shots, &framed](const std::string& value) {
            int frame = 0;
            std::string file;
            if (!framed(value, frame, file)) return false;
            shots.emplace_back(frame, file);
            return true;
        });
    if (!readOptionsOnly(reader, args)) return usageError("editor about");
    toolkit_gallery::pinFonts();
    auto application = startToolkitApplication();
    auto clock = std::make_shared<platform::FakeClock>();
    auto previous = platform::setCurrentClock(clock);
    int status = 0;
    {
        toolkit::BaseWindow host;
        host.createWindow();
        editor::VersionPane pane;
        pane.setIcon(editor::editorIcon());
        pane.create(host.getHWND());
        pane.setBounds(0, 0, editor::VersionPane::kWidth, editor::VersionPane::kHeight);
        host.getHWND()->resize(editor::VersionPane::kWidth, editor::VersionPane::kHeight);
        host.getHWND()->show();
        // Stopped before any frame is run, so the loop's update() calls set the pace.
        toolkit::killTimer(pane.getHWND(), editor::VersionPane::kTimerId);
        for (int frame = 0; frame <= frames; ++frame) {
            // Frame 0 shows the pane as created. The clock and the keys come in from frame 1 on,
            // so a key given for frame 0 is not applied.
            if (frame > 0) {
                // Each frame is 20 ms, so frame 3 stands 60 ms after the start.
                clock->advance(20);
                for (const KeyStep& step : keys) {
                    // Changes of the same frame are applied in command-line order and before
                    // update(), so they already count in this frame.
                    if (step.frame != frame) continue;
                    if (step.down) pane.getKeys().keyDown(step.key);
                    else pane.getKeys().keyUp(step.key);
                }
                pane.update();
            }
            const auto& list = pane.getGame().getBullets().getBullets();
            std::printf("%d player %d %d bullets %zu\n", frame, static_cast<int>(pane.getPlayer().getX()),
                        static_cast<int>(pane.getPlayer().getY()), list.size());
            if (bullets) {
                for (size_t b = 0; b < list.size(); ++b) {
                    std::printf("%d bullet %zu %d %d\n", frame, b, static_cast<int>(list[b]->getX()),
                                static_cast<int>(list[b]->getY()));
                }
            }
            for (const auto& [at, file] : shots) {
                // Taken after the frame's update, and several shots may name the same frame. A
                // failed save sets the status, but the run goes on with the remaining frames and
                // files.
                if (at == frame && !pane.getHWND()->grab().save(QString::fromStdString(file), "PNG")) {
                    status = fail("cannot write " + file);
                }
            }
        }
        // The pane was created inside host's window, so it goes first.
        pane.destroy();
        host.destroy();
    }
    platform::setCurrentClock(previous);
    return status;
}

// Each Registration is a file-level constant whose constructor adds its command during static
// initialization. The strings fill Command in order: name, usage, help, then the body. The name
// has to equal the text the body passes to usageError.
const Registration shortcutRegistration({"editor shortcut", "editor shortcut TEXT...",
                                         "Prints TEXT<tab>0xCODE per text: the key code the editor's menus bind\n"
                                         "for a shortcut text (a single-letter key token upper-cased).",
                                         shortcutCommand});
const Registration fixturesRegistration({"editor fixtures",
                                         "editor fixtures [--kind sheet|skills-items|races-enemies|events|messages] DIR",
                                         "Writes the editor frame's fixture project into DIR, with DIR/maps and\n"
                                         "DIR/records (docs/map_management.md, docs/record_dialogs.md); --kind writes\n"
                                         "another one: the Database sheet's (docs/database_sheet.md), the skill and\n"
                                         "item pages', the race and enemy pages', the events' (docs/events.md) or the\n"
                                         "message table's (docs/editor_dialog.md).",
                                         fixturesCommand});
const Registration stringsRegistration({"editor strings", "editor strings --project DIR [--settings FILE] [--language PATH]",
                                        "Prints the editor's string table after it is read again: KEY<tab>TEXT in\n"
                                        "key order, with \\r \\n \\t \\\\ escaped.",
                                        stringsCommand});
const Registration menuRegistration({"editor menu", "editor menu --project DIR [--settings FILE] [--language PATH] [--opened] [--reach]",
                                     "Prints the menu bar the language file builds (POPUP, ITEM, SEPARATOR,\n"
                                     "SUBMENU lines, then ACCEL 0xCODE ID ARG per bound shortcut); --opened first\n"
                                     "applies the state a pop-up gets when it opens. --reach (opened) adds\n"
                                     "\"unreachable ID NAME\" per command with neither an entry nor a shortcut and\n"
                                     "\"inert TITLE ID\" per entry whose command does nothing.",
                                     menuCommand});
// The option list repeats what runCommand declares. A new kind of step needs its StepKind, its
// option there, its branch in the run loop and its text here.
const Registration runRegistration({"editor run",
                                    "editor run --project DIR [--settings FILE] [--language PATH] [--recover]\n"
                                    "    [--select NAME]... [--command ID|NAME[:ARG]]... [--answer yes|no|cancel]...\n"
                                    "    [--tree OP]... [--map-set KEY=VALUE]... [--dump-tree] [--list-temp] [--dump-area-pane]\n"
                                    "    [--dump-status] [--game PROGRAM] [--start] [--block PATH]...\n"
                                    "    [--menu TITLE/TITLE...]... [--key CHORD]... [--idle PASSES]... [--dump-menu]\n"
                                    "    [--real-boxes]",
                                    "Starts the main window offscreen, runs the steps in order, then closes it.\n"
                                    "Prints title, message, question, beep, start/arg/cwd, open and recovered lines,\n"
                                    "the menu with --dump-menu, and closed or still open. --tree runs a map tree\n"
                                    "operation on the selected item (edit, create-map, new-folder[:TEXT], delete,\n"
                                    "open-location, export-html, rename:TEXT, drop:NAME, expand, collapse);\n"
                                    "--dump-tree prints \"tree LINE\" per line of the tree's file text, --list-temp\n"
                                    "\"temp NAME\" per .map and .xml working copy, --dump-area-pane \"area-default TEXT\" (the enemy\n"
                                    "table box's first entry) and \"area-row TEXT | TYPE\" per row of the area settings pane,\n"
                                    "--dump-status \"status TEXT\" (the status bar's floor part).\n"
                                    "--menu opens the pop-ups on the path of titles (without their & marks) and chooses\n"
                                    "the entry; --key types a chord (dkit's key names, e.g. Ctrl+N, F9) into the shown\n"
                                    "window, its shortcuts included; --idle runs the event loop PASSES times untouched and\n"
                                    "prints \"idle layouts N\" (N: parts placed again); --block puts a folder in place of\n"
                                    "the project's file PATH, so that a later save of it fails.\n"
                                    "--map-set sets a control of the next map properties dialog (name, display,\n"
                                    "display2, width, height, steps; level, distance, table as row indexes; fog,\n"
                                    "fill, teleportable, displayable as 0/1; bgm, bgs, footstep, door, image0-8 as\n"
                                    "the row's shown text); edit and create-map print its \"data ELEMENT\", then OK.\n"
                                    "--real-boxes shows the program's own message boxes instead of printing message and\n"
                                    "question lines: each prints \"box TEXT\" and \"buttons\" with its buttons' texts and is\n"
                                    "answered with its default button (--answer is not used then).",
                                    runCommand});
// The --open names are spread over shotCommand and the helpers' own name checks, so a new name
// goes both into this list and into the branch or helper that knows it.
const Registration shotRegistration({"editor shot",
                                     "editor shot --project DIR [--settings FILE] [--language PATH] [--select NAME]\n"
                                     "    [--open about|menu:N|floor|palette|export|system|string-table|string-table-2|\n"
                                     "            version-control|create-project|html-template|novel-scripts|\n"
                                     "            message-table|database:KEY[:ROW[:filter]]|resources:KIND|scripts[:ROW]|\n"
                                     "            formulas[:ROW]|icon-dialog[:N]|components|types|treasure-boxes|\n"
                                     "            markers|flags|npcs|folder-chooser|map-properties|\n"
                                     "            new-map|tree-menu|records:TAG|records-menu:TAG|change-maximum:TAG|\n"
                                     "            event:X,Y|warp:X,Y|event-table|tile-settings[:I]|area-pane|\n"
                                     "            photo-to-map:PICTURE|map-generator:SEED]\n"
                                     "    [--step STEP]... [--probe X,Y]... [--size WxH] [--missing-keys] [--layout] OUT.png",
                                     "Saves a picture of the main window (800 x 600 by default), the About box,\n"
                                     "pop-up N of the menu bar, the floor editor or its tile palette after the\n"
                                     "steps (docs/floor_editor.md; each probe prints `probe X,Y RRGGBB`), or one\n"
                                     "of the project dialogs (docs/editor_exports.md); database:KEY[:ROW] the\n"
                                     "Database sheet on tab KEY with row ROW selected (and its filter pane),\n"
                                     "resources:KIND the resource manager on kind KIND, the script and formula\n"
                                     "databases, the icon dialog and the shared components\n"
                                     "(docs/database_sheet.md); the record dialogs (docs/record_dialogs.md); the map properties\n"
                                     "dialog on the open map or for a new one, the map tree's menu on the selected\n"
                                     "item, a record dialog, its row menu or its count dialog on the list TAG, or\n"
                                     "a dialog or pane of the floor editor (docs/floor_panes_and_dialogs.md).\n"
                                     "--missing-keys prints `missing KEY` per text key the windows shown asked for\n"
                                     "that neither the language file nor the string table gives. --layout prints\n"
                                     "`layout FAULT` per visible control outside its parent, caption or cell text\n"
                                     "wider than its control and caption the current language does not give.",
                                     shotCommand});
const Registration aboutRegistration({"editor about",
                                      "editor about [--frames N] [--hold F:KEY]... [--release F:KEY]... [--bullets]\n"
                                      "    [--shot F:FILE.png]...",
                                      "Runs the About box's game on a virtual 20 ms clock and prints the player and\n"
                                      "bullet count per frame. KEY: Left, Right, Up, Down, Space.",
                                      aboutCommand});

}  // namespace

// Opens the main window for other callers: where runCommand takes its steps from options, this
// hands the open frame to body, whose return value becomes the exit status. commonArgs may hold
// the shared options alone, and answers are the scripted replies in the order of the questions.
int runInEditorFrame(const std::vector<std::string>& commonArgs, const std::vector<platform::Answer>& answers,
                     const std::function<int(editor::AppFrame&)>& body) {
    Common common;
    if (!readOptionsOnly(commonReader(common), commonArgs)) return usageError("editor drive");
    Session session(common);
    auto notifier = std::make_shared<RunNotifier>();
    notifier->answers.assign(answers.begin(), answers.end());
    auto previous = platform::setNotifier(notifier);
    int status = 0;
    {
        editor::AppFrame frame(session.paths);
        if (!frame.createWindow() || !frame.getHWND()) {
            status = fail("the main window could not be made");
        } else {
            status = body(frame);
            if (frame.getHWND()) frame.destroy();
        }
    }
    platform::setNotifier(previous);
    return status;
}

}  // namespace dkit
