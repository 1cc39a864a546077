#pragma once
// GameController: an on-screen game pad of eleven buttons (four arrows, A, B, X, Y, L, R,
// Menu) that turns clicks into virtual-key codes for one listener. Arrows report the arrow
// keys; the others report the keys assigned to their logical input buttons. Compact layout:
// three arrows in a strip. Full layout: a 5 x 3 pad shown only while the pointer is over its
// area, where a held button repeats its key every 230 ms.
#include <vector>

#include "toolkit/button.h"
#include "toolkit/component.h"

namespace toolkit {

class GameController : public Component {
public:
    // Receives the pad's key codes. One destroyed while set unsets itself from its pads.
    class Listener {
    public:
        Listener() = default;
        Listener(const Listener&) {}
        Listener& operator=(const Listener&) { return *this; }
        virtual ~Listener();
        virtual void onKey(int virtualKey) = 0;

    private:
        friend class GameController;
        std::vector<GameController*> pads;
    };

    static constexpr uintptr_t kRepeatTimer = 1;
    static constexpr int kRepeatMilliseconds = 230;

    GameController();
    ~GameController() override;

    bool create(HWND parent) override;
    bool onCommand(HWND control, int id, int code) override;
    bool onCreate() override;
    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    bool onTimer(uintptr_t timerId, LPARAM lParam) override;

    void setListener(Listener* listener);
    void setFullLayout(bool full) { fullLayout = full; }
    bool isFullLayout() const { return fullLayout; }
    // Translates the button id (1-7 through the key assignments) and tells the listener.
    void fireKey(int code);
    // While the button is held: fires its id and marks the press as reported.
    bool onButtonPressed(Button& button);

    Button& getButton(int id);

private:
    Button leftButton, rightButton, upButton, downButton;
    Button aButton, bButton, xButton, yButton;
    Button lButton, rButton;
    Button menuButton;
    bool keyFired = false;
    bool fullLayout = true;
    Listener* listener = nullptr;
};

}  // namespace toolkit
