#include "foundation/game_data_io.h"

#include <system_error>

#include "foundation/xml_parser.h"

GameDataIO& GameDataIO::getInstance() {
    static GameDataIO instance;
    return instance;
}

GameDataIO::GameDataIO() : root("."), prefix("Data/"), parser(std::make_unique<XMLParser>()) {}

GameDataIO::~GameDataIO() = default;

std::string GameDataIO::getDataFolder() const {
    if (prefix.empty()) {
        std::string folder = root.string();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        return folder;
    }
    return prefix;
}

void GameDataIO::setDataFolder(const std::filesystem::path& folder) {
    root = folder;
    prefix.clear();
}

void GameDataIO::resetDataFolder() {
    root = ".";
    prefix = "Data/";
}

std::optional<std::filesystem::path> GameDataIO::findFile(const std::string& fileName) const {
    const std::filesystem::path path = root / (prefix + fileName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    return path;
}

std::filesystem::path GameDataIO::pathForWrite(const std::string& fileName) const {
    return root / (prefix + fileName);
}

XMLParser& GameDataIO::getParser() { return *parser; }
