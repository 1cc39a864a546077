// The player's decoding side on a fake clock: ready, pictures by the clock, the end after the
// last picture, the sound sink as the clock, pause holding it, stop rewinding, errors, close.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "media/audio/mixer.h"
#include "media/video/mixer_audio_sink.h"
#include "media/video/video_audio_sink.h"
#include "media/video/video_player.h"
#include "platform/clock.h"
#include "video_fixtures.h"

namespace {

using video::CPlayer;
using video::PlayerEvent;
using video_fixtures::ClipOptions;

using RecordingSink = video::RecordingAudioSink;

class VideoPlayer : public testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("kit_video_player_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path writeClip(const std::string& name, const ClipOptions& options) {
        return writeBytes(name, video_fixtures::makeClip(options));
    }
    std::filesystem::path writeBytes(const std::string& name, const std::string& bytes) {
        const auto path = folder / name;
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Waits (real time, bounded) for the next events the decode thread rings for, and runs them
    // as the window does; answers whether the waiter was told.
    bool pumpEvents(CPlayer& player, int wantType) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool told = false;
        while (std::chrono::steady_clock::now() < limit) {
            for (const PlayerEvent& event : player.takeEvents()) {
                told = player.handleEvent(event) || told;
                if (event.type == wantType) return told;
            }
            player.present();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "no event " << wantType;
        return told;
    }

    static int grey(const video::VideoFrame* frame) { return frame == nullptr ? -1 : frame->pixels[1]; }

    // The grey of the picture shown once the decode thread has caught up with the clock
    // (bounded real-time wait: the thread may still be filling its queue).
    static int shownGreyNear(CPlayer& player, int k) {
        const int want = video_fixtures::greyLevel(k, 10);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::abs(grey(player.present()) - want) > 6 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return grey(player.present());
    }

    std::filesystem::path folder;
    platform::FakeClock clock{1000};
    std::atomic<int> rings{0};
};

TEST_F(VideoPlayer, PlaysVideoOnlyByTheClockAndEndsAfterTheLastPicture) {
    ClipOptions options;
    options.audio = ClipOptions::Audio::None;
    const auto file = writeClip("v.mkv", options);
    CPlayer player(clock, nullptr, [this] { ++rings; });
    std::string reason;
    ASSERT_EQ(player.openFile(file, reason), video::result::S_OK) << reason;
    EXPECT_EQ(player.getState(), CPlayer::OpenPending);
    EXPECT_FALSE(pumpEvents(player, video::kEventTopologyStatus));
    EXPECT_EQ(player.getState(), CPlayer::Started);
    // The doorbell rings just after the event is queued, so the event may be taken first.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (rings.load() < 1 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(rings.load(), 1);
    for (int k = 0; k < 10; ++k) {
        clock.set(1000 + static_cast<uint32_t>(k) * 100 + 10);
        EXPECT_NEAR(shownGreyNear(player, k), video_fixtures::greyLevel(k, 10), 6) << "frame " << k;
        EXPECT_TRUE(player.takeEvents().empty()) << "ended early at frame " << k;
    }
    clock.set(1000 + 1000);
    EXPECT_TRUE(pumpEvents(player, video::kEventPresentationEnded));
    EXPECT_EQ(player.getState(), CPlayer::Stopped);

    // A late clock skips to the newest due picture; stop rewinds, start plays from 0.
    EXPECT_EQ(player.stop(), video::result::S_OK);
    EXPECT_EQ(player.present(), nullptr);
    EXPECT_EQ(player.start(), video::result::S_OK);
    clock.advance(550);
    EXPECT_NEAR(shownGreyNear(player, 5), video_fixtures::greyLevel(5, 10), 6);
    EXPECT_EQ(player.closeSession(), video::result::S_OK);
    EXPECT_EQ(player.getState(), CPlayer::Closed);
    EXPECT_FALSE(player.isDecoding());
}

TEST_F(VideoPlayer, SoundIsTheClockAndPauseHoldsTheSink) {
    const auto file = writeClip("a.mkv", ClipOptions{});
    auto sink = std::make_shared<RecordingSink>();
    CPlayer player(clock, sink, [] {});
    std::string reason;
    ASSERT_EQ(player.openFile(file, reason), video::result::S_OK) << reason;
    pumpEvents(player, video::kEventTopologyStatus);
    EXPECT_FALSE(sink->isPaused());
    // The queue holds at most one second of sound ahead of what was played. How close the
    // decoder gets to it before the picture queue fills depends on the packets' interleaving, so
    // wait until the writes stop (or reach the second) and check the bound.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    uint64_t written = 0;
    auto quietSince = std::chrono::steady_clock::now();
    while (sink->writtenFrames() < 44100 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (sink->writtenFrames() != written) {
            written = sink->writtenFrames();
            quietSince = std::chrono::steady_clock::now();
        } else if (written >= 4410 * 4 && std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(500)) {
            break;
        }
    }
    EXPECT_GE(sink->writtenFrames(), 4410u * 4);
    EXPECT_LE(sink->writtenFrames(), 44100u + 4096u);

    clock.advance(5000);  // the platform clock does not drive a movie with sound
    sink->consume(4410 * 3 + 100);
    EXPECT_EQ(player.positionMs(), 302);
    EXPECT_NEAR(shownGreyNear(player, 3), video_fixtures::greyLevel(3, 10), 6);

    EXPECT_EQ(player.pause(), video::result::S_OK);
    EXPECT_TRUE(sink->isPaused());
    sink->consume(44100);
    EXPECT_EQ(player.positionMs(), 302);
    EXPECT_TRUE(player.takeEvents().empty());

    EXPECT_EQ(player.start(), video::result::S_OK);
    for (int i = 0; i < 100 && player.getState() == CPlayer::Started; ++i) {
        sink->consume(4410);
        player.present();
        for (const PlayerEvent& event : player.takeEvents()) player.handleEvent(event);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(player.getState(), CPlayer::Stopped);
    EXPECT_TRUE(sink->drained());
}

TEST_F(VideoPlayer, RestartingAStoppedSoundOnlyMoviePlaysItAgain) {
    ClipOptions options;
    options.soundOnly = true;
    auto sink = std::make_shared<RecordingSink>();
    CPlayer player(clock, sink, [] {});
    std::string reason;
    ASSERT_EQ(player.openFile(writeClip("s.mkv", options), reason), video::result::S_OK) << reason;
    pumpEvents(player, video::kEventTopologyStatus);
    bool ended = false;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended && std::chrono::steady_clock::now() < limit) {
        sink->consume(4410);
        player.present();
        for (const PlayerEvent& event : player.takeEvents()) ended = player.handleEvent(event) || ended;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ended);
    // The last run's end must not end the next one.
    player.stop();
    player.start();
    for (int i = 0; i < 200; ++i) {
        player.present();
        for (const PlayerEvent& event : player.takeEvents()) EXPECT_NE(event.type, video::kEventPresentationEnded) << i;
    }
    EXPECT_EQ(player.getState(), CPlayer::Started);
}

TEST_F(VideoPlayer, LongSoundPacketsNeverHoldTheMainThread) {
    // Five-second sound packets, more than the mixer sink's ring holds; nothing plays the ring
    // until the test renders, so a decode thread that waited for room under the lock would
    // block every call below.
    ClipOptions options;
    options.frames = 60;
    options.soundPacketFrames = 44100 * 5;
    audio::Mixer mixer;
    mixer.setOffline(true);  // renders wait for the decode thread: the position is exact
    auto sink = std::make_shared<video::MixerAudioSink>(mixer);
    CPlayer player(clock, sink, [] {});
    std::string reason;
    ASSERT_EQ(player.openFile(writeClip("long_packets.mkv", options), reason), video::result::S_OK) << reason;
    pumpEvents(player, video::kEventTopologyStatus);
    EXPECT_EQ(player.getState(), CPlayer::Started);
    std::vector<float> out(2 * 4410);
    for (int i = 0; i < 30; ++i) {  // three seconds heard, a frame's presentation each tenth
        mixer.render(out.data(), 4410);
        player.present();
        player.takeEvents();
    }
    EXPECT_EQ(player.positionMs(), 3000);
    EXPECT_EQ(player.stop(), video::result::S_OK);
    EXPECT_EQ(player.positionMs(), 0);
    EXPECT_EQ(player.closeSession(), video::result::S_OK);
}

TEST_F(VideoPlayer, ErrorsAndRefusals) {
    CPlayer player(clock, nullptr, [] {});
    std::string reason;
    ClipOptions subtitles;
    subtitles.subtitleOnly = true;
    EXPECT_EQ(player.openFile(writeClip("s.mkv", subtitles), reason), video::result::E_FAIL);
    EXPECT_EQ(reason, "no video or sound stream");
    EXPECT_EQ(player.getState(), CPlayer::Closed);
    EXPECT_EQ(player.openFile(folder / "missing.mkv", reason), video::result::E_FAIL);
    EXPECT_EQ(player.start(), video::result::E_UNEXPECTED);

    // A truncated clip ends (by an error or by its end), it never hangs.
    ClipOptions options;
    options.audio = ClipOptions::Audio::None;
    const std::string clip = video_fixtures::makeClip(options);
    ASSERT_EQ(player.openFile(writeBytes("t.mkv", clip.substr(0, clip.size() / 2)), reason), video::result::S_OK);
    pumpEvents(player, video::kEventTopologyStatus);
    clock.advance(2000);
    bool told = false;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!told && std::chrono::steady_clock::now() < limit) {
        player.present();
        for (const PlayerEvent& event : player.takeEvents()) told = player.handleEvent(event) || told;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(told);

    // Cut before its first whole picture: it opens, nothing decodes, and it is ready and ends at
    // once, on the clock where it started.
    std::string header;
    for (size_t size = 256; size < clip.size() && header.empty(); size += 64) {
        if (video::VideoSource::openMemory(clip.substr(0, size), reason) != nullptr) header = clip.substr(0, size);
    }
    ASSERT_FALSE(header.empty());
    ASSERT_EQ(video::VideoSource::openMemory(header, reason)->decode().kind, video::DecodeResult::Kind::End);
    ASSERT_EQ(player.openFile(writeBytes("h.mkv", header), reason), video::result::S_OK);
    EXPECT_FALSE(pumpEvents(player, video::kEventTopologyStatus));
    EXPECT_EQ(player.getState(), CPlayer::Started);
    EXPECT_TRUE(pumpEvents(player, video::kEventPresentationEnded));
    EXPECT_EQ(player.present(), nullptr);

    // A failed status tells the waiter whatever the type.
    EXPECT_TRUE(player.handleEvent(PlayerEvent{video::kEventTopologyStatus, video::result::E_FAIL, 100}));
    // Closing joins the thread, also while it waits on full queues.
    EXPECT_EQ(player.openFile(writeClip("c.mkv", ClipOptions{}), reason), video::result::S_OK);
    EXPECT_TRUE(player.isDecoding());
    EXPECT_EQ(player.closeSession(), video::result::S_OK);
    EXPECT_FALSE(player.isDecoding());
    EXPECT_EQ(player.getState(), CPlayer::Closed);
    EXPECT_TRUE(player.takeEvents().empty());
}

}  // namespace

