/*
 * Keeps map edits across a run that was cut off. prepareTempFolder() marks the running editor's
 * folder with its project and start time. When the run is ended from outside,
 * keepMapTreeForRecovery() and then keepEditsForRecovery() reduce that folder to what differs from
 * the project. A later start lists such folders with findStaleFolders(), and recoverStaleFolders()
 * asks about them and moves them. Files that cannot be compared count as edits, so doubt leads to
 * keeping them.
 */
#include "editor/frame/temp_recovery.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "foundation/string_table.h"
#include "foundation/utilities.h"
#include "map/map_hierarchy.h"
#include "platform/ini_file.h"
#include "platform/notifier.h"
#include "platform/read_file.h"
#include "platform/temp_folder.h"
#include "platform/utf.h"

namespace editor {

namespace fs = std::filesystem;

namespace {

// The texts of the recovery question and its report (keys of the language files' string table).
constexpr const char* kRecoverQuestion =
    "Maps edited in an earlier run that did not end normally were found. Move them to [folder] so that they are kept?";
constexpr const char* kFolderLine = "[project]: [count] files, [date]";
constexpr const char* kUnknownProject = "(unknown project)";
constexpr const char* kMovedReport = "The maps were moved to [folder].";
constexpr const char* kNotMovedReport = "These could not be moved:";
constexpr const char* kMapHierarchyFile = "MapHierarchy.ini";

// The formats used here give 19 characters, well within the buffer; a longer format has to fit 64
// with its end mark.
std::string localTime(std::time_t when, const char* format) {
    std::tm parts{};
    localtime_r(&when, &parts);
    char text[64];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

// Counts at any depth. A link counts as one file and is not followed, even when its target is
// gone. The owner.ini note is left out, so a folder holding nothing else counts as 0.
size_t countFiles(const fs::path& folder) {
    size_t count = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_symlink(error) || it->is_regular_file(error)) {
            if (it->path().filename() != "owner.ini") ++count;
        }
    }
    return count;
}

bool moveFolder(const fs::path& from, const fs::path& to, std::string& reason) {
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    // The quick way, which works within one file system. It also sets the error anew, so a failure
    // to create the parent shows up here or in the copy.
    fs::rename(from, to, error);
    if (!error) return true;
    // Reached when renaming fails, for example because the target is on another file system. The
    // source is removed after a complete copy, so a copy that breaks off leaves the original in
    // place.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        reason = error.message();
        return false;
    }
    // The result is not tested: by now the target holds everything, and the move counts as done
    // even if remains of the source stay.
    fs::remove_all(from, error);
    return true;
}

// Whether both files can be read and hold the same bytes (floors are small: read whole).
bool sameBytes(const fs::path& a, const fs::path& b) {
    // A file that is missing or unreadable makes the answer false, which the caller takes as a
    // difference and so keeps the working copy.
    const std::optional<std::string> left = platform::readRegularFile(a);
    if (!left) return false;
    const std::optional<std::string> right = platform::readRegularFile(b);
    return right && *left == *right;
}

// The items of a map tree's writer text as the author arranged them: per line its child count,
// whether it is a folder, and its name (the expansion and the selection left out).
std::vector<std::string> treeShape(const std::string& text) {
    std::vector<std::string> shape;
    size_t start = 0;
    while (start < text.size()) {
        // The last line may lack its line feed: find then answers npos, and the minimum turns that
        // into the end of the text.
        const size_t end = std::min(text.find('\n', start), text.size());
        HierarchyLine line;
        if (parseHierarchyLine(platform::utf8ToUtf16(std::string_view(text).substr(start, end - start)), line)) {
            // A line with 2 children, a state of 0x2000 or more and the name Town becomes "2
            // folder Town". Other differences in the state do not reach the shape, and lines that
            // do not parse add nothing.
            shape.push_back(std::to_string(line.children) + (line.state >= 0x2000 ? " folder " : " map ") +
                            platform::utf16ToUtf8(line.name));
        }
        start = end + 1;
    }
    return shape;
}

}  // namespace

bool prepareTempFolder(const fs::path& project, std::string* error) {
    // The keep flag and the prefix are set before the folder is created, so that they already
    // apply to its creation. A folder that exists already is used again and gets a fresh
    // owner.ini.
    platform::setKeepStaleTempFolders(true);
    platform::setTempFolderPrefix(kInstanceFileName);
    if (!platform::hasTempFolder() && !platform::createTempFolder(error)) return false;
    platform::removeTempFolderOnSignals();
    const fs::path owner = fs::path(platform::getTempFolder()) / "owner.ini";
    platform::IniDocument document;
    document.setString(u"Owner", u"Project", project.u16string());
    const std::string started = localTime(std::time(nullptr), "%Y-%m-%dT%H:%M:%S");
    // Widening character by character is enough here, since the format yields digits and ASCII
    // signs.
    document.setString(u"Owner", u"Started", std::u16string(started.begin(), started.end()));
    if (auto failure = document.save(owner)) {
        if (error) *error = *failure;
        return false;
    }
    return true;
}

