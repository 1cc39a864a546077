/*
 * Copies folder trees and single files for an export, and finds names that would clash once
 * renamed to ".dat". copyMediaFolder lets copyInto walk the source and queue the files in one
 * shared batch; the commit after the walk yields their results, and a failed file is listed while
 * the others go on. exportFileName serves both the copy and the collision search, so the two agree
 * on target names.
 */
#include "editor/frame/media_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

#include "platform/atomic_save.h"

namespace editor {

namespace fs = std::filesystem;

namespace {

// Looks at the last path component alone: "a/.b/c" does not count as hidden. Callers therefore
// have to stay out of hidden folders themselves.
bool isHidden(const fs::path& name) {
    const std::string text = name.filename().string();
    return !text.empty() && text[0] == '.';
}

// The entries of a folder in name order, so copies and reports are reproducible.
std::vector<fs::directory_entry> sortedEntries(const fs::path& folder, std::error_code& error) {
    std::vector<fs::directory_entry> entries;
    // An error ends the loop with the entries read so far, so the caller must check error before
    // using the list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    return entries;
}

// The content of the regular file source as the new content of a save.
std::function<std::optional<std::string>(const platform::AtomicWrite&)> contentOf(const fs::path& source,
                                                                                  const fs::path& destination,
                                                                                  int input) {
    // The lambda holds references to both paths and borrows the descriptor, so it must not outlive
    // the caller's arguments or run after input is closed.
    return [&source, &destination, input](const platform::AtomicWrite& write) -> std::optional<std::string> {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t count = ::read(input, buffer, sizeof buffer);
            // A count of 0 is the end of the file, and nullopt reports success.
            if (count == 0) return std::nullopt;
            if (count < 0) {
                // A signal interrupted the read before it delivered data, so it is simply tried
                // again.
                if (errno == EINTR) continue;
                return source.string() + ": " + std::strerror(errno);
            }
            if (!write(std::string_view(buffer, static_cast<size_t>(count))))
                return destination.string() + ": the copy could not be written";
        }
    };
}

// The copy keeps the source's permission bits.
void keepPermissions(const fs::path& source, const fs::path& destination) {
    // The error is not passed on: a failure to set the bits does not turn a finished copy into a
    // failed one.
    std::error_code error;
    fs::permissions(destination, fs::status(source, error).permissions(), fs::perm_options::replace, error);
}

// root stays the same through the recursion so that skip gets paths relative to the copied folder,
// such as "sub/a.png". The destination is created before the source is listed, so an empty folder
// is copied as well.
void copyInto(const fs::path& root, const fs::path& source, const fs::path& destination, bool rename,
              const MediaCopyFilter& skip, MediaCopyReport& report, platform::AtomicSaveBatch& batch) {
    std::error_code error;
    fs::create_directories(destination, error);
    if (error || !fs::is_directory(destination, error)) {
        report.leftOut.push_back(destination.string() + ": " + (error ? error.message() : "not a folder"));
        return;
    }
    const auto entries = sortedEntries(source, error);
    if (error) {
        report.leftOut.push_back(source.string() + ": " + error.message());
        return;
    }
    for (const fs::directory_entry& entry : entries) {
        // A skipped folder is not entered, which leaves out its whole content, and nothing is
        // added to the report.
        if (isHidden(entry.path()) || (skip && skip(entry.path().lexically_relative(root)))) continue;
        // symlink_status describes the link itself; a plain status call would follow it and report
        // the target's type.
        const fs::file_status status = entry.symlink_status(error);
        if (status.type() == fs::file_type::symlink) {
            report.leftOut.push_back(entry.path().string() + ": a link");
        } else if (status.type() == fs::file_type::directory) {
            // Folders keep their names; rename affects files alone.
            copyInto(root, entry.path(), destination / entry.path().filename(), rename, skip, report, batch);
        } else if (status.type() == fs::file_type::regular) {
            const fs::path target = destination / exportFileName(entry.path().filename(), rename);
            // The copy keeps the source's permission bits.
            if (auto failure = batch.addCopy(entry.path(), target, false, true)) report.leftOut.push_back(*failure);
        } else {
            report.leftOut.push_back(entry.path().string() + ": not a regular file");
        }
    }
}

}  // namespace

uint64_t folderSize(const fs::path& folder) {
    uint64_t total = 0;
    std::error_code error;
    // The iterator's default options do not enter linked folders. An error ends the walk, and the
    // sum reached so far is returned.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        // is_regular_file follows links, so the link test is needed to leave out a link to a file.
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) total += it->file_size(ignored);
    }
    return total;
}

fs::path exportFileName(const fs::path& name, bool rename) {
    if (!rename) return name;
    // "a.tar.gz" becomes "a.tar.dat", and a name without an extension gains one.
    fs::path renamed = name;
    return renamed.replace_extension(".dat");
}

std::optional<std::pair<fs::path, fs::path>> findDatCollision(const fs::path& folder) {
    // Maps each target path to the file that first claimed it. The key includes the parent folder,
    // so equal names in different folders do not collide.
    std::map<fs::path, fs::path> seen;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(folder);
        if (isHidden(it->path())) {
            // Mirrors copyInto, which does not enter hidden folders either.
            if (it->is_directory(error)) it.disable_recursion_pending();
            continue;
        }
        std::error_code ignored;
        if (it->is_symlink(ignored) || !it->is_regular_file(ignored)) continue;
        const fs::path target = relative.parent_path() / exportFileName(relative.filename(), true);
        auto [place, added] = seen.emplace(target, relative);
        // With "s/a.ogg" and "s/a.mp3" both map to "s/a.dat", so the second emplace fails.
        // Iteration order is unspecified, hence min and max to put the pair in name order.
        if (!added) return std::make_pair(std::min(place->second, relative), std::max(place->second, relative));
    }
    return std::nullopt;
}

MediaCopyReport copyMediaFolder(const fs::path& source, const fs::path& destination, bool rename,
                                const MediaCopyFilter& skip) {
    // Thousands of files: one flush of the disk for all of them rather than one per file.
    MediaCopyReport report;
    platform::AtomicSaveBatch batch;
    copyInto(source, source, destination, rename, skip, report, batch);
    for (const std::optional<std::string>& failure : batch.commit()) {
        if (failure)
            report.leftOut.push_back(*failure);
        else
            ++report.copied;
    }
    return report;
}

std::optional<std::string> copyFileAtomically(const fs::path& source, const fs::path& destination) {
    // O_NOFOLLOW makes the open fail if the last path component is a link.
    const int input = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (input < 0) return source.string() + ": " + std::strerror(errno);
    // The content is read during this call, so the descriptor stays open until it returns and is
    // then closed on success and failure alike.
    std::optional<std::string> failure = platform::saveFileAtomically(destination, contentOf(source, destination, input));
    ::close(input);
    if (failure) return failure;
    keepPermissions(source, destination);
    return std::nullopt;
}

}  // namespace editor
