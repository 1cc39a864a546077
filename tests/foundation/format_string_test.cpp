/*
 * Pins down the printf-like formatter behind formatNarrowString, formatWString and
 * Exception::format. Unlike printf it knows the type of each argument, so length modifiers do not
 * matter, narrow and wide strings mix freely, and a conversion that does not suit its argument
 * stays in the output as written. Most tests compare a formatted result with the exact expected
 * text.
 */
#include "foundation/format_string.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

#include "foundation/exception.h"

namespace {

enum class Kind : int16_t { Fire = 3 };

TEST(FormatString, IntegersWithFlagsWidthAndPrecision) {
    // %u and %x read a negative number at the width of its own type, so int16_t(-1) gives 65535
    // and int8_t(-1) gives ff. %d keeps an unsigned argument unsigned, even the largest 64-bit
    // one.
    const struct {
        std::string got;
        const char* expected;
    } cases[] = {
        {formatNarrowString("%d|%i|%u", -5, 7, 42u), "-5|7|42"},
        {formatNarrowString("[%5d][%-5d][%05d][%+d][% d]", 42, 42, -42, 42, 42), "[   42][42   ][-0042][+42][ 42]"},
        {formatNarrowString("%.3d|%8.3d|%.0d|", 7, -7, 0), "007|    -007||"},
        {formatNarrowString("%x %X %#x %o %#o", 255, 255, 255, 8, 8), "ff FF 0xff 10 010"},
        {formatNarrowString("%08X", int32_t(-2147467259)), "80004005"},
        {formatNarrowString("%u %x", int16_t(-1), int8_t(-1)), "65535 ff"},
        {formatNarrowString("%d %d", uint64_t(18446744073709551615u), INT64_MIN),
         "18446744073709551615 -9223372036854775808"},
        {formatNarrowString("%ld %lld %I64d %hd %zu", 1L, 2LL, 3LL, short(4), size_t(5)), "1 2 3 4 5"},
        {formatNarrowString("%*d|%-*d|%.*d", 4, 1, 3, 2, 3, 3), "   1|2  |003"},
        {formatNarrowString("%d %d", true, Kind::Fire), "1 3"},
        {formatNarrowString("100%%"), "100%"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(FormatString, FloatsAreWrittenInTheCLocaleWhateverTheProcessLocale) {
    // A locale with a decimal comma, when the machine has one, must not change the result.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // When the locale is missing, setlocale returns null and changes nothing, so the checks below
    // still hold.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(formatNarrowString("%f|%.2f|%8.3f|%-8.1f|%08.2f", 1.5, 2.345, -3.14159, 2.0, -1.5),
              "1.500000|2.35|  -3.142|2.0     |-0001.50");
    EXPECT_EQ(formatNarrowString("%e|%E|%g|%g|%G", 12345.678, 0.5, 0.0001, 1e20, 1e-10),
              "1.234568e+04|5.000000E-01|0.0001|1e+20|1E-10");
    // An integer is accepted for %f, 2.5 is a tie that rounds to the even 2, and the product
    // overflows to infinity.
    EXPECT_EQ(formatNarrowString("%.1f %+.0f %f", 3, 2.5f, 1e300 * 1e300), "3.0 +2 inf");
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(FormatString, StringsAndCharactersOfBothForms) {
    const std::u16string wide = u"\u3042\u3044\U0001F600";
    const std::string utf8 = "\xC3\xA9t\xC3\xA9";
    // The accented text is 5 bytes but 3 characters, so %5s pads it with two spaces.
    EXPECT_EQ(formatNarrowString("%s/%S/%s", "a", wide, std::string_view("b")),
              "a/\xE3\x81\x82\xE3\x81\x84\xF0\x9F\x98\x80/b");
    // Width and precision count characters and never split one.
    EXPECT_EQ(formatNarrowString("[%5s][%-4s][%.2s][%.2S]", utf8, "ab", utf8, wide),
              "[  \xC3\xA9t\xC3\xA9][ab  ][\xC3\xA9t][\xE3\x81\x82\xE3\x81\x84]");
    EXPECT_EQ(formatWString(u"[%s][%3S][%.2s]", utf8, u"x", wide),
              u"[\u00E9t\u00E9][  x][\u3042\u3044]");
    // The emoji takes two UTF-16 units yet counts as one character, so a precision of 3 keeps all
    // four units.
    EXPECT_EQ(formatWString(u"%.3s|", wide), u"\u3042\u3044\U0001F600|");
    EXPECT_EQ(formatNarrowString("%c%c%c|%3c", 'a', char16_t(0x3042), 0x1F600, 'z'),
              "a\xE3\x81\x82\xF0\x9F\x98\x80|  z");
    EXPECT_EQ(formatWString(u"%c%c", u'\u3042', 0x1F600), u"\u3042\U0001F600");
    EXPECT_EQ(formatNarrowString("%s", static_cast<const char*>(nullptr)), "(null)");
}

TEST(FormatString, MissingOrMismatchedArgumentsLeaveTheConversionAsWritten) {
    EXPECT_EQ(formatNarrowString("%d and %5.2s", 1), "1 and %5.2s");
    // A mismatched argument is still used up: %d takes "text", %s takes 5, and the last %d gets 7.
    EXPECT_EQ(formatNarrowString("%d|%s|%d", "text", 5, 7), "%d|%s|7");
    EXPECT_EQ(formatNarrowString("%d %f", 1.5, "x"), "%d %f");
    EXPECT_EQ(formatNarrowString("%*d|", "w", 5), "%*d|");
    // An unknown conversion uses up no argument, so 1 is left for %d.
    EXPECT_EQ(formatNarrowString("%y|%k %d", 1), "%y|%k 1");
    EXPECT_EQ(formatNarrowString("50%"), "50%");
    EXPECT_EQ(formatWString(u"%d \u3042 %s", 3), u"3 \u3042 %s");
}

TEST(FormatString, ResultsAreNotCut) {
    const std::string longText(5000, 'x');
    EXPECT_EQ(formatNarrowString("<%s>", longText).size(), 5002u);
    EXPECT_EQ(formatWString(u"%2000d", 1).size(), 2000u);
}

TEST(FormatString, ExceptionFactoryFormatsAUtf8Message) {
    const Exception e = Exception::format("InvalidIdException: id %d of %s", 12, u"\u3042");
    EXPECT_EQ(e.getMessage(), u"InvalidIdException: id 12 of \u3042");
    EXPECT_EQ(e.getCode(), 0);
}

}  // namespace
