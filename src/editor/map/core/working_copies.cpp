/*
 * Keeps edited maps as files in a temporary folder and carries them into the project's map folder
 * on request. Lookups prefer the temporary copy to the project's file. Saving and deleting only
 * record names in `written` and `deletedMapNames`, and `copyToProject` works through both sets:
 * maps first, then their .xml companions, then the deletions, each stage depending on how the one
 * before it went. Failures are gathered as lines in a `SaveReport` rather than thrown, so one bad
 * map does not stop the copying of the others.
 */
#include "editor/map/core/working_copies.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

#include "editor/frame/editor_settings.h"
#include "map/map_hierarchy.h"
#include "platform/atomic_save.h"
#include "platform/path_resolver.h"

namespace editor {

namespace fs = std::filesystem;

namespace {

// With the error code overload, a path that cannot be examined counts as no regular file instead
// of throwing.
bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string describe(const std::error_code& error) { return error.message(); }

// Whether the file `to` already holds the bytes of `from`: a save leaves such a file as it is, so
// a floor nobody edited keeps its file and its time.
bool holdsSameBytes(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // `symlink_status` does not follow links, so a link at `to` never counts as equal, whatever it
    // points to.
    if (!fs::is_regular_file(fs::symlink_status(to, error))) return false;
    const auto size = fs::file_size(from, error);
    if (error || fs::file_size(to, error) != size || error) return false;
    std::ifstream a(from, std::ios::binary), b(to, std::ios::binary);
    std::array<char, 1 << 16> left{}, right{};
    // The last block is usually short: 70000 bytes are read as 65536 and then 4464, so the
    // comparison covers `gcount` bytes, not the whole buffer. A file that did not open skips the
    // loop and fails the end-of-file test below, which makes the files count as different.
    while (a && b) {
        a.read(left.data(), left.size());
        b.read(right.data(), right.size());
        if (a.gcount() != b.gcount() || !std::equal(left.begin(), left.begin() + a.gcount(), right.begin())) return false;
    }
    return a.eof() && b.eof();
}

}  // namespace

WorkingCopies::WorkingCopies(fs::path folder) : tempFolder(std::move(folder)) {}

fs::path WorkingCopies::getTempBase(const std::string& name) const { return tempFolder / name; }

std::optional<std::string> WorkingCopies::mapFolderRefusal() const {
    if (platform::folderWithinProject(mapFolder, projectFolder())) return std::nullopt;
    return mapFolderOutsideProjectText(mapFolder);
}

fs::path WorkingCopies::projectFolder() const {
    std::error_code error;
    fs::path folder = fs::absolute(mapFolder, error).lexically_normal();
    // A trailing slash leaves an empty last component: "/p/maps/" first becomes "/p/maps", so that
    // the parent returned is "/p" and not the map folder itself.
    if (folder.filename().empty()) folder = folder.parent_path();
    return folder.parent_path();
}

// Tries the exact name first and accepts it only if it is a regular file and no link; everything
// else goes through the resolver. Yields nothing for an unsafe name, an unset map folder or one
// that is refused.
std::optional<fs::path> WorkingCopies::findProjectFile(const std::string& name, const std::string& extension) const {
    if (!isSafeMapName(name) || mapFolder.empty() || mapFolderRefusal()) return std::nullopt;
    // A link is looked up through the resolver, which keeps it inside the map folder.
    const fs::path exact = mapFolder / (name + extension);
    std::error_code error;
    if (fs::is_regular_file(fs::symlink_status(exact, error))) return exact;
    const platform::PathResolver resolver(mapFolder);
    const platform::PathResult found = resolver.resolve(name + extension);
    if (found && isRegularFile(found.path())) return found.path();
    return std::nullopt;
}

// Gives a text only for a link that `findProjectFile` cannot follow to a usable file; a link that
// resolves inside the map folder is no refusal, nor is a missing file.
std::optional<std::string> WorkingCopies::linkRefusal(const std::string& name, const std::string& extension) const {
    if (!isSafeMapName(name) || mapFolder.empty()) return std::nullopt;
    const fs::path exact = mapFolder / (name + extension);
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(exact, error)) || findProjectFile(name, extension)) return std::nullopt;
    return exact.string() + " is a link that leads out of the map folder or to nothing: it is neither read nor written";
}

