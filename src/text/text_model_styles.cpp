// The styles of one logical line: syntax colouring, search hits and the selection.
#include <algorithm>

#include "text/text_model.h"

namespace text {

// Later passes overwrite earlier ones: syntax, then search hits, then the selection, so a selected
// hit shows the selection's colours. `styles` needs room for `length` entries.
int TextModel::drawLine(int lineIndex, const char16_t* text, int length, CharStyle* styles, const StyleColors& colors,
                        bool showSelection) {
    if (!text || !styles || length <= 0) return 0;
    const std::u16string_view line(text, static_cast<size_t>(length));
    applySyntaxStyles(keywordStyles, line, styles, colors);

    // Search hits: exact text, or the highlight's pattern; an empty match colours nothing.
    const auto mark = [&](size_t start, size_t end) {
        for (size_t j = start; j < end && j < line.size(); ++j) {
            styles[j].textColor = colors[5];
            styles[j].backColor = colors[4];
        }
    };
    if (highlight.hasText() && !highlight.isRegularExpression()) {
        // Hits do not overlap: "aa" in "aaaa" marks 0 to 2 and 2 to 4.
        for (size_t at = line.find(highlight.text); at != std::u16string_view::npos;
             at = line.find(highlight.text, at + highlight.text.size()))
            mark(at, at + highlight.text.size());
    } else if (highlight.hasText() && highlightPattern && highlightPattern->isValid()) {
        regex::Match match;
        // Each line is searched alone, so a match running on into the next line is not coloured.
        // The step past an empty match keeps the loop from standing still.
        for (size_t from = 0; from <= line.size();) {
            if (highlightPattern->find(line, from, match) != regex::Outcome::Found) break;
            mark(match.start(), match.end());
            from = match.end() > match.start() ? match.end() : regex::stepPastEmptyMatch(line, match.end());
        }
    }

    if (showSelection) {
        const TextRange selection = getSelectionRange();
        const int lineStart = document.getLineStart(lineIndex);
        // Document positions become line offsets: with the line starting at 100 and a selection
        // from 95 to 103, j runs from 0 to 2.
        for (int j = std::max(0, selection.start - lineStart); j < length && lineStart + j < selection.end; ++j) {
            styles[j].textColor = colors[3];
            styles[j].backColor = colors[2];
        }
    }
    return 0;
}

}  // namespace text
