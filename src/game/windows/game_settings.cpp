/*
 * Forwards resolution requests to a listener and reports the logical screen size as text, such as
 * "800x600".
 */
#include "game/windows/game_settings.h"

#include "game/windows/window_settings.h"

namespace game {

GameSettings& GameSettings::getInstance() {
    static GameSettings settings;
    return settings;
}

void GameSettings::setResolution(int width, int height) {
    // Loaded once, so the test and the call use the same pointer even if setListener runs in
    // between.
    if (Listener* current = listener.load()) current->setResolution(width, height);
}

std::u16string GameSettings::getResolution() const {
    const LayoutMetrics& metrics = layoutMetrics();
    const std::string text = std::to_string(metrics.screenWidth) + "x" + std::to_string(metrics.screenHeight);
    return std::u16string(text.begin(), text.end());
}

}  // namespace game
