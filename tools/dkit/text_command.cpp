// dkit text detect FILE: the encoding readTextFile finds, as "number name".
// dkit text decode [--hint N] FILE: the text as UTF-8 on stdout, line ends unchanged.
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dkit_commands.h"
#include "foundation/text_conversion.h"
#include "foundation/text_file.h"

namespace {

// Why readTextFile could not read the path, for the failure message; call it right after.
std::string unreadableReason(const std::string& path) {
    if (errno == ENOMEM) return path + ": not enough memory to read it";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return path + ": " + std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return path + ": not a regular file";
    return path + ": cannot be read";
}

int detect(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].rfind("--", 0) == 0) return dkit::usageError("text detect");
    std::u16string text;
    const int encoding = readTextFile(args[0], text, kEncodingUndefined);
    if (encoding < 0) return dkit::fail(unreadableReason(args[0]));
    std::printf("%d %s\n", encoding, getEncodingName(encoding));
    return 0;
}

int decode(const std::vector<std::string>& args) {
    int hint = kEncodingUndefined;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--hint") {
            if (++i == args.size()) return dkit::usageError("text decode");
            const std::string& value = args[i];
            const auto result = std::from_chars(value.data(), value.data() + value.size(), hint);
            if (result.ec != std::errc() || result.ptr != value.data() + value.size())
                return dkit::usageError("text decode");
        } else if (args[i].rfind("--", 0) == 0) {
            return dkit::usageError("text decode");
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 1) return dkit::usageError("text decode");
    std::u16string text;
    if (readTextFile(files[0], text, hint) < 0) return dkit::fail(unreadableReason(files[0]));
    const std::string utf8 = toMultiByte(text);
    if (std::fwrite(utf8.data(), 1, utf8.size(), stdout) != utf8.size() || std::fflush(stdout) != 0)
        return dkit::fail(std::string("cannot write the output: ") + std::strerror(errno));
    return 0;
}

const dkit::Registration detectCommand({
    "text detect",
    "dkit text detect FILE",
    "Prints the encoding found in FILE as its number and name, for example \"3 UTF-8\".\n"
    "Byte-order marks decide first; otherwise the bytes are scored as Shift_JIS, UTF-8,\n"
    "EUC-JP and Big5.",
    detect,
});

const dkit::Registration decodeCommand({
    "text decode",
    "dkit text decode [--hint N] FILE",
    "Writes the text of FILE as UTF-8 to standard output, line ends unchanged. --hint N\n"
    "names the encoding instead of detecting it (0 ANSI, 1 Unicode, 2 UTF-16BE, 3 UTF-8,\n"
    "4 UTF-8(BOM), 5 Shift_JIS, 6 BIG5, 7 EUC_JP, 8 Binary, 9 ISO-2022-JP); a byte-order\n"
    "mark still wins. The text ends at its first 0 character.",
    decode,
});

}  // namespace
