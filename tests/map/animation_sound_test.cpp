/*
 * Checks that an animation's start sound plays on the effect channel while update returns at once.
 * The test writes a generated silent clip into a temporary project folder, routes animation sounds
 * to the channel and advances one animation by a single step.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "map/animation.h"
#include "media/audio/audio_manager.h"
#include "media/audio/offline_renderer.h"
#include "media/picture_io.h"
#include "platform/clock.h"

namespace {

// A silent 16-bit mono WAV file of `frames` frames at 22,050 Hz.
std::string silentWav(uint32_t frames) {
    // Appends the low byte first, as WAV requires: 22050 (0x5622) in four bytes becomes 22 56 00
    // 00.
    auto put = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
    };
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 remaining header bytes plus two per
    // frame.
    put(out, 36 + frames * 2, 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 1, 2);
    put(out, 22050, 4);
    put(out, 44100, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out += "data";
    put(out, frames * 2, 4);
    out.append(frames * 2, '\0');
    return out;
}

TEST(AnimationSound, StartSoundsGoToTheEffectChannelWithoutWaiting) {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder = std::filesystem::path(tmp ? tmp : "/tmp") / "map_animation_sound";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Audio/SE");
    // 44100 frames at 22,050 Hz last two seconds, so the clip is still playing when it is checked.
    std::ofstream(folder / "Audio/SE/step.wav", std::ios::binary) << silentWav(44100);
    picture_io::setProjectFolder(folder);
    audio::OfflineRenderer renderer;

    playAnimationSoundsOnEffectChannel();
    AnimationList animation;
    animation.frames.push_back({Rect(0, 0, 1, 1), 100});
    animation.sound = u"step";
    animation.update(16);
    EXPECT_EQ(platform::currentClock().nowMs(), 0u);  // no wait
    EXPECT_TRUE(audio::AudioManager::getInstance().getSe().getSoundPlayer()->isPlaying());
    // The sink is shared by all animations, so it is cleared for later tests.
    setAnimationSoundSink(nullptr);
    audio::AudioManager::getInstance().getSe().release();
}

}  // namespace
