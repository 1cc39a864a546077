#pragma once
// The system menu: the player's menu of program functions inside the game screen (switch the
// language, switch the display mode, the in-game settings, the item and enemy logs, reset to
// the last save), with the time played in a label above it. A script opens it with
// _openSystemMenu() and waits frame by frame until it is cancelled; the Menu key typed while it
// has the focus closes it.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/windows/game_label.h"

class Interpreter;

namespace game {

class MenuWindow;

constexpr int kSystemMenuWindowId = 1018;

// "HH:MM:SS" of a play time in milliseconds; hours are not wrapped (100 hours "100:00:00"),
// a negative time shows as 0.
std::u16string formatPlayTime(int64_t ms);

// The time played, asked of the menu host whenever the label's text is asked for.
class TimePlayedWindow : public GameLabel {
public:
    TimePlayedWindow();
    std::u16string getText() override;
    // Reports the `time` event the first time it is drawn.
    void paint(Graphics& g) override;

private:
    bool reported = false;
};

// One opening of the system menu, driven a frame at a time by its script (tests drive it
// directly). The windows go into `root`; the frame loop updates the focused one.
class SystemMenu {
public:
    explicit SystemMenu(GameWindow& root);
    ~SystemMenu();
    SystemMenu(const SystemMenu&) = delete;
    SystemMenu& operator=(const SystemMenu&) = delete;

    // Opens the label and the menu and gives the menu the focus. When a system menu is open
    // already, cancels it if it has the focus (with the cancel sound) and answers false.
    bool open();
    // The turn of one frame: acts on a chosen row or on a closed settings or log window.
    // False once the menu was cancelled.
    bool step();
    // Removes the windows and gives the focus back to the window that had it before.
    void close();

    MenuWindow* getMenu() const { return menu; }
    TimePlayedWindow* getTimeLabel() const { return label; }
    // The settings or log window open over the menu, or null.
    GameWindow* getOpenWindow() const { return child; }

private:
    void resetMenu();
    void openWindow(GameWindow* window, std::string_view name, bool hideLabel);
    void closeWindow();

    GameWindow& root;
    GameWindow* previousFocus = nullptr;
    MenuWindow* menu = nullptr;
    TimePlayedWindow* label = nullptr;
    GameWindow* child = nullptr;
    std::string childName;
};

// The script function: opens the menu on the calling script's thread and returns when it was
// cancelled or the script is stopped. Answers 0.
int openSystemMenu(Interpreter& vm);

}  // namespace game