namespace {

TEST(MixerAudioSink, PlaysThroughOneVoiceAndPausesAndFlushes) {
    audio::Mixer mixer;
    video::MixerAudioSink sink(mixer);
    EXPECT_EQ(mixer.voiceCount(), 1u);
    std::vector<float> sound(2000);
    for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<float>(i % 100) / 200.0f;
    sink.write(sound.data(), 1000);
    std::vector<float> out(2 * 600);
    mixer.render(out.data(), 600);
    EXPECT_EQ(sink.playedFrames(), 0u);  // a new sink is paused
    sink.pause(false);
    mixer.render(out.data(), 600);
    EXPECT_EQ(sink.playedFrames(), 600u);
    EXPECT_FLOAT_EQ(out[11], sound[11]);  // gain 1
    EXPECT_FALSE(sink.drained());
    sink.pause(true);
    mixer.render(out.data(), 600);
    EXPECT_EQ(sink.playedFrames(), 600u);
    sink.pause(false);
    mixer.render(out.data(), 600);
    EXPECT_TRUE(sink.drained());
    sink.write(sound.data(), 10);
    sink.flush();
    EXPECT_EQ(sink.playedFrames(), 0u);
    EXPECT_TRUE(sink.drained());
    EXPECT_EQ(mixer.voiceCount(), 1u);
}

TEST_F(VideoPlayer, MixerSinkStopsAndClosesWhilePausedWithFullQueues) {
    audio::Mixer mixer;
    auto sink = std::make_shared<video::MixerAudioSink>(mixer);
    CPlayer player(clock, sink, [] {});
    std::string reason;
    ClipOptions options;
    options.frames = 40;  // four seconds: more than the queues hold
    ASSERT_EQ(player.openFile(writeClip("long.mkv", options), reason), video::result::S_OK) << reason;
    pumpEvents(player, video::kEventTopologyStatus);
    // The decode thread fills the voice at its own pace: render in small pieces until a tenth
    // of a second has been heard.
    std::vector<float> out(2 * 441);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sink->playedFrames() < 4410 && std::chrono::steady_clock::now() < limit) {
        mixer.render(out.data(), 441);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(player.positionMs(), 100);
    EXPECT_LT(player.positionMs(), 120);
    EXPECT_EQ(player.pause(), video::result::S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // let the thread fill up and wait
    EXPECT_EQ(player.stop(), video::result::S_OK);
    EXPECT_EQ(player.positionMs(), 0);
    EXPECT_EQ(player.start(), video::result::S_OK);
    EXPECT_EQ(player.pause(), video::result::S_OK);
    EXPECT_EQ(player.closeSession(), video::result::S_OK);
    EXPECT_FALSE(player.isDecoding());  // joined, not left running
    EXPECT_EQ(mixer.voiceCount(), 1u);
}

}  // namespace
