#include "rules/game_system.h"

#include <optional>

#include "foundation/data_file_lookup.h"
#include "foundation/exception.h"
#include "foundation/file_logger.h"
#include "foundation/game_data_io.h"
#include "foundation/game_resource_file.h"
#include "foundation/language_setting.h"
#include "foundation/message_box.h"
#include "foundation/runtime_settings.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_parser.h"
#include "foundation/xml_writer.h"
#include "map/game_resource_manager.h"
#include "platform/notifier.h"
#include "platform/path_resolver.h"
#include "platform/program_location.h"
#include "platform/settings_path.h"
#include "rules/install_rules.h"

namespace {

constexpr char16_t kArchiveFailure[] = u"Failed to initialize database from Data/GameData.gamedata";

// Creates the ini file from the archive's "Game.ini" text unless a file is there already.
void createIniFile(const GameSystem::Options& options, GameSystem::Report& report) {
    std::error_code ec;
    if (std::filesystem::exists(report.iniPath, ec)) {
        report.ini = GameSystem::IniResult::Kept;
        return;
    }
    const std::u16string text = GameResourceFile::getInstance().getText(u"Game.ini");
    if (!writeTextFile(report.iniPath, text, TextEncoding::Unicode))
        throw Exception(u"Couldn't write the ini file " + toWide(report.iniPath.string()));
    report.ini = GameSystem::IniResult::Created;
    report.iniBytes = 2 + 2 * text.size();
    if (options.iniCreated) options.iniCreated();
}

// The resource catalogue's turn: the archive's element, else the data folder's file when it
// parses.
void readResourceCatalogue(const Element* element) {
    if (element) {
        GameResourceManager::getInstance().readDocument(element);
        return;
    }
    const std::optional<std::filesystem::path> file = GameDataIO::getInstance().findFile("ResourceManager.xml");
    if (!file) return;
    XMLParser parser;
    if (parser.load(*file) && parser.getRootElement())
        GameResourceManager::getInstance().readDocument(parser.getRootElement());
}

// The path a failed list could not read, for the message.
std::string unreadPathOf(const GameDatabase& row, const GameDatabaseOutcome& outcome) {
    if (!outcome.path.empty()) return outcome.path;
    return GameDataIO::getInstance().getDataFolder() + row.file;
}

// Adds the first "StringTable" element of a file to the process-wide table; a file that is
// missing or does not parse adds nothing.
// Whether the kit's file (relative) lies in the working folder or beside the program, where
// the string table looks for it.
bool findsKitFile(const std::filesystem::path& relative) {
    std::error_code error;
    for (const std::filesystem::path& root :
         {std::filesystem::current_path(error), std::filesystem::path(platform::getApplicationDirectory())}) {
        if (root.empty()) continue;
        // The resolver answers a path for a missing file too: the file must exist.
        const platform::PathResult found = platform::PathResolver(root).resolve(relative.string());
        if (found && std::filesystem::is_regular_file(found.path(), error)) return true;
    }
    return false;
}

void readStringTableFile(const std::filesystem::path& path) {
    StringTable file(path);
    file.load();
    StringTable::getInstance().readTableOf(file);
}

}  // namespace

void GameSystem::initialize() { initialize(Options{}); }

GameSystem::Report GameSystem::initialize(const Options& options) {
    rules::installRules();
    Report report;
    if (!options.dataFolder.empty()) GameDataIO::getInstance().setDataFolder(options.dataFolder);
    report.iniPath = options.iniPath.empty() ? std::filesystem::path(platform::getIniFilePath()) : options.iniPath;
    const std::filesystem::path dataFolder = GameDataIO::getInstance().getDataFolder();
    // A data folder linked out of the project is neither read nor written: the game does not
    // start on it (one box, not one for each list).
    if (const std::optional<std::string> refusal = dataFolderRefusal()) {
        logErrorLine(toWide(*refusal));
        showMessage(toWide(*refusal + "; nothing is read from it."));
        report.unreadFiles.push_back(GameDataIO::getInstance().getDataFolder());
        return report;
    }
    bool archiveRead = true;
    try {
        openGameArchive(dataFolder);
    } catch (const Exception& failure) {
        logErrorLine(kArchiveFailure);
        showMessage(failure.getMessage());
        archiveRead = false;
    }
    // The ini file comes from the archive: a damaged one leaves the settings file as it is.
    try {
        if (archiveRead && options.writeIni) createIniFile(options, report);
    } catch (const Exception& failure) {
        showMessage(failure.getMessage());
    }
    report.archiveMode = RuntimeSettings::getInstance().isArchiveMode();

    GameDatabaseOptions databaseOptions;
    databaseOptions.resourceHook = readResourceCatalogue;
    report.databases = loadGameDatabases(databaseOptions);
    const auto& rows = gameDatabases();
    for (std::size_t i = 0; i < report.databases.size() && i < rows.size(); ++i) {
        if (!report.databases[i].failed) continue;
        const std::string path = unreadPathOf(rows[i], report.databases[i]);
        logErrorLine(u"Could not read " + toWide(path));
        report.unreadFiles.push_back(path);
    }
    if (!report.unreadFiles.empty()) {
        std::u16string message = u"These data files could not be read; their lists keep default records: ";
        for (std::size_t i = 0; i < report.unreadFiles.size(); ++i) {
            if (i) message += u", ";
            message += toWide(report.unreadFiles[i]);
        }
        showMessage(message);
    }
    // An archive that is there but does not load counts as an unread list (its box was shown
    // above): the lists it holds would start empty, and a game played on them would write its
    // save from them.
    if (!archiveRead)
        report.unreadFiles.insert(report.unreadFiles.begin(), GameDataIO::getInstance().getDataFolder() + "GameData.gamedata");
    loadStringTables();
    return report;
}

void GameSystem::loadStringTables() {
    StringTable& table = StringTable::getInstance();
    table.reset();
    const bool second = LanguageSetting::getInstance().isSecondLanguage();
    const std::vector<Element*> archived = GameDataIO::getInstance().getParser().getElements(u"StringTable");
    // Without the kit's table (beside the program, or in an exported game's archive) every text
    // shows its key; the log says why, once a run.
    static bool missingLogged = false;
    if (archived.empty() && !missingLogged && !findsKitFile(table.getFilePath())) {
        missingLogged = true;
        platform::warn("The string table " + table.getFilePath().string() +
                       " was found neither in the working folder nor beside the program; texts show their keys");
    }
    if (!archived.empty()) table.readElement(second ? archived.back() : archived.front());
    if (second) {
        readStringTableFile("Resources/StringTable2.xml");
        if (auto file = GameDataIO::getInstance().findFile("StringTable2.xml")) readStringTableFile(*file);
    } else if (auto file = GameDataIO::getInstance().findFile("StringTable.xml")) {
        readStringTableFile(*file);
    }
}
