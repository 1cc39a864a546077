#pragma once
// The editor's private temporary folder and what an earlier run that did not end normally left
// behind: such folders are offered for recovery and moved, never deleted unseen.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace editor {

// The name prefix of the editor's temporary folders (and of its single-instance files).
constexpr const char* kInstanceFileName = "Vorn-s-DedOzozor";
// The game's save of a test play, in the temporary folder (not the author's data).
constexpr const char* kTestPlaySave = "test-play.sav";

// Makes the temporary folder (stale ones kept) and writes owner.ini: [Owner] Project, Started.
bool prepareTempFolder(const std::filesystem::path& project, std::string* error);

struct StaleFolder {
    std::filesystem::path path;
    std::string project;  // from its owner.ini (empty: unknown)
    size_t files = 0;
    std::string date;
};
std::vector<StaleFolder> findStaleFolders();

struct RecoveredFolder {
    std::filesystem::path from;
    std::filesystem::path to;
};
// Removes stale folders without files; asks once about the others and on Yes moves each below
// `recoveredBase`/<YYYY-MM-DD_HH-MM-SS>/ (links moved as links). Returns what was moved. The
// question and the report are in the language of the string table loaded.
std::vector<RecoveredFolder> recoverStaleFolders(const std::filesystem::path& recoveredBase);

// For an end where nobody can be asked (SIGTERM, SIGINT, SIGHUP): drops from the temporary folder
// the floors' working copies whose ".map" and ".xml" both hold what `mapFolder` holds, and the test
// play's save, then answers whether it still holds files: the edits, which the folder keeps for
// the next start to offer for recovery.
bool keepEditsForRecovery(const std::filesystem::path& tempFolder, const std::filesystem::path& mapFolder);

// For the same end, before keepEditsForRecovery: the map tree `tree` (its writer's text) that
// holds other maps or folders, or another order or nesting of them, than `mapFolder`'s
// MapHierarchy.ini is written as the temporary folder's MapHierarchy.ini, as the project's file
// is written. Folders opened or closed and another selection are no edits. False with the
// reason when the write failed.
bool keepMapTreeForRecovery(const std::filesystem::path& tempFolder, const std::string& tree,
                            const std::filesystem::path& mapFolder, std::string* error);

}  // namespace editor
