#pragma once
// Line bookmarks per file, kept in a per-user XML file ("Files" holding one "File" per path,
// with a short "Bookmark" element per line). In memory the current file's bookmarks are a
// sorted list of lines. A write re-reads the file and replaces only the entries of the paths
// this list touched, so two editors never erase each other's bookmarks; a file that exists but
// cannot be read or parsed is reported once and never overwritten.
#include <map>
#include <string>
#include <vector>

namespace text {

class BookmarkList {
public:
    // An empty file path keeps the bookmarks in memory only.
    explicit BookmarkList(std::string bookmarkFile = defaultFile());
    ~BookmarkList();
    BookmarkList(const BookmarkList&) = delete;
    BookmarkList& operator=(const BookmarkList&) = delete;

    // "<user settings folder>Lists/Files.xml".
    static std::string defaultFile();
    // The key of a file: its absolute, lexically normal path.
    static std::u16string normalPath(const std::u16string& path);

    // Makes a file's bookmarks current (read from the bookmark file).
    void selectFile(const std::u16string& path);
    // The current bookmarks now also belong to a new path (after a save); the old path keeps
    // its own.
    void renameFile(const std::u16string& path);
    void toggle(int line);
    bool findBookmark(int line) const;
    bool hasBookmarks() const { return !current.empty(); }
    // Moves the bookmarks at or after a line; ones that would land on or above an earlier
    // bookmark are dropped. Returns whether anything changed.
    bool shiftBookmarks(int line, int delta);
    const std::vector<int>& getLines() const { return current; }
    const std::u16string& getCurrentPath() const { return currentPath; }
    // Writes the touched entries when something changed since the last write.
    void save();

    // The bookmarks of every usable "File" in a bookmark file, or false when the file exists
    // but cannot be used (reported once per run). A missing file gives an empty map.
    bool readFile(std::map<std::u16string, std::vector<int>>& files);

private:
    void touch();

    std::string file;
    std::u16string currentPath;
    std::vector<int> current;
    std::map<std::u16string, std::vector<int>> touched;
    bool changed = false;
    bool unusable = false;
};

}  // namespace text
