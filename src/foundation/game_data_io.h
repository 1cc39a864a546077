#pragma once
// Where the database files lie: by default the folder "Data/" of the project (the working
// folder); dkit and tests point it elsewhere. In the game it also holds the one shared XML
// document of the packed archive's database text. Files are found through the project's path
// resolver, so names match case-insensitively and never leave the folder.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/path_resolver.h"

class XMLParser;

// What a look-up of a data file found. A file that exists but cannot be read as a regular file
// inside the folder (a link the resolver refuses, a link that leads nowhere, a folder, a FIFO, a
// device) is Unreadable, never Absent: a list read from it must not be written over.
struct DataFileLookup {
    enum class Status { Found, Absent, Unreadable };
    Status status = Status::Absent;
    std::filesystem::path path;  // the file when Found
    std::string reason;          // why it cannot be read when Unreadable
};

class GameDataIO {
public:
    static GameDataIO& getInstance();

    // The data folder as a path prefix ("Data/" by default).
    std::string getDataFolder() const;
    // Points the data folder at another folder (absolute or relative to the working folder).
    void setDataFolder(const std::filesystem::path& folder);
    // Back to "Data/" under the working folder.
    void resetDataFolder();

    // The existing regular file of that name inside the data folder, or nullopt.
    std::optional<std::filesystem::path> findFile(const std::string& fileName) const;
    // The file of that name inside the data folder: found, absent, or there but unreadable.
    DataFileLookup lookupFile(const std::string& fileName) const;
    // Where a file of that name is written (an existing file of another letter case is reused);
    // refused when the name is a link that leads out of the folder, or when the name is not a
    // regular file (a folder, a FIFO, a device), so a save never writes through it.
    platform::PathResult pathForWrite(const std::string& fileName) const;

    // The shared parser of the archived database document (empty until the game fills it).
    XMLParser& getParser();

    ~GameDataIO();

private:
    GameDataIO();
    std::filesystem::path root;  // the folder names are resolved in
    std::string prefix;          // "Data/" or ""
    std::unique_ptr<platform::PathResolver> resolver;
    std::unique_ptr<XMLParser> parser;
};
