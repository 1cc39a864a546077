#include "foundation/game_data_io.h"

#include <system_error>

#include "foundation/xml_parser.h"
#include "platform/path_resolver.h"

GameDataIO& GameDataIO::getInstance() {
    static GameDataIO instance;
    return instance;
}

GameDataIO::GameDataIO()
    : root("."), prefix("Data/"), resolver(std::make_unique<platform::PathResolver>(root)),
      parser(std::make_unique<XMLParser>()) {}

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
    resolver = std::make_unique<platform::PathResolver>(root);
}

void GameDataIO::resetDataFolder() {
    root = ".";
    prefix = "Data/";
    resolver = std::make_unique<platform::PathResolver>(root);
}

namespace {

namespace fs = std::filesystem;

// Whether anything (a file, a folder, a link even one that leads nowhere) has that name.
bool nameExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string notRegularReason(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) return path.string() + " is a folder, not a file";
    if (!fs::exists(status)) return path.string() + " is a link that leads nowhere";
    return path.string() + " is not a regular file";
}

}  // namespace

std::optional<std::filesystem::path> GameDataIO::findFile(const std::string& fileName) const {
    DataFileLookup found = lookupFile(fileName);
    if (found.status != DataFileLookup::Status::Found) return std::nullopt;
    return std::move(found.path);
}

DataFileLookup GameDataIO::lookupFile(const std::string& fileName) const {
    const auto resolved = resolver->resolve(prefix + fileName);
    if (!resolved) {
        const fs::path given = root / (prefix + fileName);
        if (!nameExists(given)) return {};
        return {DataFileLookup::Status::Unreadable, {}, given.string() + ": " + resolved.error()};
    }
    std::error_code ec;
    if (fs::is_regular_file(resolved.path(), ec)) return {DataFileLookup::Status::Found, resolved.path(), {}};
    if (!nameExists(resolved.path())) return {};
    return {DataFileLookup::Status::Unreadable, {}, notRegularReason(resolved.path())};
}

platform::PathResult GameDataIO::pathForWrite(const std::string& fileName) const {
    const auto resolved = resolver->resolveForWrite(prefix + fileName);
    if (!resolved) return platform::PathResult::failure((root / (prefix + fileName)).string() + ": " + resolved.error());
    std::error_code ec;
    if (nameExists(resolved.path()) && !fs::is_regular_file(resolved.path(), ec))
        return platform::PathResult::failure(notRegularReason(resolved.path()));
    return resolved;
}

XMLParser& GameDataIO::getParser() { return *parser; }
