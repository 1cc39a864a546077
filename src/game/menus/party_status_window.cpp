#include "game/menus/party_status_window.h"

#include "platform/clock.h"
#include "script/script_library.h"

namespace game {

AlertWindow::AlertWindow() { startTime = platform::currentClock().nowMs(); }

void AlertWindow::update() {
    if (closed) return;
    const bool expired = platform::currentClock().nowMs() - startTime > duration;
    if (!expired && !scriptInputState().isAnyKeyTyped()) return;
    closed = true;
    setVisible(false);
    if (GameWindow* parent = getParent()) parent->setFocusedComponent(focusBack);
    setFocused(false);
}

}  // namespace game
