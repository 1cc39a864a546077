#pragma once
// Conversions between narrow and wide text. Inside the program narrow text is UTF-8 and wide
// text UTF-16; code pages (932 and friends) appear only where a file stores them, through
// multiByteToWide and wideToMultiByte with the code page named.
#include <string>
#include <string_view>

std::u16string toWide(std::string_view narrow);
std::u16string toWide(const char* narrow);
std::string toMultiByte(std::u16string_view wide);
