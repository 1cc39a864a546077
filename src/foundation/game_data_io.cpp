/*
 * Maps game file names to paths through a root folder, a prefix put before each name and a
 * resolver built on that root. Lookups join prefix and name and ask the resolver. setDataFolder()
 * and resetDataFolder() change root, prefix, project and resolver together, so that the resolver
 * matches the root.
 */
#include "foundation/game_data_io.h"

#include <system_error>

#include "foundation/xml_parser.h"
#include "platform/path_resolver.h"

GameDataIO& GameDataIO::getInstance() {
    static GameDataIO instance;
    return instance;
}

// Members are initialised in declaration order, so root must be declared before resolver, which is
// built from it.
GameDataIO::GameDataIO()
    : root("."), prefix("Data/"), resolver(std::make_unique<platform::PathResolver>(root)),
      parser(std::make_unique<XMLParser>()) {}

GameDataIO::~GameDataIO() = default;

std::string GameDataIO::getDataFolder() const {
    // An empty prefix means that root is itself the data folder; the slash lets a file name be
    // appended directly.
    if (prefix.empty()) {
        std::string folder = root.string();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        return folder;
    }
    return prefix;
}

namespace {

// The folder above `folder` as named (no link followed), absolute.
std::filesystem::path folderAbove(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec).lexically_normal();
    // A trailing slash leaves an empty last component; without this step "/games/a/" would yield
    // "/games/a" instead of "/games".
    if (absolute.filename().empty()) absolute = absolute.parent_path();
    return absolute.parent_path();
}

}  // namespace

void GameDataIO::setDataFolder(const std::filesystem::path& folder) {
    root = folder;
    prefix.clear();
    project = folderAbove(folder);
    resolver = std::make_unique<platform::PathResolver>(root, project);
}

void GameDataIO::resetDataFolder() {
    root = ".";
    prefix = "Data/";
    project.clear();
    resolver = std::make_unique<platform::PathResolver>(root);
}

std::filesystem::path GameDataIO::getProjectFolder() const {
    if (!project.empty()) return project;
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

std::optional<std::filesystem::path> GameDataIO::findFile(const std::string& fileName) const {
    const auto resolved = resolver->resolve(prefix + fileName);
    std::error_code ec;
    // Folders count as not found, and the error code keeps the check from throwing.
    if (!resolved || !std::filesystem::is_regular_file(resolved.path(), ec)) return std::nullopt;
    return resolved.path();
}

std::filesystem::path GameDataIO::pathForWrite(const std::string& fileName) const {
    const auto resolved = resolver->resolveForWrite(prefix + fileName);
    // If the name does not resolve, the plain joined path is returned, so callers get a path
    // either way.
    return resolved ? resolved.path() : root / (prefix + fileName);
}

XMLParser& GameDataIO::getParser() { return *parser; }
