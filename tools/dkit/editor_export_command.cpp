// dkit editor export|database-text|string-rows|system|item-map|create-project|html: the
// project data operations of the editor's dialogs, run headless on a project folder with a
// settings file of their own (--settings, default a throwaway file) and the same code as the
// dialogs' OK handlers.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "editor/frame/database_text.h"
#include "editor/frame/editor_settings.h"
#include "database/item_database.h"
#include "database/system_database.h"
#include "editor/frame/item_id_import.h"
#include "editor/frame/map_html_page.h"
#include "editor/frame/new_project.h"
#include "editor/frame/project_export.h"
#include "editor/frame/string_table_file.h"
#include "editor/frame/system_settings.h"
#include "foundation/exception.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "map/map_hierarchy.h"
#include "media/qt_startup.h"
#include "platform/atomic_save.h"
#include "platform/program_location.h"
#include "platform/settings_path.h"
#include "platform/utf.h"

namespace dkit::editor_export_command {

namespace {

namespace fs = std::filesystem;

// The project as the editor holds it: the working folder, the data folder and a settings file.
class ProjectSession {
public:
    // Sets state that belongs to the whole process (settings path, working folder, data folder),
    // so two sessions must not overlap. Relative paths are resolved before the working folder
    // moves into the project; callers have to do the same with their own path arguments before
    // they create a session.
    ProjectSession(const fs::path& folder, const std::optional<std::string>& settings) {
        if (settings) {
            settingsFile = fs::absolute(*settings);
        } else {
            // The process id in the name keeps runs that go on at the same time from sharing one
            // settings file.
            ownSettings = fs::temp_directory_path() / ("dkit-export-" + std::to_string(::getpid()) + ".ini");
            std::error_code ignored;
            // Process ids are reused, so a file left by an earlier run is removed and the session
            // starts from default settings.
            fs::remove(ownSettings, ignored);
            settingsFile = ownSettings;
        }
        platform::setIniFilePath(settingsFile.string());
        std::error_code ignored;
        // The error-code forms do not throw, and the result is not looked at. The commands
        // therefore test the folder with isFolder before they create the session.
        project = fs::weakly_canonical(fs::absolute(folder), ignored);
        startFolder = fs::current_path(ignored);
        // From here on a relative path means one inside the project. The previous folder was noted
        // just before, for the destructor.
        fs::current_path(project, ignored);
        GameDataIO::getInstance().setDataFolder(project / "Data");
        program = platform::getApplicationDirectory();
    }
    // Undoes the constructor on every way out of a command, early returns included. The settings
    // path is cleared before the file is removed.
    ~ProjectSession() {
        platform::setIniFilePath({});
        std::error_code ignored;
        fs::current_path(startFolder, ignored);
        // ownSettings is empty when --settings named a file, so only the throwaway file is deleted
        // and the caller's own stays.
        if (!ownSettings.empty()) fs::remove(ownSettings, ignored);
    }
    // A copy would restore the folder and delete the settings file at its own end, while the first
    // session was still using them.
    ProjectSession(const ProjectSession&) = delete;
    ProjectSession& operator=(const ProjectSession&) = delete;

    // Reads the folder from the session's settings, so it depends on the settings path set by the
    // constructor. With a throwaway file the default is used, and when nothing can be resolved the
    // answer is the project's "Project" folder.
    fs::path mapFolder() const {
        const std::string stored = editor::getSettingString("Path", "Project", editor::kDefaultMapFolder);
        if (auto folder = editor::resolveMapFolder(project, stored)) return *folder;
        return project / "Project";
    }
    // MapHierarchy.ini of the map folder as the map tree writes it back.
    std::string hierarchy() const {
        // The file is parsed and written out again, not copied, so the text passed on has the
        // tree's own form. The load result is not looked at here.
        MapHierarchy tree;
        tree.load(mapFolder() / "MapHierarchy.ini");
        return tree.write();
    }

