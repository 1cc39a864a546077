// dkit project check: the command, the start-up and the maps of a project.
#include "project_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

#include "database/game_data_startup.h"
#include "dkit_commands.h"
#include "dkit_options.h"
#include "foundation/data_file_lookup.h"
#include "foundation/exception.h"
#include "foundation/file_logger.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "map/auto_tile_painter.h"
#include "map/game_resource_manager.h"
#include "map/map2d.h"
#include "map/map_hierarchy.h"
#include "map/myr_map.h"
#include "map/sprite_list.h"
#include "media/picture_io.h"
#include "media/qt_startup.h"
#include "platform/recording_notifier.h"
#include <unistd.h>
#include "rules/game_system.h"
#include "rules/install_rules.h"
#include "script/script_library.h"

namespace project_check {

namespace fs = std::filesystem;

std::string oneLine(std::u16string_view text) { return oneLine(toMultiByte(text)); }

// Drops carriage returns, turns line feeds and tabs into spaces and trims spaces at the end, so a
// message fits the report's one line per problem. "a\r\nb\n" becomes "a b"; spaces at the start
// stay.
std::string oneLine(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') continue;
        out.push_back(c == '\n' || c == '\t' ? ' ' : c);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Parses a list on first request and keeps the parser in the context, which therefore owns the
// returned element. A missing or damaged file is remembered as a null parser, so it is tried once
// and gives null from then on.
const Element* Context::listRoot(const std::string& file) {
    auto it = data.find(file);
    if (it == data.end()) {
        std::unique_ptr<XMLParser> parser;
        std::error_code ec;
        if (fs::is_regular_file(this->root / "Data" / file, ec)) {
            platform::ScopedRecordingNotifier quiet;  // the start-up reported a damaged file
            parser = std::make_unique<XMLParser>();
            if (!parser->load(this->root / "Data" / file) || !parser->getRootElement()) parser.reset();
        }
        it = data.emplace(file, std::move(parser)).first;
    }
    return it->second ? it->second->getRootElement() : nullptr;
}

// Lists the children of the root with their ids. The returned elements belong to the parser cached
// by listRoot, so the records must not outlive the context's data. An unusable file gives an empty
// list.
std::vector<Record> Context::records(const std::string& file) {
    std::vector<Record> out;
    const Element* list = listRoot(file);
    if (!list) return out;
    int position = 0;
    // The position advances for every child, with or without an id, and serves as the fallback:
    // children with id 5, none and 9 get 5, 1 and 9.
    for (const Element* e : list->getChildElements()) out.push_back({e, e->getIntAttribute(u"id", position++)});
    return out;
}

// Builds the set of ids once per file, so repeated lookups do not walk the list again. Shared ids
// collapse into one, and for a file that cannot be read every id counts as absent.
bool Context::hasId(const std::string& file, int id) {
    auto found = idSets.find(file);
    if (found == idSets.end()) {
        std::unordered_set<int> ids;
        for (const Record& r : records(file)) ids.insert(r.id);
        found = idSets.emplace(file, std::move(ids)).first;
    }
    return found->second.count(id) != 0;
}

// Lists the maps named in the hierarchy file, in its order, then the 2D maps by name, and loads
// each one's XML companion. The result lives in the context, and callers get a reference to that
// cache.
std::vector<MapFile>& mapFiles(Context& context) {
    if (context.mapsListed) return context.mapCache;
    // Set before any work, so that a project without maps is not listed again on each call.
    context.mapsListed = true;
    std::u16string hierarchy;
    if (readTextFile(context.root / "Project/MapHierarchy.ini", hierarchy) != TextEncoding::Undefined) {
        size_t start = 0;
        // The index counts lines from 0 and also advances over blank ones, because continue still
        // runs the increment.
        for (int index = 0; start < hierarchy.size(); ++index) {
            size_t end = hierarchy.find(u'\n', start);
            if (end == std::u16string::npos) end = hierarchy.size();
            std::u16string line = hierarchy.substr(start, end - start);
            if (!line.empty() && line.back() == u'\r') line.pop_back();
            // Moved on before the tests below, so that skipping a line cannot stall the loop. For
            // a last line without a line feed this steps past the end and finishes it.
            start = end + 1;
            if (line.empty()) continue;
            const MapDatabase::TreeItem item(index, line);
            if (item.isFolder() || item.name.empty()) continue;
            MapFile file;
            file.name = toMultiByte(item.name);
            file.shown = "Project/" + file.name + ".xml";
            context.mapCache.push_back(std::move(file));
        }
    }
    std::error_code ec;
    std::vector<std::string> twoD;
    for (const auto& entry : fs::directory_iterator(context.root / "Project2D", ec))
        if (entry.path().extension() == ".map") twoD.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(twoD.begin(), twoD.end());
    for (const std::string& name : twoD) {
        MapFile file;
        file.name = name;
        file.shown = "Project2D/" + name + ".xml";
        // Tells checkMaps to load this entry as a Map2D from Project2D rather than as a MyrMap
        // from Project.
        file.floor = false;
        context.mapCache.push_back(std::move(file));
    }
    for (MapFile& file : context.mapCache) {
        platform::ScopedRecordingNotifier quiet;  // the map load reports a damaged companion
        auto parser = std::make_unique<XMLParser>();
        // A map whose companion does not load stays in the list with no parser: mapEvents passes
        // over it, while checkMaps still tries the map itself.
        if (parser->load(context.root / file.shown) && parser->getRootElement()) file.parser = std::move(parser);
    }
    return context.mapCache;
}

// Pairs each event with a label for the report, such as "Project/town.xml event door (3, 4)". The
// elements belong to the parsers in the context's map cache and are valid as long as those are.
std::vector<EventSite> mapEvents(Context& context) {
    std::vector<EventSite> sites;
    for (const MapFile& file : mapFiles(context)) {
        if (!file.parser) continue;
        for (const Element* e : file.parser->getRootElement()->getElementsByTagName(u"Event"))
            sites.push_back({file.shown + " event " + toMultiByte(e->getAttribute(u"name")) + " (" +
                                 std::to_string(e->getIntAttribute(u"x", 0)) + ", " + std::to_string(e->getIntAttribute(u"y", 0)) + ")",
                             e});
    }
    return sites;
}

// Reads the .txt files directly inside Scripts, in path order. Nothing is cached: each call reads
// the files again and adds a problem again for each one it cannot read, which is then left out of
// the result.
std::vector<std::pair<std::string, std::u16string>> scriptFiles(Context& context) {
    std::vector<std::pair<std::string, std::u16string>> files;
    std::error_code ec;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(context.root / "Scripts", ec))
        if (entry.path().extension() == ".txt") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
        std::u16string text;
        if (readTextFile(path, text) == TextEncoding::Undefined) {
            context.report.add("script Scripts/" + path.filename().string() + ": cannot read the file");
            continue;
        }
        files.emplace_back("Scripts/" + path.filename().string(), std::move(text));
    }
    return files;
}

