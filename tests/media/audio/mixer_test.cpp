/*
 * Exercises mixing, voice lifetime, 16-bit conversion, the offline clock and the opening of an
 * output device. The Mixer tests render by hand from a local Mixer fed with constant levels, so
 * the expected samples are plain sums. The AudioOutput tests share a process-wide instance and an
 * environment variable, so they choose the driver, and reset or close the output, themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "media/audio/audio_output.h"
#include "media/audio/mixer.h"
#include "media/audio/offline_renderer.h"
#include "platform/clock.h"
#include "platform/stop_flag.h"

namespace {

using namespace audio;

// A source of a constant level that ends after a number of frames.
class LevelSource : public MixerSource {
public:
    LevelSource(float level, uint64_t frames) : level(level), left(frames) {}
    void render(float* out, size_t frames, uint64_t, bool) override {
        for (size_t i = 0; i < frames; ++i) {
            const float value = left > 0 ? level : 0.0f;
            if (left > 0) --left;
            out[2 * i] = value;
            // The right channel is the negated left one, so swapped channels show in the sign and
            // both clamp limits are reached.
            out[2 * i + 1] = -value;
        }
    }
    bool isFinished() const override { return left == 0; }

private:
    float level;
    uint64_t left;
};

TEST(Mixer, SumsVoicesWithTheirGainsAndClampsTheSum) {
    Mixer mixer;
    mixer.addVoice(std::make_shared<LevelSource>(0.5f, 100000), 50);
    auto loud = mixer.addVoice(std::make_shared<LevelSource>(0.25f, 100000));
    std::vector<float> out(2 * 8);
    mixer.render(out.data(), 8);
    // 0.5 at volume 50 gives 0.25, and the second voice adds 0.25 at the default volume.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);

    mixer.addVoice(std::make_shared<LevelSource>(0.9f, 100000), 1000);  // volume clamps to 100
    mixer.render(out.data(), 8);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);

    loud->setPaused(true);
    mixer.render(out.data(), 8);
    EXPECT_FLOAT_EQ(out[0], 1.0f);  // 0.25 + 0.9, clamped
    // Three renders of 8 frames: the counter is in frames, not in the 16 floats of each call.
    EXPECT_EQ(mixer.getFramesRendered(), 24u);
}

TEST(Mixer, DropsFinishedVoicesAndRemovedOnes) {
    Mixer mixer;
    mixer.addVoice(std::make_shared<LevelSource>(0.5f, 4));
    auto kept = mixer.addVoice(std::make_shared<LevelSource>(0.1f, 1000));
    std::vector<float> out(2 * 8);
    mixer.render(out.data(), 8);
    // Index 6 is the left sample of frame 3, the short source's last (0.5 + 0.1). Index 8 is frame
    // 4, where that source has run dry. The voice is gone by the time this render returns.
    EXPECT_FLOAT_EQ(out[6], 0.6f);
    EXPECT_FLOAT_EQ(out[8], 0.1f);
    EXPECT_EQ(mixer.voiceCount(), 1u);
    mixer.removeVoice(kept);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(Mixer, PcmConversionRoundTripsSixteenBitSamples) {
    for (int s : {-32768, -1, 0, 1, 12345, 32767}) EXPECT_EQ(floatToPcm16(s / 32768.0f), s);
    // 1.0 would scale to 32768, one above the 16-bit range, so it has to saturate.
    EXPECT_EQ(floatToPcm16(1.0f), 32767);
}

TEST(OfflineRenderer, SleepsOnTheCurrentClockRenderOutput) {
    Mixer mixer;
    mixer.addVoice(std::make_shared<LevelSource>(0.5f, 100000));
    OfflineRenderer renderer(mixer);
    uint64_t sunk = 0;
    renderer.clock().setSink([&](const float*, size_t count) { sunk += count; });
    EXPECT_TRUE(mixer.isOffline());
    platform::currentClock().sleepMs(1000);
    EXPECT_EQ(platform::currentClock().nowMs(), 1000u);
    EXPECT_EQ(sunk, 44100u);
    // One millisecond is 44.1 frames. The clock must carry the fraction: dropping it in each sleep
    // would give 440 frames here instead of 441.
    for (int i = 0; i < 10; ++i) platform::currentClock().sleepMs(1);
    EXPECT_EQ(renderer.clock().getFramesRendered(), 44100u + 441u);
}

TEST(AudioOutput, FallsBackToTheNullOutputAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "nosuch", 1);
    // Whatever ran before in this process, the fallback is said (once) again.
    AudioOutput::instance().resetUnavailableReport();
    AudioOutput::instance().openNull("earlier");
    AudioOutput::instance().close();
    AudioOutput::instance().resetUnavailableReport();
    testing::internal::CaptureStderr();
    AudioOutput::instance().open();
    AudioOutput::instance().close();
    AudioOutput::instance().open();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(AudioOutput::instance().isNull());
    EXPECT_NE(err.find("audio output unavailable ("), std::string::npos) << err;
    // The output was opened twice during the capture, so equal first and last matches mean the
    // message was not repeated.
    EXPECT_EQ(err.find("sound is off"), err.rfind("sound is off"));
    // The null output pulls the mixer at real-time pace.
    const uint64_t before = Mixer::instance().getFramesRendered();
    platform::StopFlag never;
    while (Mixer::instance().getFramesRendered() == before) never.waitFor(5);
    AudioOutput::instance().close();
    EXPECT_FALSE(AudioOutput::instance().isOpen());
}

TEST(AudioOutput, OpensTheDummyDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOutput::instance().open();
    EXPECT_TRUE(AudioOutput::instance().isOpen());
    EXPECT_FALSE(AudioOutput::instance().isNull());
    AudioOutput::instance().close();
}

}  // namespace
