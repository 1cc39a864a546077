#pragma once
// The game's start-up without a window: the packed archive (when the project ships one) and
// the ini file created from it, every database in the fixed order, then the string tables of
// the current language.
//
//     GameSystem::initialize();                 // the game: program ini, "Data/" folder
//     GameSystem::Options options;              // dkit and tests: their own paths
//     options.iniPath = folder / "Game.ini";
//     GameSystem::Report report = GameSystem::initialize(options);
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "database/game_data_startup.h"

class GameSystem {
public:
    struct Options {
        // The ini file created from the archive; empty for the program's ini file.
        std::filesystem::path iniPath;
        // The project's data folder; empty keeps GameDataIO's folder as it is.
        std::filesystem::path dataFolder;
        // Runs right after the ini file was created (the game reapplies its window placement).
        std::function<void()> iniCreated;
    };

    enum class IniResult { Kept, Created, NotWritten };

    struct Report {
        bool archiveMode = false;
        IniResult ini = IniResult::NotWritten;
        std::size_t iniBytes = 0;  // of a created ini file
        std::filesystem::path iniPath;
        std::vector<GameDatabaseOutcome> databases;
        // The files of the lists that failed to read, in start-up order.
        std::vector<std::string> unreadFiles;
    };

    // The whole start-up with the program's ini file and data folder. May run again ("Reload
    // Database"): the lists clear themselves and an existing ini file is left alone.
    static void initialize();
    static Report initialize(const Options& options);

    // Rebuilds the process-wide string table for the current language: the base file, then
    // the archive's "StringTable" element (the last one for the second language), then the
    // project's file of the language.
    static void loadStringTables();
};
