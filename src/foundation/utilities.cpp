/*
 * Splits, replaces, parses and measures text, and folds characters between half-width and
 * full-width forms. The public split and replace functions only pick the character type and pass
 * on to a shared template for byte strings and UTF-16. Folding to half-width looks characters up
 * in a sorted table built from two aligned rows, while the opposite direction computes the
 * character from its code. Input comes in as views and results go out as new strings, so the
 * caller's text is not modified.
 */
#include "foundation/utilities.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

// Empty text gives no pieces at all, but an empty field is kept wherever a separator stands:
// "a,,b," split at "," gives "a", "", "b" and "". An empty separator gives the whole text as one
// piece.
template <typename Char>
std::vector<std::basic_string<Char>> splitText(std::basic_string_view<Char> text,
                                               std::basic_string_view<Char> separator) {
    std::vector<std::basic_string<Char>> pieces;
    if (text.empty()) return pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    size_t start = 0;
    for (size_t found; (found = text.find(separator, start)) != text.npos;
         start = found + separator.size())
        pieces.emplace_back(text.substr(start, found - start));
    pieces.emplace_back(text.substr(start));
    return pieces;
}

// One pass from left to right; inserted text is not searched again, so a replacement may contain
// the search text without looping. "aaa" with "aa" replaced by "b" gives "ba".
template <typename Char>
std::basic_string<Char> replaceText(std::basic_string_view<Char> text,
                                    std::basic_string_view<Char> search,
                                    std::basic_string_view<Char> replacement) {
    if (search.empty()) return std::basic_string<Char>(text);
    std::basic_string<Char> out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t found; (found = text.find(search, start)) != text.npos;
         start = found + search.size()) {
        out.append(text.substr(start, found - start));
        out.append(replacement);
    }
    out.append(text.substr(start));
    return out;
}

// The two aligned rows of the full-width folding: ASCII, and the full-width forms as code page
// 932 decodes them (so the quotation marks are U+201D and U+2019).
constexpr std::u16string_view kAsciiRow =
    u" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!\"#$%&'()*+,-./:;<=>?_";
constexpr std::u16string_view kFullWidthRow =
    u"\u3000０１２３４５６７８９ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"
    u"ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"
    u"！\u201D＃＄％＆\u2019（）＊＋，－．／：；＜＝＞？＿";
// Entries are paired by index, so a character added to one row needs its partner at the same place
// in the other, and the array size changed with them.
static_assert(kAsciiRow.size() == 85 && kFullWidthRow.size() == 85);

// The full-width row sorted, with the ASCII character of each, for binary search.
const std::array<std::pair<char16_t, char16_t>, 85>& halfWidthTable() {
    static const auto table = [] {
        std::array<std::pair<char16_t, char16_t>, 85> pairs{};
        for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = {kFullWidthRow[i], kAsciiRow[i]};
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }();
    return table;
}

}  // namespace

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    return splitText(text, separator);
}

std::vector<std::u16string> split(std::u16string_view text, std::u16string_view separator) {
    return splitText(text, separator);
}

std::string replaceAll(std::string_view text, std::string_view search,
                       std::string_view replacement) {
    return replaceText(text, search, replacement);
}

std::u16string replaceAllWide(std::u16string_view text, std::u16string_view search,
                              std::u16string_view replacement) {
    return replaceText(text, search, replacement);
}

// A character that is no digit counts as 0 but still takes a place: "1 2" gives 102. "0x1F" gives
// 1 * 16 + 15 = 31.
int32_t parseInteger(std::string_view text) {
    if (text.empty()) return 0;
    const bool negative = text[0] == '-';
    size_t start = negative ? 1 : 0;
    uint32_t base = 10;
    if (text.size() >= 3 && text[0] == '0') {
        if (text[1] == 'x' || text[1] == 'X') base = 16, start = 2;
        else if (text[1] == 'b' || text[1] == 'B') base = 2, start = 2;
    }
    uint32_t value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        value = value * base + digit;
    }
    // Unsigned arithmetic wraps instead of overflowing, so "0xFFFFFFFF" gives -1.
    return static_cast<int32_t>(negative ? 0u - value : value);
}

bool parseLeadingNumber(std::string_view text, double& value) {
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || (text[start] >= '\t' && text[start] <= '\r'))) ++start;
    // std::from_chars accepts a minus sign but no plus sign.
    if (start < text.size() && text[start] == '+') ++start;
    double parsed = 0;
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), parsed, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which are refused here. On failure `value` keeps its
    // old content; text after the number is ignored, so "12px" gives 12.
    if (result.ec != std::errc() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

std::u16string toHalfWidth(std::u16string_view text) {
    const auto& table = halfWidthTable();
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c <= 0xFF) continue;
        // With 0 as its second half the probe sorts before any entry for the same character, so
        // lower_bound lands on that entry if there is one.
        const auto it = std::lower_bound(table.begin(), table.end(), std::pair<char16_t, char16_t>(c, 0));
        if (it != table.end() && it->first == c) c = it->second;
    }
    return out;
}

namespace {

constexpr std::u16string_view kFullWidthSources =
    u" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!\"#$%&'()*+,-./:;<=>?_";

char16_t fullWidthOf(char16_t c) {
    if (c == u' ') return u'\u3000';
    if (c == u'"') return u'\u201D';
    if (c == u'\'') return u'\u2019';
    // 'A' (0x41) becomes 0xFF00 + 0x21 = 0xFF21.
    return static_cast<char16_t>(0xFF00 + (c - 0x20));
}

}  // namespace

std::u16string toFullWidth(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out)
        if (kFullWidthSources.find(c) != std::u16string_view::npos) c = fullWidthOf(c);
    return out;
}

// Text between `open` and `close` stays unchanged, as do the marks that raise or lower the depth;
// pairs may nest. With [ and ], only a and c are widened in "a[b]c". An `open` without its `close`
// protects the rest of the text.
std::u16string toFullWidth(std::u16string_view text, char16_t open, char16_t close) {
    std::u16string out(text);
    int depth = 0;
    for (char16_t& c : out) {
        if (c == open) {
            ++depth;
        } else if (c == close && depth > 0) {
            --depth;
        } else if (depth == 0 && kFullWidthSources.find(c) != std::u16string_view::npos) {
            c = fullWidthOf(c);
        }
    }
    return out;
}

int halfWidthLength(std::u16string_view text) {
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // U+FF61 to U+FF9F are the half-width katakana and their punctuation, one column each.
        if (c <= 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) {
            width += 1;
            continue;
        }
        width += 2;
        // A surrogate pair is one character, so its second unit is skipped and the pair counts 2,
        // not 4.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
    }
    return width;
}

std::u16string toLowerAscii(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
    return out;
}
