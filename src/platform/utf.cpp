#include "platform/utf.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// UTF-8 into `out`, which has room for one unit per byte (no byte gives more units than it has
// bytes, so the writing pointer never passes the reading one). Runs of ASCII go sixteen bytes
// at a time, two- and three-byte characters without a call; four-byte and invalid sequences
// go through decodeOne. `Strict`: stops at the first invalid sequence and answers npos.
// Answers the number of units written.
template <bool Strict>
size_t decodeInto(std::string_view text, char16_t* out) {
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    char16_t* o = out;
    size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Sixteen bytes are widened and stored whole; only the ASCII ones among them count.
        while (i + 16 <= n) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(bytes, zero));
            const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
            if (high == 0) {
                i += 16;
                o += 16;
                continue;
            }
            const auto ascii = static_cast<size_t>(std::countr_zero(high));
            i += ascii;
            o += ascii;
            break;
        }
        // The ASCII of a tail too short for the wide loop.
        while (i < n && i + 16 > n && b[i] < 0x80) *o++ = b[i++];
#else
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, b + i, sizeof word);
            if (word & 0x8080808080808080ull) break;
            for (int k = 0; k < 8; ++k) o[k] = b[i + k];
            o += 8;
            i += 8;
        }
        while (i < n && b[i] < 0x80) *o++ = b[i++];
#endif
        // A run of other characters (a Japanese text is mostly three-byte ones) up to the next
        // ASCII byte, without going back to the wide loop between two of them.
        while (i < n && b[i] >= 0x80) {
            // Two three-byte characters at once, from one eight-byte load.
            if (std::endian::native == std::endian::little && i + 8 <= n) {
                uint64_t word;
                std::memcpy(&word, b + i, sizeof word);
                if ((word & 0xC0C0F0C0C0F0ull) == 0x8080E08080E0ull) {
                    const auto decode3 = [](uint64_t w) {
                        return static_cast<char32_t>(((w & 0x0F) << 12) | ((w >> 2) & 0xFC0) | ((w >> 16) & 0x3F));
                    };
                    const char32_t first = decode3(word), second = decode3(word >> 24);
                    if (first >= 0x800 && (first & 0xF800) != 0xD800 && second >= 0x800 && (second & 0xF800) != 0xD800) {
                        o[0] = static_cast<char16_t>(first);
                        o[1] = static_cast<char16_t>(second);
                        o += 2;
                        i += 6;
                        continue;
                    }
                }
            }
            const unsigned char b0 = b[i];
            if (b0 >= 0xE0 && b0 <= 0xEF && i + 2 < n) {
                const unsigned char b1 = b[i + 1], b2 = b[i + 2];
                if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
                    const char32_t cp = (char32_t(b0 & 0x0F) << 12) | (char32_t(b1 & 0x3F) << 6) | (b2 & 0x3F);
                    // Not overlong (E0 below A0) and not a surrogate (ED above 9F).
                    if (cp >= 0x800 && (cp & 0xF800) != 0xD800) {
                        *o++ = static_cast<char16_t>(cp);
                        i += 3;
                        continue;
                    }
                }
            } else if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < n && (b[i + 1] & 0xC0) == 0x80) {
                *o++ = static_cast<char16_t>((char32_t(b0 & 0x1F) << 6) | (b[i + 1] & 0x3F));
                i += 2;
                continue;
            }
            // Every well-formed two- and three-byte character was taken above, so a
            // replacement here is an invalid sequence.
            char32_t cp = decodeOne(text, i);
            if (cp < 0x10000) {
                if constexpr (Strict) {
                    if (cp == kReplacement) return std::string_view::npos;
                }
                *o++ = static_cast<char16_t>(cp);
            } else {
                cp -= 0x10000;
                *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
                *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            }
        }
    }
    return static_cast<size_t>(o - out);
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
    // Written through a pointer into room for one unit per byte, then cut to its length.
    std::u16string out(text.size(), u'\0');
    out.resize(decodeInto<false>(text, out.data()));
    return out;
}

bool decodeWellFormedUtf8(std::string_view text, std::u16string& out) {
    std::u16string decoded(text.size(), u'\0');
    const size_t length = decodeInto<true>(text, decoded.data());
    if (length == std::string_view::npos) return false;
    decoded.resize(length);
    out = std::move(decoded);
    return true;
}

size_t asciiPrefixLength(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
#if defined(__SSE2__)
    while (i + 16 <= n) {
        const auto high = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
        if (high != 0) return i + static_cast<size_t>(std::countr_zero(high));
        i += 16;
    }
#endif
    while (i < n && b[i] < 0x80) ++i;
    return i;
}

std::u16string widenAscii(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    char16_t* o = out.data();
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i + 8), _mm_unpackhi_epi8(chunk, zero));
    }
#endif
    for (; i < n; ++i) o[i] = b[i];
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
