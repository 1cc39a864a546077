#include "platform/code_page.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
std::u16string decode(std::string_view bytes, uint32_t cp) { return decodeCodePage(bytes, cp).value(); }
std::string encode(std::u16string_view text, uint32_t cp) { return encodeCodePage(text, cp).value(); }
}  // namespace

TEST(CodePage, Cp932RoundTripsItsOwnBytes) {
    struct Case { std::string bytes; std::u16string text; };
    const Case cases[] = {
        {"\\~", u"\\~"},                       // not yen sign and overline
        {"\x82\xA0", u"\u3042"},               // hiragana a
        {"\xB1", u"\uFF71"},                   // half-width katakana
        {"\x80\xA0\xFD\xFE\xFF", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
        {"\x87\x40", u"\u2460"},               // NEC special: circled one
        {"", u""},
    };
    for (uint32_t cp : {kCodePageShiftJis, kCodePageAnsi})
        for (const auto& c : cases) {
            EXPECT_EQ(decode(c.bytes, cp), c.text);
            EXPECT_EQ(encode(c.text, cp), c.bytes);
        }
}

TEST(CodePage, InvalidBytesAndUnmappableCharacters) {
    EXPECT_EQ(decode("a\x82 b\x82", kCodePageShiftJis), u"a\uFFFD b\uFFFD");  // bad trail, truncated
    bool lossy = false;
    EXPECT_EQ(encodeCodePage(u"J\u00FCrgen \uD55C \U0001F600", kCodePageShiftJis, &lossy).value(),
              "J?rgen ? ?");
    EXPECT_TRUE(lossy);
    EXPECT_EQ(encode(u"x\xD800y", kCodePageShiftJis), "x?y");
    // No best-fit: characters whose bytes would read back as another character become '?'.
    lossy = false;
    EXPECT_EQ(encodeCodePage(u"\u00A3\u2212\uFFE1", kCodePageShiftJis, &lossy).value(), "??\x81\x92");
    EXPECT_TRUE(lossy);
    EXPECT_EQ(encode(u"\u00A5", kCodePageEucJp), "?");
    EXPECT_FALSE(decodeCodePage("x", 1252).has_value());
    EXPECT_FALSE(isSupportedCodePage(437));
}

TEST(CodePage, OtherJapaneseAndChineseCodePages) {
    EXPECT_EQ(decode("\xA4\xA2", kCodePageEucJp), u"\u3042");
    EXPECT_EQ(encode(u"\u3042", kCodePageEucJp), "\xA4\xA2");
    const std::string jis = "a\x1B$B$\"\x1B(Bb";
    EXPECT_EQ(decode(jis, kCodePageIso2022Jp), u"a\u3042b");
    EXPECT_EQ(encode(u"a\u3042b", kCodePageIso2022Jp), jis);
    EXPECT_EQ(encode(u"\u3042\u00E9", kCodePageIso2022Jp), "\x1B$B$\"\x1B(B?");
    EXPECT_EQ(decode("\xA4\x40", kCodePageBig5), u"\u4E00");
    EXPECT_EQ(decode("\xE3\x81\x82", kCodePageUtf8), u"\u3042");
}

TEST(CodePage, Cp932ByteLimits) {
    EXPECT_EQ(cp932Length(u"ab\uFF71\u3042\U0001F600\u00FC"), 2u + 1 + 2 + 2 + 2);
    EXPECT_EQ(cp932Prefix(u"a\u3042b", 2), u"a");
    EXPECT_EQ(cp932Prefix(u"a\u3042b", 3), u"a\u3042");
    EXPECT_EQ(cp932Prefix(u"a\U0001F600", 2), u"a");  // never half a pair
    EXPECT_EQ(cp932Prefix(u"a\U0001F600", 3), u"a\U0001F600");
}
