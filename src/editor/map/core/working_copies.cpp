#include "editor/map/core/working_copies.h"

#include <system_error>

#include "map/map_hierarchy.h"
#include "platform/atomic_save.h"
#include "platform/path_resolver.h"
#include "platform/read_file.h"

namespace editor {

namespace fs = std::filesystem;

namespace {

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string describe(const std::error_code& error) { return error.message(); }

}  // namespace

WorkingCopies::WorkingCopies(fs::path folder) : tempFolder(std::move(folder)) {
    writer = [](const fs::path& path, std::string_view bytes) { return platform::saveFileAtomically(path, bytes); };
}

fs::path WorkingCopies::getTempBase(const std::string& name) const { return tempFolder / name; }

std::optional<fs::path> WorkingCopies::findProjectFile(const std::string& name, const std::string& extension) const {
    if (!isSafeMapName(name) || mapFolder.empty()) return std::nullopt;
    const fs::path exact = mapFolder / (name + extension);
    if (isRegularFile(exact)) return exact;
    const platform::PathResolver resolver(mapFolder);
    const platform::PathResult found = resolver.resolve(name + extension);
    if (found && isRegularFile(found.path())) return found.path();
    return std::nullopt;
}

bool WorkingCopies::hasWorkingCopy(const std::string& name) const {
    return isSafeMapName(name) && isRegularFile(getTempBase(name).concat(".map"));
}

std::optional<fs::path> WorkingCopies::resolveMapFile(const std::string& name) const {
    if (!isSafeMapName(name)) return std::nullopt;
    if (hasWorkingCopy(name)) return getTempBase(name).concat(".map");
    return findProjectFile(name, ".map");
}

void WorkingCopies::noteUnreadableCompanion(const std::string& name, bool unreadable) {
    if (unreadable) unreadableCompanions.insert(name);
    else unreadableCompanions.erase(name);
}

bool WorkingCopies::deleteMapFiles(const std::string& name) {
    if (!isSafeMapName(name)) return false;
    std::error_code ignored;
    for (const char* extension : {".map", ".xml"}) fs::remove(getTempBase(name).concat(extension), ignored);
    platform::noteFilesChanged();
    written.erase(name);
    if (findProjectFile(name, ".map")) deletedMapNames.insert(name);
    return true;
}

bool WorkingCopies::copyFile(const fs::path& from, const fs::path& to, SaveReport& report) {
    platform::ReadFailure failure;
    const std::optional<std::string> bytes = platform::readRegularFile(from, &failure);
    if (!bytes) {
        report.failures.push_back(failure.message);
        return false;
    }
    if (const auto error = writer(to, *bytes)) {
        // The failure line names the target once.
        report.failures.push_back(error->starts_with(to.string()) ? *error : to.string() + ": " + *error);
        return false;
    }
    return true;
}

bool WorkingCopies::removeProjectPair(const std::string& name, SaveReport& report) {
    bool gone = true;
    for (const char* extension : {".map", ".xml"}) {
        std::error_code ignored;
        fs::remove(getTempBase(name).concat(extension), ignored);
        while (const auto file = findProjectFile(name, extension)) {
            std::error_code error;
            if (!fs::remove(*file, error) || error) {
                report.failures.push_back(file->string() + ": " + describe(error));
                gone = false;
                break;
            }
        }
    }
    platform::noteFilesChanged();
    return gone;
}

WorkingCopies::SaveReport WorkingCopies::copyToProject() {
    SaveReport report;
    std::error_code error;
    if (!fs::is_directory(mapFolder, error)) {
        fs::create_directories(mapFolder, error);
        if (error || !fs::is_directory(mapFolder)) {
            report.failures.push_back(mapFolder.string() + ": " + (error ? describe(error) : "not a folder"));
            return report;
        }
    }
    for (const std::string& name : written) {
        const fs::path base = getTempBase(name);
        const fs::path mapTarget = findProjectFile(name, ".map").value_or(mapFolder / (name + ".map"));
        if (!copyFile(fs::path(base).concat(".map"), mapTarget, report)) continue;
        const auto oldXml = findProjectFile(name, ".xml");
        const fs::path xmlTarget = oldXml.value_or(mapFolder / (name + ".xml"));
        if (oldXml && unreadableCompanions.count(name) != 0) {
            if (!copyFile(*oldXml, fs::path(*oldXml).concat(".bak"), report)) continue;
            unreadableCompanions.erase(name);
        }
        if (copyFile(fs::path(base).concat(".xml"), xmlTarget, report)) report.copied.push_back(name);
    }
    platform::noteFilesChanged();
    if (!report.ok()) return report;
    for (auto it = deletedMapNames.begin(); it != deletedMapNames.end();) {
        if (removeProjectPair(*it, report)) {
            report.deleted.push_back(*it);
            it = deletedMapNames.erase(it);
        } else {
            ++it;
        }
    }
    return report;
}

}  // namespace editor
