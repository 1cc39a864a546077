/*
 * Keeps the current file's bookmarks as a sorted vector and exchanges them with an XML file that
 * covers many paths. Selecting a file fills the vector from edits made earlier in this run, or
 * else from disk. An edit under a known path copies the vector into the map of touched paths and
 * sets the changed flag. Saving, which destruction also does, loads the XML afresh, swaps in the
 * touched entries and writes the result. Once a list finds its XML unusable, it neither reads nor
 * saves it again.
 */
#include "text/bookmark_list.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "foundation/xml_parser.h"
#include "platform/atomic_save.h"
#include "platform/notifier.h"
#include "platform/settings_path.h"

namespace text {

namespace {

// Bookmark files already reported as unusable or unwritable in this run.
bool reportOnce(const std::string& key) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    // The set is shared by the whole process, so with the insertion under the lock only the first
    // caller per key gets true.
    const std::lock_guard<std::mutex> lock(mutex);
    return reported.insert(key).second;
}

// A non-negative decimal line number, or -1.
int parseLine(const std::u16string& value) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. A sign or a space also gives -1, and "007" gives 7.
    if (value.empty() || value.size() > 9) return -1;
    int line = 0;
    for (char16_t c : value) {
        if (c < u'0' || c > u'9') return -1;
        line = line * 10 + (c - u'0');
    }
    return line;
}

std::vector<int> readLines(const Element& fileElement) {
    std::vector<int> lines;
    for (const Element* bookmark : fileElement.getElementsByTagName(u"Bookmark")) {
        const int line = parseLine(bookmark->getAttribute(u"line"));
        if (line >= 0) lines.push_back(line);
    }
    // toggle, findBookmark and shiftBookmarks rely on ascending lines without duplicates, but the
    // XML may hold them in any order. A duplicate would survive the first toggle meant to remove
    // it.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

std::unique_ptr<Element> makeFileElement(const std::u16string& path, const std::vector<int>& lines) {
    auto element = std::make_unique<Element>(u"File");
    element->setAttribute(u"path", path);
    for (int line : lines) {
        auto bookmark = std::make_unique<Element>(u"Bookmark");
        bookmark->setShortEmptyTag(true);
        bookmark->setIntAttribute(u"line", line);
        element->appendChild(std::move(bookmark));
    }
    return element;
}

// Loads the bookmark file into `xml`; true when it can be used (missing and empty files give
// a new "Files" root). A file found unusable is reported once (the XML reader reports parse
// errors itself) and not read again in this run.
bool loadDocument(const std::string& file, XMLParser& xml) {
    static std::mutex mutex;
    static std::set<std::string> unusableFiles;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // The verdict holds for the process, so a second list on the same file fails here without
        // another message.
        if (unusableFiles.count(file)) return false;
    }
    std::string problem;
    if (!xml.load(std::filesystem::path(file))) {
        const XmlLoadStatus status = xml.getLoadStatus();
        if (status == XmlLoadStatus::Missing || status == XmlLoadStatus::Empty) {
            // With a root in place, callers can use findElement(u"Files") without a null check,
            // and save has an element to append to.
            xml.setRootElement(std::make_unique<Element>(u"Files"));
            return true;
        }
        if (status == XmlLoadStatus::Unreadable) problem = "Cannot read the bookmark file " + file;
    } else if (xml.findElement(u"Files")) {
        return true;
    } else {
        problem = "The bookmark file " + file + " has no \"Files\" element";
    }
    if (!problem.empty()) platform::warn(problem + "; bookmarks are kept in memory only");
    const std::lock_guard<std::mutex> lock(mutex);
    unusableFiles.insert(file);
    return false;
}

}  // namespace

BookmarkList::BookmarkList(std::string bookmarkFile) : file(std::move(bookmarkFile)) {}

BookmarkList::~BookmarkList() { save(); }

std::string BookmarkList::defaultFile() { return platform::userSettingsFolder() + "Lists/Files.xml"; }

// Makes different spellings of a path share one key: "/a/./b/../c.txt" becomes "/a/c.txt". The
// work is lexical, so symbolic links are not resolved. An empty path stays empty and stands for a
// text without a file.
std::u16string BookmarkList::normalPath(const std::u16string& path) {
    if (path.empty()) return path;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(toMultiByte(path)), error);
    if (error) absolute = std::filesystem::path(toMultiByte(path));
    return toWide(absolute.lexically_normal().string());
}

