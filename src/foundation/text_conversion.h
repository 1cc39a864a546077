#pragma once
// Conversions between narrow and wide text. Inside the program narrow text is UTF-8 and wide
// text UTF-16 (toWide, toMultiByte); code pages (932 and friends) appear only where a file
// stores them, through multiByteToWide and wideToMultiByte with the code page named.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/code_page.h"

std::u16string toWide(std::string_view narrow);
std::u16string toWide(const char* narrow);
std::string toMultiByte(std::u16string_view wide);

// Bytes in a code page to UTF-16. Never fails as a whole: each invalid byte becomes U+FFFD and
// the rest converts. An unsupported code page gives an empty string. The pointer form reads up
// to the terminating 0; the view form converts every byte of the view.
std::u16string multiByteToWide(std::string_view text, platform::CodePage codePage);
std::u16string multiByteToWide(const char* text, platform::CodePage codePage);

// UTF-16 to bytes in a code page. A character the code page cannot hold becomes one '?'.
// An unsupported code page gives an empty string.
std::string wideToMultiByte(std::u16string_view text, platform::CodePage codePage);
std::string wideToMultiByte(const char16_t* text, platform::CodePage codePage);

// The same as wideToMultiByte into a new zero-terminated buffer; null (and `outLength`
// untouched) for an unsupported code page. `outLength`, when given, receives the length
// without the terminator.
std::unique_ptr<char[]> wideToNewMultiByte(platform::CodePage codePage, std::u16string_view text,
                                           size_t* outLength = nullptr);

// Decimal text of a signed 32-bit integer.
std::string intToString(int32_t n);
