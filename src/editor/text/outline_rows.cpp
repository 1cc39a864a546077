#include "editor/text/outline_rows.h"

#include <algorithm>

#include "foundation/regular_expression.h"

namespace editor {

namespace {

// The line breaks in text[from, to): CR LF, a lone CR and a lone LF are one each. An LF counts
// only when no CR stands before it, also across from, so that counting in pieces adds up.
int countLineBreaks(std::u16string_view text, size_t from, size_t to) {
    int breaks = 0;
    for (size_t i = from; i < to; ++i) {
        if (text[i] == u'\r' || (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))) ++breaks;
    }
    return breaks;
}

}  // namespace

OutlineListing listOutline(std::u16string_view text, std::u16string_view pattern, bool ignoreCase) {
    OutlineListing listing;
    regex::RegularExpression expression(pattern, regex::kMultiline | (ignoreCase ? regex::kCaseless : 0u));
    if (!expression.isValid()) {
        listing.error = expression.getError().message;
        return listing;
    }
    int line = 0;
    size_t counted = 0;  // the text before this position has its line breaks counted in `line`
    regex::Match match;
    size_t from = 0;
    while (from <= text.size()) {
        const regex::Outcome outcome = expression.find(text, from, match);
        if (outcome == regex::Outcome::Failed) {
            listing.error = expression.getError().message;
            break;
        }
        if (outcome != regex::Outcome::Found || match.end() == match.start()) break;
        line += countLineBreaks(text, counted, match.start());
        counted = match.start();
        OutlineRow row;
        row.line = line + 1;
        for (size_t g = 1; g < match.groupCount(); ++g) {
            const size_t a = match.groups[2 * g], b = match.groups[2 * g + 1];
            if (a != regex::Match::kUnset && b != regex::Match::kUnset) row.outline += text.substr(a, b - a);
        }
        row.start = static_cast<int>(match.start());
        row.end = static_cast<int>(match.end());
        listing.rows.push_back(std::move(row));
        from = match.end();
    }
    return listing;
}

OutlineRange outlineSelection(const std::vector<OutlineRow>& rows, int row, bool rangeSelection, int textLength) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return {-1, -1};
    OutlineRange range{rows[static_cast<size_t>(row)].start, rows[static_cast<size_t>(row)].end};
    if (rangeSelection) range.end = row + 1 < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row) + 1].start : -1;
    if (range.end < 0) range.end = textLength;
    return range;
}

}  // namespace editor
