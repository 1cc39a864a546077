/*
 * Runs the music, background and effect channels of AudioManager against players that merely
 * record, to show which file a name leads to, which player gets it and whether it loops. The
 * manager gets its players from the factory, they write their opens and starts into the journal
 * shared by the fixture, and the tests read that journal together with the channel's own state.
 * The last two tests use the standard players instead, one without a device and one with offline
 * rendering.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "audio_fixtures.h"
#include "audio_test_support.h"
#include "foundation/text_conversion.h"
#include "media/audio/audio_manager.h"
#include "media/audio/audio_output.h"
#include "media/audio/audio_paths.h"
#include "media/audio/mixer.h"
#include "media/audio/offline_renderer.h"
#include "media/picture_io.h"
#include "platform/clock.h"
#include "../picture_test_support.h"

namespace {

using namespace audio;

// Shared record of what the recording players were asked to do.
struct Journal {
    std::vector<std::string> lines;
    // Lines read kind, action and path, parted by single spaces; an empty path leaves no trailing
    // space, so lines can be compared whole.
    void add(const std::string& kind, const std::string& what, const std::u16string& path = {}) {
        lines.push_back(kind + " " + what + (path.empty() ? "" : " " + toMultiByte(path)));
    }
    bool has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// A music player that opens existing files (the MP3 stand-in refuses ".mp3" when told to) and
// plays until stopped.
class RecordingPlayer : public IAudioPlayer {
public:
    RecordingPlayer(std::string kind, Journal& journal, bool refuseMp3 = false)
        : kind(std::move(kind)), journal(journal), refuseMp3(refuseMp3) {}
    bool open(const std::u16string& file) override {
        // Absolute paths are looked up directly, since an entry put into the path cache may hold
        // one; other names go through the project's audio lookup.
        const bool exists = std::filesystem::path(file).is_absolute()
                                ? std::filesystem::is_regular_file(std::filesystem::path(file))
                                : audioFileExists(file);
        opened = exists && !(refuseMp3 && audioExtension(file) == u".mp3");
        journal.add(kind, opened ? "open" : "refuse", file);
        if (opened) path = file;
        return opened;
    }
    bool play(const std::u16string& file) override { return open(file) && start(); }
    // The line records the loop flag as it stands now, so the channel has to set it before
    // starting.
    bool start() override {
        playing = opened;
        journal.add(kind, std::string("start loop=") + (loop ? "1" : "0"), path);
        return opened;
    }
    void stop() override { playing = false; }
    bool isPlaying() override { return playing; }
    // Tags are simulated by name: a path containing battle counts as tagged, which decides looping
    // in mode 2.
    bool hasLoopTags() override { return path.find(u"battle") != std::u16string::npos; }

    std::string kind;
    Journal& journal;
    bool refuseMp3;
    bool opened = false;
    bool playing = false;
};

class RecordingSound : public SoundPlayer {
public:
    explicit RecordingSound(Journal& journal) : journal(journal) {}
    bool play(const std::u16string& file, bool async, const platform::StopFlag*) override {
        journal.add("se", async ? "play" : "wait", file);
        return true;
    }
    Journal& journal;
};

class ChannelTest : public testing::Test {
protected:
    void SetUp() override {
        folder = scratchFolder(testFolderName("audio_channels"));
        picture_io::setProjectFolder(folder);
        for (const char* name : {"Audio/BGM/boss/battle.ogg", "Audio/BGM/plain.ogg", "Audio/BGM/town.mid",
                                 "Audio/BGM/field.mp3", "Audio/BGM/a/b/deep.mid", "Audio/BGM/a/b/c/tooDeep.mid",
                                 "Audio/SE/hit.wav", "Audio/SE/hit.mp3", "Audio/SE/hit.ogg",
                                 "Audio/SE/sub/deep.wav", "Audio/SE/only.mp3", "outside.ogg"}) {
            // A single byte is enough, as the recording players check that the file exists but do
            // not decode it.
            writeFile(folder / name, "x");
        }
        factory.midi = [this] { return std::make_unique<RecordingPlayer>("midi", journal); };
        // refuseMp3 is read when the player is made, so a test must set it before it builds the
        // manager that should meet the refusal.
        factory.mci = [this] { return std::make_unique<RecordingPlayer>("mp3", journal, refuseMp3); };
        factory.acm = [this] { ++acmMade; return std::make_unique<RecordingPlayer>("acm", journal); };
        factory.stream = [this] { return std::make_unique<RecordingPlayer>("stream", journal); };
        factory.sound = [this] { return std::make_unique<RecordingSound>(journal); };
    }
    std::filesystem::path folder;
    Journal journal;
    AudioPlayerFactory factory;
    bool refuseMp3 = false;
    int acmMade = 0;
};

TEST_F(ChannelTest, MusicNamesResolveThroughTheFolderTreeAndTheCache) {
    AudioManager manager(factory);
    // playMusic() returns the name that was current before the call, empty at the start.
    EXPECT_EQ(manager.playMusic(u"battle", 1), u"");
    EXPECT_TRUE(journal.has("stream start loop=1 Audio/BGM/boss/battle.ogg"));
    EXPECT_EQ(manager.getBgm().getPathCache().at(u"battle"), u"Audio/BGM/boss/battle.ogg");
    EXPECT_EQ(manager.getBgm().getCurrentPath(), u"Audio/BGM/boss/battle.ogg");
    journal.lines.clear();
    // The search ignores case and finds the file already playing, so nothing is opened or started
    // and the current name stays battle.
    EXPECT_EQ(manager.playMusic(u"BATTLE.ogg", 1), u"battle");  // resolves to the same playing file
    EXPECT_EQ(manager.playMusic(u"battle", 1), u"battle");
    EXPECT_EQ(manager.getBgm().getLastChoice(), "unchanged");
    EXPECT_TRUE(journal.lines.empty());

    EXPECT_EQ(manager.playMusic(u"Audio/BGM/town.mid", 0), u"battle");
    EXPECT_TRUE(journal.has("midi start loop=0 Audio/BGM/town.mid"));
    EXPECT_EQ(manager.playMusic(u"Audio\\BGM\\town.mid", 1), u"Audio/BGM/town.mid");
    EXPECT_EQ(manager.playMusic(u"deep", 1), u"Audio/BGM/town.mid");
    EXPECT_EQ(manager.getBgm().getCurrentPath(), u"Audio/BGM/a/b/deep.mid");
    // deep.mid lies two folders below Audio/BGM and is found, tooDeep.mid lies three below and is
    // not. The failed name becomes current all the same, but is not cached.
    manager.playMusic(u"tooDeep", 1);
    EXPECT_EQ(manager.getBgm().getLastChoice(), "nothing");
    EXPECT_EQ(manager.getBgm().getCurrentPath(), u"tooDeep");
    EXPECT_EQ(manager.getBgm().getPathCache().count(u"tooDeep"), 0u);
    EXPECT_EQ(manager.getBgm().getCurrentName(), u"tooDeep");

    manager.playMusic(u"town", 1);
    EXPECT_EQ(manager.playMusic(u"", 1), u"town");
    EXPECT_FALSE(manager.getBgm().isMusicPlaying());
    EXPECT_EQ(manager.getBgm().getCurrentName(), u"");
}

TEST_F(ChannelTest, ModeTwoLoopsOnlyTaggedOggAndMp3FallsBackOnce) {
    AudioManager manager(factory);
    // Mode 2 loops a track only if its player reports loop tags: battle does; plain does not, and
    // the flag left by battle is cleared again; the MIDI file plays once.
    manager.playMusic(u"battle", 2);
    EXPECT_EQ(manager.getBgm().getLastChoice(), "stream, loop by tags");
    EXPECT_TRUE(manager.getBgm().getStreamPlayer()->loop);
    manager.playMusic(u"plain", 2);
    EXPECT_EQ(manager.getBgm().getLastChoice(), "stream");
    EXPECT_FALSE(manager.getBgm().getStreamPlayer()->loop);
    manager.playMusic(u"town", 2);
    EXPECT_TRUE(journal.has("midi start loop=0 Audio/BGM/town.mid"));

    refuseMp3 = true;
    AudioManager refusing(factory);
    // The fallback player is made when first needed. Playing town in between makes field a new
    // request, and acmMade == 1 at the end shows that the second fallback reuses the same player.
    EXPECT_EQ(refusing.getBgm().getAcmPlayer(), nullptr);
    refusing.playMusic(u"field", 1);
    EXPECT_EQ(refusing.getBgm().getLastChoice(), "acm");
    refusing.playMusic(u"town", 1);
    refusing.playMusic(u"field", 0);
    EXPECT_TRUE(journal.has("acm start loop=0 Audio/BGM/field.mp3"));
    EXPECT_EQ(acmMade, 1);
}

TEST_F(ChannelTest, EffectsLookOnlyInTheEffectFolderForWavThenMp3) {
    AudioManager manager(factory);
    manager.playSound(u"hit", false);
    manager.playSound(u"HIT.WAV", false);
    manager.playSound(u"hit.ogg", true);
    manager.playSound(u"deep", false);
    manager.playSound(u"only", false);
    manager.playSound(u"", false);
    manager.playSound(u"/etc/passwd", false);
    manager.playSound(u"../outside.ogg", false);
    // Eight calls leave four lines. hit takes the wav before the mp3 and passes over the ogg,
    // which has to be named with its extension; deep is not looked for in the sub-folder, and the
    // empty name, the absolute path and the one with ".." play nothing. A true second argument
    // turns into wait.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"se play Audio/SE/hit.wav", "se play Audio/SE/hit.wav",
                                                       "se wait Audio/SE/hit.ogg", "se play Audio/SE/only.mp3"}));
    manager.getSe().setSoundEnabled(false);
    manager.playSound(u"hit", false);
    EXPECT_EQ(journal.lines.size(), 4u);
}

TEST_F(ChannelTest, MusicOffRecordsAndRefusedNamesPlayNothing) {
    AudioManager manager(factory);
    manager.playMusic(u"town", 1);
    manager.getBgm().setMusicEnabled(false);
    journal.lines.clear();
    // With music off the request is still recorded as the current name, but no file is opened.
    // Switching off has also stopped town.
    EXPECT_EQ(manager.playMusic(u"battle", 1), u"town");
    EXPECT_EQ(manager.getBgm().getCurrentName(), u"battle");
    EXPECT_EQ(manager.getBgm().getLastChoice(), "music off");
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_FALSE(manager.getBgm().isMusicPlaying());

    manager.getBgm().setMusicEnabled(true);
    for (const char16_t* name : {u"/tmp/x.ogg", u"C:\\x.ogg", u"../outside.ogg", u"Audio/../../x.mid"}) {
        manager.playMusic(name, 1);
        EXPECT_EQ(manager.getBgm().getLastChoice(), "nothing") << toMultiByte(name);
        EXPECT_EQ(manager.getBgm().getCurrentName(), name);
    }
    EXPECT_TRUE(journal.lines.empty());
    // The program's own entry is trusted, even outside the project.
    const std::u16string dropped = (folder / "outside.ogg").u16string();
    manager.getBgm().setCachedPath(u"dropped", dropped);
    manager.playMusic(u"dropped", 1);
    EXPECT_EQ(manager.getBgm().getLastChoice(), "stream");
}

TEST_F(ChannelTest, VolumesReachEveryPlayerAndAReleasedChannelDoesNothing) {
    AudioManager manager(factory);
    EXPECT_EQ(manager.getBgs().getVolume(), 80);
    // The channel's starting volume of 80 has already been handed to its players when the manager
    // is made.
    EXPECT_EQ(manager.getBgs().getStreamPlayer()->volume, 80);
    EXPECT_EQ(manager.getBgs().getSoundPlayer()->volume, 80);
    manager.getBgm().setVolume(10000);
    EXPECT_EQ(manager.getBgm().getVolume(), 10000);  // stored as given
    EXPECT_EQ(manager.getBgm().getMidiPlayer()->volume, 10000);

    manager.playMusic(u"town", 1);
    // The release comes while town is playing. The calls that follow have to cope with players
    // that are gone: the volume is still stored, but playMusic() starts nothing and leaves the
    // current name empty.
    for (Audio* channel : {&manager.getBgm(), &manager.getBgs(), &manager.getSe()}) channel->release();
    manager.stopBGS();
    manager.stopMusic();
    manager.stopSound();
    manager.playSound(u"hit", true);
    EXPECT_EQ(manager.playMusic(u"battle", 1), u"");
    manager.getBgm().setVolume(50);
    EXPECT_EQ(manager.getBgm().getVolume(), 50);
    EXPECT_EQ(manager.getBgm().getCurrentName(), u"");
    EXPECT_FALSE(manager.getBgm().isMusicPlaying());
    EXPECT_EQ(manager.getBgm().getStreamPlayer(), nullptr);
}

TEST(ChannelOutput, WithoutADeviceEffectsStillEndOnTime) {
    const auto folder = scratchFolder("audio_no_device");
    picture_io::setProjectFolder(folder);
    writeFile(folder / "Audio/SE/hit.wav", audio_fixtures::makeWav(2, 44100, 16, 8820));
    AudioOutput::instance().openNull("forced for the test");
    AudioManager manager(AudioPlayerFactory::standard());
    manager.playSound(u"hit", false);
    const auto start = std::chrono::steady_clock::now();
    manager.playSound(u"hit", true);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound shows that a waiting effect takes its time even with no device, the upper
    // one that the wait does not hang.
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    EXPECT_LT(waited, std::chrono::milliseconds(3000));
    AudioOutput::instance().close();
}

TEST(ChannelOutput, ReleasedChannelsOfRealPlayersStaySafe) {
    const auto folder = scratchFolder("audio_release");
    picture_io::setProjectFolder(folder);
    writeFile(folder / "Audio/BGS/rain.ogg", audio_fixtures::makeOgg(2, 44100, 20000));
    writeFile(folder / "Audio/SE/hit.wav", audio_fixtures::makeWav(2, 44100, 16, 4410));
    OfflineRenderer renderer;
    auto manager = std::make_unique<AudioManager>(AudioPlayerFactory::standard());
    manager->playBGS(u"rain", 1);
    manager->playSound(u"hit", false);
    EXPECT_TRUE(manager->getBgs().isMusicPlaying());
    // The offline clock moves on by 50 ms before the release, so rain is cut off part-way rather
    // than before it began.
    renderer.clock().sleepMs(50);
    for (Audio* channel : {&manager->getBgm(), &manager->getBgs(), &manager->getSe()}) channel->release();
    // The release has to take the channels' voices out of the shared mixer, which goes on being
    // used afterwards.
    EXPECT_EQ(Mixer::instance().voiceCount(), 0u);
    manager->stopBGS();
    manager->playSound(u"hit", false);
    EXPECT_EQ(manager->playBGS(u"rain", 1), u"");
    manager->getBgs().setVolume(10);
    renderer.clock().sleepMs(50);
    // The manager is destroyed while the renderer is still alive, after more time has passed
    // without its voices.
    manager.reset();
}

}  // namespace