std::vector<StaleFolder> findStaleFolders() {
    std::vector<StaleFolder> found;
    for (const std::string& path : platform::listStaleTempFolders(kInstanceFileName)) {
        StaleFolder folder;
        folder.path = path;
        folder.files = countFiles(path);
        platform::IniDocument owner;
        const fs::path ownerFile = folder.path / "owner.ini";
        std::error_code error;
        // load() answers a failure, so the negation means it succeeded. A folder without a
        // readable note is still listed, with its project left empty.
        if (fs::is_regular_file(ownerFile, error) && !owner.load(ownerFile)) {
            folder.project = fs::path(owner.getString(u"Owner", u"Project", u"")).string();
            const std::u16string started = owner.getString(u"Owner", u"Started", u"");
            folder.date = fs::path(started).string();
        }
        struct stat info {};
        // Without a start time from the note, the folder's own modification time stands in for it.
        if (folder.date.empty() && ::stat(folder.path.c_str(), &info) == 0) {
            folder.date = localTime(info.st_mtime, "%Y-%m-%dT%H:%M:%S");
        }
        found.push_back(std::move(folder));
    }
    return found;
}

std::vector<RecoveredFolder> recoverStaleFolders(const fs::path& recoveredBase) {
    std::vector<StaleFolder> kept;
    for (StaleFolder& folder : findStaleFolders()) {
        std::error_code error;
        // No question is needed for these, as there is nothing in them to keep.
        if (folder.files == 0) {
            fs::remove_all(folder.path, error);
        } else {
            kept.push_back(std::move(folder));
        }
    }
    if (kept.empty()) return {};
    // One time stamp serves the whole run, so the folders moved together end up side by side.
    const fs::path target = recoveredBase / localTime(std::time(nullptr), "%Y-%m-%d_%H-%M-%S");
    std::string text = replaceAll(StringTable::getNarrow(kRecoverQuestion), "[folder]", target.string());
    for (const StaleFolder& folder : kept) {
        std::string line = replaceAll(StringTable::getNarrow(kFolderLine), "[project]",
                                      folder.project.empty() ? StringTable::getNarrow(kUnknownProject) : folder.project);
        line = replaceAll(line, "[count]", std::to_string(folder.files));
        text += "\n" + replaceAll(line, "[date]", folder.date);
    }
    // On No the folders stay where they are and the result is empty. The last argument makes Yes
    // the default answer.
    if (!platform::notifier().askYesNo("Quarnix", text, platform::NotifyIcon::Question, true)) return {};
    std::vector<RecoveredFolder> moved;
    std::string failures;
    for (const StaleFolder& folder : kept) {
        // Keeps the folder's own name, so that several folders do not mix their files.
        const fs::path to = target / folder.path.filename();
        std::string reason;
        if (moveFolder(folder.path, to, reason)) {
            moved.push_back({folder.path, to});
        } else {
            // One folder that fails does not stop the others; its path and reason go into the
            // report shown after the loop.
            failures += "\n" + folder.path.string() + ": " + reason;
        }
    }
    std::string report =
        moved.empty() ? std::string() : replaceAll(StringTable::getNarrow(kMovedReport), "[folder]", target.string());
    if (!failures.empty()) report += (report.empty() ? "" : "\n") + StringTable::getNarrow(kNotMovedReport) + failures;
    if (!report.empty()) platform::notifier().showMessage("Quarnix", report, platform::NotifyIcon::Information);
    return moved;
}

bool keepEditsForRecovery(const fs::path& tempFolder, const fs::path& mapFolder) {
    std::error_code error;
    fs::remove(tempFolder / kTestPlaySave, error);
    // Collected first and removed after the walk, so that the directory does not change under the
    // iterator.
    std::vector<fs::path> unchanged;
    for (fs::directory_iterator it(tempFolder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& map = it->path();
        if (map.extension() != ".map" || !it->is_regular_file(error)) continue;
        const fs::path companion = fs::path(map).replace_extension(".xml");
        // Both halves have to match before either goes: if the .map is equal but its .xml was
        // edited, the pair stays, since a floor is recovered from both.
        if (sameBytes(map, mapFolder / map.filename()) &&
            sameBytes(companion, mapFolder / companion.filename())) {
            unchanged.insert(unchanged.end(), {map, companion});
        }
    }
    for (const fs::path& file : unchanged) fs::remove(file, error);
    return countFiles(tempFolder) > 0;
}

bool keepMapTreeForRecovery(const fs::path& tempFolder, const std::string& tree, const fs::path& mapFolder,
                            std::string* error) {
    // A tree without a single readable item is nothing to recover and counts as success.
    const std::vector<std::string> shape = treeShape(tree);
    if (shape.empty()) return true;
    MapHierarchy project;
    // The project's file is loaded and written again in memory, so both shapes come from the
    // writer's form. If it cannot be loaded, the edited tree is kept.
    if (project.load(mapFolder / kMapHierarchyFile) && treeShape(project.write()) == shape) return true;
    MapHierarchy edited;
    // The file written here is counted by keepEditsForRecovery(), so a changed tree alone is
    // enough to keep the folder; this is why it runs first.
    return edited.read(platform::utf8ToUtf16(tree), error) && edited.save(tempFolder / kMapHierarchyFile, error);
}

}  // namespace editor
