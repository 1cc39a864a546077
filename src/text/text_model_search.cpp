// Find, replace and replace-all on the model's text, and the search highlight.
#include <algorithm>
#include <limits>

#include "text/text_model.h"

namespace text {

namespace {

// Keeps a replaced text within int positions, as every index handed to select and replaceRange is
// an int.
constexpr size_t kMaxTextUnits = (size_t{1} << 31) - 2;

// One search of the request's direction: forward from a position, or backward before it.
regex::Outcome search(regex::RegularExpression& expression, bool backward, std::u16string_view text, int position,
                      regex::Match& match) {
    // A position outside the text is pulled to its nearest end: in a text of 10 units, 25 becomes
    // 10 and -3 becomes 0.
    const size_t at = static_cast<size_t>(std::clamp(position, 0, static_cast<int>(text.size())));
    return backward ? expression.findBackward(text, at, match) : expression.find(text, at, match);
}

// The error is what sets a failed search apart from one that found nothing, which returns an empty
// result.
SearchResult failure(const regex::RegularExpression& expression) {
    SearchResult result;
    result.error = expression.getError();
    return result;
}

int startOf(const regex::Match& m) { return static_cast<int>(m.start()); }
int endOf(const regex::Match& m) { return static_cast<int>(m.end()); }

}  // namespace

// The search begins at the start of the caller's range, so an occurrence that is already selected
// is found again and has to be passed. For "ab" in "ab ab" with the range 0 to 2, the first search
// finds 0 to 2, the second starts at 2 and selects 3 to 5.
SearchResult TextModel::find(const FindInfo& info) {
    if (!info.hasText()) return {};
    regex::RegularExpression expression(info.getText(), info.searchFlags());
    if (!expression.isValid()) return failure(expression);
    const std::u16string_view text = document.getText();
    const bool backward = info.isBackward();
    regex::Match match;
    regex::Outcome outcome = search(expression, backward, text, info.getRangeStart(), match);
    if (outcome == regex::Outcome::Failed) return failure(expression);
    if (outcome == regex::Outcome::NotFound) return {};
    if (info.isRange(startOf(match), endOf(match))) {
        // The occurrence already selected: look once more past it.
        int from;
        // An empty match ends where it starts, so going forward from its end would find it again;
        // it needs a step of its own.
        if (backward)
            from = startOf(match);
        else
            from = match.start() == match.end() ? static_cast<int>(regex::stepPastEmptyMatch(text, match.end()))
                                                : endOf(match);
        outcome = search(expression, backward, text, from, match);
        if (outcome == regex::Outcome::Failed) return failure(expression);
        // The selected occurrence is the last one in this direction. That still counts as success,
        // the selection stays, and the search does not wrap round.
        if (outcome == regex::Outcome::NotFound) {
            notifyRepaint(RepaintArea{true, 0, 0});
            return {true, 0, std::nullopt};
        }
    }
    select(startOf(match), endOf(match));
    notifyRepaint(RepaintArea{true, 0, 0});
    return {true, 0, std::nullopt};
}

// Replaces only when the match is exactly the caller's range. Otherwise it just selects the match
// and returns without marking success, so a first call may select an occurrence and the next one
// replace it.
SearchResult TextModel::replace(const FindInfo& info, std::u16string_view replacement) {
    if (!info.hasText()) return {};
    regex::RegularExpression expression(info.getText(), info.searchFlags());
    if (!expression.isValid()) return failure(expression);
    const bool backward = info.isBackward();
    regex::Match match;
    regex::Outcome outcome = search(expression, backward, document.getText(), info.getRangeStart(), match);
    if (outcome == regex::Outcome::Failed) return failure(expression);
    SearchResult result;
    if (outcome == regex::Outcome::Found && info.isRange(startOf(match), endOf(match))) {
        // Expanded once, with the groups found in the document ($` and $' are its text around
        // the match), so Replace and Replace All agree.
        const std::u16string expanded =
            regex::expandReplacement(unescapeReplacement(replacement), document.getText(), match);
        // Start and emptiness are noted before the edit, since the later search overwrites match.
        const int start = startOf(match);
        const bool empty = match.start() == match.end();
        replaceRange(expanded, TextRange{start, endOf(match)}, true);
        result.success = true;
        result.replacements = 1;
        // Fetched again because the edit can move the text's storage, which would leave an earlier
        // view dangling.
        const std::u16string_view text = document.getText();
        // Going forward, the search resumes behind the inserted text so that it is not matched
        // itself: "a" at 4 replaced by "bcd" continues from 7. Going backward it resumes at 4, in
        // front of the insertion.
        int from = start;
        if (!backward) {
            from = start + static_cast<int>(expanded.size());
            if (empty) from = static_cast<int>(regex::stepPastEmptyMatch(text, static_cast<size_t>(from)));
        }
        outcome = search(expression, backward, text, from, match);
        // The replacement has already been made, so the result carries the error together with its
        // success and count.
        if (outcome == regex::Outcome::Failed) {
            result.error = expression.getError();
            return result;
        }
        if (outcome == regex::Outcome::NotFound && backward) select(start, start);
    }
    if (outcome == regex::Outcome::Found) select(startOf(match), endOf(match));
    return result;
}

// The new text is built aside and set in one step, so a failure halfway leaves the document alone.
// No occurrence at all is a success with count 0 and no edit.
SearchResult TextModel::replaceAll(const FindInfo& info, std::u16string_view replacement) {
    if (!info.hasText()) return {};
    regex::RegularExpression expression(info.getText(), info.searchFlags());
    if (!expression.isValid()) return failure(expression);
    std::u16string out;
    size_t count = 0;
    if (expression.replaceAll(document.getText(), unescapeReplacement(replacement), out, count, kMaxTextUnits) ==
        regex::Outcome::Failed)
        return failure(expression);
    if (count > 0) setText(out);
    return {true, static_cast<int>(std::min<size_t>(count, std::numeric_limits<int>::max())), std::nullopt};
}

// Compiled here because drawLine uses the pattern for line after line. Plain text leaves it unset,
// and an invalid pattern is kept but skipped by drawLine.
void TextModel::setHighlight(const FindInfo& info) {
    highlight = info;
    highlightPattern.reset();
    if (highlight.hasText() && highlight.isRegularExpression())
        highlightPattern.emplace(highlight.getText(), highlight.isIgnoreCase() ? regex::kCaseless : 0u);
    if (listener) listener->highlightChanged();
    notifyRepaint(RepaintArea{true, 0, 0});
}

void TextModel::clearHighlight() {
    highlight.text.clear();
    highlightPattern.reset();
    if (listener) listener->highlightChanged();
    notifyRepaint(RepaintArea{true, 0, 0});
}

}  // namespace text
