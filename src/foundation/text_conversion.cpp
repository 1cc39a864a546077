/*
 * Forwards each conversion to the platform converters and turns their missing result into an empty
 * string or, for the buffer form, a null pointer.
 */
#include "foundation/text_conversion.h"

#include <charconv>
#include <cstring>

#include "platform/code_page.h"
#include "platform/utf.h"

std::u16string toWide(std::string_view narrow) { return platform::utf8ToUtf16(narrow); }

std::u16string toWide(const char* narrow) {
    // A string_view must not be built from a null pointer, so null is answered here with an empty
    // text.
    return narrow ? platform::utf8ToUtf16(narrow) : std::u16string();
}

std::string toMultiByte(std::u16string_view wide) { return platform::utf16ToUtf8(wide); }

std::u16string multiByteToWide(std::string_view text, platform::CodePage codePage) {
    std::optional<std::u16string> wide = platform::decodeCodePage(text, codePage);
    // An empty result therefore means either empty input or an unsupported code page; callers
    // cannot tell which.
    return wide ? std::move(*wide) : std::u16string();
}

std::u16string multiByteToWide(const char* text, platform::CodePage codePage) {
    return multiByteToWide(text ? std::string_view(text) : std::string_view(), codePage);
}

std::string wideToMultiByte(std::u16string_view text, platform::CodePage codePage) {
    std::optional<std::string> narrow = platform::encodeCodePage(text, codePage);
    return narrow ? std::move(*narrow) : std::string();
}

std::string wideToMultiByte(const char16_t* text, platform::CodePage codePage) {
    return wideToMultiByte(text ? std::u16string_view(text) : std::u16string_view(), codePage);
}

std::unique_ptr<char[]> wideToNewMultiByte(platform::CodePage codePage, std::u16string_view text,
                                           size_t* outLength) {
    std::optional<std::string> narrow = platform::encodeCodePage(text, codePage);
    if (!narrow) return nullptr;
    // The extra byte holds the terminator, so an empty text still gives a non-null buffer,
    // distinct from failure.
    auto buffer = std::make_unique<char[]>(narrow->size() + 1);
    std::memcpy(buffer.get(), narrow->data(), narrow->size());
    buffer[narrow->size()] = '\0';
    if (outLength) *outLength = narrow->size();
    return buffer;
}

std::string intToString(int32_t n) {
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, n);
    // to_chars writes no terminator; its end pointer bounds the text, two characters for -5.
    return std::string(digits, result.ptr);
}
