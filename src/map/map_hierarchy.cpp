#include "map/map_hierarchy.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// The decimal number (optional sign) at the start of the text, saturated to int; 0 without one.
int leadingNumber(std::u16string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{INT_MAX} + 1);
    if (negative) value = -value;
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The text after the first blank, or empty.
std::u16string_view afterBlank(std::u16string_view text) {
    const size_t blank = text.find(u' ');
    return blank == std::u16string_view::npos ? std::u16string_view() : text.substr(blank + 1);
}

}  // namespace

MapDatabase::TreeItem::TreeItem(int itemIndex, std::u16string_view line) : index(itemIndex) {
    childCount = leadingNumber(line);
    const std::u16string_view rest = afterBlank(line);
    state = leadingNumber(rest);
    name = std::u16string(afterBlank(rest));
}
