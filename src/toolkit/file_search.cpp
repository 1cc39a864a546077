#include "toolkit/file_search.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/file_logger.h"
#include "platform/utf.h"

namespace toolkit {

namespace fs = std::filesystem;

std::string findExtension(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

void searchFiles(std::vector<std::string>& result, const std::string& root,
                 const std::vector<std::string>& extensions, const std::string& subPath) {
    const fs::path folder = subPath.empty() ? fs::path(root) : fs::path(root) / subPath;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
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
        std::error_code statusError;
        const fs::file_status own = it->symlink_status(statusError);
        if (statusError) continue;
        bool isFolder = fs::is_directory(own);
        if (fs::is_symlink(own)) {
            // A link to a folder is not entered (it may lead back up the tree).
            if (fs::is_directory(it->status(statusError))) continue;
            isFolder = false;
        }
        entries.push_back({name, isFolder});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& entry : entries) {
        const std::string relative = subPath.empty() ? entry.name : subPath + "/" + entry.name;
        if (entry.isFolder) {
            searchFiles(result, root, extensions, relative);
            continue;
        }
        const std::string extension = findExtension(entry.name);
        for (const std::string& wanted : extensions) {
            if (extension.find(wanted) != std::string::npos) {
                result.push_back(relative);
                break;
            }
        }
    }
}

}  // namespace toolkit
