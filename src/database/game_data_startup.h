#pragma once
// The game's data start-up: the packed archive's database document, when the project ships
// one, and then every database in the fixed order, each from its element in that document or
// else from its file under the data folder.
//
//     openGameArchive(dataFolder);          // may throw the archive reader's Exception
//     auto outcomes = loadGameDatabases({});
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Element;

struct GameDatabaseOptions {
    // Minimum 0 everywhere instead of the game's minimum counts (for dumps and conversions).
    bool noPadding = false;
    // Runs between the flags and the non-player characters with the "ResourceManager" element
    // of the shared document (null when it holds none): the resource catalogue's turn.
    std::function<void(const Element* element)> resourceHook;
};

struct GameDatabaseOutcome {
    enum class Source { Archive, File };
    std::u16string tag;  // the list's tag (its element name)
    int records = 0;     // records held after loading
    Source source = Source::File;
    bool failed = false;  // the list or its file could not be read completely
    std::string path;     // the data file that could not be read ("Data/Item.dat"); empty when all went well
};

// The record texts of one list, as its list file holds them.
struct GameDatabaseTexts {
    std::u16string tag;
    std::vector<std::u16string> records;
};

// One database singleton and the ways to fill, count, write and print it.
struct GameDatabase {
    std::u16string tag;  // the element sought in the archive document; empty for lists without one
    std::string file;    // what load is given: a `.dat` name, or the XML file name
    int archiveMinimum = 0;
    int fileMinimum = 0;
    // Reads the list from its element of the archive's document (with the id repair of load).
    std::function<bool(const Element*, int)> readXml;
    std::function<bool(const std::string&, int)> load;
    std::function<int()> size;
    // Writes to the data folder under the name of the last load (tag + ".xml" after a `.dat`).
    std::function<bool()> save;
    // The last load met a file it could not read completely (save then refuses).
    std::function<bool()> isUnread;
    // The data folder path of the file the last load could not read ("" when all went well).
    std::function<std::string()> unreadPath;
    // The record texts, one entry per list (the types give two).
    std::function<std::vector<GameDatabaseTexts>()> texts;
    // The block of the archive's database document.
    std::function<std::u16string()> listText;
    // The resource catalogue's turn comes right after this database.
    bool resourceTurnAfter = false;
};

// A list singleton of the template as a GameDatabase (the system settings too).
template <class List>
GameDatabase listDatabase(const char* file, int archiveMinimum, int fileMinimum) {
    GameDatabase db;
    db.tag = List::getInstance().getTagName();
    db.file = file;
    db.archiveMinimum = archiveMinimum;
    db.fileMinimum = fileMinimum;
    db.readXml = [](const Element* element, int minimum) {
        if constexpr (requires { List::getInstance().readArchived(element, minimum); })
            return List::getInstance().readArchived(element, minimum);
        else
            return List::getInstance().readXml(element, minimum);
    };
    db.load = [](const std::string& path, int minimum) { return List::getInstance().load(path, minimum); };
    db.size = [] { return List::getInstance().size(); };
    db.save = [] { return List::getInstance().save(); };
    db.isUnread = [] { return List::getInstance().isUnread(); };
    db.unreadPath = [] { return List::getInstance().getUnreadSource(); };
    db.texts = [] { return std::vector<GameDatabaseTexts>{{List::getInstance().getTagName(), List::getInstance().recordTexts()}}; };
    db.listText = [] { return List::getInstance().writeListText(); };
    return db;
}

// Every database of the start-up, in its order: attributes, the system settings, the types,
// actions, races, states, skills, classes, enemies, enemy tables, items, item tables, tile
// settings, event floors, traps, flags, (the resource catalogue's turn), non-player
// characters, characters, message table, scripts, novel scripts, formulas, version controls.
const std::vector<GameDatabase>& gameDatabases();

// Loads "GameData.gamedata" of the data folder into the archive singleton, parses its
// "DATABASE" text into GameDataIO's shared parser and turns archive mode on. A missing archive
// leaves both empty and archive mode off. A damaged archive throws the archive reader's
// Exception, and so does one whose "DATABASE" text does not parse (its message names the file
// and holds the XML reader's report, which is not shown on its own): archive mode stays off,
// the archive and the parser empty, as for an archive cut short.
void openGameArchive(const std::filesystem::path& dataFolder);
// The same for an archive file of any name.
void openGameArchiveFile(const std::filesystem::path& archivePath);

// Fills every database in start-up order; one outcome per database.
std::vector<GameDatabaseOutcome> loadGameDatabases(const GameDatabaseOptions& options);

// Fills the database of that tag again as the start-up does: from its element of the archive's
// database document when that holds one, else from its file. False for a tag that is no
// database's, or when the list could not be read completely.
bool reloadGameDatabase(std::u16string_view tag);

// The record texts of every database in start-up order, as the list files hold them.
std::vector<GameDatabaseTexts> gameDatabaseTexts();
