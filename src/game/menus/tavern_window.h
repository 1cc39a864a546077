#pragma once
// The tavern, where the party for the maze is formed: characters without a party join the
// party shown in the party status window, members leave it again, members are inspected, and
// the party's gold is pooled and shared out. Its menu picks a state; the state's window (the
// roster, the status window) does the rest, and Leave takes the tavern's focus away, which ends
// the town script's wait.
#include "game/windows/game_window_container.h"

namespace game {

class GameLabel;
class MenuWindow;
class MessageWindow;
class MyrCharacterListWindow;
class PartyStatusWindow;

class TavernWindow : public GameWindowContainer {
public:
    enum State : int { kMenu = 0, kAdd = 1, kRemove = 2, kInspect = 3, kDivvyGold = 4, kLeave = 5 };

    TavernWindow();

    void update() override;
    void setState(int value);
    int getState() const { return state; }

    MenuWindow* menu = nullptr;
    GameWindow* titleLabel = nullptr;
    PartyStatusWindow* statusWindow = nullptr;
    // Says why a command could not start (nobody to add, nobody in the party) below the menu,
    // which has the focus again and takes keys once the message has been read.
    MessageWindow* noticeWindow = nullptr;

private:
    // Back to the menu at once, with a notice of the string-table text `key`.
    void backToMenuWith(const char16_t* key);
    void addStep();
    void removeStep();
    void inspectStep();
    // The roster among the children, null when none is open.
    MyrCharacterListWindow* findRoster();
    // The roster reaches down to the party status window's top and no further: its place is
    // fixed, while the status window grows upwards with every member added.
    void fitAboveStatus(MyrCharacterListWindow& roster);

    int state = kMenu;
};

// Registers the tavern under "Tavern" in the facility registry.
void registerTavern();

}  // namespace game
