#pragma once
// The rows of the IDE's outline: every match of a pattern in a script (one row per match, the
// texts of its groups joined) and the range a click on a row selects. Listing stops at an empty
// match, so no pattern loops.
#include <string>
#include <string_view>
#include <vector>

namespace editor {

inline constexpr std::u16string_view kOutlinePattern = u"function ([A-Za-z].*\\(.*\\))";

struct OutlineRow {
    int line = 0;  // 1-based
    std::u16string outline;
    int start = 0;
    int end = 0;
};

struct OutlineListing {
    std::vector<OutlineRow> rows;
    std::string error;  // the pattern's compile error, empty when it compiled
};

OutlineListing listOutline(std::u16string_view text, std::u16string_view pattern, bool ignoreCase);

struct OutlineRange {
    int start = 0;
    int end = 0;
};
// The range a click on row selects: the row's match, or with rangeSelection up to the next
// row's start (the end of the text for the last row).
OutlineRange outlineSelection(const std::vector<OutlineRow>& rows, int row, bool rangeSelection, int textLength);

}  // namespace editor
