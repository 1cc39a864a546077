/*
 * Lists a folder's entries in a fixed, case-insensitive order, each folder directly followed by
 * its contents down to the given depth. Paths are appended, so what list already holds stays.
 */
#include "foundation/list_files.h"

#include <algorithm>
#include <filesystem>

namespace {

unsigned char foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

bool nameLess(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = foldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = foldAscii(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    // A name that is the beginning of another comes first.
    if (a.size() != b.size()) return a.size() < b.size();
    // Reached when the names differ at most in letter case; the byte order then keeps sorting
    // deterministic: "A" before "a".
    return a < b;
}

}  // namespace

void listFiles(const std::string& folder, std::vector<std::string>& list, int depth) {
    namespace fs = std::filesystem;
    struct Found {
        std::string name;
        bool descend;
    };
    std::vector<Found> found;
    std::error_code ec;
    // An unreadable folder sets ec and adds nothing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // is_directory follows links; is_symlink keeps symlinked folders from being descended.
        const bool descend = !it->is_symlink(typeError) && it->is_directory(typeError);
        found.push_back({it->path().filename().string(), descend});
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return nameLess(a.name, b.name); });
    for (const Found& entry : found) {
        std::string child = folder + "/" + entry.name;
        list.push_back(child);
        // Depth 0 lists this folder alone.
        if (depth > 0 && entry.descend) listFiles(child, list, depth - 1);
    }
}