bool BookmarkList::readFile(std::map<std::u16string, std::vector<int>>& files) {
    // Memory-only lists succeed and leave `files` as it was passed in.
    if (file.empty() || unusable) return !unusable;
    XMLParser xml;
    if (!loadDocument(file, xml)) {
        unusable = true;
        return false;
    }
    for (const Element* element : xml.findElement(u"Files")->getElementsByTagName(u"File")) {
        const std::u16string path = element->getAttribute(u"path");
        std::vector<int> lines = readLines(*element);
        // Skipped entries are only left out of the result; they remain in the XML. If a path
        // occurs twice, the later usable entry wins.
        if (path.empty() || lines.empty() || !fileExists(path)) continue;
        files[path] = std::move(lines);
    }
    return true;
}

void BookmarkList::selectFile(const std::u16string& path) {
    currentPath = normalPath(path);
    current.clear();
    // Touched lines come first because they may not be on disk yet; reading the XML instead would
    // bring back the old bookmarks.
    if (auto it = touched.find(currentPath); it != touched.end()) {
        current = it->second;
        return;
    }
    std::map<std::u16string, std::vector<int>> files;
    readFile(files);
    if (auto it = files.find(currentPath); it != files.end()) current = it->second;
}

void BookmarkList::renameFile(const std::u16string& path) {
    const std::u16string newPath = normalPath(path);
    if (newPath == currentPath) return;
    currentPath = newPath;
    touch();
}

void BookmarkList::touch() {
    // Without a path there is no key to store under, so the lines live in `current` alone until
    // renameFile supplies a path and calls this again.
    if (!currentPath.empty()) touched[currentPath] = current;
    changed = true;
}

void BookmarkList::toggle(int line) {
    if (line < 0) return;
    // Finds either the line itself or the place that keeps the order: toggling 5 in {3, 8} gives
    // {3, 5, 8}, and toggling it again gives {3, 8}.
    const auto it = std::lower_bound(current.begin(), current.end(), line);
    if (it != current.end() && *it == line)
        current.erase(it);
    else
        current.insert(it, line);
    touch();
}

bool BookmarkList::findBookmark(int line) const { return std::binary_search(current.begin(), current.end(), line); }

bool BookmarkList::shiftBookmarks(int line, int delta) {
    if (current.empty() || delta == 0) return false;
    std::vector<int> moved;
    moved.reserve(current.size());
    int last = -1;
    for (int v : current) {
        if (v < line) {
            last = v;
            moved.push_back(v);
        } else if (v + delta > last) {
            moved.push_back(v + delta);
        }
    }
    if (moved == current) return false;
    current = std::move(moved);
    touch();
    return true;
}

void BookmarkList::save() {
    if (file.empty() || !changed || unusable || touched.empty()) return;
    XMLParser xml;
    if (!loadDocument(file, xml)) {
        unusable = true;
        return;
    }
    Element* files = xml.findElement(u"Files");
    // Replaced entries go from the last to the first, so a nested one goes before its parent.
    const std::vector<Element*> entries = files->getElementsByTagName(u"File");
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (touched.count((*it)->getAttribute(u"path"))) (*it)->getParent()->removeChild(*it);
    // A touched path without lines was removed above and gets no new entry, which is how clearing
    // the last bookmark reaches the file.
    for (const auto& [path, lines] : touched)
        if (!lines.empty()) files->appendChild(makeFileElement(path, lines));
    const std::optional<std::string> bytes = xml.writeDocument();
    const std::string folder = std::filesystem::path(file).parent_path().string();
    std::optional<std::string> error;
    if (!bytes)
        error = file + ": nothing to write";
    else if (!platform::makePrivateFolders(folder))
        error = "cannot create " + folder;
    else
        error = platform::saveFileAtomically(file, *bytes);
    if (error) {
        // `changed` stays set after a failure, so the next save tries again, but the user is
        // warned only once per file.
        if (reportOnce(file)) platform::warn("Cannot save the bookmarks: " + *error);
        return;
    }
    changed = false;
}

}  // namespace text
