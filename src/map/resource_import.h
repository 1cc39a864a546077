#pragma once
// Bringing files into a resource kind: planning and copying them into the kind's folder of the
// project and adding catalogue entries for them, and collecting the files of a folder tree.
//
// Nothing is copied outside the kind's folder and nothing is written outside the project: the
// target of each copy is checked after links and ".." are resolved. Copies are atomic and never
// replace a file unless the caller answers a clash with Replace.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class GameResourceManager;

// The extensions (lower case, without ".") of a kind 1..9; empty for other kinds.
const std::vector<std::string>& resourceExtensions(int kind);

struct CollectedFiles {
    // Paths relative to the folder, "/" separated.
    std::vector<std::string> files;
    // Folders that could not be listed, with the reason.
    std::vector<std::string> errors;
    // Empty when the whole tree was walked; else why the walk stopped early.
    std::string stopped;
};

// Every regular file below the folder whose extension (after the last ".") is one of the given
// ones, ignoring ASCII case: depth first, each folder's names in byte order, a sub-folder's
// files at the sub-folder's place. Names starting with "." are skipped and links to folders are
// not entered. Stops after maxFiles files or below maxDepth levels of folders.
CollectedFiles collectFiles(const std::filesystem::path& folder, const std::vector<std::string>& extensions,
                            size_t maxFiles = 100000, int maxDepth = 64);

enum class ImportAction {
    Copy,      // planned: to be copied (after the run: copied)
    Copied,
    Inside,    // already in the kind's folder: not copied
    Same,      // a file of that name with the same bytes is there: not copied
    Clash,     // a file of that name with other bytes is there (after the run: left as it was)
    Replaced,  // a clash the caller answered with Replace
    Skipped,   // refused, with the reason
    Failed,    // went wrong, with the reason
};

struct ImportSource {
    std::filesystem::path source;  // the source folder + the chosen name
    std::string entryPath;         // relative to the kind's folder, "/" separated
    std::filesystem::path target;  // the file in the kind's folder
    ImportAction action = ImportAction::Skipped;
    std::string reason;            // for Skipped and Failed
    int entryId = -1;              // after the run: the new entry's number
    bool listed = false;           // after the run: an entry with that path was there already
};

struct ImportPlan {
    int kind = 0;
    std::filesystem::path targetFolder;  // the kind's folder as found in the project
    std::string error;                   // when set, nothing is imported
    std::vector<ImportSource> sources;   // in the order given
};

// Plans the import of source folder + each name (relative, "/" separated) into the kind's
// folder of the project. Reads the file system only.
ImportPlan planResourceImport(const std::filesystem::path& projectFolder, int kind,
                              const std::filesystem::path& sourceFolder, const std::vector<std::string>& names);

enum class ClashAnswer { Replace, Skip };

// Runs a plan: makes the kind's folder (with its parents) when something is to be copied,
// copies, asks about each clash, and adds a plain entry (numbered by the list) for every file
// that is there afterwards and whose path the kind's list does not hold yet. False when the folder could not be made (nothing is
// copied then; the plan's error says why) or a source failed.
bool runResourceImport(ImportPlan& plan, GameResourceManager& catalogue,
                       const std::function<ClashAnswer(const ImportSource&)>& onClash);
