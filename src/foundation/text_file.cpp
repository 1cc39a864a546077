#include "foundation/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/runtime_settings.h"
#include "foundation/text_conversion.h"
#include "platform/code_page.h"
#include "platform/utf.h"

namespace {

using Byte = unsigned char;

// Index of the first byte at or after i that is 0 or above 127. Eight bytes at a time: the
// four detectors count every byte in 1..127 alike, and real texts are long ASCII runs.
size_t skipPlainAscii(const Byte* d, size_t i, size_t n) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    while (i + 8 <= n) {
        uint64_t w;
        std::memcpy(&w, d + i, 8);
        if ((w & kHigh) != 0 || ((w - kOnes) & ~w & kHigh) != 0) break;
        i += 8;
    }
    while (i < n && d[i] != 0 && d[i] < 0x80) ++i;
    return i;
}

bool inRange(Byte b, int lo, int hi) { return b >= lo && b <= hi; }

// Detection scores each encoding by the bytes that form valid characters of it (scanning left
// to right, an invalid byte counting nothing), starts with Shift_JIS and lets UTF-8, EUC-JP and
// Big5 in turn replace the best only with a strictly higher score; and unless the best score
// is the size, the answer is Shift_JIS after all. A score never exceeds the size, so another
// encoding wins exactly when it is the first after Shift_JIS in which every byte counts. So
// each check below only answers whether every byte counts, and stops at the first that does
// not: a Shift_JIS file is scanned once.

// Runs one check: every byte in 1..127 counts; `other(d, i, n)` gives the length of the valid
// character starting with the 0 or high byte at i, or 0 when that byte counts nothing.
template <class Other>
bool allBytesCount(const Byte* d, size_t n, Other other) {
    size_t i = 0;
    for (;;) {
        i = skipPlainAscii(d, i, n);
        if (i >= n) return true;
        const size_t length = other(d, i, n);
        if (length == 0) return false;
        i += length;
    }
}

// Shift_JIS: half-width katakana 161..223; a lead 129..159 or 224..252 with a trail 64..126 or
// 128..252. A 0 byte counts nothing (before the last byte it makes the text Binary). This is
// the one check a Shift_JIS file is read through whole, so it goes by tables.
constexpr uint8_t kSingle = 1, kLead = 2, kTrail = 4;

constexpr std::array<uint8_t, 256> makeShiftJisTable() {
    std::array<uint8_t, 256> table{};
    for (int b = 1; b < 128; ++b) table[b] = kSingle;
    for (int b = 161; b <= 223; ++b) table[b] = kSingle;
    for (int b = 129; b <= 159; ++b) table[b] = kLead;
    for (int b = 224; b <= 252; ++b) table[b] = kLead;
    for (int b = 64; b <= 126; ++b) table[b] |= kTrail;
    for (int b = 128; b <= 252; ++b) table[b] |= kTrail;
    return table;
}

constexpr std::array<uint8_t, 256> kShiftJis = makeShiftJisTable();

