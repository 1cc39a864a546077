/*
 * Cuts paths into file name, stem and extension, and finds free names, makes folders, deletes
 * files and encodes them. The string helpers rest on fileStart and extensionStart, so they agree
 * on where a name begins and which dot counts. The temporary-file helpers build on one another:
 * getTempFilePath checks the name and joins it to the private folder, and makeUniqueFileName finds
 * a free variant.
 */
#include "foundation/path_utilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "foundation/text_conversion.h"
#include "foundation/utilities.h"
#include "platform/path_resolver.h"
#include "platform/read_file.h"
#include "platform/temp_folder.h"

namespace {

// Ends with a zero because find_last_of takes it as a null-terminated string.
template <typename Char>
constexpr Char kSeparators[] = {Char('/'), Char('\\'), Char(0)};

// Position where the file part of the path starts.
template <typename Char>
size_t fileStart(std::basic_string_view<Char> path) {
    const size_t separator = path.find_last_of(kSeparators<Char>);
    return separator == std::basic_string_view<Char>::npos ? 0 : separator + 1;
}

// Position of the extension's dot, or the size when there is none.
template <typename Char>
size_t extensionStart(std::basic_string_view<Char> path) {
    const size_t dot = path.rfind(Char('.'));
    // A dot before the file part belongs to a folder: in "a.b/c" the dot is at 1 and the file
    // starts at 4, so the size, 5, is returned.
    if (dot == std::basic_string_view<Char>::npos || dot < fileStart(path)) return path.size();
    return dot;
}

}  // namespace

std::string getFileName(std::string_view path) { return std::string(path.substr(fileStart(path))); }

std::u16string getFileTitleWide(std::u16string_view path, bool withoutExtension) {
    std::u16string_view title = path.substr(fileStart(path));
    if (withoutExtension) title = title.substr(0, extensionStart(title));
    return std::u16string(title);
}

std::string getExtension(std::string_view path) { return std::string(path.substr(extensionStart(path))); }

std::u16string getExtensionWide(std::u16string_view path) {
    return std::u16string(path.substr(extensionStart(path)));
}

std::u16string removeExtensionWide(std::u16string_view path) {
    return std::u16string(path.substr(0, extensionStart(path)));
}

std::string removeExtension(std::string_view path) {
    return std::string(path.substr(0, extensionStart(path)));
}

bool deleteFile(const std::filesystem::path& path) {
    const bool removed = ::unlink(path.c_str()) == 0;
    if (removed) platform::noteFilesChanged();
    return removed;
}

bool makeDirectoryPath(std::string_view path) {
    const std::string slashed = replaceAll(path, "\\", "/");
    const size_t last = slashed.rfind('/');
    // Without a folder part, or directly under the root, there is nothing to create.
    if (last == std::string::npos || last == 0) return true;
    const std::filesystem::path folder = slashed.substr(0, last);
    std::error_code ec;
    // create_directories also returns false, without an error, when the folder already exists, so
    // the result comes from the is_directory test instead.
    if (std::filesystem::create_directories(folder, ec)) platform::noteFilesChanged();
    return !ec && std::filesystem::is_directory(folder, ec);
}

bool makeUniqueFileName(std::string& path, bool create) {
    const std::string_view whole = path;
    const size_t dot = extensionStart(whole);
    const std::string base(whole.substr(0, dot));
    const std::string extension(whole.substr(dot));
    // Number 0 stands for the path as given. The three digits are a minimum width: "a.map" leads
    // to "a001.map" and at last to "a1000.map". The caller's path changes only on success.
    for (int counter = 0; counter <= 1000; ++counter) {
        std::string candidate = path;
        if (counter > 0) {
            char number[16];
            std::snprintf(number, sizeof number, "%03d", counter);
            candidate = base + number + extension;
        }
        if (create) {
            // O_EXCL makes the test and the creation one step, so two processes cannot both get
            // the same name.
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                platform::noteFilesChanged();
                path = std::move(candidate);
                return true;
            }
            // Only a taken name is worth another number; a missing folder or a refused permission
            // would fail for the next one too.
            if (errno != EEXIST) return false;
        } else {
            struct stat st {};
            // lstat does not follow links, so a dangling symlink still counts as a taken name.
            if (::lstat(candidate.c_str(), &st) != 0) {
                if (errno != ENOENT) return false;
                path = std::move(candidate);
                return true;
            }
        }
    }
    return false;
}

std::string getTempFolderPath() { return platform::getTempFolder(); }

bool setTempFolderName(std::string_view name) {
    platform::setTempFolderPrefix(std::string(name));
    return platform::createTempFolder();
}

bool clearTempFolder() { return platform::removeTempFolder(); }

std::string getTempFilePath(std::string_view name) {
    // These names would lead out of the temporary folder or name the folder itself.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string_view::npos)
        return {};
    const std::string folder = platform::getTempFolder();
    if (folder.empty()) return {};
    std::string path = folder + std::string(name);
    return makeUniqueFileName(path, false) ? path : std::string();
}

std::string makeTempFileName(std::string_view name, bool create) {
    std::string path = getTempFilePath(name);
    // If the name was taken since getTempFilePath found it, numbering starts again from that name:
    // "a001.map" becomes "a001001.map".
    if (path.empty() || !makeUniqueFileName(path, create)) return {};
    return path;
}

std::string base64EncodeFile(const std::filesystem::path& path) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::optional<std::string> bytes = platform::readRegularFile(path);
    if (!bytes) return {};
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the rest of
    // the group.
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>((*bytes)[i])); };
    std::string out;
    out.reserve((bytes->size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes->size(); i += 3) {
        // Three bytes form 24 bits, read as four 6-bit indexes: 1, 2, 3 give 0, 16, 8, 3, which is
        // "AQID".
        const uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += kAlphabet[group >> 18];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    const size_t rest = bytes->size() - i;
    if (rest > 0) {
        // Absent bytes count as zero bits and '=' fills the four characters: a single 0xFF gives
        // "/w==".
        const uint32_t group = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
        out += kAlphabet[group >> 18];
        out += kAlphabet[(group >> 12) & 63];
        out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64EncodeFile(const std::u16string& path) {
    return base64EncodeFile(std::filesystem::path(toMultiByte(path)));
}

std::string base64EncodeFile(const char16_t* path) {
    return path ? base64EncodeFile(std::filesystem::path(toMultiByte(path))) : std::string();
}
