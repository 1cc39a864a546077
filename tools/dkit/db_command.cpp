// dkit db convert: reads every database of a data folder and writes it as canonical XML.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "database/editor_lists.h"
#include "database/game_data_list.h"
#include "database/game_data_startup.h"
#include "database/party.h"
#include "database/treasure_box_list.h"
#include "database/typing_word_list.h"
#include "dkit_commands.h"
#include "foundation/game_data_io.h"
#include "foundation/text_conversion.h"

namespace db_command {

namespace {

// The game's start-up databases in their order (so the system settings, types and items are
// there before the characters that look them up), then the lists only the editor reads.
std::vector<GameDatabase> databases() {
    std::vector<GameDatabase> all = gameDatabases();
    all.push_back(listDatabase<MyrPartyList>("PartyList.xml", 0, 0));
    all.push_back(listDatabase<TreasureBoxList>("TreasureBoxList.xml", 0, 0));
    all.push_back(listDatabase<MarkerDatabase>("Markers.xml", 0, 0));
    all.push_back(listDatabase<TypingWordFileList>("WordFileList.xml", 0, 0));
    return all;
}

// The summary label: the tag, or the file name before ".xml" for lists without one.
std::string label(const GameDatabase& db) {
    return db.tag.empty() ? db.file.substr(0, db.file.size() - 4) : toMultiByte(db.tag);
}

// The file a database is read from (as its list's load chooses it); empty when it does not
// exist.
std::string sourceFile(const GameDatabase& db) {
    const std::string file = database_detail::listSourceFile(db.file, db.tag);
    return GameDataIO::getInstance().findFile(file) ? file : std::string();
}

// Where save writes: the XML file read, or tag + ".xml" after a `.dat` file.
std::string targetFile(const GameDatabase& db) { return database_detail::namesXmlFile(db.file) ? db.file : toMultiByte(db.tag) + ".xml"; }

int convert(const std::vector<std::string>& args) {
    if (args.size() != 2) return dkit::usageError("db convert");
    std::error_code error;
    if (!std::filesystem::is_directory(args[0], error)) return dkit::fail(args[0] + ": not a folder");
    auto& io = GameDataIO::getInstance();
    const std::vector<GameDatabase> all = databases();
    std::vector<std::pair<const GameDatabase*, std::string>> read;
    bool failed = false;
    io.setDataFolder(args[0]);
    for (const auto& db : all) {
        const std::string source = sourceFile(db);
        if (source.empty()) continue;
        const bool ok = db.load(db.file, 0) && !db.isUnread();
        if (!ok) {
            std::printf("%s: could not read %s\n", label(db).c_str(), source.c_str());
            failed = true;
            continue;
        }
        read.emplace_back(&db, source);
    }
    io.setDataFolder(args[1]);
    for (const auto& [db, source] : read) {
        const std::string target = targetFile(*db);
        if (!db->save()) {
            std::printf("%s: could not write %s\n", label(*db).c_str(), target.c_str());
            failed = true;
            continue;
        }
        std::printf("%s: %d records from %s -> %s\n", label(*db).c_str(), db->size(), source.c_str(), target.c_str());
    }
    io.resetDataFolder();
    return failed ? 1 : 0;
}

const dkit::Registration dbRegistration({
    "db convert",
    "db convert DATA_DIR OUT_DIR",
    "Reads every database of DATA_DIR in the game's start-up order, then the party, treasure-box,\n"
    "marker and typing-word lists (XML files, or .dat files where the XML file is missing), and\n"
    "writes each one read as canonical UTF-16 XML into OUT_DIR, one summary line per list.\n"
    "Exit 1 when a list could not be read (it is not written), 2 for bad arguments.",
    convert,
});

}  // namespace

}  // namespace db_command
