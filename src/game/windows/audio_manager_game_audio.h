#pragma once
// The windows' sounds played on the process's AudioManager: effects on its effect channel,
// music and ambient sound on theirs. Names go through unchanged ("Audio/SE/cursor_move"); the
// channels resolve them. Not installed by itself: the game program makes it the current one.
#include "game/windows/game_audio.h"

namespace game {

class AudioManagerGameAudio : public GameAudio {
public:
    // wait: returns once the effect ended (at most the effect channel's wait limit).
    void playSound(const std::u16string& name, bool wait) override;
    // The effect channel's sound player is still sounding; false once the channel was released.
    bool isSoundPlaying() override;
    void playMusic(const std::u16string& name, int mode) override;
    void playBGS(const std::u16string& name, int mode) override;
    void stopMusic() override;
    void stopBGS() override;
    void stopSound() override;
    int getMusicVolume() override;
    void setMusicVolume(int volume) override;
};

}  // namespace game
