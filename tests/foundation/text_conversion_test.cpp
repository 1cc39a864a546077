#include "foundation/text_conversion.h"

#include <gtest/gtest.h>

#include <climits>

#include "foundation/language_setting.h"
#include "foundation/runtime_settings.h"

TEST(TextConversion, ProgramTextIsLosslessAndOnlyTheStoredFormLosesCharacters) {
    const std::u16string text = u"J\u00FCrgen \uD55C \U0001F600";
    EXPECT_EQ(toWide(toMultiByte(text)), text);
    const std::string stored = wideToMultiByte(text, platform::CodePage::ShiftJis);
    EXPECT_EQ(stored, "J?rgen ? ?");
    EXPECT_EQ(multiByteToWide(stored, platform::CodePage::ShiftJis), u"J?rgen ? ?");
    EXPECT_EQ(multiByteToWide("", platform::CodePage::ShiftJis), u"");
    EXPECT_EQ(wideToMultiByte(u"", platform::CodePage::ShiftJis), "");
}

TEST(TextConversion, OneBadByteDoesNotEmptyTheText) {
    // 0x82 0xA0 is "あ"; 0x81 followed by 0x20 is no character.
    EXPECT_EQ(multiByteToWide("\x82\xA0\x81 x", platform::CodePage::ShiftJis), u"\u3042\uFFFD x");
    // The pointer form stops at the terminating 0; the view form converts every byte.
    EXPECT_EQ(multiByteToWide(std::string_view("a\0b", 3), platform::CodePage::ShiftJis), std::u16string(u"a\0b", 3));
    EXPECT_EQ(multiByteToWide(static_cast<const char*>("a\0b"), platform::CodePage::ShiftJis), u"a");
}

TEST(TextConversion, UnsupportedCodePagesGiveEmptyTextsAndNullBuffers) {
    EXPECT_EQ(multiByteToWide("abc", static_cast<platform::CodePage>(1252)), u"");
    EXPECT_EQ(wideToMultiByte(u"abc", static_cast<platform::CodePage>(1252)), "");
    size_t length = 77;
    EXPECT_EQ(wideToNewMultiByte(static_cast<platform::CodePage>(1252), u"abc", &length), nullptr);
    EXPECT_EQ(length, 77u);

    auto buffer = wideToNewMultiByte(platform::CodePage::ShiftJis, u"\u3042b", &length);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(length, 3u);
    EXPECT_STREQ(buffer.get(), "\x82\xA0" "b");
}

TEST(TextConversion, IntToStringCoversTheWholeRange) {
    EXPECT_EQ(intToString(0), "0");
    EXPECT_EQ(intToString(-5), "-5");
    EXPECT_EQ(intToString(INT32_MIN), "-2147483648");
    EXPECT_EQ(intToString(INT32_MAX), "2147483647");
}

TEST(Settings, SecondLanguageFollowsTheCurrentIndex) {
    LanguageSetting& language = LanguageSetting::getInstance();
    EXPECT_FALSE(language.isSecondLanguage());
    EXPECT_EQ(LanguageSetting::getLanguageCount(), 2);
    EXPECT_TRUE(language.setCurrentLanguage(1).isSecondLanguage());
    EXPECT_EQ(language.getCurrentLanguage(), 1);
    language.setCurrentLanguage(0);

    RuntimeSettings& runtime = RuntimeSettings::getInstance();
    EXPECT_EQ(runtime.getCodePage(), 0u);
    EXPECT_FALSE(runtime.isArchiveMode());
}
