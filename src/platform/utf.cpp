#include "platform/utf.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i]; advances i past the maximal subsequence it consumed.
// Returns kReplacement for an invalid sequence (one per maximal invalid subsequence).
char32_t decodeOne(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) { ++i; return b0; }
    int need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) { need = 1; cp = b0 & 0x1F; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2; cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3; cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else { ++i; return kReplacement; }
    ++i;
    for (int k = 0; k < need; ++k) {
        if (i >= text.size()) return kReplacement;
        const unsigned char b = byte(i);
        if (b < lo || b > hi) return kReplacement;
        lo = 0x80; hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    return cp;
}
}  // namespace

void appendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::u16string utf8ToUtf16(std::string_view text) {
    // Every byte gives at most one unit (a four-byte sequence gives two), so the text fits in
    // as many units as it has bytes: written through a pointer, then cut to its length.
    std::u16string out(text.size(), u'\0');
    char16_t* o = out.data();
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Runs of ASCII eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, b + i, sizeof word);
            if (word & 0x8080808080808080ull) break;
            for (int k = 0; k < 8; ++k) o[k] = b[i + k];
            o += 8;
            i += 8;
        }
        if (i >= n) break;
        if (b[i] < 0x80) {
            *o++ = b[i++];
            continue;
        }
        char32_t cp = decodeOne(text, i);
        if (cp < 0x10000) {
            *o++ = static_cast<char16_t>(cp);
        } else {
            cp -= 0x10000;
            *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    // Runs of ASCII are copied through a pointer, the rest appended character by character.
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t run = i;
        while (run < text.size() && text[run] < 0x80) ++run;
        if (run > i) {
            const size_t start = out.size();
            out.resize(start + (run - i));
            char* o = out.data() + start;
            for (size_t k = i; k < run; ++k) *o++ = static_cast<char>(text[k]);
            i = run;
            if (i == text.size()) break;
        }
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, c);
        }
        ++i;
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const char32_t cp = decodeOne(text, i);
        if (cp == kReplacement &&
            !(i - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD"))
            return false;
    }
    return true;
}

}  // namespace platform
