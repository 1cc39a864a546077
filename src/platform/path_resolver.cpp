#include "platform/path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/case_fold.h"
#include "platform/code_page.h"
#include "platform/notifier.h"
#include "platform/utf.h"

namespace platform {

namespace {

std::atomic<uint64_t> changeGeneration{0};

using SteadyTime = std::chrono::steady_clock::time_point;

// A directory listing is trusted only when the directory was last changed clearly before it
// was read; a change within the file system's timestamp granularity could otherwise go unseen.
constexpr int64_t kTrustAfterSeconds = 2;

struct Entry {
    std::string real;
    unsigned char type;  // DT_DIR, DT_LNK, DT_REG, ... or DT_UNKNOWN until looked up
};

struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    timespec ctime{};
    bool operator==(const Stamp& o) const {
        return dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
               ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

struct Listing {
    bool readable = false;
    bool trusted = false;
    Stamp stamp;
    SteadyTime checked;
    // Folded name to the real names, in byte order.
    std::unordered_map<std::string, std::vector<Entry>> byFolded;
};

std::optional<Stamp> stampOf(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    return Stamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
}

void scan(Listing& listing, const std::string& dir, SteadyTime now) {
    listing.byFolded.clear();
    listing.checked = now;
    const std::optional<Stamp> stamp = stampOf(dir);
    DIR* handle = stamp ? ::opendir(dir.c_str()) : nullptr;
    listing.readable = handle != nullptr;
    listing.trusted = false;
    if (!handle) return;
    listing.stamp = *stamp;
    timespec wall{};
    ::clock_gettime(CLOCK_REALTIME, &wall);
    const time_t changed = std::max(stamp->mtime.tv_sec, stamp->ctime.tv_sec);
    listing.trusted = wall.tv_sec - changed >= kTrustAfterSeconds;
    while (const dirent* d = ::readdir(handle)) {
        const std::string_view name = d->d_name;
        if (name == "." || name == "..") continue;
        listing.byFolded[foldCaseUtf8(name)].push_back(Entry{std::string(name), d->d_type});
        if (!isValidUtf8(name)) {
            // Names unpacked from Windows archives may be stored in CP932.
            if (auto wide = decodeCodePage(name, CodePage::ShiftJis)) {
                listing.byFolded[foldCaseUtf8(utf16ToUtf8(*wide))].push_back(
                    Entry{std::string(name), d->d_type});
            }
        }
    }
    ::closedir(handle);
    for (auto& [key, entries] : listing.byFolded)
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.real < b.real; });
}

// Looks at the directory again; rereads it when it changed or was never trusted.
void revalidate(Listing& listing, const std::string& dir, SteadyTime now) {
    const std::optional<Stamp> stamp = stampOf(dir);
    if (stamp && listing.readable && listing.trusted && *stamp == listing.stamp) {
        listing.checked = now;
        return;
    }
    if (!stamp && !listing.readable) {
        listing.checked = now;
        return;
    }
    scan(listing, dir, now);
}

std::string displayed(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (char c : stored) {
        if (c == '\0') out += "\\0";
        else out += c;
    }
    return out;
}

PathResult refuse(std::string_view stored, const std::string& reason) {
    return PathResult::failure("Stored path \"" + displayed(stored) + "\" " + reason + ".");
}

bool isWithin(const std::string& path, const std::string& root) {
    if (root == "/") return true;
    return path.size() >= root.size() && path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
}

unsigned char typeOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return DT_UNKNOWN;
    if (S_ISLNK(st.st_mode)) return DT_LNK;
    if (S_ISDIR(st.st_mode)) return DT_DIR;
    return DT_REG;
}

}  // namespace

void noteFilesChanged() { changeGeneration.fetch_add(1, std::memory_order_release); }

PathResult PathResult::success(std::filesystem::path path) {
    PathResult result;
    result.path_ = std::move(path);
    return result;
}

PathResult PathResult::failure(std::string error) {
    PathResult result;
    result.error_ = std::move(error);
    return result;
}

