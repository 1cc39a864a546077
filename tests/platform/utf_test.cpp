#include "platform/utf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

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
        // Past runs of ASCII read sixteen bytes at a time, and inside runs of characters read
        // one after the other.
        {"0123456789abcdef\x80" "0123456789\xE2\x82", u"0123456789abcdef\uFFFD0123456789\uFFFD"},
        {"0123456789abcde\xE3\x81\x82\xE3\x81" "a", u"0123456789abcde\u3042\uFFFDa"},
        {"\xE3\x81\x82\xE0\x9F\x80\xC3\xA9\xED\xBF\xBF\xC3", u"\u3042\uFFFD\uFFFD\uFFFD\u00E9\uFFFD\uFFFD\uFFFD\uFFFD"},
        // Two characters read at once, the second not one.
        {"\xE3\x81\x82\xE0\x9F\x80\xE3\x81\x82\xE3\x81\x82", u"\u3042\uFFFD\uFFFD\uFFFD\u3042\u3042"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8ToUtf16(c.in), c.out) << c.in;
}

TEST(Utf, UnpairedSurrogatesBecomeReplacement) {
    EXPECT_EQ(utf16ToUtf8(u"a\xD800" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
    EXPECT_TRUE(platform::isValidUtf8("\xEF\xBF\xBD ok"));
    EXPECT_FALSE(platform::isValidUtf8("\xFF"));
}

namespace {

// The decoding rule written out plainly, a byte at a time: the longest prefix of a valid
// sequence that the next byte cannot continue is one replacement.
std::u16string decodeByteByByte(const std::string& text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        const int need = b0 < 0x80 ? 0 : b0 >= 0xC2 && b0 <= 0xDF ? 1 : b0 >= 0xE0 && b0 <= 0xEF ? 2 : b0 >= 0xF0 && b0 <= 0xF4 ? 3 : -1;
        ++i;
        if (need < 0) {
            out += u'\uFFFD';
            continue;
        }
        char32_t cp = need == 0 ? b0 : b0 & (0x3F >> need);
        int got = 0;
        for (; got < need && i < text.size(); ++got, ++i) {
            const auto b = static_cast<unsigned char>(text[i]);
            const unsigned lo = got > 0 ? 0x80 : b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
            const unsigned hi = got > 0 ? 0xBF : b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
            if (b < lo || b > hi) break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (got < need) {
            out += u'\uFFFD';
        } else if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

}  // namespace

TEST(Utf, FastDecodingAgreesWithTheRuleOnRandomText) {
    // Characters of every length and invalid bytes in random order, the texts long enough to
    // cross the sixteen-byte steps of the decoder.
    const std::string pieces[] = {"a",        "0123456789abcdefg", "\xC3\xA9",     "\xE3\x81\x82", "\xEF\xBF\xBD",
                                  "\xF0\x9F\x98\x80", "\x80",              "\xE3\x81",     "\xED\xA0\x80", "\xC0\xAF",
                                  "\xF4\x90\x80\x80", "\xE0\x9F\x80", std::string(1, '\0')};
    uint32_t state = 7;
    const auto next = [&] { return state = state * 1103515245u + 12345u, state >> 16; };
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const bool wellFormed = next() % 2 == 0;
        for (unsigned k = next() % 14; k > 0; --k) {
            const unsigned pick = next() % std::size(pieces);
            text += pieces[wellFormed && pick >= 6 ? pick % 6 : pick];
        }
        ASSERT_EQ(utf8ToUtf16(text), decodeByteByByte(text)) << round;
        std::u16string out = u"unchanged";
        const bool decoded = platform::decodeWellFormedUtf8(text, out);
        ASSERT_EQ(decoded, platform::isValidUtf8(text)) << round;
        if (decoded) {
            EXPECT_EQ(out, utf8ToUtf16(text)) << round;
            EXPECT_EQ(utf16ToUtf8(out), text) << round;
        } else {
            EXPECT_EQ(out, u"unchanged") << round;
        }
    }
}
