#pragma once
// Where the floors the editor touched live until they are saved: each as the pair
// "<name>.map" + "<name>.xml" in the editor's private temporary folder. The project's map
// folder changes only in copyToProject (the editor's save-all), which copies the pairs written
// in this run, then deletes the pairs of maps deleted or renamed in this run, and never deletes
// anything before every copy succeeded. Names come from outside and are checked with
// isSafeMapName before any file is touched.
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class AtomicSaveBatch;
}

namespace editor {

class WorkingCopies {
public:
    // A write failure made on purpose (tests): the reason the target is not written, or nullopt.
    using WriteFault = std::function<std::optional<std::string>(const std::filesystem::path& target)>;

    // The working folder (absolute; the editor passes its private temporary folder).
    explicit WorkingCopies(std::filesystem::path tempFolder);

    const std::filesystem::path& getTempFolder() const { return tempFolder; }
    // The project's map folder; the folder above it, as named, is the project it must lie in.
    void setMapFolder(std::filesystem::path folder) { mapFolder = std::move(folder); }
    const std::filesystem::path& getMapFolder() const { return mapFolder; }
    // Why the map folder holds nothing to read or write (it is a link, or lies below one, that
    // leads out of the project), or nullopt.
    std::optional<std::string> mapFolderRefusal() const;
    void setWriteFault(WriteFault value) { writeFault = std::move(value); }

    // "<temp>/<name>" without extension, the base the floor saves to.
    std::filesystem::path getTempBase(const std::string& name) const;
    // The project's file of the name and extension (".map", ".xml"): the exact name, else one
    // differing only in letter case; nullopt when there is none (a regular file, or a link to
    // one inside the map folder) or the map folder is refused.
    std::optional<std::filesystem::path> findProjectFile(const std::string& name, const std::string& extension) const;
    // Why the project's file of the name and extension is neither read nor written: it is a link
    // that leads out of the map folder or to nothing (findProjectFile does not take it, and a
    // save through it would replace whatever it leads to); nullopt when it is no such link.
    std::optional<std::string> linkRefusal(const std::string& name, const std::string& extension) const;
    bool hasWorkingCopy(const std::string& name) const;
    // The working copy's ".map", else the project's; nullopt for a refused name or no file.
    std::optional<std::filesystem::path> resolveMapFile(const std::string& name) const;
    bool mapFileExists(const std::string& name) const { return resolveMapFile(name).has_value(); }

    // The pair of the name was written to the working folder in this run.
    void noteWritten(const std::string& name) { written.insert(name); }
    const std::set<std::string>& getWrittenNames() const { return written; }
    // The project's companion of the name did not parse when it was opened: save-all keeps it
    // as "<name>.xml.bak" before replacing it.
    void noteUnreadableCompanion(const std::string& name, bool unreadable);

    // Removes the name's working copy; when the project still has the map, the name goes into
    // the deletion set. False (touching nothing) for a refused name.
    bool deleteMapFiles(const std::string& name);
    std::set<std::string>& getDeletedMapNames() { return deletedMapNames; }
    const std::set<std::string>& getDeletedMapNames() const { return deletedMapNames; }

    struct SaveReport {
        std::vector<std::string> copied;
        std::vector<std::string> deleted;
        // "<file>: <reason>" per failure.
        std::vector<std::string> failures;
        bool ok() const { return failures.empty(); }
    };
    // Copies every written pair into the map folder (name order, ".map" then ".xml", the
    // ".xml" only after its ".map"), then, only when all succeeded, deletes the pairs of the
    // deletion set. Working copies stay.
    SaveReport copyToProject();

private:
    // The folder above the map folder, as named: the project the map folder must lie in.
    std::filesystem::path projectFolder() const;
    // Adds the copy to the batch; false (the failure reported) when it cannot be written.
    bool addCopy(platform::AtomicSaveBatch& batch, const std::filesystem::path& from, const std::filesystem::path& to,
                 SaveReport& report);
    // Commits the batch; per target whether it was replaced (failures reported).
    std::vector<bool> commitBatch(platform::AtomicSaveBatch& batch, const std::vector<std::filesystem::path>& targets,
                                  SaveReport& report);
    bool removeProjectPair(const std::string& name, SaveReport& report);

    std::filesystem::path tempFolder;
    std::filesystem::path mapFolder;
    WriteFault writeFault;
    std::set<std::string> written;
    std::set<std::string> unreadableCompanions;
    std::set<std::string> deletedMapNames;
};

}  // namespace editor
