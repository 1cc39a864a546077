#include "foundation/message_box.h"

#include <gtest/gtest.h>

#include "foundation/char_helpers.h"
#include "platform/recording_notifier.h"

TEST(MessageBox, ShowsThroughTheNotifierUnderTheProgramTitle) {
    platform::ScopedRecordingNotifier recorder;
    EXPECT_EQ(showMessage(u"\u3042 wide"), 0);
    EXPECT_EQ(showMessage("narrow", nullptr), 0);
    EXPECT_EQ(showNumber(-5), 0);
    const auto calls = recorder->takeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, "\xE3\x81\x82 wide");
    EXPECT_EQ(calls[1].text, "narrow");
    EXPECT_EQ(calls[2].text, "-5");
    for (const auto& call : calls) {
        EXPECT_EQ(call.kind, platform::RecordingNotifier::Kind::Message);
        EXPECT_EQ(call.title, "Quarnix");
    }
    EXPECT_STREQ(getUnknownText(), "???");
}

TEST(CharHelpers, AsciiTablesOnly) {
    const struct {
        int c;
        bool digit, space, blank;
        int upper, lower;
    } cases[] = {
        {'0', true, false, false, '0', '0'},   {'9', true, false, false, '9', '9'},
        {'a', false, false, false, 'A', 'a'},  {'Z', false, false, false, 'Z', 'z'},
        {' ', false, true, true, ' ', ' '},    {'\t', false, true, true, '\t', '\t'},
        {'\r', false, true, false, '\r', '\r'}, {'\v', false, true, false, '\v', '\v'},
        {0xE9, false, false, false, 0xE9, 0xE9},  // Latin-1 letters keep their case
        {0xC9, false, false, false, 0xC9, 0xC9},
        {0xA0, false, false, false, 0xA0, 0xA0},  // no-break space is no space here
        {0xFF10, false, false, false, 0xFF10, 0xFF10},  // full-width digit
        {300, false, false, false, 300, 300},     {-1, false, false, false, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(isDigit(c.c), c.digit);
        EXPECT_EQ(isSpace(c.c), c.space);
        EXPECT_EQ(isBlank(c.c), c.blank);
        EXPECT_EQ(toUpper(c.c), c.upper);
        EXPECT_EQ(toLower(c.c), c.lower);
    }
}
