#include "foundation/text_file.h"
#include "foundation/text_body.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/runtime_settings.h"
#include "foundation/text_conversion.h"
#include "platform/code_page.h"
#include "platform/notifier.h"
#include "platform/read_file.h"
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

TextEncoding detect(const Byte* d, size_t n) {
    if (n >= 2 && std::memchr(d, 0, n - 1)) return TextEncoding::Binary;
    if (isShiftJis(d, n)) return TextEncoding::ShiftJis;
    if (isUtf8(d, n)) return TextEncoding::Utf8;
    if (isEucJp(d, n)) return TextEncoding::EucJp;
    if (isBig5(d, n)) return TextEncoding::Big5;
    return TextEncoding::ShiftJis;
}

// The number of 16-bit units before the first 0 unit of d[0, 2 * units): sixteen units at a
// time where the processor compares eight at once, else four.
size_t unitsBeforeZero(const Byte* d, size_t units) {
    size_t length = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (length + 16 <= units) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 2 * length));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 2 * length + 16));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero));
        if (_mm_movemask_epi8(hits) != 0) break;
        length += 16;
    }
#endif
    constexpr uint64_t kLow = 0x0001000100010001ull;
    constexpr uint64_t kHigh = 0x8000800080008000ull;
    while (length + 4 <= units) {
        uint64_t word;
        std::memcpy(&word, d + 2 * length, sizeof word);
        if ((word - kLow) & ~word & kHigh) break;
        length += 4;
    }
    while (length < units && (d[2 * length] | d[2 * length + 1]) != 0) ++length;
    return length;
}

// UTF-16 up to the first 0 unit; an odd last byte is dropped.
std::u16string decodeUtf16(const Byte* d, size_t n, bool bigEndian) {
    std::u16string out;
    if (!bigEndian && std::endian::native == std::endian::little &&
        reinterpret_cast<uintptr_t>(d) % alignof(char16_t) == 0) {
        // The units as they are, a block at a time: each block is searched for a 0 unit and
        // then appended while it is still in the cache, so the text is read from memory once
        // and written once (sizing the string first would also fill it with zeros).
        constexpr size_t kBlockUnits = 8192;
        const size_t units = n / 2;
        const auto* from = reinterpret_cast<const char16_t*>(d);
        out.reserve(units);
        for (size_t at = 0; at < units; at += kBlockUnits) {
            const size_t count = std::min(kBlockUnits, units - at);
            const size_t length = unitsBeforeZero(d + 2 * at, count);
            out.append(from + at, length);
            if (length < count) break;
        }
        return out;
    }
    // Units at an odd address are copied whole into a string of their length; units of the
    // other byte order are swapped one by one.
    const size_t length = unitsBeforeZero(d, n / 2);
    out.resize(length);
    if (!bigEndian && std::endian::native == std::endian::little) {
        std::memcpy(out.data(), d, length * 2);
    } else {
        for (size_t i = 0; i < length; ++i) {
            const Byte a = d[2 * i], b = d[2 * i + 1];
            out[i] = bigEndian ? static_cast<char16_t>((a << 8) | b) : static_cast<char16_t>((b << 8) | a);
        }
    }
    return out;
}

platform::CodePage codePageOf(TextEncoding encoding) {
    if (encoding == TextEncoding::Ansi || encoding == TextEncoding::Binary)
        return static_cast<platform::CodePage>(RuntimeSettings::getInstance().getCodePage());
    return getEncodingCodePage(encoding);
}

// The bytes to decode after a byte-order mark, and the encoding they are read in.
struct Prepared {
    TextEncoding encoding;
    const Byte* d;
    size_t n;
};

Prepared prepare(const void* bytes, size_t size, TextEncoding hint) {
    Prepared p{hint, static_cast<const Byte*>(bytes), size};
    bool marked = false;
    if (p.n >= 2 && p.d[0] == 0xFF && p.d[1] == 0xFE) {
        p.encoding = TextEncoding::Unicode;
        p.d += 2, p.n -= 2, marked = true;
    } else if (p.n >= 2 && p.d[0] == 0xFE && p.d[1] == 0xFF) {
        p.encoding = TextEncoding::Utf16Be;
        p.d += 2, p.n -= 2, marked = true;
    } else if (p.n >= 3 && p.d[0] == 0xEF && p.d[1] == 0xBB && p.d[2] == 0xBF) {
        p.encoding = TextEncoding::Utf8Bom;
        p.d += 3, p.n -= 3, marked = true;
    }
    if (!marked && hint == TextEncoding::Undefined) p.encoding = detect(p.d, p.n);
    // Every byte code page reads a 0 byte as the 0 character, where the text ends.
    if (p.encoding != TextEncoding::Unicode && p.encoding != TextEncoding::Utf16Be) {
        // (No bytes may come with no buffer at all, which memchr must not see.)
        const void* zero = p.n > 0 ? std::memchr(p.d, 0, p.n) : nullptr;
        if (zero) p.n = static_cast<size_t>(static_cast<const Byte*>(zero) - p.d);
    }
    return p;
}

