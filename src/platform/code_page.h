#pragma once
// Code-page conversions for bytes that files store in a code page. Supported: 932 and 0 (the
// "ANSI" code page, which is 932 here) as CP932, 950 as CP950, 20932 EUC-JP, 50220
// ISO-2022-JP, 65001 UTF-8. EUC-JP is CP932 rewritten arithmetically, both ways: JIS X 0208
// pairs to and from Shift_JIS pairs, half-width katakana b as 8E b; a CP932 character without
// an EUC-JP pair (IBM extensions, the user-defined area) is not held, and a JIS X 0212 triple
// reads as one U+FFFD. Decoding never fails as a whole: each invalid byte gives U+FFFD.
// Encoding never fails as a whole: a character the code page cannot hold becomes one '?'
// (a surrogate pair counts as one character). No best-fit mapping.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A code page by the number files and settings store; any stored number converts to one
// (static_cast), and isSupportedCodePage tells whether it can be used.
enum class CodePage : uint32_t {
    Ansi = 0,
    ShiftJis = 932,
    Big5 = 950,
    EucJp = 20932,
    Iso2022Jp = 50220,
    Utf8 = 65001,
};

bool isSupportedCodePage(CodePage codePage);

// Bytes in the code page to UTF-16. nullopt only for an unsupported code page.
std::optional<std::u16string> decodeCodePage(std::string_view bytes, CodePage codePage);
// UTF-16 to bytes in the code page. nullopt only for an unsupported code page.
// When `lossy` is given it is set to true if any character became '?'; `firstUnheld` is then
// set to the index of the first such character (the text's size when there is none).
std::optional<std::string> encodeCodePage(std::u16string_view text, CodePage codePage,
                                          bool* lossy = nullptr, size_t* firstUnheld = nullptr);

// Bytes of the text in CP932: ASCII and half-width katakana 1, other characters 2
// (characters CP932 cannot hold count 2 as well).
size_t cp932Length(std::u16string_view text);
// The longest prefix of the text whose CP932 form fits in maxBytes; never splits a
// surrogate pair.
std::u16string cp932Prefix(std::u16string_view text, size_t maxBytes);

}  // namespace platform
