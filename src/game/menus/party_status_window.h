#pragma once
// The notice that closes itself: a message window shown for a while, gone after its duration or
// at the next key, giving the focus back to the window that had it.
#include <cstdint>

#include "game/windows/message_window.h"

namespace game {

class AlertWindow : public MessageWindow {
public:
    AlertWindow();

    void update() override;
    // Hidden and unfocused once its time has passed or a key was typed.
    bool isClosed() override { return closed; }

    uint32_t startTime = 0;
    uint32_t duration = 2000;
    // Focused again when the notice closes (may be null).
    GameWindow* focusBack = nullptr;

private:
    bool closed = false;
};

}  // namespace game