// Where a piece of about `limit` bytes of d[0, n) may end so that the next piece decodes as it
// would inside the whole: the last such place within the limit, else the first after it; 0
// when the encoding has none (then the rest is one piece).
size_t pieceEnd(TextEncoding encoding, const Byte* d, size_t n, size_t limit) {
    if (n <= limit) return n;
    if (encoding == TextEncoding::Unicode || encoding == TextEncoding::Utf16Be) {
        size_t end = limit & ~size_t{1};
        if (end < 2) return 0;
        // Never between the halves of a surrogate pair.
        const Byte high = encoding == TextEncoding::Utf16Be ? d[end - 2] : d[end - 1];
        if (high >= 0xD8 && high <= 0xDB) end -= 2;
        return end;
    }
    // A piece ends after a byte that is a character of its own in the code page, never a lead,
    // trail or continuation byte: below 0x80 in UTF-8 and EUC-JP, below 0x40 in the double-byte
    // pages, whose trail bytes start at 0x40. ISO-2022-JP's escapes set a mode that lasts
    // across any byte, so it is never cut.
    Byte below = 0;
    switch (codePageOf(encoding)) {
    case platform::CodePage::Utf8:
    case platform::CodePage::EucJp: below = 0x80; break;
    case platform::CodePage::Ansi:
    case platform::CodePage::ShiftJis:
    case platform::CodePage::Big5: below = 0x40; break;
    default: return 0;
    }
    for (size_t end = limit; end > 0; --end)
        if (d[end - 1] < below) return end;
    // None within the limit: the first one after it.
    for (size_t end = limit + 1; end <= n; ++end)
        if (d[end - 1] < below) return end;
    return n;
}

// The files read most, ASCII and UTF-8 ones without a byte-order mark or a 0 byte, decoded in
// the pass that detects them: ASCII is a valid Shift_JIS text, so detection answers Shift_JIS
// for it, and a text that is not Shift_JIS but well-formed UTF-8 is UTF-8 (the detector's
// UTF-8 takes every well-formed sequence); a Shift_JIS text is decoded as detected. Undefined,
// with `out` unchanged, for every other text, which the general path then detects and decodes.
TextEncoding decodeUnmarked(const Byte* d, size_t n, std::u16string& out) {
    if (n >= 2 && ((d[0] == 0xFF && d[1] == 0xFE) || (d[0] == 0xFE && d[1] == 0xFF))) return TextEncoding::Undefined;
    if (n >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) return TextEncoding::Undefined;
    if (n == 0 || std::memchr(d, 0, n)) return TextEncoding::Undefined;
    const std::string_view bytes(reinterpret_cast<const char*>(d), n);
    const size_t ascii = platform::asciiPrefixLength(bytes);
    if (ascii == n) {
        // What the Shift_JIS decoder gives for ASCII (without a converter, nothing).
        if (!platform::isSupportedCodePage(platform::CodePage::ShiftJis)) return TextEncoding::Undefined;
        out = platform::widenAscii(bytes);
        return TextEncoding::ShiftJis;
    }
    // The ASCII before the first high byte reads alike in every byte encoding.
    if (isShiftJis(d + ascii, n - ascii)) {
        if (std::optional<std::u16string> text = platform::decodeCodePage(bytes, platform::CodePage::ShiftJis))
            out = std::move(*text);
        return TextEncoding::ShiftJis;
    }
    return platform::decodeWellFormedUtf8(bytes, out) ? TextEncoding::Utf8 : TextEncoding::Undefined;
}

}  // namespace

const char* getEncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Undefined: return "Undefine";
    case TextEncoding::Ansi: return "ANSI";
    case TextEncoding::Unicode: return "Unicode";
    case TextEncoding::Utf16Be: return "UTF-16BE";
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf8Bom: return "UTF-8(BOM)";
    case TextEncoding::ShiftJis: return "Shift_JIS";
    case TextEncoding::Big5: return "BIG5";
    case TextEncoding::EucJp: return "EUC_JP";
    case TextEncoding::Binary: return "Binary";
    case TextEncoding::Iso2022Jp: return "ISO-2022-JP";
    default: return "";
    }
}

