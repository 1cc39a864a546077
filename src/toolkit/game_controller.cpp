/*
 * Turns presses on the pad's buttons into key codes for one listener. In the full layout a timer
 * polls the buttons and reports held ones through onButtonPressed, while clicks arrive in
 * onCommand; both end in fireKey. The keyFired flag joins the two paths, so a press the timer has
 * reported isn't reported again by its click. The pad and its listener point at each other, and
 * setListener and the two destructors keep both sides in step.
 */
#include "toolkit/game_controller.h"

#include <QWidget>
#include <algorithm>

#include "foundation/key_assignment.h"
#include "toolkit/handles.h"

namespace toolkit {

namespace {

// The logical input button each face, shoulder and menu id reports; -1 for the arrows.
int logicalButton(int id) {
    switch (id) {
    case 1: return 1;   // A
    case 2: return 0;   // B
    case 3: return 3;   // X
    case 4: return 2;   // Y
    case 5: return 4;   // L
    case 6: return 5;   // R
    case 7: return 10;  // Menu
    default: return -1;
    }
}

}  // namespace

// Clears each pad's pointer directly, because setListener would erase from pads while this loop
// runs over it.
GameController::Listener::~Listener() {
    for (GameController* pad : pads) pad->listener = nullptr;
}

GameController::GameController() { registerWindowClass("GameController", "", 0, IDC_ARROW); }

// Takes the pad off its listener's list, which would otherwise keep a pointer to a destroyed pad.
GameController::~GameController() { setListener(nullptr); }

// Leaves the old listener before joining the new one, so setting the same listener twice still
// lists the pad once. Null just detaches.
void GameController::setListener(Listener* newListener) {
    if (listener) std::erase(listener->pads, this);
    listener = newListener;
    if (listener) listener->pads.push_back(this);
}

bool GameController::create(HWND parent) {
    destroy();
    // The full pad waits hidden for its timer; the compact one shows with its parent.
    const uint32_t visible = fullLayout ? 0u : static_cast<uint32_t>(WS_VISIBLE);
    return createHostWindow(parent, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | visible, 0, 0, 0, 0,
                            getClassName());
}

// Takes the ids given out in onCreate; 7 and any unknown id give the menu button.
Button& GameController::getButton(int id) {
    switch (id) {
    case 37: return leftButton;
    case 38: return upButton;
    case 39: return rightButton;
    case 40: return downButton;
    case 1: return aButton;
    case 2: return bButton;
    case 3: return xButton;
    case 4: return yButton;
    case 5: return lButton;
    case 6: return rButton;
    default: return menuButton;
    }
}

// Creates the buttons with empty bounds; forwardSize places them once the pad has a size.
bool GameController::onCreate() {
    struct Face {
        Button* button;
        const char* text;
        int id;
    };
    const Face faces[] = {
        {&menuButton, "Menu", 7},     {&leftButton, "\u2190", 37}, {&rightButton, "\u2192", 39},
        {&upButton, "\u2191", 38},    {&downButton, "\u2193", 40}, {&lButton, "L", 5},
        {&rButton, "R", 6},           {&aButton, "A", 1},          {&bButton, "B", 2},
        {&xButton, "X", 3},           {&yButton, "Y", 4},
    };
    for (const Face& face : faces) {
        face.button->create(m_hWnd, face.id, face.text, 0, 0, 0, 0);
    }
    if (!fullLayout) {
        // All eleven buttons exist in both layouts; hiding these eight leaves left, up and right.
        for (Button* hidden : {&menuButton, &downButton, &lButton, &rButton, &aButton, &bButton,
                               &xButton, &yButton}) {
            hidden->setVisible(false);
        }
        setVisible(true);
    } else {
        setTimer(m_hWnd, kRepeatTimer, kRepeatMilliseconds);
    }
    return true;
}

LRESULT GameController::forwardSize(WPARAM, LPARAM lParam) {
    const int width = loWord(static_cast<WPARAM>(lParam));
    const int height = hiWord(static_cast<WPARAM>(lParam));
    if (!fullLayout) {
        const int e = width / 3;
        upButton.setBounds(e, 0, e, height);
        leftButton.setBounds(0, 0, e, height);
        rightButton.setBounds(2 * e, 0, e, height);
        // The down button is hidden in this layout, so it can share the up button's place.
        downButton.setBounds(e, 0, e, height);
        return 0;
    }
    // A 100 x 60 pad has cells of 20 x 20: Menu covers 60 x 20 at the top left, and X, in column 3
    // of the first row, lands at (60, 20). Remainders of the divisions stay empty at the right and
    // bottom.
    const int e = width / 5;
    const int c = height / 3;
    menuButton.setBounds(0, 0, 3 * e, c);
    Button* const rows[2][5] = {{&leftButton, &upButton, &rightButton, &xButton, &aButton},
                                {&lButton, &downButton, &rButton, &yButton, &bButton}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 5; ++column) {
            rows[row][column]->setBounds(column * e, (row + 1) * c, e, c);
        }
    }
    return 0;
}

// The arrows' ids, 37 to 40, are already the virtual-key codes of the arrow keys and pass through
// unchanged. Id 1 becomes logical button 1, and the key assigned to that is reported.
void GameController::fireKey(int code) {
    const int logical = logicalButton(code);
    if (logical >= 0) code = static_cast<int>(getKeyAssignment(logical, true));
    if (listener) listener->onKey(code);
}

bool GameController::onButtonPressed(Button& button) {
    if (!button.isMouseDown()) return false;
    fireKey(getDlgCtrlId(button.getHWND()));
    keyFired = true;
    return true;
}

// Reports a press that no timer tick caught, such as a short click between two ticks. Clearing the
// flag lets the next press be reported again.
bool GameController::onCommand(HWND, int id, int) {
    if (!keyFired) fireKey(id);
    keyFired = false;
    return true;
}

bool GameController::onTimer(uintptr_t, LPARAM) {
    const WindowPoint pointer = getMousePosition();
    const bool inside = pointer.x >= 0 && pointer.y >= 0 && pointer.x < getWidth() && pointer.y < getHeight();
    if (!inside) {
        // The timer keeps running while the pad is hidden, which is how the pad comes back when
        // the pointer returns.
        setVisible(false);
        return true;
    }
    setVisible(true);
    for (Button* button : {&aButton, &bButton, &upButton, &downButton, &leftButton, &rightButton,
                           &xButton, &yButton, &lButton, &rButton, &menuButton}) {
        onButtonPressed(*button);
    }
    return true;
}

}  // namespace toolkit
