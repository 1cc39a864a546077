#pragma once
// The sounds the in-game windows play: cursor sounds and the sound marks of messages. Names are
// passed as written ("Audio/SE/cursor_move"); the audio channel resolves them. One process-wide
// current instance; the default is silent.
#include <memory>
#include <string>

namespace game {

class GameAudio {
public:
    virtual ~GameAudio() = default;
    virtual void playSound(const std::u16string& name, bool wait) = 0;
    // Whether the effect last started is still playing.
    virtual bool isSoundPlaying() = 0;
    // mode 1 loops, 2 loops an Ogg Vorbis file only when it carries loop tags, else plays once.
    virtual void playMusic(const std::u16string& name, int mode) = 0;
    virtual void playBGS(const std::u16string& name, int mode) = 0;
    // Stops the music channel; nothing by default.
    virtual void stopMusic() {}
    // Stops the ambient channel; nothing by default.
    virtual void stopBGS() {}
    // Stops the effect channel; nothing by default.
    virtual void stopSound() {}
    // The music channel's volume (0 to 100); 100 and nothing by default.
    virtual int getMusicVolume() { return 100; }
    virtual void setMusicVolume(int) {}
};

class SilentGameAudio : public GameAudio {
public:
    void playSound(const std::u16string&, bool) override {}
    bool isSoundPlaying() override { return false; }
    void playMusic(const std::u16string&, int) override {}
    void playBGS(const std::u16string&, int) override {}
};

GameAudio& gameAudio();
// Null restores the silent one. Returns the previous one.
std::shared_ptr<GameAudio> setGameAudio(std::shared_ptr<GameAudio> audio);

}  // namespace game
