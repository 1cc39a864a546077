#pragma once
// The game program's menu host: the in-game menus reach the main window's commands, the
// display mode, the sound channels and the settings file through it. Commands and the display
// switch are queued for the start of the next frame (never run on a script thread).
#include <cstdint>
#include <functional>

#include "game/menus/menu_host.h"

namespace game::app {

class GameApp;

class GameMenuHost : public MenuHost {
public:
    // `onCommand` runs a posted command id on the main thread at the next frame's start.
    GameMenuHost(GameApp& app, std::function<void(int)> onCommand);

    int64_t playTimeMs() override;
    void postCommand(int id) override;
    void toggleDisplayMode() override;
    int volume(AudioChannel channel) override;
    void setVolume(AudioChannel channel, int value) override;
    void saveAudioSettings() override;
    // Sets the three volumes from [Audio] bgmVolume, bgsVolume, seVolume (defaults 100, 80,
    // 100), as the program starts.
    void loadAudioSettings();
    // The save manager's reset, when one is there.
    void resetGame() override;

    // The save manager's play time, when one is there.
    void setPlayTimeSource(std::function<int64_t()> source) { playTime = std::move(source); }

private:
    GameApp& app;
    std::function<void(int)> onCommand;
    std::function<int64_t()> playTime;
};

}  // namespace game::app
