/*
 * Converts between "#rrggbb" texts and COLORREF values, whose red and blue bytes sit the other way
 * round.
 */
#include "map/color_code.h"

#include <cstdio>

COLORREF parseColorCode(std::u16string_view text) {
    if (text.size() < 2 || text[0] != u'#') return 0;
    uint32_t value = 0;
    for (char16_t c : text.substr(1)) {
        char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        const uint32_t digit = (lower >= u'a' && lower <= u'z') ? static_cast<uint32_t>(lower) - 87u
                                                                  : static_cast<uint32_t>(c) - 48u;
        value = value * 16u + digit;
    }
    // Swaps red and blue and keeps the other two bytes: "#ff8000" accumulates to 0xFF8000 and
    // returns 0x0080FF.
    return (value & 0xFF00FF00u) | (value & 0xFFu) << 16 | (value >> 16 & 0xFFu);
}

std::u16string formatColorCode(COLORREF color) {
    // Seven characters plus the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colorRed(color), colorGreen(color), colorBlue(color));
    return std::u16string(text, text + 7);
}
