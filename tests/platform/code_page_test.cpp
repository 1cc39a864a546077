#include "platform/code_page.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
std::u16string decode(std::string_view bytes, CodePage cp) { return decodeCodePage(bytes, cp).value(); }
std::string encode(std::u16string_view text, CodePage cp) { return encodeCodePage(text, cp).value(); }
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
    for (CodePage cp : {CodePage::ShiftJis, CodePage::Ansi})
        for (const auto& c : cases) {
            EXPECT_EQ(decode(c.bytes, cp), c.text);
            EXPECT_EQ(encode(c.text, cp), c.bytes);
        }
}

TEST(CodePage, InvalidBytesAndUnmappableCharacters) {
    EXPECT_EQ(decode("a\x82 b\x82", CodePage::ShiftJis), u"a\uFFFD b\uFFFD");  // bad trail, truncated
    bool lossy = false;
    EXPECT_EQ(encodeCodePage(u"J\u00FCrgen \uD55C \U0001F600", CodePage::ShiftJis, &lossy).value(),
              "J?rgen ? ?");
    EXPECT_TRUE(lossy);
    EXPECT_EQ(encode(u"x\xD800y", CodePage::ShiftJis), "x?y");
    // No best-fit: characters whose bytes would read back as another character become '?'.
    lossy = false;
    EXPECT_EQ(encodeCodePage(u"\u00A3\u2212\uFFE1", CodePage::ShiftJis, &lossy).value(), "??\x81\x92");
    EXPECT_TRUE(lossy);
    EXPECT_EQ(encode(u"\u00A5", CodePage::EucJp), "?");
    EXPECT_FALSE(decodeCodePage("x", static_cast<CodePage>(1252)).has_value());
    EXPECT_FALSE(isSupportedCodePage(static_cast<CodePage>(437)));
}

TEST(CodePage, OtherJapaneseAndChineseCodePages) {
    EXPECT_EQ(decode("\xA4\xA2", CodePage::EucJp), u"\u3042");
    EXPECT_EQ(encode(u"\u3042", CodePage::EucJp), "\xA4\xA2");
    const std::string jis = "a\x1B$B$\"\x1B(Bb";
    EXPECT_EQ(decode(jis, CodePage::Iso2022Jp), u"a\u3042b");
    EXPECT_EQ(encode(u"a\u3042b", CodePage::Iso2022Jp), jis);
    EXPECT_EQ(encode(u"\u3042\u00E9", CodePage::Iso2022Jp), "\x1B$B$\"\x1B(B?");
    // A text that ends inside the two-byte mode leaves no mode behind for the next text.
    const std::string cut = "\x1B\\\x1B$BL";
    const std::u16string first = decode(cut, CodePage::Iso2022Jp);
    EXPECT_EQ(first, u"\x1B\\\uFFFD");
    EXPECT_EQ(decode(cut, CodePage::Iso2022Jp), first);
    EXPECT_EQ(decode("a\\", CodePage::Iso2022Jp), u"a\\");
    EXPECT_EQ(decode("\xA4\x40", CodePage::Big5), u"\u4E00");
    EXPECT_EQ(decode("\xE3\x81\x82", CodePage::Utf8), u"\u3042");
}

TEST(CodePage, Cp932ByteLimits) {
    EXPECT_EQ(cp932Length(u"ab\uFF71\u3042\U0001F600\u00FC"), 2u + 1 + 2 + 2 + 2);
    EXPECT_EQ(cp932Prefix(u"a\u3042b", 2), u"a");
    EXPECT_EQ(cp932Prefix(u"a\u3042b", 3), u"a\u3042");
    EXPECT_EQ(cp932Prefix(u"a\U0001F600", 2), u"a");  // never half a pair
    EXPECT_EQ(cp932Prefix(u"a\U0001F600", 3), u"a\U0001F600");
}

TEST(CodePage, EucJpIsOneMappingBothWays) {
    // Every JIS X 0208 pair that reads as a character writes back as a pair of that character
    // (CP932's duplicates take their first pair), except the rows 89-92 whose characters CP932
    // keeps as IBM extensions (not held in EUC-JP).
    int pairs = 0;
    for (int b1 = 0xA1; b1 <= 0xFE; ++b1)
        for (int b2 = 0xA1; b2 <= 0xFE; ++b2) {
            const std::string bytes{static_cast<char>(b1), static_cast<char>(b2)};
            const std::u16string text = decode(bytes, CodePage::EucJp);
            if (text == u"\uFFFD" || text.size() != 1) continue;
            bool lossy = false;
            const std::string back = encodeCodePage(text, CodePage::EucJp, &lossy).value();
            if (b1 >= 0xF9 && b1 <= 0xFC && lossy) continue;
            EXPECT_FALSE(lossy);
            EXPECT_EQ(decode(back, CodePage::EucJp), text) << std::hex << b1 << " " << b2;
            pairs += back == bytes;
        }
    EXPECT_GT(pairs, 6900);
    EXPECT_EQ(decode("\xA1\xC1\xAD\xA1\x8E\xB1", CodePage::EucJp), u"\uFF5E\u2460\uFF71");
    EXPECT_EQ(encode(u"\uFF5E\u2460\uFF71", CodePage::EucJp), "\xA1\xC1\xAD\xA1\x8E\xB1");
    EXPECT_EQ(decode("\x8F\xA2\xB7x", CodePage::EucJp), u"\uFFFDx");
    // Characters without an EUC-JP pair: user-defined area, the CP932 single gap bytes.
    size_t first = 0;
    bool lossy = false;
    EXPECT_EQ(encodeCodePage(u"a?\uE000\u0080b", CodePage::EucJp, &lossy, &first).value(), "a???b");
    EXPECT_TRUE(lossy);
    EXPECT_EQ(first, 2u);
}

TEST(CodePage, FirstCharacterThatCannotBeHeld) {
    struct Case {
        std::u16string text;
        CodePage codePage;
        size_t first;
    };
    const Case cases[] = {
        {u"ab\U00020BB7\u91CE", CodePage::ShiftJis, 2},
        {u"\u00A5100", CodePage::ShiftJis, 0},  // best fit counts as not held
        {u"x\uD55C", CodePage::Big5, 1},
        {u"\u2460", CodePage::Iso2022Jp, 0},
        {u"a\uFF71", CodePage::Iso2022Jp, 1},  // never folded to full width
        {u"ok\xDC00", CodePage::Utf8, 2},
        {u"what?", CodePage::ShiftJis, 5},
    };
    for (const Case& c : cases) {
        size_t first = 99;
        encodeCodePage(c.text, c.codePage, nullptr, &first);
        EXPECT_EQ(first, c.first);
    }
}
