// dkit gres pack [--text-ext EXT,...] DIR OUT: packs every file under DIR into an archive.
// dkit gres list ARCHIVE: one line "TEXT|FILE<TAB>size<TAB>name" per entry, in name order.
// dkit gres extract ARCHIVE DIR: writes the entries below DIR; entry names are outside input
// and checked like stored paths; existing files are never overwritten.
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "dkit_options.h"
#include "foundation/exception.h"
#include "foundation/file.h"
#include "foundation/game_resource_file.h"
#include "foundation/list_files.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"
#include "foundation/utilities.h"
#include "platform/atomic_save.h"
#include "platform/code_page.h"
#include "platform/path_resolver.h"
#include "platform/utf.h"

namespace gres_command {

namespace fs = std::filesystem;

namespace {

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// "path: reason" when the path cannot be opened as a regular file for reading, else "".
std::string unopenable(const std::string& path) {
    File file;
    if (file.open(path)) return {};
    if (errno == EINVAL) return path + ": not a regular file";
    return path + ": " + std::strerror(errno);
}

// The entry name of a relative path: its UTF-8 reading, or its CP932 reading (as the path
// resolver reads such names); false when it is neither, since two such names would otherwise
// collapse into the same replacement characters.
bool entryName(const std::string& relative, std::u16string& name) {
    if (platform::isValidUtf8(relative)) {
        name = toWide(relative);
        return true;
    }
    std::optional<std::u16string> decoded = platform::decodeCodePage(relative, platform::CodePage::ShiftJis);
    if (!decoded || decoded->find(u'\uFFFD') != std::u16string::npos) return false;
    name = std::move(*decoded);
    return true;
}

int pack(const std::vector<std::string>& args) {
    std::set<std::string> textExtensions;
    std::vector<std::string> paths;
    dkit::OptionReader reader;
    reader.value("--text-ext", [&textExtensions](const std::string& value) {
        for (std::string extension : split(value, ",")) {
            if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
            if (!extension.empty()) textExtensions.insert(lowerAscii(extension));
        }
        return true;
    });
    if (!reader.read(args, paths)) return dkit::usageError("gres pack");
    if (paths.size() != 2) return dkit::usageError("gres pack");
    std::string folder = paths[0];
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return dkit::fail(folder + ": " + (ec ? ec.message() : "not a folder"));

    std::vector<std::string> listed;
    listFiles(folder, listed, INT_MAX);
    GameResourceFile archive;
    for (const std::string& path : listed) {
        if (!fs::is_regular_file(path, ec)) continue;
        // A save in progress (or one a crash left behind) is no part of the data.
        if (platform::isAtomicSaveTemporary(fs::path(path).filename().string())) continue;
        const std::string relative = path.substr(folder.size() + 1);
        std::u16string name;
        if (!entryName(relative, name)) return dkit::fail(path + ": the name is neither UTF-8 nor CP932");
        const std::string fileName = fs::path(path).filename().string();
        const size_t dot = fileName.rfind('.');
        const bool isText =
            dot != std::string::npos && textExtensions.count(lowerAscii(fileName.substr(dot + 1)));
        if (!isText) {
            archive.addFileEntry(name, path);
            continue;
        }
        std::u16string text;
        if (readTextFile(fs::path(path), text) == TextEncoding::Undefined) {
            const std::string reason = unopenable(path);
            return dkit::fail(reason.empty() ? path + ": cannot be read" : reason);
        }
        archive.addTextEntry(name, std::move(text));
    }
    // save shows its own message naming the entry or the path.
    if (!archive.save(paths[1])) return dkit::fail(paths[1] + ": archive not written");
    return 0;
}

// The first component of the path longer than the file system allows, or "".
std::string overlongComponent(const fs::path& path) {
    for (const fs::path& component : path)
        if (component.native().size() > NAME_MAX) return component.string();
    return {};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Loads the archive, or answers the failure message.
std::string loadArchive(GameResourceFile& archive, const std::string& path, bool withData = true) {
    if (std::string reason = unopenable(path); !reason.empty()) return reason;
    try {
        if (withData) archive.load(path);
        else archive.loadIndex(path);
    } catch (const Exception& e) {
        return toMultiByte(e.toString());
    }
    return {};
}

int list(const std::vector<std::string>& args) {
    bool stored = false;
    std::vector<std::string> files;
    dkit::OptionReader reader;
    reader.flag("--stored", stored);
    if (!reader.read(args, files) || files.size() != 1) return dkit::usageError("gres list");
    GameResourceFile archive;
    // Names and sizes only: the data stays on disk.
    if (std::string error = loadArchive(archive, files[0], false); !error.empty()) return dkit::fail(error);
    std::vector<std::pair<const std::u16string*, const GameResourceFile::ResourceData*>> order;
    for (const auto& [name, resource] : archive.getResources()) order.emplace_back(&name, &resource);
    // --stored: the order in which the entries lie in the file.
    if (stored) {
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second->dataOffset < b.second->dataOffset; });
    }
    for (const auto& [namePointer, resourcePointer] : order) {
        const std::u16string& name = *namePointer;
        const GameResourceFile::ResourceData& resource = *resourcePointer;
        const bool text = resource.kind == GameResourceFile::ChunkKind::Text;
        std::printf("%s\t%u\t%s\n", text ? "TEXT" : "FILE", resource.size, toMultiByte(name).c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : dkit::fail("cannot write the output");
}

int extract(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    if (!dkit::OptionReader().read(args, words) || words.size() != 2) return dkit::usageError("gres extract");
    // The index only: each entry's data is read when it is written, one at a time.
    GameResourceFile archive;
    if (std::string error = loadArchive(archive, args[0], false); !error.empty()) return dkit::fail(error);
    const fs::path folder = args[1];
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return dkit::fail(folder.string() + ": " + ec.message());

    // Names are checked like stored paths (no absolute forms, no "..", no link out of the
    // folder) before anything is written, so a bad archive writes nothing.
    const platform::PathResolver resolver(folder);
    struct Planned {
        fs::path target;
        const GameResourceFile::ResourceData* resource;
    };
    std::vector<Planned> planned;
    std::set<std::string> targets;
    std::vector<std::string> problems;
    for (const auto& [name, resource] : archive.getResources()) {
        const std::string shown = toMultiByte(name);
        const platform::PathResult resolved = resolver.resolveForWrite(shown);
        if (!resolved) {
            problems.push_back(resolved.error());
            continue;
        }
        const std::string target = resolved.path().string();
        if (const std::string component = overlongComponent(resolved.path()); !component.empty())
            problems.push_back(shown + ": the name \"" + component + "\" is longer than " + std::to_string(NAME_MAX) +
                               " bytes");
        else if (!targets.insert(target).second)
            problems.push_back(shown + ": names the same file as another entry");
        else if (fs::exists(fs::symlink_status(resolved.path(), ec)))
            problems.push_back(shown + ": exists, not overwritten");
        else
            planned.push_back({resolved.path(), &resource});
    }
    for (const std::string& target : targets)
        for (size_t slash = target.rfind('/'); slash != std::string::npos && slash > 0;
             slash = target.rfind('/', slash - 1))
            if (targets.count(target.substr(0, slash)))
                problems.push_back(target.substr(0, slash) + ": is a file and a folder");
    if (!problems.empty()) {
        for (const std::string& problem : problems) dkit::fail(problem);
        return 1;
    }

    // Every target is new (checked above and created exclusively), so files are written in
    // place and the file system is synchronised once at the end, not once per file. A failure
    // removes what this run wrote.
    std::vector<fs::path> written;
    const auto undo = [&](const std::string& message) {
        for (auto it = written.rbegin(); it != written.rend(); ++it) fs::remove(*it, ec);
        return dkit::fail(message);
    };
    for (const Planned& entry : planned) {
        fs::create_directories(entry.target.parent_path(), ec);
        const std::optional<std::string> data = archive.readResourceData(args[0], *entry.resource);
        if (!data) return undo(args[0] + ": cannot be read");
        std::string_view bytes(*data);
        if (entry.resource->kind == GameResourceFile::ChunkKind::Text && !bytes.empty() && bytes.back() == 0)
            bytes.remove_suffix(1);
        const int fd = ::open(entry.target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return undo(entry.target.string() + ": " + std::strerror(errno));
        written.push_back(entry.target);
        const bool ok = writeAll(fd, bytes);
        const int error = errno;
        if (::close(fd) != 0 || !ok) return undo(entry.target.string() + ": " + std::strerror(ok ? errno : error));
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = folderFd >= 0 && ::syncfs(folderFd) == 0;
    if (folderFd >= 0) ::close(folderFd);
    if (!synced) return undo(folder.string() + ": " + std::strerror(errno));
    platform::noteFilesChanged();
    return 0;
}

const dkit::Registration packCommand({
    "gres pack",
    "gres pack [--text-ext EXT,...] DIR OUT",
    "Packs every file under DIR into the archive OUT, named by its path relative to DIR with\n"
    "\"/\", in sorted order. Files whose extension is listed become TEXT entries (read with\n"
    "encoding detection, stored as UTF-8); all others FILE entries with their bytes.",
    pack,
});

const dkit::Registration listCommand({
    "gres list",
    "gres list [--stored] ARCHIVE",
    "Prints one line per entry of ARCHIVE, in name order (--stored: in the order the entries are\n"
    "stored): TEXT or FILE, the data size and the name, separated by TABs.",
    list,
});

const dkit::Registration extractCommand({
    "gres extract",
    "gres extract ARCHIVE DIR",
    "Writes every entry of ARCHIVE below DIR (TEXT entries without their terminating zero\n"
    "byte). Names that are empty, absolute, hold a drive or a \"..\" component or a component\n"
    "longer than the file system allows are refused, and existing files are not overwritten;\n"
    "then nothing is written.",
    extract,
});

}  // namespace

}  // namespace gres_command
