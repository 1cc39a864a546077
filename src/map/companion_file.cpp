#include "map/companion_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/file_logger.h"
#include "foundation/text_file.h"
#include "foundation/xml_parser.h"
#include "foundation/xml_writer.h"
#include "platform/atomic_save.h"

namespace {

// The name of the n-th backup of a file: "<file>.bak", then "<file>.bak.2", ...
std::filesystem::path backupName(const std::filesystem::path& file, int n) {
    return file.string() + (n == 1 ? std::string(".bak") : ".bak." + std::to_string(n));
}

// Gives the file a backup name that no file has yet: a second link to it (the save then
// replaces only the original name), or, where links are not allowed, the file itself moved.
// Works for a file that cannot be read as well.
std::optional<std::filesystem::path> keepAsBackup(const std::filesystem::path& file, std::string& error) {
    constexpr int kMostBackups = 999;
    for (int n = 1; n <= kMostBackups; ++n) {
        const std::filesystem::path backup = backupName(file, n);
        if (link(file.c_str(), backup.c_str()) == 0) return backup;
        if (errno == EEXIST) continue;
        if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) == 0) return backup;
        if (errno == EEXIST) continue;
        error = backup.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    error = file.string() + ": " + std::to_string(kMostBackups) + " backups are there already";
    return std::nullopt;
}

}  // namespace

bool loadCompanion(const std::filesystem::path& file, XMLParser& parser) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > kMaxCompanionBytes) {
        logError("%s: %llu bytes, more than a companion may hold (%llu)", file.string(),
                 static_cast<unsigned long long>(size), static_cast<unsigned long long>(kMaxCompanionBytes));
        return false;
    }
    return parser.load(file) && parser.getRootElement();
}

void CompanionKeeper::noteLoaded(std::filesystem::path file, bool parsed) {
    loaded = std::move(file);
    loadedParsed = parsed;
}

std::optional<std::string> CompanionKeeper::keepUnparsed(const std::filesystem::path& target, std::string_view who) {
    notice.clear();
    struct stat present {};
    // Nothing there, nothing a rename could replace, or nothing in it to lose.
    if (stat(target.c_str(), &present) != 0 || !S_ISREG(present.st_mode) || present.st_size == 0) return std::nullopt;
    std::error_code ec;
    bool parses = false;
    if (!loaded.empty() && std::filesystem::equivalent(target, loaded, ec)) {
        parses = loadedParsed;
    } else {
        XMLParser parser;
        parses = loadCompanion(target, parser);
    }
    if (parses) return std::nullopt;
    std::string error;
    const std::optional<std::filesystem::path> backup = keepAsBackup(target, error);
    if (!backup) return "cannot keep " + target.string() + ", which does not parse: " + error;
    notice = target.string() + " did not parse; it is kept as " + backup->string();
    logError("%s: %s", std::string(who), notice);
    return std::nullopt;
}

std::string companionBytes(std::u16string_view text) {
    std::string bytes;
    writeByteOrderMark(bytes, TextEncoding::Unicode);
    writeWideText(bytes, text, TextEncoding::Unicode);
    return bytes;
}

std::optional<std::string> saveMapPair(const std::filesystem::path& mapFile, std::string_view mapBytes,
                                       const std::filesystem::path& companion, std::string_view companionBytes) {
    // The old companion, to put back when the map file cannot be renamed after it.
    std::string oldCompanion;
    std::error_code ec;
    const bool hadCompanion = std::filesystem::is_regular_file(companion, ec);
    const bool oldReadable = hadCompanion && readFileBytes(companion, oldCompanion);

    // The map's temporary file is written in full first; the companion is saved (its own
    // temporary file, renamed) only then, and the map's rename comes last.
    bool companionReplaced = false;
    std::optional<std::string> error =
        platform::saveFileAtomically(mapFile, [&](const platform::AtomicWrite& write) -> std::optional<std::string> {
            if (!write(mapBytes)) return std::nullopt;  // the save reports the write's reason
            if (auto companionError = platform::saveFileAtomically(companion, companionBytes)) return companionError;
            companionReplaced = true;
            return std::nullopt;
        });
    if (!error || !companionReplaced) return error;
    if (!hadCompanion) std::filesystem::remove(companion, ec);
    else if (!oldReadable || platform::saveFileAtomically(companion, oldCompanion))
        logError("%s could not be put back after %s", companion.string(), *error);
    return error;
}