platform::CodePage getEncodingCodePage(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom: return platform::CodePage::Utf8;
    case TextEncoding::ShiftJis: return platform::CodePage::ShiftJis;
    case TextEncoding::Big5: return platform::CodePage::Big5;
    case TextEncoding::EucJp: return platform::CodePage::EucJp;
    case TextEncoding::Iso2022Jp: return platform::CodePage::Iso2022Jp;
    default: return platform::CodePage::Ansi;
    }
}

TextEncoding detectEncoding(std::string_view bytes) {
    return detect(reinterpret_cast<const Byte*>(bytes.data()), bytes.size());
}

TextEncoding decodeText(const void* bytes, size_t size, std::u16string& out, TextEncoding hint) {
    if (hint == TextEncoding::Undefined) {
        const TextEncoding found = decodeUnmarked(static_cast<const Byte*>(bytes), size, out);
        if (found != TextEncoding::Undefined) return found;
    }
    const Prepared p = prepare(bytes, size, hint);
    if (p.encoding == TextEncoding::Unicode || p.encoding == TextEncoding::Utf16Be) {
        out = decodeUtf16(p.d, p.n, p.encoding == TextEncoding::Utf16Be);
        return p.encoding;
    }
    if (!isKnownEncoding(p.encoding)) return p.encoding;
    std::optional<std::u16string> text = platform::decodeCodePage(
        std::string_view(reinterpret_cast<const char*>(p.d), p.n), codePageOf(p.encoding));
    if (text) out = std::move(*text);
    return p.encoding;
}

TextBody textBody(std::string_view bytes, TextEncoding hint) {
    const Prepared p = prepare(bytes.data(), bytes.size(), hint);
    return {p.encoding, std::string_view(reinterpret_cast<const char*>(p.d), p.n), codePageOf(p.encoding)};
}

TextEncoding decodeText(std::string_view bytes, std::u16string& out, TextEncoding hint) {
    return decodeText(bytes.data(), bytes.size(), out, hint);
}

TextEncoding decodeTextInPieces(std::string_view bytes, const std::function<bool(std::u16string_view)>& sink,
                                TextEncoding hint, size_t pieceBytes) {
    Prepared p = prepare(bytes.data(), bytes.size(), hint);
    const bool utf16 = p.encoding == TextEncoding::Unicode || p.encoding == TextEncoding::Utf16Be;
    if (!utf16 && !isKnownEncoding(p.encoding)) return p.encoding;
    const size_t limit = std::max<size_t>(pieceBytes, 2);
    while (p.n > 0) {
        size_t end = pieceEnd(p.encoding, p.d, p.n, limit);
        if (end == 0) end = p.n;
        std::u16string piece;
        if (utf16) {
            piece = decodeUtf16(p.d, end, p.encoding == TextEncoding::Utf16Be);
            // The text ends at its first 0 character.
            if (piece.size() < end / 2) {
                if (!piece.empty()) sink(piece);
                break;
            }
        } else {
            std::optional<std::u16string> text = platform::decodeCodePage(
                std::string_view(reinterpret_cast<const char*>(p.d), end), codePageOf(p.encoding));
            if (text) piece = std::move(*text);
        }
        if (!piece.empty() && !sink(piece)) break;
        p.d += end;
        p.n -= end;
    }
    return p.encoding;
}

bool readFileBytes(const std::filesystem::path& path, std::string& out) {
    std::optional<std::string> bytes;
    platform::ReadFailure failure;
    try {
        bytes = platform::readRegularFile(path, &failure, kMaxTextFileBytes);
    } catch (const std::exception&) {
        errno = ENOMEM;
        return false;
    }
    if (failure.code == EFBIG) {
        platform::warn(failure.message);
        errno = EFBIG;
        return false;
    }
    errno = 0;
    if (!bytes) return false;
    out = std::move(*bytes);
    return true;
}

