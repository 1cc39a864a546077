#pragma once
// The shared item window (window type 1016): a character's item table with its description, an
// action menu (use, pass, throw away, identify) and the identification table of the whole
// party. The battle opens it in usable mode to choose an item; the camp and the status window
// drive it through its phases.
#include "game/menus/item_sp_window.h"
#include "game/windows/game_window_container.h"

class MyrCharacter;
class MyrParty;

namespace game {

class GameList;
class GameTable;
class ItemListView;
class ItemTable;
class MenuWindow;
class MessageWindow;

class ItemWindow : public GameWindowContainer, public ItemSpWindow::Listener {
public:
    static constexpr int kUseWindowId = 88;
    static constexpr int kWhomMenuId = 55;
    static constexpr int kSpecialPowerWindowId = 3001;

    // Phases: 0 idle, 1 choose only, 2 action menu, 3 use, 4 throw away, 5 pass, 6 equip,
    // 7 special power, 8 identify.
    ItemWindow();
    ~ItemWindow() override;

    void update() override;
    bool isClosed() override { return closed; }
    void setFocused(bool flag) override;
    void setBounds(int newX, int newY, int newWidth, int newHeight) override;

    void setCharacter(MyrCharacter* shown);
    MyrCharacter* getCharacter() const { return character; }
    void setParty(MyrParty* shown) { party = shown; }
    MyrParty* getParty() const { return party; }
    void setPhase(int next);
    int getPhase() const { return phase; }
    // Backing out: answers true when the window was left (B, or no items).
    virtual bool handleBack();
    void setViewOpacity(int alpha);
    void setViewFramed(bool on);
    // 1 all items (the camp, the status window), 0 usable items (the battle).
    void setListMode(int mode);
    ItemTable& getTable();
    // The slot of the table's chosen row, -1 when none is chosen.
    int getChosenSlot();
    // The "Whom?" chooser filled for a slot; null without a party.
    MenuWindow* createWhomMenu(int slot);
    void fillWhomMenu(MenuWindow& menu, int slot);
    // A message over the window, centred, with the focus.
    void showMessage(const std::u16string& text);
    // The special power's end: the item may break (its removal failing is logged, the item
    // stays); the window then returns to the equipment phase.
    void onSpecialPowerDone(ItemSpWindow& window) override;
    void onSpecialPowerCancelled(ItemSpWindow&) override {}

    GameList* returnList = nullptr;
    ItemListView* listView = nullptr;
    GameTable* identifyTable = nullptr;
    MenuWindow* actionMenu = nullptr;
    MessageWindow* messageWindow = nullptr;
    bool closed = false;
    bool menuEnabled = true;

private:
    bool chooseItem();
    void runSpecialPower();
    void passItem();
    void toggleEquipment();
    void identify();
    void fillIdentifyTable();
    // Rolls 1..100 (kept as the last dice roll); the identifier's chance is level x 5 + 10.
    bool rollIdentify(const MyrCharacter& identifier);
    void reportRows();

    MyrParty* party = nullptr;
    MyrCharacter* character = nullptr;
    int phase = 0;
    std::u16string reportedRows;
};

}  // namespace game
