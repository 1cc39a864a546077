#pragma once
// The one number reading of dkit's arguments: a whole decimal number, an optional leading '-',
// nothing before or after it, within the type's range ("", "+1", " 1", "1x" and overflows are
// refused).
#include <charconv>
#include <cstdint>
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

// The int form, by the name most commands use.
inline bool parseInt(std::string_view text, int& value) { return parseNumber(text, value); }

}  // namespace dkit
