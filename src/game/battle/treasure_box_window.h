#pragma once
// The treasure chest after a won battle: its picture where the enemies stood, the chest menu
// (Inspect, Disarm, Open, Leave alone), the member who acts, the trap drawn from those the
// item table allows, and the contents: up to three items and a gold share. The battle adds it
// to its container (child id 1029) and waits until it drops its focus.
//
// Phases: 0 chest menu, 1 inspect (who?), 2 disarm (who? then which trap), 3 the trap goes
// off, 4 open (who?), 5 contents, 6 reading the contents, 8 closed.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/windows/game_window_container.h"

class Image;
class ItemTableData;
class MyrParty;

namespace game {

class GameLabel;
class MenuWindow;
class MessageWindow;
class PartyStatusWindow;

class TreasureBoxWindow : public GameWindowContainer {
public:
    // The chest's picture, fitted into the enemy picture area of the battle style.
    class BoxWindow : public GameWindow {
    public:
        BoxWindow();
        void paint(Graphics& g) override;
        void showGold() { showingGold = true; }

    private:
        std::shared_ptr<Image> chestPicture;
        std::shared_ptr<Image> goldPicture;
        bool showingGold = false;
    };

    // itemTableId: the enemy side's item table; extraGold: the enemies' gold; chestLevel: the
    // maze level of the map.
    TreasureBoxWindow(int itemTableId, int64_t extraGold, int chestLevel);

    void update() override;
    void refreshTexts() override;
    void setFocused(bool flag) override;
    bool keyPressed(int) override { return false; }

    void setPhase(int p);
    int getPhase() const { return phase; }
    int getTrap() const { return trap; }
    int getActingMember() const { return actingMember; }
    MenuWindow& getCommandMenu() { return *commandMenu; }
    MenuWindow& getTrapMenu() { return *trapMenu; }
    MessageWindow& getMessageWindow() { return *messageWindow; }
    // The prompt as the player reads it (empty while hidden).
    std::u16string getPromptText();
    // The trap's name in the current data language (the other one when empty); "Null" for an
    // index outside the trap list.
    static std::u16string getTrapName(int index);

private:
    void buildTrapMenu();
    // The member chosen in the party window who can act (-1 while there is none); the cancel
    // key goes back to the chest menu.
    int takeActingMember();
    void inspect();
    void disarmTrap();
    void springTrap();
    void openContents();
    void giveItem(int itemId);
    void setPrompt(std::u16string value);
    bool isMessageRead();

    int phase = 0;
    BoxWindow* picture = nullptr;
    MessageWindow* messageWindow = nullptr;
    MenuWindow* commandMenu = nullptr;
    PartyStatusWindow* partyWindow = nullptr;
    MenuWindow* trapMenu = nullptr;
    GameLabel* prompt = nullptr;
    MyrParty* party = nullptr;
    const ItemTableData* itemTable = nullptr;
    int trap = -1;
    // While the effect of a sprung trap is read: the phase that follows it (5 or 8), else -1.
    int afterTrap = -1;
    int64_t extraGold = 0;
    int actingMember = 0;
    int chestLevel = 0;
    std::map<int, int> beliefs;
};

}  // namespace game
