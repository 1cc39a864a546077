/*
 * Checks streaming playback and sound effects by comparing the rendered samples with the source
 * data. Files are written to a scratch folder, a player decodes them into a voice of the shared
 * Mixer, and sleeping on the offline clock renders that voice into a sample buffer. Because time
 * passes only as the test asks, loop seams, positions and volume changes can be checked to the
 * frame. Other tests cover the threads involved: players destroyed while playing, decoders that
 * throw, and volume changes during starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include "audio_fixtures.h"
#include "audio_test_support.h"
#include "media/audio/audio_player.h"
#include "media/audio/mixer.h"
#include "media/audio/offline_renderer.h"
#include "media/audio/ogg_decoder.h"
#include "media/audio/pcm_converter.h"
#include "media/audio/sound_player.h"
#include "media/audio/wav_decoder.h"
#include "media/picture_io.h"
#include "platform/clock.h"
#include "../picture_test_support.h"

namespace {

using namespace audio;
using namespace audio_fixtures;

// Renders through the offline clock and keeps the output as 16-bit samples.
class OfflineOutput {
public:
    OfflineOutput() {
        // The sink keeps a pointer to this object, so the object must stay where it was built. The
        // count is in frames, with two floats per frame.
        renderer.clock().setSink([this](const float* frames, size_t count) {
            for (size_t i = 0; i < count * 2; ++i) samples.push_back(floatToPcm16(frames[i]));
        });
    }
    void renderMs(uint32_t ms) { platform::currentClock().sleepMs(ms); }
    void renderFrames(uint64_t frames) { renderer.clock().renderFrames(frames); }
    // The output as the bytes of 16-bit little-endian PCM.
    std::string bytes(size_t fromFrame, size_t frames) const {
        // A stereo frame of 16-bit samples takes 4 bytes. The requested range must have been
        // rendered already, since the copy does not check it.
        std::string out(frames * 4, '\0');
        std::memcpy(out.data(), samples.data() + fromFrame * 2, frames * 4);
        return out;
    }
    // Declared before the renderer so that it is destroyed after it: the sink writes here for as
    // long as the renderer exists.
    std::vector<int16_t> samples;
    OfflineRenderer renderer;
};

class PlayerTest : public testing::Test {
protected:
    void SetUp() override {
        folder = scratchFolder(testFolderName("audio_players"));
        picture_io::setProjectFolder(folder);
    }
    std::u16string put(const std::string& name, const std::string& bytes) {
        writeFile(folder / name, bytes);
        return u16(folder / name);
    }
    std::filesystem::path folder;
};

TEST_F(PlayerTest, SixteenBitStereoAtTheOutputRateRendersBitExactly) {
    const std::u16string file = put("a.wav", makeWav(2, 44100, 16, 30000));
    OfflineOutput output;
    AudioPlayer player(std::make_unique<WavDecoder>());
    player.loop = false;
    ASSERT_TRUE(player.play(file));
    EXPECT_TRUE(player.isPlaying());
    output.renderFrames(29000);
    EXPECT_TRUE(player.isPlaying());
    // 29000 + 2000 frames run 1000 past the end of the file, which must come out as silence.
    output.renderFrames(2000);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(output.bytes(0, 30000), pcmData(2, 44100, 16, 30000));
    EXPECT_EQ(output.bytes(30000, 1000), std::string(4000, '\0'));
}

TEST_F(PlayerTest, LoopSeamsAreSampleExactAndReported) {
    const std::string ogg = makeOgg(2, 44100, 132300, {"LOOPSTART=44100", "LOOPLENGTH=88200"});
    const std::u16string file = put("battle.ogg", ogg);
    // A second decoder reads the file straight through, without loops, to give the reference for
    // the comparisons below.
    OggDecoder linear;
    ASSERT_TRUE(linear.openMemory(ogg));
    const std::string whole = decodeAll(linear);

    OfflineOutput output;
    AudioPlayer player(std::make_unique<OggDecoder>());
    std::vector<std::pair<uint64_t, int64_t>> seams;
    // The mixer is shared by the whole process and its frame counter may not start at 0, so seam
    // positions are taken relative to this value.
    const uint64_t base = Mixer::instance().getFramesRendered();
    player.setSeamObserver([&](uint64_t frame, int64_t source) { seams.emplace_back(frame, source); });
    ASSERT_TRUE(player.play(file));
    output.renderMs(10000);
    player.stop();
    // The loop ends at 44100 + 88200 = 132300, which is also the end of the file. In 441000
    // rendered frames the seams fall at 132300, 220500, 308700 and 396900; the next would be at
    // 485100.
    ASSERT_EQ(seams.size(), 4u);
    for (size_t i = 0; i < seams.size(); ++i) {
        EXPECT_EQ(seams[i].first - base, 132300 + 88200 * i);
        EXPECT_EQ(seams[i].second, 44100);
    }
    EXPECT_EQ(output.bytes(0, 132300), whole);
    // After the first seam the output continues from source frame 44100; the factor 4 turns frames
    // into bytes.
    EXPECT_EQ(output.bytes(132300, 88200), whole.substr(44100 * 4));
    EXPECT_EQ(output.bytes(132300 + 3 * 88200, 10000), whole.substr(44100 * 4, 40000));
}

TEST_F(PlayerTest, ResampledLoopsKeepTheirLengthWithoutDrift) {
    const std::u16string file =
        put("b48.ogg", makeOgg(2, 48000, 144000, {"LOOPSTART=48000", "LOOPLENGTH=96000"}));
    OfflineOutput output;
    AudioPlayer player(std::make_unique<OggDecoder>());
    std::vector<uint64_t> seams;
    const uint64_t base = Mixer::instance().getFramesRendered();
    player.setSeamObserver([&](uint64_t frame, int64_t source) {
        // The observer gets the source position in the file's own rate, while its first argument
        // counts output frames at 44100 Hz.
        EXPECT_EQ(source, 48000);
        seams.push_back(frame - base);
    });
    ASSERT_TRUE(player.play(file));
    output.renderMs(12000);
    player.stop();
    ASSERT_EQ(seams.size(), 5u);
    // 144000 source frames last 3 s, or 132300 output frames, and a lap of 96000 lasts 2 s, or
    // 88200. Rounding in each lap would add up and push the later seams off these values.
    for (size_t i = 0; i < seams.size(); ++i) EXPECT_EQ(seams[i], 132300 + 88200 * i);
}

TEST_F(PlayerTest, PositionIsWhatWasHeardAndSeekDropsTheQueue) {
    const std::u16string file = put("long.wav", makeWav(2, 44100, 16, 44100 * 3));
    OfflineOutput output;
    AudioPlayer player(std::make_unique<WavDecoder>());
    player.loop = false;
    ASSERT_TRUE(player.play(file));
    output.renderMs(500);
    EXPECT_EQ(player.getPosition(), 500);
    player.seek(2000);
    output.renderFrames(4410);
    EXPECT_EQ(player.getPosition(), 2100);
    // 500 ms are 22050 output frames, and 2000 ms are source frame 88200. The first frame after
    // the seek must already come from there, so audio decoded ahead of the seek is not heard.
    EXPECT_EQ(output.bytes(22050, 4410), pcmData(2, 44100, 16, 44100 * 3).substr(88200 * 4, 4410 * 4));
    player.seek(-5);
    output.renderFrames(441);
    // A negative target is taken as 0, and 441 frames are 10 ms.
    EXPECT_EQ(player.getPosition(), 10);
    player.seek(999999);  // past the end: the stream ends
    output.renderMs(50);
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(PlayerTest, VolumePauseAndResumeApplyFromTheNextBuffer) {
    const std::u16string file = put("v.wav", makeWav(2, 44100, 16, 44100));
    OfflineOutput output;
    AudioPlayer player(std::make_unique<WavDecoder>());
    ASSERT_TRUE(player.play(file));
    output.renderFrames(1024);
    player.setVolume(50);
    output.renderFrames(1024);
    EXPECT_EQ(output.samples[500 * 2], signalSample(500, 0, 44100));
    // Frame 1500 lies in the second buffer of 1024, rendered after the volume change. The
    // tolerance of 1 allows for rounding the half.
    EXPECT_NEAR(output.samples[1500 * 2], signalSample(1500, 0, 44100) / 2, 1);
    player.pause();
    EXPECT_TRUE(player.isPaused());
    output.renderFrames(1024);
    EXPECT_EQ(output.bytes(2048, 1024), std::string(4096, '\0'));
    player.resume();
    player.setVolume(100);
    output.renderFrames(1);
    // The pause filled output frames 2048 to 3071 with silence but used up no source, so output
    // frame 3072 carries source frame 2048.
    EXPECT_EQ(output.samples[3072 * 2], signalSample(2048, 0, 44100));
    EXPECT_TRUE(player.isPlaying());
    player.setVolume(10000);  // clamped: no distortion
    output.renderFrames(1);
    EXPECT_EQ(output.samples[3073 * 2], signalSample(2049, 0, 44100));
}

TEST(PcmConverter, ResampledDataHasExactlyTheScaledLength) {
    for (int rate : {22050, 32000, 48000}) {
        PcmConverter converter;
        std::string error;
        ASSERT_TRUE(converter.setFormat(1, rate, 16, error)) << error;
        const std::string pcm = pcmData(1, rate, 16, static_cast<uint64_t>(rate));
        std::vector<float> out;
        // Feeding 4000-byte pieces makes the converter keep its resampling state from one call to
        // the next.
        for (size_t at = 0; at < pcm.size(); at += 4000) {
            converter.convert(reinterpret_cast<const uint8_t*>(pcm.data()) + at,
                              std::min<size_t>(4000, pcm.size() - at), out);
        }
        // Delivers what the resampler still holds back; the exact length below is checked after
        // this step.
        converter.finish(out);
        // One second of mono input becomes 44100 stereo frames, whatever the source rate.
        EXPECT_EQ(out.size(), 44100u * 2) << rate;
        EXPECT_GT(std::fabs(out[2 * 44000]), 0.0f) << rate;  // the tail is sound, not padding
    }
}

TEST_F(PlayerTest, DestroyingPlayingPlayersIsSafe) {
    const std::u16string wav = put("d.wav", makeWav(2, 22050, 16, 22050));
    const std::u16string ogg = put("d.ogg", makeOgg(2, 44100, 44100));
    for (int i = 0; i < 20; ++i) {
        auto a = std::make_unique<AudioPlayer>(std::make_unique<WavDecoder>());
        auto b = std::make_unique<AudioPlayer>(std::make_unique<OggDecoder>());
        ASSERT_TRUE(a->play(wav));
        ASSERT_TRUE(b->play(ogg));
        // Even rounds close one player first, odd rounds leave it to the destructor. Either way
        // its voice must be gone from the mixer.
        if (i % 2 == 0) a->close();
    }
    EXPECT_EQ(Mixer::instance().voiceCount(), 0u);
}

TEST_F(PlayerTest, EffectsOverlapAndFinishedOnesAreReclaimed) {
    const std::u16string shortWav = put("short.wav", makeWav(2, 44100, 16, 4410));
    const std::u16string longWav = put("long.wav", makeWav(1, 22050, 16, 22050 * 5));
    OfflineOutput output;
    SoundPlayer sounds;
    ASSERT_TRUE(sounds.play(shortWav, true));
    ASSERT_TRUE(sounds.play(shortWav, true));
    EXPECT_EQ(sounds.getEffectCount(), 2u);
    EXPECT_TRUE(sounds.isPlaying());
    output.renderMs(50);
    // Index 200 is the left sample of frame 100, where both copies of the effect add up.
    EXPECT_NEAR(output.samples[200], 2 * signalSample(100, 0, 44100), 2);
    output.renderMs(100);
    EXPECT_FALSE(sounds.isPlaying());
    ASSERT_TRUE(sounds.play(shortWav, true));
    // The two effects that ended are no longer counted once the new one has started.
    EXPECT_EQ(sounds.getEffectCount(), 1u);
    EXPECT_FALSE(sounds.play(u"missing.wav", true));

    // Waiting: a short effect to its end, a long one for 3,000 ms and then it stops.
    uint32_t before = platform::currentClock().nowMs();
    ASSERT_TRUE(sounds.play(shortWav, false));
    // A waiting play sleeps on the current clock, so the offline clock advances by the 100 ms of
    // the effect without real time passing.
    EXPECT_NEAR(platform::currentClock().nowMs() - before, 100, 2);
    before = platform::currentClock().nowMs();
    ASSERT_TRUE(sounds.play(longWav, false));
    EXPECT_EQ(platform::currentClock().nowMs() - before, 3000u);
    platform::StopFlag stop;
    stop.set();
    before = platform::currentClock().nowMs();
    ASSERT_TRUE(sounds.play(longWav, false, &stop));
    // With the stop flag already set, the wait ends almost at once, yet play still reports
    // success.
    EXPECT_LE(platform::currentClock().nowMs() - before, 1u);
    sounds.close();
    EXPECT_EQ(sounds.getEffectCount(), 0u);
}

// A WAV decoder whose reads throw after the first `goodReads`.
class ThrowingDecoder : public WavDecoder {
public:
    explicit ThrowingDecoder(int goodReads) : goodReads(goodReads) {}
    int64_t read(uint8_t* buffer, size_t size) override {
        // The counter drops with each call, so a decoder built with 2 serves two reads and throws
        // on the third, and one built with 0 throws on its first.
        if (goodReads-- <= 0) throw std::runtime_error("the disk went away");
        return WavDecoder::read(buffer, size);
    }

private:
    int goodReads;
};

TEST_F(PlayerTest, AThrowingDecoderEndsItsVoiceAndIsLogged) {
    const std::u16string wav = put("t.wav", makeWav(2, 44100, 16, 44100));
    LogCapture log(folder / "log.txt");
    OfflineOutput output;
    AudioPlayer worker(std::make_unique<ThrowingDecoder>(2));  // throws on the worker
    worker.loop = false;
    ASSERT_TRUE(worker.play(wav));
    output.renderMs(500);  // the offline render waits for the worker: it must not wait for ever
    EXPECT_FALSE(worker.isPlaying());
    EXPECT_NE(log.text().find("ended: the disk went away"), std::string::npos) << log.text();

    AudioPlayer starter(std::make_unique<ThrowingDecoder>(0));  // throws in start
    EXPECT_FALSE(starter.play(wav));
    EXPECT_FALSE(starter.isPlaying());
    // Neither the voice that broke off midway nor the one that failed to start may stay in the
    // mixer.
    EXPECT_EQ(Mixer::instance().voiceCount(), 0u);
}

TEST_F(PlayerTest, EffectVolumeChangesWhileEffectsStart) {
    // A channel sets the volume on its thread while a script thread starts effects (a data race
    // under ThreadSanitizer unless the volume is guarded).
    const std::u16string wav = put("v.wav", makeWav(1, 44100, 16, 441));
    SoundPlayer sounds;
    std::thread setter([&] {
        for (int i = 0; i < 200; ++i) sounds.setVolume(i % 101);
    });
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(sounds.play(wav, true));
    // The volume field is read directly below, so the other thread must have finished first.
    setter.join();
    sounds.setVolume(40);
    EXPECT_EQ(sounds.volume, 40);
    sounds.close();
}

TEST_F(PlayerTest, TheSixtyFifthEffectStopsTheOldest) {
    const std::u16string wav = put("e.wav", makeWav(1, 44100, 16, 44100));
    OfflineOutput output;
    SoundPlayer sounds;
    for (int i = 0; i < 65; ++i) ASSERT_TRUE(sounds.play(wav, true));
    // Nothing is rendered here, so no effect can end by itself: the drop from 65 to 64 comes from
    // the limit. The mixer's count shows that the displaced voice was removed there too.
    EXPECT_EQ(sounds.getEffectCount(), 64u);
    EXPECT_EQ(Mixer::instance().voiceCount(), 64u);
}

}  // namespace
