/*
 * Every override fetches the shared audio manager anew and forwards to it, so the class holds no
 * state. Starting and stopping go through the manager itself, while the volume calls and the
 * playing test reach into a single channel.
 */
#include "game/windows/audio_manager_game_audio.h"

#include "media/audio/audio_manager.h"

namespace game {

void AudioManagerGameAudio::playSound(const std::u16string& name, bool wait) {
    audio::AudioManager::getInstance().playSound(name, wait);
}

bool AudioManagerGameAudio::isSoundPlaying() {
    // The pointer is fetched once, so the null test and the call act on the same player; without a
    // player the answer is false.
    audio::SoundPlayer* player = audio::AudioManager::getInstance().getSe().getSoundPlayer();
    return player != nullptr && player->isPlaying();
}

void AudioManagerGameAudio::playMusic(const std::u16string& name, int mode) {
    audio::AudioManager::getInstance().playMusic(name, mode);
}

void AudioManagerGameAudio::playBGS(const std::u16string& name, int mode) {
    audio::AudioManager::getInstance().playBGS(name, mode);
}

void AudioManagerGameAudio::stopMusic() {
    audio::AudioManager::getInstance().stopMusic();
}

void AudioManagerGameAudio::stopBGS() { audio::AudioManager::getInstance().stopBGS(); }

void AudioManagerGameAudio::stopSound() { audio::AudioManager::getInstance().stopSound(); }

int AudioManagerGameAudio::getMusicVolume() { return audio::AudioManager::getInstance().getBgm().getVolume(); }

void AudioManagerGameAudio::setMusicVolume(int volume) { audio::AudioManager::getInstance().getBgm().setVolume(volume); }

}  // namespace game
