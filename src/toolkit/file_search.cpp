/*
 * Walks a folder tree and collects the files whose extension matches a wanted one, as
 * "/"-separated paths relative to the root. Both public calls hand over to one recursive function,
 * which reads and sorts a folder's entries before it descends, so the order does not depend on the
 * file system.
 */
#include "toolkit/file_search.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/file_logger.h"
#include "platform/utf.h"

namespace toolkit {

namespace fs = std::filesystem;

namespace {

// Only A to Z change, so the bytes of multi-byte UTF-8 characters stay intact.
std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

void searchIn(std::vector<std::string>& result, const std::string& root, const std::vector<std::string>& extensions,
              const std::string& subPath, bool ignoreCase) {
    const fs::path folder = subPath.empty() ? fs::path(root) : fs::path(root) / subPath;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // A folder that cannot be opened adds nothing; the walk goes on with its siblings.
    if (error) return;
    struct Entry {
        std::string name;
        bool isFolder;
    };
    std::vector<Entry> entries;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        const std::string name = it->path().filename().string();
        if (!platform::isValidUtf8(name)) {
            logError("file search: skipped a name that is not UTF-8 in %s", folder.string().c_str());
            continue;
        }
        // The entry's type comes from the folder listing; only links are looked at further.
        std::error_code statusError;
        bool isFolder = false;
        if (it->is_symlink(statusError)) {
            // A link to a folder is not entered (it may lead back up the tree).
            if (it->is_directory(statusError)) continue;
        } else {
            isFolder = it->is_directory(statusError);
        }
        if (statusError) continue;
        entries.push_back({name, isFolder});
    }
    // The order is by bytes, so "B.ogg" comes before "a.ogg".
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& entry : entries) {
        if (entry.isFolder) {
            searchIn(result, root, extensions, subPath.empty() ? entry.name : subPath + "/" + entry.name, ignoreCase);
            continue;
        }
        const size_t dot = entry.name.rfind('.');
        // The dot stays in: "a.tar.gz" gives ".gz", and a name without a dot gives an empty
        // string.
        std::string extension = dot == std::string::npos ? std::string() : entry.name.substr(dot);
        if (ignoreCase) extension = asciiLower(extension);
        for (const std::string& wanted : extensions) {
            // This is a substring test: "htm" also matches ".html", and an empty wanted string
            // would match every file.
            if (extension.find(ignoreCase ? asciiLower(wanted) : wanted) != std::string::npos) {
                result.push_back(subPath.empty() ? entry.name : subPath + "/" + entry.name);
                // One match is enough; going on could list the file twice.
                break;
            }
        }
    }
}

}  // namespace

void searchFiles(std::vector<std::string>& result, const std::string& root,
                 const std::vector<std::string>& extensions, const std::string& subPath) {
    // Found paths are appended; what result already holds is kept.
    searchIn(result, root, extensions, subPath, false);
}

void searchFilesIgnoringCase(std::vector<std::string>& result, const std::string& root,
                             const std::vector<std::string>& extensions) {
    searchIn(result, root, extensions, {}, true);
}

}  // namespace toolkit
