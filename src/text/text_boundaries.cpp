/*
 * Finds where words and sentences begin and end by scanning UTF-16 units; positions are unit
 * indexes. The word scans skip blanks, classify the unit they land on with classOf and stretch the
 * run with continuesRun, and editWordBreakProc picks one of them by its code. sentenceRange takes
 * sentence ends from findSentenceEnd; to look backward it walks forward from an earlier point. The
 * one state kept between calls is the locale shared by the letter tests.
 */
#include "text/text_boundaries.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

namespace text {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t'; }
bool isWordChar(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool isQuote(char16_t c) { return c == u'"' || c == u'\''; }
bool isClosingBracket(char16_t c) { return (c >= 0x3009 && c <= 0x301F && (c & 1)) || c == 0xFF09 || c == u')'; }
bool isBullet(char16_t c) { return c == 0x25E6 || c == 0x30FB || c == 0xFF03 || c == 0xFF0A || c == u'\t'; }
bool isWideSentenceEnd(char16_t c) { return c == 0x3002 || c == 0xFF1F || c == 0xFF0E; }

locale_t classificationLocale() {
    // Created at the first call and then kept, so the letter tests do not depend on the locale the
    // program has set.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// Word classes: 'W' word characters, 'D' digits, 'P' one repeated punctuation character,
// 'H' hiragana, 'K' katakana, 'J' kanji, 'O' any other character (a word of its own).
char classOf(char16_t c) {
    if (c <= 0x80) return isWordChar(c) ? 'W' : isAsciiDigit(c) ? 'D' : 'P';
    if (c >= 0x3040 && c <= 0x309F) return 'H';
    if (c >= 0x30A0 && c <= 0x30FF) return 'K';
    if ((c >= 0x4E00 && c <= 0x9F9F) || c == 0x3005) return 'J';
    return 'O';
}

// Whether `c` continues a run of class `kind` that began with `first`.
bool continuesRun(char kind, char16_t first, char16_t c) {
    // The K and J ranges are wider than in classOf, so a unit can carry on a run it would not
    // start: full-width A (0xFF21) is class O but continues a kanji run.
    switch (kind) {
    case 'W': return isWordChar(c);
    case 'D': return isAsciiDigit(c);
    case 'P': return c == first;
    case 'H': return c >= 0x3040 && c <= 0x309F;
    case 'K': return c >= 0x30A0 && c <= 0x4DFF;
    case 'J': return c >= 0x4E00;
    default: return false;
    }
}

}  // namespace

bool isUpperUnit(char16_t c) { return !isSurrogate(c) && iswupper_l(c, classificationLocale()); }
bool isLowerUnit(char16_t c) { return !isSurrogate(c) && iswlower_l(c, classificationLocale()); }
bool isLetterUnit(char16_t c) { return !isSurrogate(c) && iswalpha_l(c, classificationLocale()); }
bool isDigitUnit(char16_t c) { return !isSurrogate(c) && iswdigit_l(c, classificationLocale()); }

int skipBlanks(std::u16string_view text, int position, bool backward) {
    const int n = static_cast<int>(text.size());
    if (position >= n) return n;
    if (position < 0) position = 0;
    if (backward) {
        while (position > 0 && isBlank(text[static_cast<size_t>(position)])) --position;
        return position;
    }
    while (position < n && isBlank(text[static_cast<size_t>(position)])) ++position;
    return position;
}

int nextWordEnd(std::u16string_view text, int position, int limit) {
    const int n = static_cast<int>(text.size());
    if (position >= n) return n;
    limit = std::clamp(limit, 0, n);
    int p = std::max(position, 0);
    while (p < limit && isBlank(text[static_cast<size_t>(p)])) {
        // A line break among the leading blanks is a stop of its own: the result lies past the
        // break and the blanks after it, even beyond limit.
        if (isLineBreak(text[static_cast<size_t>(p)])) return skipBlanks(text, p + 1, false);
        ++p;
    }
    if (p >= limit) return limit;
    const char16_t first = text[static_cast<size_t>(p)];
    const char kind = classOf(first);
    if (kind == 'O') {
        const bool pair = first >= 0xD800 && first <= 0xDBFF && p + 1 < limit &&
                          text[static_cast<size_t>(p) + 1] >= 0xDC00 && text[static_cast<size_t>(p) + 1] <= 0xDFFF;
        return p + (pair ? 2 : 1);
    }
    ++p;
    while (p < limit && continuesRun(kind, first, text[static_cast<size_t>(p)])) ++p;
    // An ASCII run takes a line feed that ends it.
    if ((kind == 'W' || kind == 'D' || kind == 'P') && p < limit && text[static_cast<size_t>(p)] == u'\n') ++p;
    return p;
}

int previousWordStart(std::u16string_view text, int position, int limit) {
    const int n = static_cast<int>(text.size());
    if (position <= 0 || position > n) return 0;
    int p = position - 1;
    while (p > 0 && isBlank(text[static_cast<size_t>(p)])) {
        if (isLineBreak(text[static_cast<size_t>(p)])) {
            // Going left over a line break stops just after the last visible unit before it: with
            // "ab", two line feeds and "cd", position 4 gives 2.
            const int q = skipBlanks(text, p, true);
            return q == 0 ? 0 : q + 1;
        }
        --p;
    }
    if (p == 0 || p >= limit) return p;
    const char16_t c = text[static_cast<size_t>(p)];
    const char kind = classOf(c);
    if (kind == 'O') {
        if (c >= 0xDC00 && c <= 0xDFFF && text[static_cast<size_t>(p) - 1] >= 0xD800 &&
            text[static_cast<size_t>(p) - 1] <= 0xDBFF)
            --p;
        return p;
    }
    while (p > 0 && continuesRun(kind, c, text[static_cast<size_t>(p) - 1])) --p;
    return p;
}

int editWordBreakProc(std::u16string_view text, int current, int length, int code) {
    switch (code) {
    case 0:
    case 4:
    case 6: return previousWordStart(text, current, length);
    case 1:
    case 5:
    case 7: return nextWordEnd(text, current, length);
    case 2: return current >= 0 && current < static_cast<int>(text.size()) && text[static_cast<size_t>(current)] == u' ';
    default: return 0;
    }
}

bool isMonthWord(std::u16string_view word) {
    // The match is whole and case-sensitive. isAbbreviation passes three units, so the four-letter
    // names serve the separate test in findSentenceEnd.
    static constexpr std::u16string_view months[] = {u"Jan", u"Feb", u"Mar", u"Apr",  u"May",  u"Aug",
                                                     u"Oct", u"Nov", u"Dec", u"June", u"July", u"Sept"};
    return std::find(std::begin(months), std::end(months), word) != std::end(months);
}

bool isAbbreviation(char16_t a, char16_t b, char16_t c) {
    const char16_t three[] = {a, b, c};
    const std::u16string_view word(three, 3);
    if (word == u"Mrs" || isMonthWord(word)) return true;
    // A capital and a small letter, as in "Mr", whatever stands before them. The test after it
    // takes a lone capital, such as the A in "J. A.".
    if (isUpperUnit(b) && isLowerUnit(c) && isLetterUnit(c)) return true;
    return isUpperUnit(c) && !isLetterUnit(b);
}

int findSentenceEnd(std::u16string_view t, int start) {
    const int n = static_cast<int>(t.size());
    if (n <= 3) return n;
    start = std::clamp(start, 0, n);
    const auto at = [&](int i) -> char16_t { return i >= 0 && i < n ? t[static_cast<size_t>(i)] : 0; };
    int lastLineStart = -1;
    bool visible = false;
    bool wide = false;
    // breakState is 0 until the first line break, then 1 if the text before it held no wide
    // character and 2 if it did. visible, wide and count describe the current line and restart at
    // each break.
    int breakState = 0;
    int count = 0;
    const bool startsAfterBreak = start == 0 || isLineBreak(at(start - 1));
    for (int pos = start; pos < n - 2; ++pos) {
        const char16_t c = at(pos);
        // A bullet or tab that opens a line begins a new sentence. The last unit of the break is
        // left out, for a later skipBlanks to pass.
        if (pos == lastLineStart && breakState != 0 && isBullet(c)) return pos - 1;
        if ((c >= 0x2000 && c <= 0x2670) || c == 0x3000) {
            // Without quotes after it, the dash itself starts the next sentence. That scan meets
            // it with count 0, so the same dash cannot end the sentence again.
            if (c == 0x2014 && count >= 2) {
                int p = pos;
                while (p + 1 < n && isQuote(at(p + 1))) ++p;
                return p;
            }
        } else if (c > 0x80) {
            // Narrow lines followed by a wide character mean a change of script, and the sentence
            // ends where this line starts. The breakState 2 tests below handle the opposite
            // change.
            if (breakState == 1) return lastLineStart;
            wide = true;
            // A full-width full stop before a digit is read as a decimal point. Otherwise further
            // end marks and closing brackets are taken along.
            if (isWideSentenceEnd(c) && !(c == 0xFF0E && isDigitUnit(at(pos + 1)))) {
                int p = pos;
                while (p < n && (isWideSentenceEnd(at(p)) || isClosingBracket(at(p)))) ++p;
                return p;
            }
        } else if ((c == u'.' || c == u'?' || c == u'!' || c == u';' || c == u':') && pos - start > 3 &&
                   (c != u':' || pos - start >= 20)) {
            // Marks count from the fifth unit of the sentence and a colon from the twenty-first,
            // so the period in "1. Open" ends nothing.
            bool ends = true;
            if (c == u'.') {
                if (isAbbreviation(at(pos - 3), at(pos - 2), at(pos - 1))) ends = false;
                // isAbbreviation sees just "ept" of "Sept", so a four-letter month that opens the
                // sentence, as in "Sept. 5", is caught here.
                if (pos == start + 4 && isMonthWord(t.substr(static_cast<size_t>(start), 4)) && at(pos + 1) == u' ' &&
                    isDigitUnit(at(pos + 2)))
                    ends = false;
            }
            if (ends) {
                int mark = pos;
                // Bracketed notes right after the mark, such as "[1][2]", stay with the sentence.
                // At most 16 units may stand between the brackets.
                while (at(mark + 1) == u'[') {
                    int close = -1;
                    for (int k = mark + 2; k < mark + 1 + 18 && k < n - 2; ++k)
                        if (at(k) == u']') {
                            close = k;
                            break;
                        }
                    if (close < 0) break;
                    mark = close;
                }
                const char16_t d = at(mark + 1);
                if (d <= 0x20 || d == u')' || isQuote(d) || d == 0x201D) {
                    // A small letter after the gap means the sentence goes on, as in "etc. and".
                    const bool goesOn = (c == u'.' || c == u'?' || c == u'!') && isLowerUnit(at(mark + 2));
                    if (!goesOn) {
                        if (breakState == 2 && !wide) return lastLineStart;
                        // The unit after the mark is included, and one more after a quote: "Done.
                        // Next" gives 6, the index of N.
                        return std::min(n, mark + 2 + (isQuote(d) ? 1 : 0));
                    }
                } else if (d == 0x3000) {
                    return std::min(n, mark + 2);
                }
                pos = mark;
            }
        } else if (isLineBreak(c)) {
            int breakEnd = pos;
            if (c == u'\r' && at(pos + 1) == u'\n') breakEnd = pos + 1;
            if (isClosingBracket(at(pos - 1))) return breakEnd + 1;
            if (breakState == 0) {
                breakState = wide ? 2 : 1;
                const char16_t next = at(breakEnd + 1);
                // A narrow first line that began at a line start stands alone, like a heading,
                // unless the next line opens with a letter that is not upper case.
                if (breakState == 1 && startsAfterBreak && (isUpperUnit(next) || !isLetterUnit(next)))
                    return std::min(n, breakEnd + 1);
            } else if ((breakState == 1 && wide) || (breakState == 2 && !wide) || !visible) {
                // At a later break, a line that changed script or showed nothing visible is left
                // out: the sentence ends where that line began.
                return std::max(lastLineStart, start);
            }
            lastLineStart = breakEnd + 1;
            visible = false;
            wide = false;
            count = 0;
            pos = breakEnd;
            continue;
        }
        if (c > 0x20) visible = true;
        ++count;
    }
    return n;
}

TextRange sentenceRange(std::u16string_view text, int position, int direction) {
    const int n = static_cast<int>(text.size());
    position = std::clamp(position, 0, n);
    if (direction >= 0) {
        const int start = skipBlanks(text, position, false);
        return {start, findSentenceEnd(text, start)};
    }
    // The sentence rules read forward, so the search starts up to 256 units back and keeps the
    // last sentence found to start before position. Its end may lie beyond position.
    int scan = std::max(0, position - 256);
    TextRange range{position, position};
    bool ran = false;
    while (scan < position) {
        ran = true;
        range.start = scan;
        const int end = findSentenceEnd(text, scan);
        int next = skipBlanks(text, end, false);
        // Forces at least one step, so the loop ends even when the sentence found is empty.
        if (next <= scan) next = scan + 1;
        scan = next;
        if (scan >= n - 1) {
            scan = n;
            break;
        }
    }
    if (ran) range.end = scan;
    return range;
}

}  // namespace text
