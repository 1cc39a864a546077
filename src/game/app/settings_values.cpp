/*
 * Converts settings values between text and numbers: colours, the resolution and the ratio.
 * Parsing doesn't fail outwardly, since unusable text yields a default or zero; range checks are
 * left to the caller.
 */
#include "game/app/settings_values.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/text_conversion.h"
#include "map/color_code.h"

namespace game::app {

namespace {

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Stops at the first character that is no digit, so "12ab" gives 12 and "ab" gives 0.
int leadingNumber(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int64_t value = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        // Capping after each digit keeps the next multiplication well inside 64 bits, however long
        // the text is.
        value = std::min<int64_t>(value * 10 + (text[i++] - u'0'), INT32_MAX);
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

COLORREF parseSettingsColor(std::u16string_view text) {
    if (text.empty() || text[0] != u'#') return 0;
    uint32_t rgb = 0;
    bool any = false;
    for (size_t i = 1; i < text.size(); ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0) break;
        // The mask keeps the last six digits, so "#12345678" reads as 0x345678. Short forms aren't
        // expanded: "#fff" is 0x000FFF.
        rgb = ((rgb << 4) | static_cast<uint32_t>(digit)) & 0xFFFFFF;
        any = true;
    }
    if (!any) return 0;
    const uint32_t red = (rgb >> 16) & 0xFF;
    const uint32_t green = (rgb >> 8) & 0xFF;
    const uint32_t blue = rgb & 0xFF;
    // A COLORREF holds red in its low byte, so "#ff8000" becomes 0x0080FF.
    return red | (green << 8) | (blue << 16);
}

std::u16string formatSettingsColor(COLORREF color) {
    return formatColorCode(color);
}

ResolutionText parseResolutionText(std::u16string_view text) {
    const size_t x = text.find(u'x');
    // No "x" or a second one gives the default size, while an empty part counts as 0: "x600" is 0
    // by 600.
    if (x == std::u16string_view::npos || text.find(u'x', x + 1) != std::u16string_view::npos) return {};
    return {leadingNumber(text.substr(0, x)), leadingNumber(text.substr(x + 1))};
}

std::u16string formatRatio(double value) {
    // to_chars ignores the process locale (Qt sets it from the environment).
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return toWide(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

double parseRatio(std::u16string_view text, double defaultValue) {
    const std::string narrow = toMultiByte(text);
    size_t start = 0;
    while (start < narrow.size() && (narrow[start] == ' ' || narrow[start] == '\t')) ++start;
    double value = 0;
    // Also independent of the locale. Text after the number is ignored, so "1.6abc" gives 1.6.
    const auto result = std::from_chars(narrow.data() + start, narrow.data() + narrow.size(), value);
    if (result.ec != std::errc()) return defaultValue;
    return value;
}

}  // namespace game::app