    // The resolved project folder; commands build paths from it and not from the argument, which
    // may be relative to the folder the command was started in.
    fs::path project;
    fs::path program;

private:
    fs::path settingsFile;
    // Set only for the throwaway file, and doubles as the mark that the session has to delete it.
    fs::path ownSettings;
    fs::path startFolder;
};

// What the commands working on an existing project share. How many positional arguments are right
// differs, so each command checks that itself.
struct Options {
    std::optional<std::string> project;
    std::optional<std::string> settings;
    std::vector<std::string> positional;
};

// Reads --project and --settings beside the command's own options in `reader`; false: a usage
// error (an unknown option, a missing value, no project).
bool parseOptions(const std::vector<std::string>& args, Options& options, dkit::OptionReader reader = {}) {
    // The reader comes in by value with the command's own options already registered, and the
    // shared two are added to it. The variables it writes to belong to the caller and must live
    // until read returns.
    reader.text("--project", options.project).text("--settings", options.settings);
    return reader.read(args, options.positional) && options.project.has_value();
}

// The error-code form makes a missing or unreachable path give false instead of throwing.
bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

void printLine(const std::string& text) { std::printf("%s\n", text.c_str()); }

// Empty parts are kept: "Audio,Graphics" gives two names, "Audio," gives "Audio" and an empty one,
// and an empty text gives a single empty part. That lets exportCommand refuse a stray comma
// instead of overlooking it.
std::vector<std::string> splitExportList(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(text.substr(start, comma - start));
    // The loop stores only what stands before a comma; this adds the last part, or the whole text
    // when there is no comma.
    parts.push_back(text.substr(start));
    return parts;
}

// Collects the choices of the export dialog in one request, lets runProjectExport do the work and
// prints its report.
int exportCommand(const std::vector<std::string>& args) {
    Options options;
    std::vector<std::string> media;
    bool rename = false, replaceProject = false;
    std::optional<std::string> game, gameIni;
    dkit::OptionReader reader;
    reader.flag("--dat", rename)
        .flag("--replace-project", replaceProject)
        .value("--media",
               [&media](const std::string& value) {
                   for (const std::string& name : splitExportList(value)) {
                       // The comparison is exact, so "audio" is a usage error. Names from a
                       // repeated --media are added to the earlier ones.
                       if (name != "Audio" && name != "Graphics") return false;
                       media.push_back(name);
                   }
                   return true;
               })
        .text("--game", game)
        .text("--game-ini", gameIni);
    const bool parsed = parseOptions(args, options, std::move(reader));
    if (!parsed || options.positional.size() != 1) return usageError("editor export");
    if (!isFolder(*options.project)) return fail(*options.project + ": not a folder");
    // Resolved before the session is created; afterwards a relative OUT would land inside the
    // project.
    const fs::path out = fs::absolute(options.positional[0]);
    const fs::path gamePath = game ? fs::absolute(*game) : fs::path(platform::getApplicationDirectory()) / "game";
    std::optional<fs::path> iniPath = fs::path(platform::getApplicationDirectory()) / "Game.ini";
    // Three cases: without the option the Game.ini beside the program is used, "none" means no
    // file at all, and anything else is a path. A file that is really called none can be given as
    // ./none.
    if (gameIni) iniPath = *gameIni == "none" ? std::nullopt : std::optional<fs::path>(fs::absolute(*gameIni));
    ProjectSession session(*options.project, options.settings);
    editor::ExportRequest request;
    request.project = session.project;
    request.program = session.program;
    // The map folder and the hierarchy are read through the session, since they depend on its
    // settings file.
    request.mapFolder = session.mapFolder();
    request.hierarchy = session.hierarchy();
    request.destination = out;
    request.media = media;
    request.rename = rename;
    request.replaceProject = replaceProject;
    request.gameProgram = gamePath;
    request.gameIni = iniPath;
    // The destination goes into the session's settings file, so it outlasts the run only when
    // --settings named one.
    request.rememberDestination = [](const fs::path& folder) {
        editor::setSettingString("Path", "GameDataExport", folder.string());
    };
    const editor::ExportReport report = editor::runProjectExport(request);
    // The report is printed before the result is checked, so a failed export still shows what was
    // recorded up to then.
    for (const auto& [kind, name] : report.entries) printLine("entry " + kind + " " + name);
    for (const auto& [folder, count] : report.copied) printLine("copied " + folder + " " + std::to_string(count));
    for (const std::string& line : report.leftOut) printLine("left out " + line);
    // Puts the report lines out ahead of whatever fail prints.
    std::fflush(stdout);
    if (!report.written) {
        // Looked up only to word the message: the hint appears when OUT holds a project and
        // --replace-project was not given.
        const bool project = !replaceProject && editor::exportTargetContents(out) == editor::ExportTargetContents::Project;
        return fail(report.error + (project ? " (--replace-project replaces it)" : ""));
    }
    printLine("exported " + out.string());
    return 0;
}

// Loads the project's databases, builds their text and writes it to OUT as UTF-8.
int databaseTextCommand(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 1) return usageError("editor database-text");
    if (!isFolder(*options.project)) return fail(*options.project + ": not a folder");
    const fs::path out = fs::absolute(options.positional[0]);
    ProjectSession session(*options.project, options.settings);
    // Ends the command before OUT is touched, so an unreadable list does not produce an incomplete
    // text.
    if (auto unread = editor::reloadProjectDatabases()) return fail(*unread + " could not be read");
    const std::string text = platform::utf16ToUtf8(editor::buildDatabaseText(session.project, session.program));
    if (auto failure = platform::saveFileAtomically(out, text)) return fail(*failure);
    return 0;
}

// Escapes byte by byte after the conversion to UTF-8. That cannot split a character, because the
// bytes of a multi-byte one all lie above the ASCII range.
std::string escapeField(const std::u16string& wide) {
    std::string out;
    for (char c : platform::utf16ToUtf8(wide)) {
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        // The backslash is doubled so the output stays unambiguous: a line break becomes \n, while
        // a typed backslash followed by n becomes \\n.
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

// Prints one of the two string tables and can write it to another file as well; the project's own
// table is only read.
int stringRowsCommand(const std::vector<std::string>& args) {
    Options options;
    bool second = false;
    std::optional<std::string> save;
    dkit::OptionReader reader;
    reader.flag("--second", second).text("--save", save);
    const bool parsed = parseOptions(args, options, std::move(reader));
    if (!parsed || !options.positional.empty()) return usageError("editor string-rows");
    if (!isFolder(*options.project)) return fail(*options.project + ": not a folder");
    // Made absolute while the working folder is still the caller's.
    const std::optional<fs::path> out = save ? std::optional<fs::path>(fs::absolute(*save)) : std::nullopt;
    ProjectSession session(*options.project, options.settings);
    const fs::path file = session.project / "Data" / (second ? "StringTable2.xml" : "StringTable.xml");
    editor::StringTableFile table;
    if (!table.read(file)) return fail(file.string() + " could not be read");
    int number = 0;
    for (const editor::StringRow& row : table.getRows()) {
        // The number is the row's position from 0, padded to three digits: the eighth row prints
        // 007, and row 1000 simply takes four.
        std::printf("%03d\t%s\t%s\n", number++, escapeField(row.name).c_str(), escapeField(row.value).c_str());
    }
    // The rows have already been printed by now, so a failed save shows in the exit code and the
    // message, not in missing lines.
    if (out && !table.save(*out)) return fail("Couldn't save " + out->string());
    return 0;
}

// The --set pairs are only collected while parsing and are applied after the file is loaded,
// because they change a copy of the project's current values; values not named keep their state.
int systemCommand(const std::vector<std::string>& args) {
    Options options;
    std::vector<std::pair<std::string, std::string>> sets;
    dkit::OptionReader reader;
    reader.value("--set", [&sets](const std::string& pair) {
        // Splits at the first equals sign, so title=a=b sets the title to "a=b" and title= empties
        // it.
        const size_t equals = pair.find('=');
        if (equals == std::string::npos) return false;
        sets.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        return true;
    });
    const bool parsed = parseOptions(args, options, std::move(reader));
    if (!parsed || !options.positional.empty()) return usageError("editor system");
    const auto number = dkit::parseInt;
    if (!isFolder(*options.project)) return fail(*options.project + ": not a folder");
    ProjectSession session(*options.project, options.settings);
    // The bare file name is found through the folders the session has set, so this has to come
    // after it.
    editor::loadSystemDatabase("System.xml", 1);
    if (auto problem = editor::systemFileProblem()) return fail(*problem);
    editor::SystemValues values = editor::currentSystemValues();
    // Pairs are applied in the order given; when a key is repeated, the last one wins.
    for (const auto& [key, text] : sets) {
        int value = 0;
        if (key == "title") values.title = toWide(text);
        else if (key == "version") values.version = toWide(text);
        else if (key == "secondLanguage" && number(text, value)) values.secondLanguage = value != 0;
        else if (key == "autoSave" && number(text, value)) values.autoSave = value != 0;
        else if (key == "itemLimit" && number(text, value)) values.itemLimit = value;
        else if (key == "visibleDistance" && number(text, value)) values.visibleDistance = value;
        else if (key == "sellingPriceFormula" && number(text, value)) values.sellingPriceFormulaId = value;
        else return usageError("editor system");
    }
    if (!editor::storeSystemValues(values)) return fail("Data/System.xml could not be saved");
    // The printed record is taken from the database after the store, not from the request, so it
    // shows what was actually taken over.
    const auto* settings = SystemDatabase::getInstance().getSettings();
    if (!settings) return fail("Data/System.xml holds no settings record");
    printLine(platform::utf16ToUtf8(settings->toXmlElement()->writeStartTag()));
    return 0;
}

// Reads the item-id table out of an older archive and prints it; this function writes nothing to
// the project itself.
int itemMapCommand(const std::vector<std::string>& args) {
    Options options;
    if (!parseOptions(args, options) || options.positional.size() != 1) return usageError("editor item-map");
    if (!isFolder(*options.project)) return fail(*options.project + ": not a folder");
    const fs::path archive = fs::absolute(options.positional[0]);
    ProjectSession session(*options.project, options.settings);
    // Loaded by bare name as well, so it depends on the session and must stay below it.
    MyrItemList::getInstance().load("Item.dat", 0);
    std::optional<std::map<int, int>> table;
    // The import can fail in two ways, by an exception with its own message or by an empty result;
    // both end in fail, before any row is printed.
    try {
        table = editor::importItemIdTable(archive);
    } catch (const Exception& e) {
        return fail(toMultiByte(e.getMessage()));
    }
    if (!table) return fail("the archive's DATABASE text could not be read");
    for (const editor::ItemIdRow& row : editor::itemIdRows(*table)) {
        std::printf("%d\t%d\t%s\n", row.oldId, row.newId, platform::utf16ToUtf8(row.name).c_str());
    }
    return 0;
}

// Works without a ProjectSession because the project does not exist yet. For the same reason it
// uses its own reader instead of parseOptions, which insists on --project.
int createProjectCommand(const std::vector<std::string>& args) {
    std::optional<std::string> path, name;
    std::vector<std::string> positional;
    dkit::OptionReader reader;
    reader.text("--path", path).text("--name", name);
    if (!reader.read(args, positional) || !positional.empty() || !path || !name) {
        return usageError("editor create-project");
    }
    // The return value is an error text, so a filled optional means failure; the same holds for
    // the other calls tested in this way.
    if (auto failure = editor::createProject(fs::absolute(*path), *name, platform::starterProjectFolder()))
        return fail(*failure);
    printLine("created " + (fs::absolute(*path) / *name).string());
    return 0;
}

// Collects the maps below one tree item and writes them as a single page with the chosen template.
int htmlCommand(const std::vector<std::string>& args) {
    Options options;
    std::optional<std::string> templateFile;
    dkit::OptionReader reader;
    reader.text("--template", templateFile);
    const bool parsed = parseOptions(args, options, std::move(reader));
    if (!parsed || options.positional.size() != 2) return usageError("editor html");
    if (!isFolder(*options.project)) return fail(*options.project + ": not a folder");
    // The maps' pictures draw their numbers with the program's fonts, as in the editor.
    media::ensureGuiApplication();
    const std::string item = options.positional[0];
    const fs::path out = fs::absolute(options.positional[1]);
    // Resolved here together with OUT, ahead of the session's change of folder.
    const std::optional<fs::path> store = templateFile ? std::optional<fs::path>(fs::absolute(*templateFile)) : std::nullopt;
    ProjectSession session(*options.project, options.settings);
    editor::MapPageRequest request;
    request.mapFolder = session.mapFolder();
    // Searches the tree's written text for the item. An unknown name and a folder without maps
    // both give an empty list, which ends the command before OUT is written.
    request.maps = editor::mapsUnder(session.hierarchy(), item);
    if (request.maps.empty()) return fail("No output map selected");
    request.title = toWide(item);
    editor::MapPageTemplateStore templates;
    // Without --template an empty path is passed, and getTemplate then supplies the built-in page.
    templates.loadFile(store ? *store : fs::path());
    request.pageTemplate = templates.getTemplate();
    if (auto failure = editor::exportMapPage(request, out)) return fail(*failure);
    return 0;
}

// Each of the seven registrations ties a command's words to its handler. The handler repeats the
// same words in its usageError calls, so a renamed command has to be changed in both places.
const Registration exportRegistration(
    {"editor export",
     "editor export --project DIR [--settings FILE] [--media NAME,...] [--dat] [--game PROGRAM]\n"
     "    [--game-ini FILE|none] [--replace-project] OUT",
     "Exports the project into the folder OUT as the export dialog's OK does (NAME: Audio,\n"
     "Graphics). Prints `entry TEXT|FILE NAME` per archive entry in stored order, `copied FOLDER N`,\n"
     "`left out WHAT` per omission and last `exported OUT`. PROGRAM defaults to the game beside\n"
     "dkit, FILE to the Game.ini beside dkit. An OUT that holds a project (a Data folder with\n"
     "lists) is refused, nothing written, unless --replace-project confirms that it is replaced.",
     exportCommand});
const Registration databaseTextRegistration(
    {"editor database-text", "editor database-text --project DIR [--settings FILE] OUT",
     "Writes the export's DATABASE text of the project to OUT (UTF-8, as the archive stores it).",
     databaseTextCommand});
const Registration stringRowsRegistration(
    {"editor string-rows", "editor string-rows --project DIR [--settings FILE] [--second] [--save OUT]",
     "Prints the rows of Data/StringTable.xml (--second: StringTable2.xml) as the string table\n"
     "manager shows them: NNN<tab>NAME<tab>VALUE with \\r \\n \\t \\\\ escaped; --save writes them to\n"
     "OUT as its OK does.",
     stringRowsCommand});
// The keys named in the help text mirror the chain of comparisons in systemCommand; a new key has
// to be added to both.
const Registration systemRegistration(
    {"editor system", "editor system --project DIR [--settings FILE] [--set KEY=VALUE]...",
     "Applies the values as the System Settings dialog's OK does (KEY: title, version, itemLimit,\n"
     "visibleDistance, secondLanguage, autoSave, sellingPriceFormula), saves Data/System.xml and\n"
     "prints its record line.",
     systemCommand});
const Registration itemMapRegistration(
    {"editor item-map", "editor item-map --project DIR [--settings FILE] OLD.gamedata",
     "Imports the item-id table from an older exported game and prints the list view's rows:\n"
     "OLD<tab>NEW<tab>NAME.",
     itemMapCommand});
const Registration createProjectRegistration(
    {"editor create-project", "editor create-project --path DIR --name NAME",
     "Creates the project DIR/NAME as a copy of the starter project.", createProjectCommand});
const Registration htmlRegistration(
    {"editor html", "editor html --project DIR [--settings FILE] [--template FILE] ITEM OUT.html",
     "Writes the map page of the first tree item named ITEM (a map or a folder) with the template\n"
     "of FILE (a Settings.xml), else the built-in one.",
     htmlCommand});

}  // namespace

}  // namespace dkit::editor_export_command
