#pragma once
// The settings file's keys, buttons, shortcuts and volumes: what the program reads at start-up
// and what the settings dialog writes and has read again.
#include <filesystem>
#include <span>
#include <string_view>

namespace game {
class MenuHost;
}

namespace game::app {

// The nine game actions of [Gamepad] and [Keyboard]: the name stored, the slot of the
// action-key table, the default button, the default key name and the text an empty keyboard
// field shows.
struct GameAction {
    std::u16string_view name;
    int slot;
    int button;
    std::u16string_view key;
    std::u16string_view placeholder;
};
std::span<const GameAction> gameActions();

// [Gamepad] into the button masks and [Keyboard] into the action-key table. A keyboard text
// that is present and empty leaves the action without a key (the dialog's emptied fields mean
// what the player chose); a missing key gives the default; a text naming no key keeps the key.
void loadGamepadSettings(const std::filesystem::path& ini);
// [Shortcuts] Reset (default "Ctrl+R") and SwitchLanguage into the shortcut table.
void loadShortcutSettings(const std::filesystem::path& ini);
// [Audio] bgmVolume, bgsVolume, seVolume (100, 80, 100) into the host's channels, and back.
void loadAudioVolumes(MenuHost& host, const std::filesystem::path& ini);
void saveAudioVolumes(MenuHost& host, const std::filesystem::path& ini);
// The volumes (of the current menu host), the shortcuts and the keys and buttons, as the
// settings dialog's Cancel has them.
void loadAudioAndShortcutSettings(const std::filesystem::path& ini);

}  // namespace game::app
