#pragma once
// The one number reading of dkit's arguments: a whole decimal number, an optional leading '-',
// nothing before or after it, within the type's range ("", "+1", " 1", "1x" and overflows are
// refused).
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace dkit {

template <typename Integer>
    requires std::is_integral_v<Integer>
bool parseNumber(std::string_view text, Integer& value) {
    Integer parsed{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

// A colour (0x00BBGGRR) as "#rrggbb", or "#RRGGBB" with `HexDigits::upper`.
enum class HexDigits { lower, upper };
inline std::string hexColor(uint32_t color, HexDigits digits = HexDigits::lower) {
    const char* const form = digits == HexDigits::upper ? "#%02X%02X%02X" : "#%02x%02x%02x";
    char text[8];
    std::snprintf(text, sizeof text, form, color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu);
    return text;
}

// "#RRGGBB" (digits in either case) as a colour 0x00BBGGRR; nothing else is one.
inline std::optional<uint32_t> parseHexColor(std::string_view text) {
    uint32_t rgb = 0;
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    const auto end = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
    if (end.ec != std::errc() || end.ptr != text.data() + 7 || text[1] == '-' || text[1] == '+') return std::nullopt;
    return (rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16;
}

// The int form, by the name most commands use.
inline bool parseInt(std::string_view text, int& value) { return parseNumber(text, value); }

}  // namespace dkit
