#pragma once
// UTF-8 and UTF-16 conversions of our own. Wide text is UTF-16 (char16_t) throughout the
// program; narrow text is UTF-8. Neither direction fails: an invalid UTF-8 sequence gives one
// U+FFFD per maximal invalid subsequence, an unpaired surrogate gives U+FFFD in UTF-8.
#include <string>
#include <string_view>

namespace platform {

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);
// utf8ToUtf16 of well-formed UTF-8 only: false, with `out` unchanged, at the first invalid
// sequence (a 0 byte is a character like any other).
bool decodeWellFormedUtf8(std::string_view text, std::u16string& out);

// The number of leading bytes below 0x80.
size_t asciiPrefixLength(std::string_view bytes);
// Bytes below 0x80, one unit each.
std::u16string widenAscii(std::string_view bytes);

// Appends the UTF-16 form of one code point (U+0000..U+10FFFF, surrogates excluded by caller).
void appendCodePoint(std::u16string& out, char32_t cp);
// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t cp);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view text);

}  // namespace platform
