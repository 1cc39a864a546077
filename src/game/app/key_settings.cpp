/*
 * Moves the settings file's input and audio entries into the running game, and the volumes back
 * into the file. One table of actions drives both the gamepad masks and the keyboard keys, and one
 * table of volumes drives both loading and saving, so names and defaults stand in one place. The
 * loaders can be run again at any time to put the stored settings back.
 */
#include "game/app/key_settings.h"

#include <algorithm>
#include <string>

#include "foundation/key_assignment.h"
#include "foundation/text_conversion.h"
#include "game/app/accelerator_manager.h"
#include "game/menus/menu_host.h"
#include "game/windows/input_state.h"
#include "platform/ini_file.h"
#include "toolkit/key_names.h"

namespace game::app {

namespace {

// The slots run 0 to 5 and 8 to 10, and each default button is the slot plus 1. Map code asks for
// its keys by these slot numbers, so changing one here changes what the key does.
constexpr GameAction kActions[] = {
    {u"B", 0, 1, u"X", u""},       {u"A", 1, 2, u"Z", u"Enter"},
    {u"Y", 2, 3, u"S", u""},       {u"X", 3, 4, u"A", u""},
    {u"L1", 4, 5, u"", u"Shift + Left"}, {u"R1", 5, 6, u"", u"Shift + Right"},
    {u"Select", 8, 9, u"", u""},   {u"Start", 9, 10, u"", u""},
    {u"Menu", 10, 11, u"Menu", u""},
};

struct VolumeKey {
    const char16_t* key;
    AudioChannel channel;
    int defaultValue;
};
constexpr VolumeKey kVolumeKeys[] = {
    {u"bgmVolume", AudioChannel::Bgm, 100},
    {u"bgsVolume", AudioChannel::Bgs, 80},
    {u"seVolume", AudioChannel::Se, 100},
};

// A default no settings file holds, so that a missing key and an empty one are told apart.
constexpr std::u16string_view kAbsent = u"\x01";

}  // namespace

std::span<const GameAction> gameActions() { return kActions; }

void loadGamepadSettings(const std::filesystem::path& ini) {
    GameInputState& input = gameInputState();
    for (const GameAction& action : kActions) {
        // The default is spelled like a stored value, "Button 1" for instance, so both go through
        // the same parser.
        const std::u16string fallback = u"Button " + toWide(std::to_string(action.button));
        const std::u16string text = platform::getProfileString(u"Gamepad", action.name, fallback, ini);
        input.setGamepadMask(action.slot, gamepadMaskOfText(toMultiByte(text)));
    }
    for (const GameAction& action : kActions) {
        std::u16string text = platform::getProfileString(u"Keyboard", action.name, kAbsent, ini);
        if (text == kAbsent) text = action.key;
        else if (text.empty()) {
            setKeyAssignment(action.slot, 0);
            continue;
        }
        const uint16_t code = toolkit::keyNameToCode(text);
        // The low byte is the virtual key. Modifiers in the text are dropped, so "Ctrl+X" assigns
        // plain X.
        if (code != 0) setKeyAssignment(action.slot, code & 0xFF);
    }
}

void loadShortcutSettings(const std::filesystem::path& ini) {
    AcceleratorManager& accelerators = AcceleratorManager::getInstance();
    // Cleared first, so that a reload does not keep shortcuts the file no longer has.
    accelerators.clear();
    accelerators.setShortcut(301, platform::getProfileString(u"Shortcuts", u"Reset", u"Ctrl+R", ini));
    accelerators.setShortcut(302, platform::getProfileString(u"Shortcuts", u"SwitchLanguage", u"", ini));
}

void loadAudioVolumes(MenuHost& host, const std::filesystem::path& ini) {
    // A value out of range is pulled in: 250 becomes 100 and -5 becomes 0.
    for (const VolumeKey& entry : kVolumeKeys)
        host.setVolume(entry.channel, std::clamp(platform::getProfileInt(u"Audio", entry.key, entry.defaultValue, ini), 0, 100));
}

void saveAudioVolumes(MenuHost& host, const std::filesystem::path& ini) {
    for (const VolumeKey& entry : kVolumeKeys)
        platform::writeProfileString(u"Audio", entry.key, toWide(std::to_string(host.volume(entry.channel))), ini);
}

void loadAudioAndShortcutSettings(const std::filesystem::path& ini) {
    loadAudioVolumes(menuHost(), ini);
    loadShortcutSettings(ini);
    loadGamepadSettings(ini);
}

}  // namespace game::app
