#include "platform/utf.h"

#include <gtest/gtest.h>

using platform::utf16ToUtf8;
using platform::utf8ToUtf16;

TEST(Utf, RoundTripsTextOutsideAnyCodePage) {
    const std::string text = "J\xC3\xBCrgen \xED\x95\x9C \xF0\x9F\x98\x80";  // Jürgen 한 😀
    const std::u16string wide = utf8ToUtf16(text);
    EXPECT_EQ(wide, u"J\u00FCrgen \uD55C \U0001F600");
    EXPECT_EQ(utf16ToUtf8(wide), text);
    const std::string longer = "0123456789" + text + "0123456789abcdefgh" + text + "z";
    EXPECT_EQ(utf8ToUtf16(longer), u"0123456789" + wide + u"0123456789abcdefgh" + wide + u"z");
    EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(longer)), longer);
}

TEST(Utf, InvalidSequencesGiveOneReplacementEach) {
    struct Case { std::string in; std::u16string out; };
    const Case cases[] = {
        {"a\x80" "b", u"a\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},              // overlong lead byte is invalid alone
        {"\xE2\x82", u"\uFFFD"},                    // truncated: one maximal subsequence
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},    // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x9F\x98", u"\uFFFD"},
        {"", u""},
        // Past runs of ASCII read eight bytes at a time.
        {"0123456789abcdef\x80" "0123456789\xE2\x82", u"0123456789abcdef\uFFFD0123456789\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8ToUtf16(c.in), c.out) << c.in;
}

TEST(Utf, UnpairedSurrogatesBecomeReplacement) {
    EXPECT_EQ(utf16ToUtf8(u"a\xD800" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
    EXPECT_TRUE(platform::isValidUtf8("\xEF\xBF\xBD ok"));
    EXPECT_FALSE(platform::isValidUtf8("\xFF"));
}
