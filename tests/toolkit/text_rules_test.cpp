/*
 * Checks the text helpers with tables of input and expected result. They are called as plain
 * functions with no fixture between them, so a row depends on no other row. The insertion limits
 * count characters as the half-width length does, one or two each, and take CR LF as one unit. The
 * number readers are held to a fixed result for unreadable and overflowing text as well.
 */
#include "toolkit/text_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace text_rules_test {
namespace {

using namespace toolkit;

TEST(TextRules, FilterTable) {
    // The filter's flags are positional. The first cuts the text at a character such as ':' or a
    // tab, the second turns markup characters into spaces, and the third keeps line breaks. With
    // all three false, "ab\ncd" ends at the break and gives "ab".
    struct Case {
        std::u16string text;
        TextFilter filter;
        std::u16string expected;
    } cases[] = {
        {u"ab\ncd", {}, u"ab"},
        {u"ab\ncd", {false, false, true}, u"ab\ncd"},
        {u"a:b", {true, false, false}, u"a"},
        {u"a\bb", {true, false, true}, u"a\bb"},
        {u"a\tb", {true, false, true}, u"a"},
        {u"a<b", {false, true, false}, u"a b"},
        // The xml filter runs first, so the file-name cut no longer sees the quote.
        {u"a\"b/c", {true, true, false}, u"a b"},
        {u"\x65E5\x672C|", {false, true, false}, u"\x65E5\x672C "},
    };
    for (const Case& c : cases) EXPECT_EQ(filterText(c.text, c.filter), c.expected);
}

TEST(TextRules, HalfWidthLengthAgainstCp932) {
    // Half-width katakana count one each, so five give 5, while two hiragana give 4. A surrogate
    // pair counts 2 as a whole, not 2 for each half.
    struct Case {
        std::u16string text;
        size_t expected;
    } cases[] = {
        {u"", 0},
        {u"abc", 3},
        {u"\x0080\x0081", 3},
        {u"\xFF71\xFF72\xFF73\xFF74\xFF75", 5},
        {u"\x3042\x3044", 4},
        {u"\xD83D\xDE00", 2},
        {u"\xF8F0", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(halfWidthLength(c.text), c.expected);
}

TEST(TextRules, InputTextAndLineBreaks) {
    // The explicit length 5 carries the NUL into the string; built from the bare literal it would
    // already end there.
    EXPECT_EQ(sanitizeInputText(std::u16string(u"ab\0cd", 5)), u"ab");
    // The literals are split because 'b' is a hex digit and would be read into the escape before
    // it. Each lone surrogate becomes U+FFFD, and the complete pair stays.
    EXPECT_EQ(sanitizeInputText(u"a\xD800" u"b\xDC00\xD83D\xDE00"), u"a\xFFFD" u"b\xFFFD\xD83D\xDE00");
    // Only CR followed by LF is one break, so the "\n\r" at the end counts as two.
    EXPECT_EQ(normalizeLineBreaks(u"a\r\nb\nc\rd\n\r"), u"a\r\nb\r\nc\r\nd\r\n\r\n");
    // CR, CR LF, LF and LF make four breaks.
    EXPECT_EQ(normalizeLineBreaks(u"\r\r\n\n\nxy"), u"\r\n\r\n\r\n\r\nxy");
    EXPECT_EQ(normalizeLineBreaks(u""), u"");
    EXPECT_EQ(normalizeLineBreaks(u"no break"), u"no break");
    EXPECT_EQ(countLines(u"a\r\nb\r\nc"), 3u);
}

TEST(TextRules, ByteAndLineLimitsTable) {
    struct Case {
        const char* name;
        std::u16string text;
        size_t selectionStart, selectionEnd;
        std::u16string inserted;
        // The limits are bytes, then lines, with -1 for none; the fourth number applies in the row
        // whose byte limit is -1. The selection's bytes are freed first: "abc" without its "b"
        // keeps 2 of 4, so "xy" fits.
        InsertionLimits limits;
        std::u16string expected;
        // True as soon as a part of the inserted text is dropped, even if the rest goes in.
        bool refused;
    } cases[] = {
        {"one more fits", u"abcd", 4, 4, u"e", {5}, u"e", false},
        {"full field refuses", u"abcde", 5, 5, u"f", {5}, u"", true},
        {"paste cut to two", u"abc", 3, 3, u"xyz", {5}, u"xy", true},
        {"half-width katakana are single bytes", u"", 0, 0, u"\xFF71\xFF72\xFF73\xFF74\xFF75", {5},
         u"\xFF71\xFF72\xFF73\xFF74\xFF75", false},
        {"two-byte characters in five bytes", u"", 0, 0, u"\x3042\x3044\x3046", {5},
         u"\x3042\x3044", true},
        {"a two-byte character one past the limit", u"abcd", 4, 4, u"\x3042", {5}, u"", true},
        {"selection is replaced", u"ab\x3042", 2, 3, u"\x3044\x3046", {5}, u"\x3044", true},
        {"limit 0 is unlimited", u"abc", 3, 3, u"defgh", {0}, u"defgh", false},
        {"surrogate pair not split", u"abc", 3, 3, u"d\xD83D\xDE00", {5}, u"d", true},
        {"CR LF not split", u"abc", 3, 3, u"d\r\ne", {5, -1, true}, u"d", true},
        {"lines cut before the third", u"a\r\nb", 4, 4, u"c\r\nd\r\ne", {-1, 3, true}, u"c\r\nd",
         true},
        {"full lines take no break", u"a\r\nb\r\nc", 7, 7, u"\r\nd", {-1, 3, true}, u"", true},
        {"lines then bytes", u"", 0, 0, u"abc\r\ndef\r\nghi", {7, 2, true}, u"abc\r\nde", true},
        {"user limit of a limitless field", u"abc", 1, 2, u"xyz", {-1, -1, false, 4}, u"xy", true},
    };
    for (const Case& c : cases) {
        LimitedInsertion result =
            limitInsertion(c.text, c.selectionStart, c.selectionEnd, c.inserted, c.limits);
        EXPECT_EQ(result.text, c.expected) << c.name;
        EXPECT_EQ(result.refused, c.refused) << c.name;
    }
    // The text takes 4 bytes and the selection gives back 1, so 10 - 3 = 7 remain.
    EXPECT_EQ(remainingLength(u"ab\x3042", 0, 1, 10), 7);
    EXPECT_EQ(remainingLength(u"abc", 0, 0, -1), std::numeric_limits<int32_t>::max());
}

TEST(TextRules, NumberReadingsTable) {
    struct IntCase {
        const char* text;
        int expected;
    } ints[] = {{"", 0},           {"-", 0},         {"abc", 0},
                {" 12x", 12},      {"+7", 7},        {"-42", -42},
                {"99999999999", 2147483647},         {"-99999999999", -2147483647 - 1},
                {"0x1F", 0},       {"1.9", 1}};
    // Reading stops at the first character that does not fit, so "0x1F" gives 0, and values out of
    // range stay at the nearest int.
    for (const IntCase& c : ints) EXPECT_EQ(readIntValue(c.text), c.expected) << c.text;

    struct DoubleCase {
        const char* text;
        // No value means that no number was found, which differs from a 0.0 that was read.
        std::optional<double> expected;
    } doubles[] = {{"", std::nullopt},        {"-", std::nullopt},    {"abc", std::nullopt},
                   {"inf", std::nullopt},     {"nan", std::nullopt},  {"0x10", 0.0},
                   {" 12x", 12.0},            {"-2.5", -2.5},         {".5", 0.5},
                   {"1e3", 1000.0},           {"1e", 1.0},            {"2.5e-1x", 0.25},
                   {"1e400", std::numeric_limits<double>::max()},
                   {"-1e400", -std::numeric_limits<double>::max()},   {"1e-400", 0.0}};
    for (const DoubleCase& c : doubles) EXPECT_EQ(readDoubleValue(c.text), c.expected) << c.text;

    // Converting NaN or an out-of-range double straight to int is undefined in C++, so these
    // results have to come from explicit checks.
    EXPECT_EQ(saturatingInt(std::nan("")), 0);
    EXPECT_EQ(saturatingInt(1e20), 2147483647);
    EXPECT_EQ(saturatingInt(-1e20), -2147483647 - 1);
    EXPECT_EQ(saturatingInt(-2.9), -2);
}

TEST(TextRules, StartsWithTable) {
    // The text has 10 characters: an empty prefix matches at position 10, its end, but not at 11.
    struct Case {
        const char* text;
        size_t position;
        const char* prefix;
        bool ignoreCase;
        bool expected;
    } cases[] = {
        {"Long Sword", 5, "Sword", false, true},
        {"Long Sword", 5, "sword", false, false},
        {"Long Sword", 5, "sword", true, true},
        {"Long Sword", 0, "long", true, true},
        {"Long Sword", 8, "rdx", false, false},
        {"Long Sword", 11, "", false, false},
        {"Long Sword", 10, "", true, true},
        {"ab", 0, "abc", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startsWith(c.text, c.position, c.prefix, c.ignoreCase), c.expected)
            << c.text << " " << c.position << " " << c.prefix;
    }
}

}  // namespace
}  // namespace text_rules_test
