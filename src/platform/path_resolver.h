#pragma once
// Turns paths stored in project files ("Graphics\Town.png", written on Windows, in any letter
// case) into real paths under the project folder.
//
// A stored path is refused, with a message naming it, when it is empty, holds a NUL, is
// absolute ("/x", "\x", "C:x", "\\server\x") or has a ".." component. Backslashes separate
// components like slashes; "." and empty components are dropped. Each component is matched
// exactly first, then ignoring case (see case_fold.h); a directory entry whose name is not
// UTF-8 is also compared in its CP932 reading. With several case-insensitive matches and no
// exact one the first in byte order wins and a warning is given once. Components that do not
// exist are kept as given, so opening the result reports the missing file. A result that
// passes through a symbolic link must still lie inside the project folder once the links are
// followed (inside the root, that is). A resolver rooted in a folder of the project (its data
// folder) is given the project folder as its bound: the root itself must then lie inside it once
// links are followed, so a data folder that is a link out of the project gives no path at all.
//
// Directory listings are cached. A listing is checked against its directory's modification
// time when a name is not found in it and otherwise at most every few hundred milliseconds;
// writes made through this layer (noteFilesChanged) drop the cached listings of every resolver.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class PathResult {
public:
    static PathResult success(std::filesystem::path path);
    static PathResult failure(std::string error);

    bool ok() const { return error_.empty(); }
    explicit operator bool() const { return ok(); }
    const std::filesystem::path& path() const { return path_; }
    // The reason the stored path was refused; empty on success.
    const std::string& error() const { return error_; }

private:
    std::filesystem::path path_;
    std::string error_;
};

class PathResolver {
public:
    explicit PathResolver(std::filesystem::path root);
    // Stored paths are taken in `root`, which must itself lie inside `bound` (the folder that
    // holds it, as the user named it) once links are followed.
    PathResolver(std::filesystem::path root, const std::filesystem::path& bound);
    ~PathResolver();
    PathResolver(const PathResolver&) = delete;
    PathResolver& operator=(const PathResolver&) = delete;

    const std::filesystem::path& getRoot() const { return root; }

    // The real path of a stored path (UTF-8, or UTF-16 converted to UTF-8).
    PathResult resolve(std::string_view stored) const;
    PathResult resolve(std::u16string_view stored) const;
    // Resolves the folders and keeps the last component as given, for a file to be written.
    PathResult resolveForWrite(std::string_view stored) const;
    PathResult resolveForWrite(std::u16string_view stored) const;

    // Drops every cached listing.
    void clearCache() const;
    // How long a listing is trusted before its directory is looked at again (default 200 ms).
    void setRevalidationInterval(uint32_t milliseconds);

private:
    struct Cache;
    PathResult resolvePath(std::string_view stored, bool forWrite) const;
    // Why the path, which passes through a link, may not be used (it cannot be followed, or
    // leads out of the root once followed); null when it stays inside.
    const char* linkRefusal(const std::string& path) const;

    std::filesystem::path root;
    std::unique_ptr<Cache> cache;
};

// Whether `folder` lies inside `project` (the project folder as the user named it) once the links
// of both are followed; a folder that does not exist yet is judged by the part of it that does,
// and counts as outside when that part ends at a link leading nowhere (its target missing, or
// links in a loop): what would be made through it could land anywhere.
// The one rule for every folder of a project the programs read or write (its data, maps,
// scripts, media, the sources of an export): a folder that is a link, or lies below one, leading
// out of the project holds nothing they may read or write.
bool folderWithinProject(const std::filesystem::path& folder, const std::filesystem::path& project);
// "<folder> leads outside the project folder through a link": why such a folder is not used.
std::string folderOutsideProjectMessage(const std::filesystem::path& folder);

// Called after this layer created, replaced or removed a file or folder, so that every resolver
// rereads listings that may have changed within the file system's time granularity.
void noteFilesChanged();

}  // namespace platform
