/*
 * Keeps the process-wide window settings in a holder made on first use and never deleted.
 * layoutMetrics asks the current instance on each call, so its reference comes from whichever
 * settings are installed then.
 */
#include "game/windows/window_settings.h"

#include "game/windows/current_instance.h"

namespace game {

namespace {

CurrentInstance<WindowSettings, SettableWindowSettings>& currentSettings() {
    static auto* instance = new CurrentInstance<WindowSettings, SettableWindowSettings>;
    return *instance;
}

}  // namespace

WindowSettings& windowSettings() {
    return currentSettings().get();
}

std::shared_ptr<WindowSettings> setWindowSettings(std::shared_ptr<WindowSettings> settings) {
    return currentSettings().set(std::move(settings));
}

const LayoutMetrics& layoutMetrics() { return windowSettings().metrics(); }

}  // namespace game
