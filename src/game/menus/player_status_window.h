#pragma once
// A party member's full status sheet (window type 1002): level, class, race, experience, gold,
// age, armour class, fighting level, attacks, hit points, condition, spell points and
// abilities, the member's items below and a command menu for item actions, spells and gold.
// The camp's Inspect, the tavern and the training grounds fetch it from their container, set
// the character, give it the focus and wait until it reports closed.
#include <string>

#include "game/windows/game_window.h"

class MyrCharacter;
class MyrParty;

namespace game {

class ItemWindow;
class MenuWindow;
class MessageWindow;

// The character's spell book, one spell type per page, nine cells for spell levels 1 to 9.
class MagicListWindow : public GameWindow {
public:
    MagicListWindow();
    // Cancel gives up the focus; OK or Enter turns to the next page, wrapping.
    void update() override;
    void paint(Graphics& g) override;

    int page = 0;
    MyrCharacter* character = nullptr;
};

class PlayerStatusWindow : public GameWindow {
public:
    // Modes: 0 idle, 10 command menu, 1..8 the command ids below.
    enum Command : int {
        kInspectSpell = 1, kIdentify = 2, kEquip = 3, kUseItem = 4, kPassItem = 5, kThrowAway = 6, kPoolGold = 7,
        kTidyUp = 8, kMenu = 10
    };

    PlayerStatusWindow(int context, MyrParty* party);
    ~PlayerStatusWindow() override;

    // Shows a character and rebuilds the command menu; a null character is reported in a box
    // and changes nothing.
    void setCharacter(MyrCharacter* shown);
    MyrCharacter* getCharacter() const { return character; }
    void setMode(int next);
    int getMode() const { return mode; }
    void update() override;
    bool isClosed() override { return closed; }
    void setFocused(bool flag) override;
    void paint(Graphics& g) override;

    // Non-zero leaves "Use Item" out (the tavern sets 2).
    int context = 0;
    int attacks = 0;
    MenuWindow* commandMenu = nullptr;
    ItemWindow* itemWindow = nullptr;
    MagicListWindow* spellList = nullptr;
    MessageWindow* messageWindow = nullptr;

private:
    void fillCommandMenu();
    void paintSheet(Graphics& g);

    MyrCharacter* character = nullptr;
    MyrParty* party = nullptr;
    bool closed = false;
    int mode = 0;
};

}  // namespace game
