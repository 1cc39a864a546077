/*
 * Checks that, while the scoped recorder lives, calls through the global notifier are logged in
 * order.
 */
#include "platform/recording_notifier.h"

#include <gtest/gtest.h>

TEST(Notifier, RecorderSeesCallsAndAnswersFromItsQueue) {
    platform::ScopedRecordingNotifier recorder;
    recorder->queueAnswer(false);
    platform::notifier().showMessage("T", "hello", platform::NotifyIcon::Information);
    EXPECT_FALSE(platform::notifier().askYesNo("T", "sure?", platform::NotifyIcon::Question, true));
    // The one queued answer went to the first question; this one yields true, the value of its
    // last argument.
    EXPECT_TRUE(platform::notifier().askYesNo("T", "again?", platform::NotifyIcon::Question, true));
    const auto calls = recorder->takeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, platform::RecordingNotifier::Kind::Message);
    EXPECT_EQ(calls[0].text, "hello");
    EXPECT_EQ(calls[2].text, "again?");
}
