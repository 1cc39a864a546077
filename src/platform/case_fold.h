#pragma once
// Case-insensitive comparison of names the way projects made on Windows expect it: ASCII
// letters, the Latin-1 capitals U+00C0..U+00DE (except U+00D7) and the full-width Latin capitals
// U+FF21..U+FF3A fold to their small forms; every other character compares exactly. Used for
// file names in stored paths and for ini sections and keys.
#include <string>
#include <string_view>

namespace platform {

constexpr char16_t foldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char16_t>(c + 0x20);
    return c;
}

std::u16string foldCase(std::u16string_view text);
bool equalsFolded(std::u16string_view a, std::u16string_view b);

// The same folding applied to UTF-8 bytes; the folded forms keep their byte length. Bytes
// that are not valid UTF-8 are copied unchanged.
std::string foldCaseUtf8(std::string_view text);

}  // namespace platform
