/*
 * Colours one line of script at a time. A scanner cuts the line into tokens, and the styling loop
 * looks each token up in the keyword table, first by its own text and then, for comments, strings,
 * links, numbers and unknown words, by a key standing for the whole group. The result is written
 * as one style per UTF-16 unit. No state passes from line to line, so each line can be styled
 * alone.
 */
#include "text/syntax_styles.h"

#include <algorithm>

#include "foundation/regular_expression.h"
#include "script/compiler.h"

namespace text {

namespace {

// ASCII letters and the underscore only; other letters become tokens of one unit each.
bool isWordStart(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool isHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

size_t wordEnd(std::u16string_view line, size_t from) {
    while (from < line.size() && (isWordStart(line[from]) || isSyntaxDigit(line[from]))) ++from;
    return from;
}

// The length of a link at `pos`, or 0.
size_t linkLength(std::u16string_view line, size_t pos) {
    thread_local regex::RegularExpression link(u"\\Ghttp(s)?://([\\w-]+\\.)+[\\w-]+(/[\\w\\-./?%&=]*)?", regex::kCaseless);
    regex::Match match;
    if (link.find(line, pos, match) != regex::Outcome::Found || match.start() != pos) return 0;
    return match.end() - match.start();
}

const KeywordStyle* lookup(const KeywordTable& keywords, std::u16string_view key) {
    const auto it = keywords.find(key);
    return it == keywords.end() ? nullptr : &it->second;
}

}  // namespace

bool isSyntaxDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= 0xFF10 && c <= 0xFF19); }

// Returns a view into `line`, so it lives no longer than the line's storage. It is empty only when
// the position is outside the line; otherwise it holds at least one unit, which keeps a caller's
// loop moving.
std::u16string_view nextSyntaxToken(std::u16string_view line, int position) {
    if (position < 0 || static_cast<size_t>(position) >= line.size()) return {};
    const size_t pos = static_cast<size_t>(position);
    const size_t n = line.size();
    const char16_t c = line[pos];
    size_t end = pos + 1;
    // Links come before words: otherwise the token would end after "http", and the "//" further on
    // would take the rest of the line as a comment. The prefix test spares the regular expression
    // at other positions.
    if (line.substr(pos, 7) == u"http://" && linkLength(line, pos) > 0) {
        // Tested before plain digits, which would split "0x1F" into "0" and "x1F".
        end = pos + linkLength(line, pos);
    } else if (c == u'0' && pos + 1 < n && line[pos + 1] == u'x') {
        end = pos + 2;
        while (end < n && isHexDigit(line[end])) ++end;
    } else if (isSyntaxDigit(c)) {
        while (end < n && isSyntaxDigit(line[end])) ++end;
    } else if (isWordStart(c) || c == u'#') {
        end = wordEnd(line, pos + 1);
    } else if (c == u'/' && pos + 1 < n && line[pos + 1] == u'/') {
        end = n;
    } else if (c == u'"') {
        // An unclosed string runs to the end of the line.
        end = n;
        for (size_t k = pos + 1; k < n; ++k) {
            if (line[k] == u'\\') {
                // Steps over the escaped unit, so a backslash before a quote keeps the string
                // open.
                ++k;
            } else if (line[k] == u'"') {
                end = k + 1;
                break;
            }
        }
    } else if (c == u'\\') {
        end = pos + 2;
    }
    // A backslash at the very end of the line sets `end` one past it, hence the clamp.
    return line.substr(pos, std::min(end, n) - pos);
}

// `styles` must have room for line.size() entries, and each of them is written. An empty keyword
// table gives the plain style throughout.
void applySyntaxStyles(const KeywordTable& keywords, std::u16string_view line, CharStyle* styles,
                       const StyleColors& colors) {
    const size_t length = line.size();
    const CharStyle plain{colors[1], colors[0], 0, 0};
    if (keywords.empty()) {
        std::fill(styles, styles + length, plain);
        return;
    }
    const KeywordStyle* numberEntry = lookup(keywords, u"_NUMBER");
    const KeywordStyle* variableEntry = lookup(keywords, u"_VARIABLE");
    bool afterHash = false;
    bool afterBackslash = false;
    size_t i = 0;
    while (i < length) {
        CharStyle style = plain;
        std::u16string_view tokenView = nextSyntaxToken(line, static_cast<int>(i));
        if (tokenView.empty()) {
            styles[i++] = style;
            continue;
        }
        std::u16string token(tokenView);
        const KeywordStyle* entry = lookup(keywords, token);
        if (afterHash) {
            // A lone "#" is joined with the next token for this lookup only; the "#" itself has
            // already been styled.
            if (!entry) entry = lookup(keywords, u"#" + token);
            afterHash = false;
        }
        if (afterBackslash) {
            if (!entry && i > 0) {
                if (const KeywordStyle* escaped = lookup(keywords, u"\\" + token)) {
                    entry = escaped;
                    token = u"\\" + token;
                    --i;
                }
            }
            afterBackslash = false;
        }
        const char16_t first = token[0];
        if (token.starts_with(u"//")) {
            entry = lookup(keywords, u"//");
        } else if (first == u'"') {
            entry = lookup(keywords, u"\"");
        } else if (first == u'<' && line.substr(i).starts_with(u"<!--")) {
            entry = lookup(keywords, u"<!--");
            if (entry) {
                // The scanner returned just "<", so the token is widened through "-->", or to the
                // end of the line when there is none. In "a<!--b-->c" the start is 1 and the close
                // 6, which gives 8 units.
                const size_t close = line.find(u"-->", i);
                token = std::u16string(close == std::u16string_view::npos ? line.substr(i) : line.substr(i, close + 3 - i));
            }
        } else if (first == u'\\') {
            afterBackslash = token.size() == 1;
        } else if (first == u'#') {
            afterHash = token.size() == 1;
            // A word with its own table entry keeps that style and is not tried as a colour.
            if (!entry) {
                uint32_t value = 0;
                if (!readHexColorDigits(token, 1, value).empty()) {
                    // The value 0xFF8000 splits into 255, 128 and 0. The decoration shows this
                    // colour, while the text takes the number style if the table has one.
                    style.decorationColor = rgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
                    style.decorationKind = 2;
                    entry = numberEntry;
                }
            }
        } else if (token.starts_with(u"http://")) {
            entry = lookup(keywords, u"http://");
        } else if (numberEntry && first >= u'0' && first <= u'9') {
            // Replaces even an entry found for the number's own text.
            entry = numberEntry;
        } else if (!entry && variableEntry && isWordStart(first)) {
            entry = variableEntry;
        }
        if (entry) {
            style.textColor = entry->textColor;
            // Keeps the 2 set for a colour value; tokens without an entry stay at 0.
            if (style.decorationKind == 0) style.decorationKind = 1;
        }
        const size_t end = std::min(length, i + token.size());
        std::fill(styles + i, styles + end, style);
        i = end;
    }
}

}  // namespace text
