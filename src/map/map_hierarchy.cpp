#include "map/map_hierarchy.h"

#include "foundation/field_formats.h"

namespace {

// The text after the first blank, or empty.
std::u16string_view afterBlank(std::u16string_view text) {
    const size_t blank = text.find(u' ');
    return blank == std::u16string_view::npos ? std::u16string_view() : text.substr(blank + 1);
}

}  // namespace

MapDatabase::TreeItem::TreeItem(int itemIndex, std::u16string_view line) : index(itemIndex) {
    childCount = readDecimal(line);
    const std::u16string_view rest = afterBlank(line);
    state = readDecimal(rest);
    name = std::u16string(afterBlank(rest));
}