// Finds calls of a function whose first argument starts with a quoted string, and returns that
// string with the line of the call. This is a text search, not a parse: the bracket must follow
// the name directly, and what comes after the closing quote is not examined, so a string joined to
// a variable yields its literal part.
std::vector<std::pair<std::u16string, int>> literalArguments(std::u16string_view text, std::u16string_view function) {
    std::vector<std::pair<std::u16string, int>> found;
    const std::u16string pattern = std::u16string(function) + u"(";
    for (size_t at = text.find(pattern); at != std::u16string_view::npos; at = text.find(pattern, at + 1)) {
        // Only whole names: "say(" but not "mysay(".
        if (at > 0) {
            // An ASCII letter, digit or underscore before the match means it is the tail of a
            // longer name. A dot or colon does not, so a call through a table is found too.
            const char16_t before = text[at - 1];
            if (before == u'_' || (before >= u'0' && before <= u'9') || (before >= u'a' && before <= u'z') ||
                (before >= u'A' && before <= u'Z'))
                continue;
        }
        size_t p = at + pattern.size();
        while (p < text.size() && text[p] == u' ') ++p;
        // A variable, a number or the end of the text here means there is no literal to return.
        if (p >= text.size() || (text[p] != u'"' && text[p] != u'\'')) continue;
        // The string's value, its escapes read: "..\\x.wav" names ..\x.wav.
        const char16_t quote = text[p];
        std::u16string value;
        size_t close = p + 1;
        for (; close < text.size() && text[close] != quote && text[close] != u'\n'; ++close) {
            // A backslash that is the last character of the text has nothing to escape and is
            // taken as it is; without a closing quote the candidate is then dropped.
            if (text[close] != u'\\' || close + 1 >= text.size()) {
                value += text[close];
                continue;
            }
            const char16_t escaped = text[++close];
            // Any character other than n, t and r stands for itself after a backslash, which
            // covers escaped quotes and backslashes; an escaped quote therefore does not end the
            // string.
            value += escaped == u'n' ? u'\n' : escaped == u't' ? u'\t' : escaped == u'r' ? u'\r' : escaped;
        }
        if (close >= text.size() || text[close] != quote) continue;
        // Counts the line feeds before the function's name, so a call on the first line gives 1.
        const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), u'\n'));
        found.emplace_back(std::move(value), line);
    }
    return found;
}