bool WorkingCopies::hasWorkingCopy(const std::string& name) const {
    // `concat` appends, where `replace_extension` would cut a name with a dot: "a.b" has to become
    // "a.b.map", not "a.map".
    return isSafeMapName(name) && isRegularFile(getTempBase(name).concat(".map"));
}

std::optional<fs::path> WorkingCopies::resolveMapFile(const std::string& name) const {
    if (!isSafeMapName(name)) return std::nullopt;
    if (hasWorkingCopy(name)) return getTempBase(name).concat(".map");
    return findProjectFile(name, ".map");
}

void WorkingCopies::noteUnreadableCompanion(const std::string& name, bool unreadable) {
    // The latest reading counts: a companion that parses again takes the name out, and the next
    // save-all then makes no backup of it.
    if (unreadable) unreadableCompanions.insert(name);
    else unreadableCompanions.erase(name);
}

// Removes the working copies at once but only marks the project's files; they go in
// `copyToProject`, after everything else has been saved. The name also leaves `written`, since
// there is no longer a working copy to carry over.
bool WorkingCopies::deleteMapFiles(const std::string& name) {
    if (!isSafeMapName(name)) return false;
    std::error_code ignored;
    for (const char* extension : {".map", ".xml"}) fs::remove(getTempBase(name).concat(extension), ignored);
    platform::noteFilesChanged();
    written.erase(name);
    if (findProjectFile(name, ".map")) deletedMapNames.insert(name);
    return true;
}

// Returns true only if the copy joined the batch. Callers record the target just then, which keeps
// their lists in step with the results of `commitBatch`.
bool WorkingCopies::addCopy(platform::AtomicSaveBatch& batch, const fs::path& from, const fs::path& to,
                           SaveReport& report) {
    std::optional<std::string> error = writeFault ? writeFault(to) : std::nullopt;
    if (!error) error = batch.addCopy(from, to, false);
    if (!error) return true;
    // The failure line names the file once.
    const bool named = error->find(to.string()) != std::string::npos || error->find(from.string()) != std::string::npos;
    report.failures.push_back(named ? *error : to.string() + ": " + *error);
    return false;
}

std::vector<bool> WorkingCopies::commitBatch(platform::AtomicSaveBatch& batch, const std::vector<fs::path>& targets,
                                             SaveReport& report) {
    const std::vector<std::optional<std::string>> results = batch.commit();
    // An entry without a result stays false, so it counts as not replaced. A result that holds no
    // error text means success.
    std::vector<bool> replaced(targets.size(), false);
    for (size_t i = 0; i < results.size() && i < targets.size(); ++i) {
        replaced[i] = !results[i];
        if (!results[i]) continue;
        const std::string& error = *results[i];
        report.failures.push_back(error.find(targets[i].string()) != std::string::npos ? error
                                                                                       : targets[i].string() + ": " + error);
    }
    return replaced;
}

