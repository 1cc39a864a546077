/*
 * Plays short generated sound files through the game's audio adapter and checks the outcome on the
 * shared AudioManager behind it. Each test writes its files into a scratch project folder, calls
 * the adapter with paths that have no extension, and then reads the channel's resolved path and
 * playing state. Time passes on the renderer's clock, so a test sleeps on that clock to let an
 * effect end.
 */
#include "game/windows/audio_manager_game_audio.h"

#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "media/audio/audio_manager.h"
#include "media/audio/offline_renderer.h"
#include "media/picture_io.h"
#include "platform/clock.h"
#include "../media/picture_test_support.h"

namespace {

using audio::AudioManager;

// The adapter drives the process's AudioManager with its real players; the offline renderer
// stands in for the device, so effects end as their frames are rendered, not in real time.
class AudioManagerGameAudioTest : public testing::Test {
protected:
    void SetUp() override {
        const auto folder = scratchFolder("game_audio_manager");
        picture_io::setProjectFolder(folder);
        writeFile(folder / "Audio/SE/cursor_move.wav", audio_fixtures::makeWav(2, 44100, 16, 4410));  // 100 ms
        writeFile(folder / "Audio/BGM/field.ogg", audio_fixtures::makeOgg(2, 44100, 20000));
        writeFile(folder / "Audio/BGS/rain.ogg", audio_fixtures::makeOgg(1, 22050, 8000));
    }
    // The manager outlives each test, so all channels are stopped and the project folder is put
    // back. This runs before the members are destroyed, while the renderer still exists.
    void TearDown() override {
        AudioManager& manager = AudioManager::getInstance();
        manager.stopMusic();
        manager.stopBGS();
        manager.stopSound();
        picture_io::setProjectFolder(std::filesystem::current_path());
    }
    // Declared before the adapter, so it is created first and destroyed last.
    audio::OfflineRenderer renderer;
    game::AudioManagerGameAudio adapter;
};

TEST_F(AudioManagerGameAudioTest, EffectsPlayOnTheEffectChannelAndReportWhetherTheLastStillSounds) {
    audio::Audio& se = AudioManager::getInstance().getSe();
    EXPECT_FALSE(adapter.isSoundPlaying());

    adapter.playSound(u"Audio/SE/cursor_move", false);
    EXPECT_EQ(se.getLastEffectPath(), u"Audio/SE/cursor_move.wav");
    EXPECT_TRUE(adapter.isSoundPlaying());
    // 150 ms is past the end of the 100 ms effect.
    renderer.clock().sleepMs(150);
    EXPECT_FALSE(adapter.isSoundPlaying());

    // Waiting returns once the effect has been rendered to its end.
    const uint32_t start = platform::currentClock().nowMs();
    adapter.playSound(u"Audio/SE/cursor_move", true);
    const uint32_t waited = platform::currentClock().nowMs() - start;
    // The wait must cover the whole 100 ms effect; the wide upper bound only catches a wait that
    // goes on long after it.
    EXPECT_GE(waited, 100u);
    EXPECT_LT(waited, 3000u);
    EXPECT_FALSE(adapter.isSoundPlaying());

    // A missing file clears the last path, so the earlier effect is not mistaken for this one.
    adapter.playSound(u"Audio/SE/missing", false);
    EXPECT_EQ(se.getLastEffectPath(), u"");
    EXPECT_FALSE(adapter.isSoundPlaying());
}

TEST_F(AudioManagerGameAudioTest, MusicAndAmbientSoundGoToTheirOwnChannelsWithTheirMode) {
    AudioManager& manager = AudioManager::getInstance();
    adapter.playMusic(u"Audio/BGM/field", 1);
    EXPECT_EQ(manager.getBgm().getCurrentPath(), u"Audio/BGM/field.ogg");
    ASSERT_NE(manager.getBgm().getStreamPlayer(), nullptr);
    EXPECT_TRUE(manager.getBgm().getStreamPlayer()->loop);
    EXPECT_TRUE(manager.getBgm().isMusicPlaying());
    EXPECT_FALSE(manager.getBgs().isMusicPlaying());

    // Mode 0 plays once, where mode 1 above loops. Starting the ambient sound must leave the music
    // running.
    adapter.playBGS(u"Audio/BGS/rain", 0);
    EXPECT_EQ(manager.getBgs().getCurrentPath(), u"Audio/BGS/rain.ogg");
    EXPECT_FALSE(manager.getBgs().getStreamPlayer()->loop);
    EXPECT_TRUE(manager.getBgs().isMusicPlaying());
    EXPECT_TRUE(manager.getBgm().isMusicPlaying());
    EXPECT_FALSE(adapter.isSoundPlaying());  // music is not an effect
}

}  // namespace