// ---- start-up ----------------------------------------------------------------------------------

void checkStartup(Context& context) {
    // The log goes to a file of our own outside the project; its ERROR and WARN lines are problems.
    const fs::path log = fs::temp_directory_path() / ("dkit-project-check-" + std::to_string(::getpid()) + ".log");
    // The log is redirected before the rules and data are loaded, so that their messages land in
    // the file read back below.
    FileLogger& logger = FileLogger::getInstance();
    logger.setFileName(log.string());
    logger.setOutputEnabled(true);
    platform::ScopedRecordingNotifier notifier;
    rules::installRules();
    GameDataIO::getInstance().resetDataFolder();
    GameSystem::Options options;
    // Turned off because the check must leave the project unwritten.
    options.writeIni = false;
    options.dataFolder = context.root / "Data";
    const GameSystem::Report startup = GameSystem::initialize(options);
    GameResourceManager::getInstance().load();
    SpriteList::getInstance().load();
    AutoTilePainter::getInstance().load(AutoTilePainter::kRulePath);
    // Logging ends before the file is read back and removed.
    logger.setOutputEnabled(false);
    for (const auto& call : notifier->takeCalls()) context.report.add("start-up: " + oneLine(call.text));
    std::u16string logText;
    if (readTextFile(log, logText) != TextEncoding::Undefined) {
        size_t start = 0;
        while (start < logText.size()) {
            size_t end = logText.find(u'\n', start);
            if (end == std::u16string::npos) end = logText.size();
            const std::string line = oneLine(std::u16string_view(logText).substr(start, end - start));
            start = end + 1;
            // A search from the end limited to position 0 is a prefix test, so lines that mention
            // ERROR further along are not counted.
            if (line.rfind("ERROR: ", 0) == 0 || line.rfind("WARN: ", 0) == 0) context.report.add("start-up: " + line);
        }
    }
    std::error_code ec;
    fs::remove(log, ec);
    for (const std::string& file : startup.unreadFiles) context.report.add("start-up: cannot read " + file);
    // Every data file name of the data folder the programs would refuse to read (a link out of
    // the project, a link that leads nowhere, a folder or FIFO in place of a file): the editor
    // keeps such a list unread and never writes it. Other entries (a folder of the user's own,
    // say) are no data file and are left alone.
    std::vector<std::string> unreadable;
    for (const fs::directory_entry& entry : fs::directory_iterator(context.root / "Data", ec)) {
        std::string extension = entry.path().extension().string();
        // Lowering the extension makes ITEMS.XML count as a data file as well. The cast through
        // unsigned char is needed because tolower is undefined for negative values.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension != ".xml" && extension != ".dat") continue;
        const DataFileLookup found = lookupDataFile(entry.path().filename().string());
        // The other outcomes of the lookup are not problems here; the reason goes into the line so
        // the user can tell a bad link from a folder.
        if (found.status == DataFileLookup::Status::Unreadable) unreadable.push_back("Data/" + entry.path().filename().string() + ": " + found.reason);
    }
    std::sort(unreadable.begin(), unreadable.end());
    for (const std::string& line : unreadable) context.report.add("cannot read: " + line);
    // The lists that `dkit db convert` reads: the start-up's that exist, and the four extra ones.
    for (const auto& row : gameDatabases()) {
        const std::string xml = toMultiByte(row.tag) + ".xml";
        // A list counts once, whether it exists as XML, under its own data file name or as both.
        // The error code overload keeps an inaccessible path from throwing.
        if (fs::exists(context.root / "Data" / xml, ec) || fs::exists(context.root / "Data" / row.file, ec)) ++context.lists;
    }
    for (const char* extra : {"PartyList.xml", "TreasureBoxList.xml", "Markers.xml", "WordFileList.xml"})
        if (fs::exists(context.root / "Data" / extra, ec)) ++context.lists;
}

