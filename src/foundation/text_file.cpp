#include "foundation/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

constexpr char16_t kReplacement = 0xFFFD;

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

// What a detector makes of a byte that is 0 or above 127: how many bytes it takes and how
// many of them count, or that the whole score is `result`.
struct Step {
    size_t length;
    int64_t counted;
    bool stop = false;
    int64_t result = 0;
};

Step take(size_t length, int64_t counted) { return {length, counted}; }
Step stopWith(int64_t result) { return {0, 0, true, result}; }

// Each score counts the bytes that form valid characters of one encoding, scanning left to
// right; every byte in 1..127 counts 1.
template <class Other>
int64_t scan(const Byte* d, size_t n, Other other) {
    int64_t score = 0;
    size_t i = 0;
    for (;;) {
        const size_t next = skipPlainAscii(d, i, n);
        score += static_cast<int64_t>(next - i);
        i = next;
        if (i >= n) return score;
        const Step step = other(d, i, n);
        if (step.stop) return step.result;
        score += step.counted;
        i += step.length;
    }
}

// Shift_JIS: -1 when a 0 byte comes before the last byte.
int64_t scoreShiftJis(const Byte* d, size_t n) {
    return scan(d, n, [](const Byte* d, size_t i, size_t n) {
        const Byte b = d[i];
        if (b == 0) return i + 1 < n ? stopWith(-1) : take(1, 0);
        if (inRange(b, 161, 223)) return take(1, 1);
        if ((inRange(b, 129, 159) || inRange(b, 224, 252)) && i + 1 < n &&
            (inRange(d[i + 1], 64, 126) || inRange(d[i + 1], 128, 252)))
            return take(2, 2);
        return take(1, 0);
    });
}

int64_t scoreUtf8(const Byte* d, size_t n) {
    return scan(d, n, [](const Byte* d, size_t i, size_t n) {
        const Byte b = d[i];
        if (b < 0x80) return take(1, 1);
        if (i + 1 >= n) return take(1, 0);
        if (inRange(b, 192, 223) && inRange(d[i + 1], 128, 191)) return take(2, 2);
        if (i + 2 < n && inRange(b, 224, 239) && inRange(d[i + 1], 128, 191) && d[i + 2] >= 128)
            return take(3, 3);
        if (i + 3 < n && inRange(b, 240, 247) && inRange(d[i + 1], 128, 191) &&
            d[i + 2] >= 128 && d[i + 3] >= 128)
            return take(4, 4);
        return take(1, 0);
    });
}

// EUC-JP: 0 as soon as a byte above 127 (other than the last) starts no valid sequence.
int64_t scoreEucJp(const Byte* d, size_t n) {
    return scan(d, n, [](const Byte* d, size_t i, size_t n) {
        const Byte b = d[i];
        if (b < 0x80) return take(1, 1);
        if (i + 1 >= n) return take(1, 0);
        if ((inRange(b, 161, 254) || b == 142) && d[i + 1] >= 161) return take(2, 2);
        if (b == 143 && i + 2 < n && inRange(d[i + 1], 161, 254) && inRange(d[i + 2], 161, 254))
            return take(3, 3);
        return stopWith(0);
    });
}

// Big5: -1 when the data holds a 0 byte anywhere.
int64_t scoreBig5(const Byte* d, size_t n) {
    return scan(d, n, [](const Byte* d, size_t i, size_t n) {
        const Byte b = d[i];
        if (b == 0) return stopWith(-1);
        if (i + 1 < n && (inRange(b, 161, 198) || inRange(b, 201, 249)) &&
            (inRange(d[i + 1], 64, 126) || inRange(d[i + 1], 161, 254)))
            return take(2, 2);
        return take(1, 0);
    });
}

int detect(const Byte* d, size_t n) {
    const int64_t shiftJis = scoreShiftJis(d, n);
    if (shiftJis == -1) return kEncodingBinary;
    const int64_t size = static_cast<int64_t>(n);
    int best = kEncodingShiftJis;
    int64_t bestScore = shiftJis;
    // Ties keep the earlier candidate: Shift_JIS, UTF-8, EUC-JP, Big5.
    const int64_t utf8 = scoreUtf8(d, n);
    if (utf8 > bestScore) { best = kEncodingUtf8; bestScore = utf8; }
    const int64_t eucJp = scoreEucJp(d, n);
    if (eucJp > bestScore) { best = kEncodingEucJp; bestScore = eucJp; }
    const int64_t big5 = scoreBig5(d, n);
    if (big5 > bestScore) { best = kEncodingBig5; bestScore = big5; }
    if (bestScore < size || (big5 == size && shiftJis == size)) return kEncodingShiftJis;
    return best;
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

void appendCp932(std::u16string& out, std::string& pending) {
    if (pending.empty()) return;
    std::optional<std::u16string> part = platform::decodeCodePage(pending, platform::kCodePageShiftJis);
    if (part) out += *part;
    pending.clear();
}

// EUC-JP is rewritten to Shift_JIS and read as code page 932, so both give the same
// characters. JIS X 0208 pairs map arithmetically; a half-width katakana pair (0x8E, b)
// becomes the single byte b; a JIS X 0212 triple (0x8F, b, c), which code page 932 cannot
// hold, and any stray byte above 127 become U+FFFD.
std::u16string decodeEucJp(const Byte* d, size_t n) {
    std::u16string out;
    std::string pending;
    pending.reserve(n);
    size_t i = 0;
    while (i < n) {
        const Byte b = d[i];
        if (b < 0x80) {
            pending.push_back(static_cast<char>(b));
            ++i;
        } else if (inRange(b, 161, 254) && i + 1 < n && inRange(d[i + 1], 161, 254)) {
            const int j1 = b - 128, j2 = d[i + 1] - 128;
            int s1 = (j1 + 1) / 2 + 112;
            if ((j1 + 1) / 2 > 47) s1 += 64;
            int s2;
            if (j1 % 2 == 1) {
                s2 = j2 + 31;
                if (s2 >= 127) ++s2;
            } else {
                s2 = j2 + 126;
            }
            pending.push_back(static_cast<char>(s1));
            pending.push_back(static_cast<char>(s2));
            i += 2;
        } else if (b == 0x8E && i + 1 < n && inRange(d[i + 1], 161, 223)) {
            pending.push_back(static_cast<char>(d[i + 1]));
            i += 2;
        } else {
            const bool triple = b == 0x8F && i + 2 < n && inRange(d[i + 1], 161, 254) &&
                                inRange(d[i + 2], 161, 254);
            appendCp932(out, pending);
            out.push_back(kReplacement);
            i += triple ? 3 : 1;
        }
    }
    appendCp932(out, pending);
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
    if (encoding == kEncodingEucJp) {
        out = decodeEucJp(d, n);
        return encoding;
    }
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
        errno = 0;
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