namespace {

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Reads up to `size` bytes at `into`; the count read (short only at the end of the file), or
// nullopt on an error.
std::optional<size_t> readSome(int fd, char* into, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, into + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

// The bytes of a file that is not marked as UTF-16, read without first clearing their room.
struct FileBytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

enum class OneRead { Marked, Bytes, Other };

// Units of a marked file are read this many bytes at a time into a buffer that stays in the
// cache while it is searched for a 0 unit and appended, so the text is written once.
constexpr size_t kMarkedChunkUnits = 8192;

// The rest of a file after its FF FE mark, as readMarkedUtf16 gives it. False on a read error
// or a file that grew over the bound (left to readFileBytes, which refuses it).
bool readMarkedBody(int fd, uint64_t statSize, std::u16string& text, size_t& bodyBytes) {
    text.reserve(static_cast<size_t>(statSize - 2) / 2);
    char16_t chunk[kMarkedChunkUnits];
    bool ended = false;  // a 0 unit was met: the text ends there, the bytes are still counted
    bodyBytes = 0;
    for (;;) {
        const std::optional<size_t> got = readSome(fd, reinterpret_cast<char*>(chunk), sizeof chunk);
        if (!got) return false;
        bodyBytes += *got;
        if (bodyBytes + 2 > kMaxTextFileBytes) return false;
        if (!ended) {
            // A short read is the end of the file, so an odd byte can only be the last one.
            const size_t units = *got / 2;
            const size_t length = unitsBeforeZero(reinterpret_cast<const Byte*>(chunk), units);
            text.append(chunk, length);
            ended = length < units;
        }
        if (*got < sizeof chunk) return true;
    }
}

// Reads a file through one open descriptor: a regular file of at least two bytes that starts
// with FF FE into `text` (Marked; `bodyBytes` counts the bytes after the mark); any other
// regular file into `bytes` when it is given (Bytes). Other, with nothing read, for whatever
// readFileBytes answers with its own error: a path that cannot be opened, that is not a
// regular file or is over the bound, a read error, a file that grew while it was read; and a
// file that is not marked when no `bytes` are asked for.
OneRead readOnce(const std::filesystem::path& path, std::u16string& text, size_t& bodyBytes, FileBytes* bytes) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) return OneRead::Other;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaxTextFileBytes)
        return OneRead::Other;
    const auto size = static_cast<size_t>(st.st_size);
    unsigned char mark[2] = {};
    size_t head = 0;
    if (size >= 2) {
        const std::optional<size_t> marked = readSome(file.fd, reinterpret_cast<char*>(mark), 2);
        if (!marked) return OneRead::Other;
        head = *marked;
        if (head == 2 && mark[0] == 0xFF && mark[1] == 0xFE && std::endian::native == std::endian::little)
            return readMarkedBody(file.fd, static_cast<uint64_t>(size), text, bodyBytes) ? OneRead::Marked
                                                                                         : OneRead::Other;
    }
    if (!bytes) return OneRead::Other;
    FileBytes read{std::make_unique_for_overwrite<char[]>(std::max<size_t>(size, 1)), head};
    std::memcpy(read.data.get(), mark, head);
    const std::optional<size_t> rest = readSome(file.fd, read.data.get() + head, size - head);
    if (!rest) return OneRead::Other;
    read.size += *rest;
    // A file longer than it was when its size was taken is left to readFileBytes, which reads
    // on to its end within the bound.
    char probe;
    const std::optional<size_t> more = readSome(file.fd, &probe, 1);
    if (!more || *more != 0) return OneRead::Other;
    *bytes = std::move(read);
    return OneRead::Bytes;
}

}  // namespace

bool readMarkedUtf16(const std::filesystem::path& path, std::u16string& out, size_t* bodyBytes) {
    std::u16string text;
    size_t body = 0;
    if (readOnce(path, text, body, nullptr) != OneRead::Marked) return false;
    out = std::move(text);
    if (bodyBytes) *bodyBytes = body;
    return true;
}

namespace {

// The text of a whole file's bytes: an empty file gives an empty text and the hint (Unicode
// for Undefined).
TextEncoding decodeWhole(std::string_view bytes, std::u16string& out, TextEncoding hint) {
    if (bytes.empty()) {
        out.clear();
        return hint == TextEncoding::Undefined ? TextEncoding::Unicode : hint;
    }
    return decodeText(bytes, out, hint);
}

}  // namespace

TextEncoding readTextFile(const std::filesystem::path& path, std::u16string& out, TextEncoding hint) {
    try {
        std::u16string text;
        size_t body = 0;
        FileBytes bytes;
        switch (readOnce(path, text, body, &bytes)) {
        case OneRead::Marked:
            out = std::move(text);
            errno = 0;
            return TextEncoding::Unicode;
        case OneRead::Bytes: errno = 0; return decodeWhole(bytes.view(), out, hint);
        case OneRead::Other: break;
        }
        // Whatever the one reading left: readFileBytes reads it or refuses it with its error.
        std::string again;
        if (!readFileBytes(path, again)) return TextEncoding::Undefined;
        return decodeWhole(again, out, hint);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return TextEncoding::Undefined;
    }
}

TextEncoding readTextFile(const std::u16string& path, std::u16string& out, TextEncoding hint) {
    return readTextFile(std::filesystem::path(toMultiByte(path)), out, hint);
}

TextEncoding readTextFile(const char16_t* path, std::u16string& out, TextEncoding hint) {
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
