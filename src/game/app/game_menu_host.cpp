#include "game/app/game_menu_host.h"

#include <string>

#include "game/app/game_app.h"
#include "game/app/key_settings.h"
#include "game/app/save_manager.h"
#include "media/audio/audio_manager.h"

namespace game::app {

namespace {

audio::Audio& channelOf(AudioChannel channel) {
    audio::AudioManager& manager = audio::AudioManager::getInstance();
    switch (channel) {
    case AudioChannel::Bgm: return manager.getBgm();
    case AudioChannel::Bgs: return manager.getBgs();
    case AudioChannel::Se: break;
    }
    return manager.getSe();
}

}  // namespace

GameMenuHost::GameMenuHost(GameApp& owner, std::function<void(int)> commandHandler)
    : app(owner), onCommand(std::move(commandHandler)) {
    // The sound output is opened here, on the main thread: the menus ask for the channels on
    // script threads, and the audio library keeps per-thread state of the thread that opens it.
    audio::AudioManager::getInstance();
}

int64_t GameMenuHost::playTimeMs() { return playTime ? playTime() : 0; }

void GameMenuHost::postCommand(int id) {
    if (!onCommand) return;
    app.postToFrameStart([handler = onCommand, id] { handler(id); });
}

void GameMenuHost::toggleDisplayMode() {
    GameApp& owner = app;
    app.postToFrameStart([&owner] { owner.toggleFullscreen(); });
}

int GameMenuHost::volume(AudioChannel channel) { return channelOf(channel).getVolume(); }

void GameMenuHost::setVolume(AudioChannel channel, int value) { channelOf(channel).setVolume(value); }

void GameMenuHost::saveAudioSettings() { saveAudioVolumes(*this, app.getIniPath()); }

void GameMenuHost::loadAudioSettings() { loadAudioVolumes(*this, app.getIniPath()); }

void GameMenuHost::resetGame() {
    if (SaveManager* saves = getSaveManager()) saves->reset();
}

}  // namespace game::app
