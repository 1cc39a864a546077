#include "foundation/text_conversion.h"

#include "platform/utf.h"

std::u16string toWide(std::string_view narrow) { return platform::utf8ToUtf16(narrow); }

std::u16string toWide(const char* narrow) {
    return narrow ? platform::utf8ToUtf16(narrow) : std::u16string();
}

std::string toMultiByte(std::u16string_view wide) { return platform::utf16ToUtf8(wide); }
