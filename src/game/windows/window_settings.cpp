#include "game/windows/window_settings.h"

#include "game/windows/current_instance.h"

namespace game {

namespace {

CurrentInstance<WindowSettings, SettableWindowSettings>& current() {
    static auto* instance = new CurrentInstance<WindowSettings, SettableWindowSettings>;
    return *instance;
}

}  // namespace

WindowSettings& windowSettings() {
    return current().get();
}

std::shared_ptr<WindowSettings> setWindowSettings(std::shared_ptr<WindowSettings> settings) {
    return current().set(std::move(settings));
}

const LayoutMetrics& layoutMetrics() { return windowSettings().metrics(); }

}  // namespace game
