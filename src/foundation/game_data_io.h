#pragma once
// Where the database files lie: by default the folder "Data/" of the project (the working
// folder); dkit and tests point it elsewhere. In the game it also holds the one shared XML
// document of the packed archive's database text. Files are found through the project's path
// resolver, so names match case-insensitively and never leave the folder.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class XMLParser;
namespace platform {
class PathResolver;
}

class GameDataIO {
public:
    static GameDataIO& getInstance();

    // The data folder as a path prefix ("Data/" by default).
    std::string getDataFolder() const;
    // Points the data folder at another folder (absolute or relative to the working folder).
    // The folder above it, as named here, is the project: nothing is found through a link that
    // leads out of it, the data folder itself included.
    void setDataFolder(const std::filesystem::path& folder);
    // Back to "Data/" under the working folder.
    void resetDataFolder();

    // The project folder as the user named it (the folder above the data folder), absolute.
    std::filesystem::path getProjectFolder() const;

    // The existing regular file of that name inside the data folder, or nullopt.
    std::optional<std::filesystem::path> findFile(const std::string& fileName) const;
    // Where a file of that name is written (an existing file of another letter case is reused).
    std::filesystem::path pathForWrite(const std::string& fileName) const;

    // The shared parser of the archived database document (empty until the game fills it).
    XMLParser& getParser();

    ~GameDataIO();

private:
    GameDataIO();
    std::filesystem::path root;  // the folder names are resolved in
    std::string prefix;          // "Data/" or ""
    std::filesystem::path project;  // the folder the data folder lies in, absolute
    std::unique_ptr<platform::PathResolver> resolver;
    std::unique_ptr<XMLParser> parser;
};
