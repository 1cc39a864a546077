/*
 * Implements the menu host's default behaviour and holds the current instance. Volumes live in the
 * host object itself, while text speed, opacity and styles go straight to shared settings objects.
 * Those values therefore do not depend on which host object is installed, but volumes do.
 */
#include "game/menus/menu_host.h"

#include "game/windows/current_instance.h"
#include "game/windows/game_settings.h"
#include "game/windows/game_window_container.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_style.h"

namespace game {

namespace {

// The function-local static is built on first use, so calls made during static initialization find
// it ready.
CurrentInstance<MenuHost, MenuHost>& current() {
    static CurrentInstance<MenuHost, MenuHost> instance;
    return instance;
}

}  // namespace

// The enumerator value is the index (Bgm 0, Bgs 1, Se 2), so the enum's order must match the
// array.
int MenuHost::volume(AudioChannel channel) { return volumes[static_cast<int>(channel)]; }

void MenuHost::setVolume(AudioChannel channel, int value) { volumes[static_cast<int>(channel)] = value; }

int MenuHost::textSpeed() { return GameSettings::getInstance().getTextSpeed(); }

void MenuHost::setTextSpeed(int value) { GameSettings::getInstance().setTextSpeed(value); }

int MenuHost::windowAlpha() { return windowSettings().windowAlpha(); }

void MenuHost::setWindowAlpha(int value) {
    // The game installs settable window settings; other settings have no opacity to change.
    if (auto* settable = dynamic_cast<SettableWindowSettings*>(&windowSettings())) {
        // Stored before the windows are updated, so that the update can see the new opacity.
        settable->alpha = value;
        updateGameWindows();
    }
}

int MenuHost::partyStyle() { return GameWindowStyle::getInstance().getPartyStyle(); }

void MenuHost::setPartyStyle(int value) { GameWindowStyle::getInstance().setPartyStyle(value); }

int MenuHost::battleStyle() { return GameWindowStyle::getInstance().getBattleStyle(); }

void MenuHost::setBattleStyle(int value) { GameWindowStyle::getInstance().setBattleStyle(value); }

MenuHost& menuHost() { return current().get(); }

std::shared_ptr<MenuHost> setMenuHost(std::shared_ptr<MenuHost> host) { return current().set(std::move(host)); }

}  // namespace game
