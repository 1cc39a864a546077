#include "foundation/regular_expression.h"

#include <gtest/gtest.h>

using namespace regex;

namespace {

// "start-end" of the first match from a position, "none", or "error".
std::string first(std::u16string_view pattern, unsigned flags, std::u16string_view subject, size_t from = 0) {
    RegularExpression e(pattern, flags);
    Match m;
    switch (e.find(subject, from, m)) {
    case Outcome::Found: return std::to_string(m.start()) + "-" + std::to_string(m.end());
    case Outcome::NotFound: return "none";
    default: return "error";
    }
}

std::string last(std::u16string_view pattern, unsigned flags, std::u16string_view subject, size_t index) {
    RegularExpression e(pattern, flags);
    Match m;
    switch (e.findBackward(subject, index, m)) {
    case Outcome::Found: return std::to_string(m.start()) + "-" + std::to_string(m.end());
    case Outcome::NotFound: return "none";
    default: return "error";
    }
}

std::u16string replaced(std::u16string_view pattern, unsigned flags, std::u16string_view subject,
                        std::u16string_view replacement, size_t* count = nullptr) {
    RegularExpression e(pattern, flags);
    std::u16string out;
    size_t n = 0;
    EXPECT_EQ(e.replaceAll(subject, replacement, out, n, 1000), Outcome::Found);
    if (count) *count = n;
    return out;
}

}  // namespace

TEST(RegularExpression, FlagsAndLineBreaks) {
    EXPECT_EQ(first(u"abc", 0, u"xABC"), "none");
    EXPECT_EQ(first(u"abc", kCaseless, u"xABC"), "1-4");
    EXPECT_EQ(first(u"a.c", 0, u"abc"), "0-3");
    EXPECT_EQ(first(u"a.c", kLiteral, u"abc a.c"), "4-7");
    EXPECT_EQ(first(u"(", kLiteral, u"f(x)"), "1-2");
    EXPECT_EQ(first(u"\u00C9", kLiteral | kCaseless, u"x\u00E9"), "1-2");  // folding in literal mode too
    EXPECT_EQ(first(u"^b", 0, u"a\r\nb"), "none");
    for (std::u16string_view text : {u"a\r\nb", u"a\nb", u"a\rb"}) {
        EXPECT_EQ(first(u"^b", kMultiline, text), std::to_string(text.size() - 1) + "-" + std::to_string(text.size()));
        EXPECT_EQ(first(u"a$", kMultiline, text), "0-1");
        EXPECT_EQ(first(u"a.", 0, text), "none");  // "." stops at every break
    }
    EXPECT_EQ(first(u"\\w+", 0, u"\u00E9t\u00E9"), "1-2");  // \w stays ASCII
    EXPECT_EQ(first(u"\\d", 0, u"\uFF11 1"), "2-3");
}

TEST(RegularExpression, ErrorsAndInvalidUtf16) {
    RegularExpression bad(u"ab(c", 0);
    EXPECT_FALSE(bad.isValid());
    EXPECT_EQ(bad.getError().offset, 4u);
    EXPECT_FALSE(bad.getError().message.empty());
    EXPECT_FALSE(RegularExpression(u"[\\w-./]", 0).isValid());

    // A lone surrogate in the subject does not stop the search.
    EXPECT_EQ(first(u"b", 0, u"a\xD800" u"b"), "2-3");
    EXPECT_EQ(first(u"b", 0, u"\xDC00\xD800" u"b"), "2-3");

    // Catastrophic backtracking hits the step limit: an error, not a partial result.
    RegularExpression slow(u"(a+)+$", 0);
    Match m;
    const std::u16string subject = std::u16string(40, u'a') + u"b";
    EXPECT_EQ(slow.find(subject, 0, m), Outcome::Failed);
    EXPECT_EQ(slow.getError().message, "the pattern needs too many steps");
}

TEST(RegularExpression, EmptyMatchesStepOneCharacter) {
    EXPECT_EQ(replaced(u"x*", 0, u"abc", u"-"), u"-a-b-c-");
    EXPECT_EQ(replaced(u"x*", 0, u"a\U00020BB7\r\nb", u"-"), u"-a-\U00020BB7-\r\n-b-");
    EXPECT_EQ(stepPastEmptyMatch(u"\r\nx", 0), 2u);
    EXPECT_EQ(stepPastEmptyMatch(u"\rx", 0), 1u);
    size_t count = 0;
    EXPECT_EQ(replaced(u"value(\\d+)", 0, u"value1 value22", u"v$1", &count), u"v1 v22");
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(replaced(u"b", 0, u"abc", u"[$`|$&|$'|$$|$9]"), u"a[a|b|c|$|$9]c");
    RegularExpression grow(u"a", 0);
    std::u16string out;
    size_t n = 0;
    EXPECT_EQ(grow.replaceAll(u"aaaa", u"xxxx", out, n, 10), Outcome::Failed);
    EXPECT_TRUE(grow.getError().tooLong);
}

TEST(RegularExpression, BackwardFindsTheLastMatchBeforeTheIndex) {
    EXPECT_EQ(last(u"aa", kLiteral, u"aaa", 3), "1-3");  // the nearest one ending at or before 3
    EXPECT_EQ(last(u"a", 0, u"xaxa", 4), "3-4");
    EXPECT_EQ(last(u"a", 0, u"xaxa", 3), "1-2");
    EXPECT_EQ(last(u"a", 0, u"xaxa", 1), "none");
    EXPECT_EQ(last(u"ab", 0, u"xab", 2), "none");  // the subject ends at the index
    EXPECT_EQ(last(u"x$", 0, u"axb", 2), "none");   // "$" at the index only before a break
    EXPECT_EQ(last(u"x$", kMultiline, u"ax\nb", 2), "1-2");
    EXPECT_EQ(last(u"^", kMultiline, u"ab\ncd", 5), "3-3");
    // Far from the index: the windows double until the match turns up.
    std::u16string text = u"needle" + std::u16string(100000, u'.');
    EXPECT_EQ(last(u"needle", 0, text, text.size()), "0-6");
}
