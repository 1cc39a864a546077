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
};

// Loads "GameData.gamedata" of the data folder into the archive singleton, parses its
// "DATABASE" text into GameDataIO's shared parser and turns archive mode on. A missing archive
// leaves both empty and archive mode off. A damaged archive throws the archive reader's
// Exception (archive mode stays off, the parser empty). A document that does not parse is
// reported by the XML reader; archive mode stays on and the parser stays empty.
void openGameArchive(const std::filesystem::path& dataFolder);
// The same for an archive file of any name.
void openGameArchiveFile(const std::filesystem::path& archivePath);

// Fills every database in start-up order; one outcome per database.
std::vector<GameDatabaseOutcome> loadGameDatabases(const GameDatabaseOptions& options);

// The record texts of every database in start-up order, as the list files hold them.
struct GameDatabaseTexts {
    std::u16string tag;
    std::vector<std::u16string> records;
};
std::vector<GameDatabaseTexts> gameDatabaseTexts();
