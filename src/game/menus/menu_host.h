#pragma once
// MenuHost: what the in-game menus need of the game program that lies above them (the play
// time of the save manager, the main window's commands, the sound channels and the settings).
// One process-wide current instance: the game program installs its own, tests a recording
// one. The default keeps what it can in the window library's own records (text speed, window
// opacity, window styles) and answers the rest with neutral values.
//
// Every function may be called from a script thread while the main thread waits in the
// hand-over; postCommand and toggleDisplayMode only queue and never wait.
#include <cstdint>
#include <memory>

namespace game {

enum class AudioChannel { Bgm, Bgs, Se };

class MenuHost {
public:
    // Command ids of the main window the menus post.
    static constexpr int kCommandReset = 301;           // load the saved game
    static constexpr int kCommandSwitchLanguage = 302;  // switch the text language

    virtual ~MenuHost() = default;

    // The time played in milliseconds (saved time, this run's, and the running period).
    virtual int64_t playTimeMs() { return 0; }
    // Queues a command of the main window for the main thread (its accelerator path).
    virtual void postCommand(int) {}
    // Queues the switch between window and fullscreen (what F5 does).
    virtual void toggleDisplayMode() {}

    // Volumes 0..100 of the sound channels; setting one applies it to every player of it.
    virtual int volume(AudioChannel channel);
    virtual void setVolume(AudioChannel channel, int value);
    // Writes the three volumes to the settings file.
    virtual void saveAudioSettings() {}

    // The message text speed (GameSettings).
    virtual int textSpeed();
    virtual void setTextSpeed(int value);
    // The opacity of the in-game windows; setting it applies it to every open window.
    virtual int windowAlpha();
    virtual void setWindowAlpha(int value);
    // GameWindowStyle's party and battle window styles.
    virtual int partyStyle();
    virtual void setPartyStyle(int value);
    virtual int battleStyle();
    virtual void setBattleStyle(int value);

    // ---- the town's facilities ----
    // Starts the adventure over from the project's data (the save manager's reset); the
    // training grounds' reset. Nothing by default.
    virtual void resetGame() {}

private:
    int volumes[3] = {100, 80, 100};
};

MenuHost& menuHost();
// Installs the host (null restores the default); answers the previous one.
std::shared_ptr<MenuHost> setMenuHost(std::shared_ptr<MenuHost> host);

}  // namespace game
