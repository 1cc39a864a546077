/*
 * Drives the MP3 player through the offline clock, so that positions after a sleep or a seek can
 * be computed exactly. Players add their voices to the shared Mixer, which advances when the
 * renderer's clock sleeps or renders. The end report comes from another thread, so it is collected
 * by a listener that can be waited on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "audio_fixtures.h"
#include "audio_test_support.h"
#include "media/audio/mixer.h"
#include "media/audio/mp3_decoder.h"
#include "media/audio/mp3_player.h"
#include "media/audio/offline_renderer.h"
#include "media/picture_io.h"
#include "../picture_test_support.h"

namespace {

using namespace audio;
using namespace audio_fixtures;

class Mp3PlayerTest : public testing::Test {
protected:
    void SetUp() override {
        folder = scratchFolder(testFolderName("audio_mp3"));
        // The tests pass bare names such as field.mp3, which are looked up in this folder.
        picture_io::setProjectFolder(folder);
        writeFile(folder / "field.mp3", makeMp3(2, 44100, 44100 * 6));
        writeFile(folder / "hit.wav", makeWav(2, 44100, 16, 4410));
    }
    std::filesystem::path folder;
};

// The end is reported by the player's worker thread, a moment after the voice's last frame has
// been rendered: tests wait for the report instead of assuming it has come.
class FinishCounter : public AudioPlayerListener {
public:
    void onFinished(IAudioPlayer*) override {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
        reported.notify_all();
    }
    // Returns the count reached, so a timeout shows up as a failed comparison in the caller. The
    // predicate also covers a report that arrived before the wait began.
    int waitForCount(int expected) {
        std::unique_lock<std::mutex> lock(mutex);
        reported.wait_for(lock, std::chrono::seconds(30), [&] { return count >= expected; });
        return count;
    }

private:
    std::mutex mutex;
    std::condition_variable reported;
    int count = 0;
};

TEST_F(Mp3PlayerTest, TwoPlayersPlayAtOnceSeekAndReportTheirEnd) {
    OfflineRenderer renderer;
    MP3 bgm;
    MP3 bgs;
    FinishCounter finished;
    bgm.listener = &finished;
    bgm.loop = false;
    ASSERT_TRUE(bgm.play(u"field.mp3"));
    ASSERT_TRUE(bgs.play(u"field.mp3"));
    EXPECT_EQ(bgm.getLengthMs(), 6000);
    EXPECT_EQ(Mixer::instance().voiceCount(), 2u);
    renderer.clock().sleepMs(4000);
    EXPECT_EQ(bgm.getPosition(), 4000);
    EXPECT_EQ(bgm.getStartMs(), 4000);
    bgm.seek(1000);
    renderer.clock().renderFrames(1024);
    // 1024 frames at 44100 Hz last 23.2 ms, hence 1000 + 23.
    EXPECT_EQ(bgm.getPosition(), 1023);  // heard from 1,000 ms within one buffer
    // From about 1023 ms, 5100 ms more pass the 6000 ms end, so the player without a loop stops.
    renderer.clock().sleepMs(5100);
    EXPECT_FALSE(bgm.isPlaying());
    EXPECT_EQ(finished.waitForCount(1), 1);
    // The looping one went round: it restarted at 0.
    EXPECT_TRUE(bgs.isPlaying());
    // This player was not sought: 4000 + 23 + 5100 = 9123 ms, less one lap of 6000.
    EXPECT_NEAR(bgs.getPosition(), 3123, 2);
}

TEST_F(Mp3PlayerTest, WavFilesOpenTooAndFailuresAreLogged) {
    LogCapture log(folder / "log.log");
    MP3 player;
    ASSERT_TRUE(player.open(u"hit.wav"));
    EXPECT_EQ(player.getLengthMs(), 100);
    EXPECT_FALSE(player.open(u"missing.mp3"));
    // A failed open does not keep the file opened before: the length drops to 0 and start refuses.
    EXPECT_EQ(player.getLengthMs(), 0);
    EXPECT_FALSE(player.start());
    EXPECT_NE(log.text().find("ERROR: Mp3Exception:missing.mp3: no such file, missing.mp3"), std::string::npos)
        << log.text();
}

}  // namespace