bool WorkingCopies::removeProjectPair(const std::string& name, SaveReport& report) {
    bool gone = true;
    for (const char* extension : {".map", ".xml"}) {
        std::error_code ignored;
        fs::remove(getTempBase(name).concat(extension), ignored);
        // Looks again after each removal, so another file the resolver finds under this name goes
        // too. The `break` on failure is needed: a file that cannot be removed would be found
        // again forever.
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
    if (auto refusal = mapFolderRefusal()) {
        // Nothing to write or delete is no failure; the author was told of the folder already.
        if (!written.empty() || !deletedMapNames.empty()) report.failures.push_back(*refusal);
        return report;
    }
    std::error_code error;
    if (!fs::is_directory(mapFolder, error)) {
        fs::create_directories(mapFolder, error);
        if (error || !fs::is_directory(mapFolder)) {
            report.failures.push_back(mapFolder.string() + ": " + (error ? describe(error) : "not a folder"));
            return report;
        }
    }
    // Every target is found before anything is written, so the map folder is listed once. The
    // copies go in two batches with one flush each (a flush per file made a save-all of a few
    // hundred maps take seconds): first the maps (with the kept companions of maps whose
    // companion did not parse), then the companions of the maps that were replaced.
    struct Pair {
        std::string name;
        fs::path base, mapTarget, xmlTarget;
        std::optional<fs::path> backup;
        bool mapReplaced = false;
        bool backupKept = true;
        // Stays false until the companion is known to be there; only then is the map reported as
        // copied.
        bool companionInPlace = false;  // the project holds the working copy's companion
    };
    std::vector<Pair> pairs;
    for (const std::string& name : written) {
        // The targets are the map folder's own files: a link out of it is not saved through.
        std::optional<std::string> refusal = linkRefusal(name, ".map");
        if (!refusal) refusal = linkRefusal(name, ".xml");
        if (refusal) {
            report.failures.push_back(*refusal);
            continue;
        }
        Pair pair{name, getTempBase(name), {}, {}, std::nullopt, false, true};
        pair.mapTarget = findProjectFile(name, ".map").value_or(mapFolder / (name + ".map"));
        const auto oldXml = findProjectFile(name, ".xml");
        pair.xmlTarget = oldXml.value_or(mapFolder / (name + ".xml"));
        // A backup is needed only where the project has a companion and that companion was noted
        // as unreadable.
        if (oldXml && unreadableCompanions.count(name) != 0) pair.backup = *oldXml;
        pairs.push_back(std::move(pair));
    }
    {
        platform::AtomicSaveBatch batch;
        std::vector<fs::path> targets;
        // The pointers into `pairs` stay valid because the vector no longer grows after the loop
        // above.
        std::vector<std::pair<Pair*, bool>> added;  // the pair, and whether the entry is its map (else its backup)
        for (Pair& pair : pairs) {
            if (!pair.backup && holdsSameBytes(fs::path(pair.base).concat(".map"), pair.mapTarget)) {
                pair.mapReplaced = true;
                continue;
            }
            if (!addCopy(batch, fs::path(pair.base).concat(".map"), pair.mapTarget, report)) continue;
            targets.push_back(pair.mapTarget);
            added.emplace_back(&pair, true);
            if (!pair.backup) continue;
            const fs::path backup = fs::path(*pair.backup).concat(".bak");
            // Set to false before the attempt, so that a failure either here or in the commit
            // keeps the second batch from overwriting the companion.
            pair.backupKept = false;
            if (!addCopy(batch, *pair.backup, backup, report)) continue;
            targets.push_back(backup);
            added.emplace_back(&pair, false);
        }
        const std::vector<bool> replaced = commitBatch(batch, targets, report);
        // `added` runs parallel to `targets`. With map A needing a backup and B not, the entries
        // are A's map, A's backup, B's map; if only the second fails, A has `mapReplaced` true and
        // `backupKept` false, and its companion is left alone.
        for (size_t i = 0; i < replaced.size(); ++i) {
            if (added[i].second) added[i].first->mapReplaced = replaced[i];
            else added[i].first->backupKept = replaced[i];
        }
    }
    {
        platform::AtomicSaveBatch batch;
        std::vector<fs::path> targets;
        std::vector<Pair*> added;
        for (Pair& pair : pairs) {
            // A companion that did not parse is replaced only once its copy is kept.
            if (!pair.mapReplaced || !pair.backupKept) continue;
            const fs::path companion = fs::path(pair.base).concat(".xml");
            if (!pair.backup && holdsSameBytes(companion, pair.xmlTarget)) {
                pair.companionInPlace = true;
                continue;
            }
            if (!addCopy(batch, companion, pair.xmlTarget, report)) continue;
            targets.push_back(pair.xmlTarget);
            added.push_back(&pair);
        }
        const std::vector<bool> replaced = commitBatch(batch, targets, report);
        for (size_t i = 0; i < replaced.size(); ++i) {
            if (!replaced[i]) continue;
            added[i]->companionInPlace = true;
            // The project now holds the working copy's companion. If the name stayed, the next
            // save-all would write that one over the backup just made.
            if (added[i]->backup) unreadableCompanions.erase(added[i]->name);
        }
        for (const Pair& pair : pairs)
            if (pair.companionInPlace) report.copied.push_back(pair.name);
    }
    platform::noteFilesChanged();
    // One failure holds back every deletion. After a rename whose new file could not be written,
    // the old project file therefore survives, and its name stays pending for the next save-all.
    if (!report.ok()) return report;
    for (auto it = deletedMapNames.begin(); it != deletedMapNames.end();) {
        // A name whose files could not all be removed stays in the set to be tried again, and the
        // loop goes on to the others. The name is reported before `erase`, which invalidates the
        // iterator.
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