bool isShiftJis(const Byte* d, size_t n) {
    size_t i = 0;
    while (i < n) {
        if (d[i] < 0x80 && d[i] != 0) {
            i = skipPlainAscii(d, i, n);
            continue;
        }
        const uint8_t kind = kShiftJis[d[i]];
        if (kind & kSingle) {
            ++i;
        } else if ((kind & kLead) && i + 1 < n && (kShiftJis[d[i + 1]] & kTrail)) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

// UTF-8 as the detector sees it: leads 192..223, 224..239 and 240..247, each with a first
// continuation in 128..191 and further bytes of 128 or more. A 0 byte counts.
bool isUtf8(const Byte* d, size_t n) {
    return allBytesCount(d, n, [](const Byte* d, size_t i, size_t n) -> size_t {
        const Byte b = d[i];
        if (b < 0x80) return 1;
        if (i + 1 >= n) return 0;
        if (inRange(b, 192, 223) && inRange(d[i + 1], 128, 191)) return 2;
        if (i + 2 < n && inRange(b, 224, 239) && inRange(d[i + 1], 128, 191) && d[i + 2] >= 128)
            return 3;
        if (i + 3 < n && inRange(b, 240, 247) && inRange(d[i + 1], 128, 191) &&
            d[i + 2] >= 128 && d[i + 3] >= 128)
            return 4;
        return 0;
    });
}

// EUC-JP: a lead 161..254 or 142 with a byte of 161 or more; 143 with two bytes in 161..254.
// A 0 byte counts.
bool isEucJp(const Byte* d, size_t n) {
    return allBytesCount(d, n, [](const Byte* d, size_t i, size_t n) -> size_t {
        const Byte b = d[i];
        if (b < 0x80) return 1;
        if (i + 1 >= n) return 0;
        if ((inRange(b, 161, 254) || b == 142) && d[i + 1] >= 161) return 2;
        if (b == 143 && i + 2 < n && inRange(d[i + 1], 161, 254) && inRange(d[i + 2], 161, 254))
            return 3;
        return 0;
    });
}

// Big5: a lead 161..198 or 201..249 with a trail 64..126 or 161..254. A 0 byte fails.
bool isBig5(const Byte* d, size_t n) {
    return allBytesCount(d, n, [](const Byte* d, size_t i, size_t n) -> size_t {
        const Byte b = d[i];
        if (i + 1 < n && (inRange(b, 161, 198) || inRange(b, 201, 249)) &&
            (inRange(d[i + 1], 64, 126) || inRange(d[i + 1], 161, 254)))
            return 2;
        return 0;
    });
}

int detect(const Byte* d, size_t n) {
    if (n >= 2 && std::memchr(d, 0, n - 1)) return kEncodingBinary;
    if (isShiftJis(d, n)) return kEncodingShiftJis;
    if (isUtf8(d, n)) return kEncodingUtf8;
    if (isEucJp(d, n)) return kEncodingEucJp;
    if (isBig5(d, n)) return kEncodingBig5;
    return kEncodingShiftJis;
}

// UTF-16 up to the first 0 unit; an odd last byte is dropped.
std::u16string decodeUtf16(const Byte* d, size_t n, bool bigEndian) {
    const size_t units = n / 2;
    std::u16string out;
    out.resize(units);
    size_t length = 0;
    for (; length < units; ++length) {
        const Byte a = d[2 * length], b = d[2 * length + 1];
        const char16_t c = bigEndian ? static_cast<char16_t>((a << 8) | b)
                                     : static_cast<char16_t>((b << 8) | a);
        if (c == 0) break;
        out[length] = c;
    }
    out.resize(length);
    return out;
}

uint32_t codePageOf(int encoding) {
    switch (encoding) {
    case kEncodingAnsi:
    case kEncodingBinary: return RuntimeSettings::getInstance().getCodePage();
    case kEncodingUtf8:
    case kEncodingUtf8Bom: return platform::kCodePageUtf8;
    case kEncodingShiftJis: return platform::kCodePageShiftJis;
    case kEncodingBig5: return platform::kCodePageBig5;
    case kEncodingEucJp: return platform::kCodePageEucJp;
    case kEncodingIso2022Jp: return platform::kCodePageIso2022Jp;
    default: return 0;
    }
}

}  // namespace

const char* getEncodingName(int encoding) {
    switch (encoding) {
    case kEncodingUndefined: return "Undefine";
    case kEncodingAnsi: return "ANSI";
    case kEncodingUnicode: return "Unicode";
    case kEncodingUtf16Be: return "UTF-16BE";
    case kEncodingUtf8: return "UTF-8";
    case kEncodingUtf8Bom: return "UTF-8(BOM)";
    case kEncodingShiftJis: return "Shift_JIS";
    case kEncodingBig5: return "BIG5";
    case kEncodingEucJp: return "EUC_JP";
    case kEncodingBinary: return "Binary";
    case kEncodingIso2022Jp: return "ISO-2022-JP";
    default: return "";
    }
}

uint32_t getEncodingCodePage(int encoding) {
    switch (encoding) {
    case kEncodingUtf8:
    case kEncodingUtf8Bom: return platform::kCodePageUtf8;
    case kEncodingShiftJis: return platform::kCodePageShiftJis;
    case kEncodingBig5: return platform::kCodePageBig5;
    case kEncodingEucJp: return platform::kCodePageEucJp;
    case kEncodingIso2022Jp: return platform::kCodePageIso2022Jp;
    default: return 0;
    }
}

int detectEncoding(std::string_view bytes) {
    return detect(reinterpret_cast<const Byte*>(bytes.data()), bytes.size());
}

int decodeText(const void* bytes, size_t size, std::u16string& out, int hint) {
    const Byte* d = static_cast<const Byte*>(bytes);
    size_t n = size;
    int encoding = hint;
    bool marked = false;
    if (n >= 2 && d[0] == 0xFF && d[1] == 0xFE) {
        encoding = kEncodingUnicode;
        d += 2, n -= 2, marked = true;
    } else if (n >= 2 && d[0] == 0xFE && d[1] == 0xFF) {
        encoding = kEncodingUtf16Be;
        d += 2, n -= 2, marked = true;
    } else if (n >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) {
        encoding = kEncodingUtf8Bom;
        d += 3, n -= 3, marked = true;
    }
    if (!marked && hint == kEncodingUndefined) encoding = detect(d, n);

    if (encoding == kEncodingUnicode || encoding == kEncodingUtf16Be) {
        out = decodeUtf16(d, n, encoding == kEncodingUtf16Be);
        return encoding;
    }
    // Every byte code page reads a 0 byte as the 0 character, where the text ends.
    if (const void* zero = std::memchr(d, 0, n)) n = static_cast<size_t>(static_cast<const Byte*>(zero) - d);
    if (encoding < kEncodingAnsi || encoding > kEncodingIso2022Jp) return encoding;
    std::optional<std::u16string> text = platform::decodeCodePage(
        std::string_view(reinterpret_cast<const char*>(d), n), codePageOf(encoding));
    if (text) out = std::move(*text);
    return encoding;
}

int decodeText(std::string_view bytes, std::u16string& out, int hint) {
    return decodeText(bytes.data(), bytes.size(), out, hint);
}

int readTextFile(const std::filesystem::path& path, std::u16string& out, int hint) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        errno = 0;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(fd);
        errno = 0;
        return -1;
    }
    const size_t size = static_cast<size_t>(info.st_size);
    if (size == 0) {
        ::close(fd);
        out.clear();
        return hint == kEncodingUndefined ? kEncodingUnicode : hint;
    }
    std::unique_ptr<Byte[]> buffer(new (std::nothrow) Byte[size]);
    if (!buffer) {
        ::close(fd);
        errno = ENOMEM;
        return -1;
    }
    // A file that shrank while being read is decoded as far as it went.
    size_t have = 0;
    while (have < size) {
        const ssize_t got = ::read(fd, buffer.get() + have, size - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            errno = 0;
            return -1;
        }
        if (got == 0) break;
        have += static_cast<size_t>(got);
    }
    ::close(fd);
    try {
        return decodeText(buffer.get(), have, out, hint);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return -1;
    }
}

int readTextFile(const std::u16string& path, std::u16string& out, int hint) {
    return readTextFile(std::filesystem::path(toMultiByte(path)), out, hint);
}

int readTextFile(const char16_t* path, std::u16string& out, int hint) {
    return readTextFile(std::filesystem::path(toMultiByte(path ? path : u"")), out, hint);
}

bool fileExistsA(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return true;
    errno = 0;
    return false;
}

bool fileExists(std::u16string_view path) { return fileExistsA(toMultiByte(path)); }

std::u16string utf8ToWide(std::string_view text) { return platform::utf8ToUtf16(text); }