// ---- maps ----------------------------------------------------------------------------------------

void checkMaps(Context& context) {
    // Loads every listed map and reports what goes wrong. The paths are relative, so the working
    // folder must already be the project. A fresh notifier per map ties each message to the map
    // that caused it.
    for (MapFile& file : mapFiles(context)) {
        platform::ScopedRecordingNotifier notifier;
        std::string failure;
        if (file.floor) {
            MyrMap floor;
            // The two loaders fail differently: MyrMap throws, while Map2D returns false and keeps
            // a message. Both end up in the same failure text.
            try {
                floor.load("Project/" + file.name + ".map");
            } catch (const Exception& e) {
                failure = oneLine(std::string(e.what()));
            }
        } else {
            Map2D map;
            if (!map.load("Project2D/" + file.name + ".map")) failure = oneLine(map.getLastError());
        }
        // Counts maps tried, not maps loaded, so failures are part of the summary's number.
        ++context.maps;
        // Messages raised during the load are reported even when the map loads in the end.
        for (const auto& call : notifier->takeCalls()) context.report.add("map " + file.name + ": " + oneLine(call.text));
        if (!failure.empty()) context.report.add("map " + file.name + ": " + failure);
    }
}

namespace {

// Runs the checks in order on one shared context, prints the problems and then the summary.
// Returns 0 without problems and 1 with some; bad options or a folder without Data end it before
// any check.
int run(const std::vector<std::string>& args) {
    std::string folder = ".";
    bool strict = false;
    dkit::OptionReader reader;
    reader.flag("--strict", strict).text("--project", folder);
    std::vector<std::string> words;
    // The command takes no plain words, so a stray argument is a usage error rather than being
    // ignored.
    if (!reader.read(args, words) || !words.empty()) return dkit::usageError("project check");
    std::error_code ec;
    if (!fs::is_directory(fs::path(folder) / "Data", ec)) return dkit::fail("not a project folder: " + folder);
    Context context;
    // Made absolute before the working folder changes below; a relative path such as "game" would
    // otherwise be looked up inside itself.
    context.root = fs::absolute(folder);
    media::ensureGuiApplication();
    // The programs run with the project as working folder; every path stays relative to it.
    fs::current_path(context.root, ec);
    picture_io::setProjectFolder(context.root);
    setScriptProjectFolder(context.root);
    // Comes first because it loads the game's global data, and because listRoot stays quiet about
    // damaged lists on the ground that the start-up has already reported them.
    checkStartup(context);
    checkMaps(context);
    checkNamedFiles(context);
    checkProgramFiles(context);
    checkIds(context);
    checkReferences(context);
    checkTexts(context);
    checkScripts(context);
    context.report.print(stdout);
    if (!context.compiled) std::printf("scripts: not compiled (the game script API is not registered)\n");
    // With --strict the notes are counted as well, so the same project can end with 0 or 1
    // depending on the flag.
    const size_t problems = context.report.count(strict);
    std::printf("checked %d lists, %d maps, %zu pictures, %zu sounds, %d scripts: %zu problems\n", context.lists,
                context.maps, context.pictures.size(), context.sounds.size(), context.scripts, problems);
    return problems == 0 ? 0 : 1;
}

// Constructing this object at program start ties the command's name, usage and help text to run;
// nothing else in this code calls run.
const dkit::Registration projectCheckRegistration({
    "project check", "project check [--project DIR] [--strict]",
    "Reads a project as the game does (start-up, maps, catalogue, sprites, automatic tiles) without\n"
    "writing into it, and prints one line per problem: unread files, maps that do not load, pictures\n"
    "and sounds named but missing (or found only ignoring letter case), ids the loader renumbers\n"
    "(below a list's first id or shared), records naming records that do not exist, messages that\n"
    "do not exist or do not parse, and scripts that do not compile once the game's script API is\n"
    "registered. Missing files of fixed name give notes, which count as problems with --strict.\n"
    "Ends with a summary line; exit 1 with problems.",
    run});

}  // namespace

}  // namespace project_check
