#include <gtest/gtest.h>

#include "script/compiler.h"
#include "script/tokenizer.h"

TEST(Tokenizer, ValuesWrapAndNeverFail) {
    Tokenizer tokenizer(u"99999999999 x \uFFFF \"open");
    const Token big = tokenizer.nextToken();
    EXPECT_TRUE(big.isNumber());
    EXPECT_EQ(big.value, static_cast<int32_t>(99999999999ull & 0xFFFFFFFFu));
    const Token x = tokenizer.nextToken();
    EXPECT_TRUE(x.isIdentifier());
    EXPECT_EQ(x.getIntValue(), 0);
    EXPECT_EQ(tokenizer.nextToken().type, -0xFFFF);
    const Token open = tokenizer.nextToken();
    EXPECT_TRUE(open.isString());
    EXPECT_EQ(open.text, u"open");
    EXPECT_EQ(tokenizer.nextToken().text, u"open");  // scanning went on after the quote
    EXPECT_EQ(tokenizer.nextToken().type, -1);
    EXPECT_FALSE(tokenizer.hasMore());

    Tokenizer empty(u"");
    EXPECT_FALSE(empty.hasMore());
    EXPECT_EQ(empty.lex(), -1);
    EXPECT_EQ(Token(1, 40, u"-12").getIntValue(), -12);
}

// The text is UTF-16, so no character ends it or a string early: U+00FF and U+F8F3 (what a
// byte 0xFF of a code-page file reads as) are tokens of their own outside a string and
// characters inside one.
TEST(Tokenizer, NoCharacterEndsTheText) {
    Tokenizer tokenizer(u"a\u00FFb \"x\u00FF\uF8F3y\" \uF8F3 c");
    const int types[] = {305, -0xFF, 305, 303, -0xF8F3, 305, -1};
    const char16_t* texts[] = {u"a", u"\u00FF", u"b", u"x\u00FF\uF8F3y", u"\uF8F3", u"c", u""};
    for (size_t i = 0; i < std::size(types); ++i) {
        const Token token = tokenizer.nextToken();
        EXPECT_EQ(token.type, types[i]) << i;
        EXPECT_EQ(token.text, texts[i]) << i;
    }
}

TEST(Tokenizer, HexColourDigits) {
    uint32_t value = 1;
    EXPECT_EQ(readHexColorDigits(u"#f80;", 1, value), u"f80");
    EXPECT_EQ(value, 0xFF8800u);
    EXPECT_EQ(readHexColorDigits(u"#FF000080", 1, value), u"FF000080");
    EXPECT_EQ(value, 0x80FF0000u);
    EXPECT_EQ(readHexColorDigits(u"#zz", 1, value), u"");
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(readHexColorDigits(u"#", 5, value), u"");
}
