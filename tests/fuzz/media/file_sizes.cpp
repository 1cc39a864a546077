// Project files of any size, as a sparse file that ships as a few bytes: its first bytes choose
// the size (the content's own, near one of the readers' bounds, or up to a terabyte) and the
// rest is the file's start. The text reader (scripts, lists), the XML reader and the picture
// reader refuse a file over their bound before reading it (errno EFBIG, nothing read) and read
// any other whole, so no input costs more than its bound in memory or time.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/text_file.h"
#include "foundation/xml_parser.h"
#include "foundation/xml_report_capture.h"
#include "media/picture_io.h"

namespace {

// The size the input asks for, from its first six bytes.
uint64_t chosenSize(const uint8_t* data, size_t size, size_t content) {
    if (size < 6) return content;
    uint64_t number = 0;
    for (size_t i = 2; i < 6; ++i) number = number << 8 | data[i];
    switch (data[0] % 4) {
    case 0: return content;
    case 1: return kMaxTextFileBytes + static_cast<int16_t>(number & 0xFFFF);
    case 2: return picture_io::kMaxPictureFileBytes + static_cast<int16_t>(number & 0xFFFF);
    default: return std::max<uint64_t>(content, (number << 8) % (uint64_t{1} << 40));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = [] {
        const char* base = std::getenv("TMPDIR");
        return std::filesystem::path(base && *base ? base : "/tmp") /
               ("fuzz-file-sizes-" + std::to_string(::getpid()) + ".xml");
    }();
    const size_t skipped = size < 6 ? 0 : 6;
    const uint64_t fileSize = chosenSize(data, size, size - skipped);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const bool written = ::write(fd, data + skipped, size - skipped) == static_cast<ssize_t>(size - skipped) &&
                         ::ftruncate(fd, static_cast<off_t>(fileSize)) == 0;
    ::close(fd);
    if (!written) return 0;  // a file system that cannot hold the size

    std::string bytes;
    const bool textRead = readFileBytes(file, bytes);
    if (textRead != (fileSize <= kMaxTextFileBytes) || (textRead && bytes.size() != fileSize) ||
        (!textRead && errno != EFBIG))
        __builtin_trap();
    std::u16string text;
    if ((readTextFile(file, text) == TextEncoding::Undefined) != (fileSize > kMaxTextFileBytes)) __builtin_trap();
    {
        XmlReportCapture quiet;
        XMLParser parser;
        if (parser.load(file) && fileSize > kMaxTextFileBytes) __builtin_trap();
    }
    std::string picture;
    const bool pictureRead = picture_io::readFile(file, picture);
    if (pictureRead != (fileSize <= picture_io::kMaxPictureFileBytes) || (pictureRead && picture.size() != fileSize))
        __builtin_trap();
    return 0;
}
