#pragma once
// The process's sound: one AudioManager with three channels, music ("Audio/BGM"), ambient sound
// ("Audio/BGS") and effects ("Audio/SE"). A channel turns a short name into a project file,
// picks the player for its kind and keeps one piece of music playing at a time; effects overlap.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "media/audio/audio_player.h"
#include "media/audio/sound_player.h"
#include "platform/stop_flag.h"

namespace audio {

// Makes a channel's players; tests put recording players in.
struct AudioPlayerFactory {
    std::function<std::unique_ptr<IAudioPlayer>()> midi;
    std::function<std::unique_ptr<IAudioPlayer>()> mci;
    std::function<std::unique_ptr<IAudioPlayer>()> acm;
    std::function<std::unique_ptr<IAudioPlayer>()> stream;
    std::function<std::unique_ptr<SoundPlayer>()> sound;

    // Midi, MP3, an AudioPlayer over an MP3Decoder, one over an OggDecoder, SoundPlayer.
    static AudioPlayerFactory standard();
};

class Audio {
public:
    Audio(std::u16string folder, int32_t volume, AudioPlayerFactory factory);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Plays a music or ambient file: mode 1 loops, 2 loops an Ogg Vorbis file only when it
    // carries loop tags, anything else plays once. Returns the name asked for before.
    std::u16string playMusic(const std::u16string& name, int32_t mode);
    // Starts an effect; unless async waits as SoundPlayer::play does (the channel stays free
    // meanwhile), cut short by `stopFlag`.
    void playSound(const std::u16string& name, bool async,
                   const platform::StopFlag* stopFlag = nullptr);
    // Stops the MIDI, MP3, ACM and stream players.
    void stopMusic();
    // stopMusic, then every effect.
    void stopSound();
    // Drops the names and the players; afterwards every operation does nothing.
    void release();
    bool isReleased();

    int32_t getVolume();
    // Stores the volume and applies it to every player (effects already sounding keep theirs).
    void setVolume(int32_t value);
    bool isMusicEnabled();
    void setMusicEnabled(bool value);
    bool isSoundEnabled();
    void setSoundEnabled(bool value);
    std::u16string getCurrentName();
    std::u16string getCurrentPath();
    std::map<std::u16string, std::u16string> getPathCache();
    // An entry of the program's own (a dropped file): trusted, may be absolute.
    void setCachedPath(const std::u16string& name, const std::u16string& path);
    const std::u16string& getFolder() const { return folder; }
    // Whether any music player is playing.
    bool isMusicPlaying();

    // Null after release; getAcmPlayer is null until an MP3 falls back to it.
    IAudioPlayer* getMidiPlayer();
    IAudioPlayer* getMciPlayer();
    IAudioPlayer* getAcmPlayer();
    IAudioPlayer* getStreamPlayer();
    SoundPlayer* getSoundPlayer();

    // What the last playMusic did: "stream", "stream, loop by tags", "midi", "mp3", "acm",
    // "unchanged", "music off", "stopped" or "nothing"; for tools.
    std::string getLastChoice();
    // The file the last playSound started; empty when it started nothing.
    std::u16string getLastEffectPath();

private:
    void stopMusicLocked();
    bool anyMusicPlayingLocked();
    void playResolvedLocked(const std::u16string& path, int32_t mode);

    std::mutex mutex;
    AudioPlayerFactory factory;
    std::unique_ptr<IAudioPlayer> midiPlayer;
    std::unique_ptr<IAudioPlayer> mciPlayer;
    std::unique_ptr<IAudioPlayer> acmPlayer;
    std::unique_ptr<IAudioPlayer> streamPlayer;
    std::shared_ptr<SoundPlayer> soundPlayer;
    int32_t volume = 100;
    bool musicEnabled = true;
    bool soundEnabled = true;
    std::u16string currentName;
    std::u16string currentPath;
    const std::u16string folder;
    std::map<std::u16string, std::u16string> pathCache;
    std::set<std::u16string> programEntries;
    bool released = false;
    std::string lastChoice;
    std::u16string lastEffectPath;
};

class AudioManager {
public:
    // The manager; its channels are built on first use (thread-safe) and the output opened.
    static AudioManager& getInstance();
    // Stops every player, ends pending effect waits and closes the output; idempotent.
    static void shutdown();

    // A manager of its own over these players (tests); no output is opened.
    explicit AudioManager(const AudioPlayerFactory& factory);

    std::u16string playMusic(const std::u16string& name, int32_t mode);
    std::u16string playBGS(const std::u16string& name, int32_t mode);
    void playSound(const std::u16string& name, bool wait,
                   const platform::StopFlag* stopFlag = nullptr);
    void stopMusic();
    void stopBGS();
    void stopSound();

    Audio& getBgm() { return bgm; }
    Audio& getBgs() { return bgs; }
    Audio& getSe() { return se; }

private:
    Audio bgm;
    Audio bgs;
    Audio se;
};

}  // namespace audio