struct PathResolver::Cache {
    std::mutex mutex;
    std::unordered_map<std::string, Listing> listings;
    std::unordered_set<std::string> warned;
    uint64_t generation = 0;
    std::chrono::milliseconds interval{200};
    std::string rootText;       // the root as given, without trailing slashes
    std::string canonicalRoot;  // the root with links followed, for containment
    std::string canonicalBound; // the bound with links followed; empty without one

    Listing& listingOf(const std::string& dir, SteadyTime now) {
        auto [it, inserted] = listings.try_emplace(dir);
        if (inserted) scan(it->second, dir, now);
        else if (now - it->second.checked >= interval) revalidate(it->second, dir, now);
        return it->second;
    }
};

namespace {

std::string withoutTrailingSlashes(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    if (text.empty()) text.push_back('.');
    return text;
}

std::string canonicalText(const std::string& text) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(text, ec);
    if (ec) canonical = std::filesystem::absolute(text, ec).lexically_normal();
    std::string result = canonical.string();
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

// Whether the first part of the path that does not exist is a link (to nothing, or in a loop):
// a folder made or written through it would land wherever the link leads.
bool throughBrokenLink(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(path, ec);
    if (ec || std::filesystem::exists(std::filesystem::status(whole, ec))) return false;
    std::filesystem::path part;
    for (const std::filesystem::path& name : whole) {
        part /= name;
        if (std::filesystem::exists(std::filesystem::status(part, ec))) continue;
        return std::filesystem::is_symlink(std::filesystem::symlink_status(part, ec));
    }
    return false;
}

// Whether `folder` is `project` followed by names that all exist and none of which is a link
// ("." passed over, ".." never): such a folder lies inside the project whatever the project's own
// path leads through, as its canonical path is the project's followed by the same names. A look
// at each name below the project, where making both canonical paths looks at every name of each;
// false (not known this way) for anything else.
bool plainlyBelow(const std::string& folder, const std::string& project) {
    if (folder.size() <= project.size() + 1 || folder.compare(0, project.size(), project) != 0 ||
        folder[project.size()] != '/')
        return false;
    // Each leading part is looked at in place, ended for the moment where its name ends.
    std::string part = folder;
    bool named = false;
    for (size_t end = project.size(); end < part.size();) {
        const size_t start = end + 1;
        end = std::min(part.find('/', start), part.size());
        const std::string_view name(part.data() + start, end - start);
        if (name == "..") return false;
        if (name.empty() || name == ".") continue;
        const char after = part[end];
        part[end] = '\0';
        struct stat st {};
        const bool plain = ::lstat(part.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
        part[end] = after;
        if (!plain) return false;
        named = true;
    }
    return named;
}

}  // namespace

bool folderWithinProject(const std::filesystem::path& folder, const std::filesystem::path& project) {
    const std::string folderText = withoutTrailingSlashes(folder.string());
    const std::string projectText = withoutTrailingSlashes(project.string());
    if (plainlyBelow(folderText, projectText)) return true;
    if (throughBrokenLink(folder)) return false;
    return isWithin(canonicalText(folderText), canonicalText(projectText));
}

std::string folderOutsideProjectMessage(const std::filesystem::path& folder) {
    return folder.string() + " leads outside the project folder through a link";
}

PathResolver::PathResolver(std::filesystem::path rootFolder)
    : root(std::move(rootFolder)), cache(std::make_unique<Cache>()) {
    cache->rootText = withoutTrailingSlashes(root.string());
    cache->canonicalRoot = canonicalText(cache->rootText);
    cache->generation = changeGeneration.load(std::memory_order_acquire);
}

PathResolver::PathResolver(std::filesystem::path rootFolder, const std::filesystem::path& bound)
    : PathResolver(std::move(rootFolder)) {
    const std::string boundText = withoutTrailingSlashes(bound.string());
    if (boundText != cache->rootText) cache->canonicalBound = canonicalText(boundText);
}

PathResolver::~PathResolver() = default;

void PathResolver::clearCache() const {
    std::lock_guard lock(cache->mutex);
    cache->listings.clear();
}

void PathResolver::setRevalidationInterval(uint32_t milliseconds) {
    std::lock_guard lock(cache->mutex);
    cache->interval = std::chrono::milliseconds(milliseconds);
}

PathResult PathResolver::resolve(std::string_view stored) const {
    return resolvePath(stored, false);
}

PathResult PathResolver::resolve(std::u16string_view stored) const {
    return resolvePath(utf16ToUtf8(stored), false);
}

PathResult PathResolver::resolveForWrite(std::string_view stored) const {
    return resolvePath(stored, true);
}

PathResult PathResolver::resolveForWrite(std::u16string_view stored) const {
    return resolvePath(utf16ToUtf8(stored), true);
}

const char* PathResolver::linkRefusal(const std::string& path) const {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return "leads through a symbolic link that cannot be followed";
    const bool inside = isWithin(real, cache->canonicalRoot);
    std::free(real);
    return inside ? nullptr : "leads outside the project folder";
}

PathResult PathResolver::resolvePath(std::string_view stored, bool forWrite) const {
    if (stored.empty()) return refuse(stored, "is empty");
    if (stored.find('\0') != std::string_view::npos)
        return refuse(stored, "contains a NUL character");
    const auto first = static_cast<unsigned char>(stored[0]);
    const bool driveLetter = stored.size() >= 2 && stored[1] == ':' &&
                             ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'));
    if (first == '/' || first == '\\' || driveLetter) return refuse(stored, "is absolute");

    // Components, with "." and empty ones dropped.
    std::vector<std::string_view> parts;
    parts.reserve(8);
    for (size_t start = 0; start <= stored.size();) {
        size_t end = stored.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = stored.size();
        const std::string_view part = stored.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return refuse(stored, "goes up with \"..\"");
        parts.push_back(part);
    }
    if (parts.empty()) return refuse(stored, "names no file");

    // The root itself may be a link (or lie below one) that leads out of the bound.
    if (!cache->canonicalBound.empty() && !isWithin(canonicalText(cache->rootText), cache->canonicalBound))
        return refuse(stored, "leads outside the project folder");

    std::lock_guard lock(cache->mutex);
    const uint64_t generation = changeGeneration.load(std::memory_order_acquire);
    if (generation != cache->generation) {
        cache->listings.clear();
        cache->generation = generation;
    }
    const SteadyTime now = std::chrono::steady_clock::now();

    std::string current = cache->rootText;
    current.reserve(current.size() + stored.size() + 16);
    size_t linkPrefix = std::string::npos;  // length of the path up to the last link passed
    bool walking = true;                     // false once a component is missing or a file
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        const bool last = i + 1 == parts.size();
        if (!walking) {
            current += '/';
            current += part;
            continue;
        }
        Listing& listing = cache->listingOf(current, now);
        const std::string folded = foldCaseUtf8(part);
        const auto lookup = [&]() -> std::vector<Entry>* {
            auto it = listing.byFolded.find(folded);
            return it == listing.byFolded.end() ? nullptr : &it->second;
        };
        std::vector<Entry>* candidates = lookup();
        if (!candidates && now != listing.checked) {
            revalidate(listing, current, now);
            candidates = lookup();
        }
        Entry* match = nullptr;
        if (candidates) {
            for (Entry& entry : *candidates)
                if (entry.real == part) match = &entry;
            if (!match && !(forWrite && last)) {
                match = &candidates->front();
                if (candidates->size() > 1 &&
                    cache->warned.insert(current + '/' + folded).second) {
                    warn("Stored path \"" + displayed(stored) + "\": several names in \"" +
                         current + "\" match \"" + std::string(part) +
                         "\" ignoring case; using \"" + match->real + "\".");
                }
            }
        }
        current += '/';
        if (!match) {
            current += part;
            walking = false;
            continue;
        }
        current += match->real;
        if (match->type == DT_UNKNOWN) match->type = typeOf(current);
        if (match->type == DT_LNK) {
            linkPrefix = current.size();
            // A link is followed only inside the root: the folder it leads to is not even listed.
            if (!last)
                if (auto refusal = linkRefusal(current)) return refuse(stored, refusal);
        } else if (match->type != DT_DIR) {
            walking = false;
        }
    }

    if (linkPrefix != std::string::npos)
        if (auto refusal = linkRefusal(current.substr(0, linkPrefix))) return refuse(stored, refusal);
    return PathResult::success(std::filesystem::path(std::move(current)));
}

}  // namespace platform
