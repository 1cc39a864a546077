// The value forms of the settings file.
#include <gtest/gtest.h>

#include "game/app/settings_values.h"

using namespace game::app;

TEST(SettingsValues, Colors) {
    const std::pair<const char16_t*, COLORREF> table[] = {
        {u"#0000FF", 0xFF0000}, {u"#0000ff", 0xFF0000}, {u"#FF8000", 0x0080FF}, {u"#12", 0x120000},
        {u"#12zz", 0x120000},   {u"FF0000", 0},         {u"#", 0},              {u"", 0},
        {u"#1234567", 0x674523},
    };
    for (const auto& [text, color] : table) EXPECT_EQ(parseSettingsColor(text), color) << std::u16string(text).size();
    EXPECT_EQ(formatSettingsColor(0xFF0000), u"#0000ff");
    EXPECT_EQ(formatSettingsColor(0xFFFFFF), u"#ffffff");
}

TEST(SettingsValues, Resolutions) {
    struct Case {
        const char16_t* text;
        int width, height;
    };
    const Case cases[] = {
        {u"800x600", 800, 600}, {u"800x600x2", 640, 480}, {u"800", 640, 480}, {u"", 640, 480},
        {u"12abcx34", 12, 34},  {u"x", 0, 0},             {u" 99x480", 99, 480},
    };
    for (const Case& c : cases) {
        const ResolutionText parsed = parseResolutionText(c.text);
        EXPECT_EQ(parsed.width, c.width);
        EXPECT_EQ(parsed.height, c.height);
    }
}

TEST(SettingsValues, RatioHasOneDecimalWhateverTheLocale) {
    EXPECT_EQ(formatRatio(2), u"2.0");
    EXPECT_EQ(formatRatio(1.6), u"1.6");
    EXPECT_DOUBLE_EQ(parseRatio(u"2", 1.6), 2.0);
    EXPECT_DOUBLE_EQ(parseRatio(u"abc", 1.6), 1.6);
}
