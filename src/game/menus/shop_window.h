#pragma once
// The shop: one party member at a time buys the item database's wares by category, sells
// carried items, has a cursed equipped item taken off, has an item identified or pools the
// party's gold. The town's opener keeps it focused until the party leaves.
#include "game/windows/game_window_container.h"

class MyrCharacter;

namespace game {

class ItemDetailWindow;
class MenuWindow;
class MessageWindow;
class PartyStatusWindow;
class ShopItemList;

class ShopWindow : public GameWindowContainer {
public:
    enum State : int {
        ChooseShopper = 0,
        MainMenu = 1,
        ChooseCategory = 2,
        SellList = 3,
        UncurseList = 4,
        IdentifyList = 5,
        BuyList = 7,
        ConfirmUnusableBuy = 8,
        AfterBuy = 9,
        Leave = 10,
        ConfirmEquippedSell = 11,
        AfterSell = 12,
    };
    // The main menu's entries.
    enum Entry : int { BuyEntry = 0, SellEntry, UncurseEntry, IdentifyEntry, PoolGoldEntry, TakeBackEntry };

    ShopWindow();
    ~ShopWindow() override;

    void update() override;
    void setState(int next);

    int getState() const { return state; }
    MyrCharacter* getShopper() const { return shopper; }
    ShopItemList& getItemList() { return *itemList; }
    MessageWindow& getReplyWindow() { return *replyWindow; }
    MenuWindow& getMainMenu() { return *mainMenu; }
    MenuWindow& getCategoryMenu() { return *categoryMenu; }
    ItemDetailWindow& getDetailWindow() { return *detailWindow; }

private:
    void updateChooseShopper();
    void updateMainMenu();
    void updateCategory();
    void updateBuyList();
    void updateCharacterList();
    void updateConfirm(bool buying);
    void enterCharacterList(int mode);

    void chooseWare();
    void purchase();
    void sell(int slot);
    // The message and the new gold of an uncurse or an identification; the message is empty
    // when nothing is to be said.
    std::u16string uncurse(int slot, int64_t& gold);
    std::u16string identify(int slot, int64_t& gold);
    void refreshWelcome();
    void reply(std::u16string_view key);
    bool hasYesNoAnswer(int& answer);
    // The detail window shows the ware under the list's cursor for the shopper.
    void showWareDetail();

    MyrCharacter* shopper = nullptr;
    PartyStatusWindow* partyWindow = nullptr;
    ShopItemList* itemList = nullptr;
    int state = ChooseShopper;

    MenuWindow* mainMenu = nullptr;
    MenuWindow* categoryMenu = nullptr;
    MessageWindow* welcomeWindow = nullptr;
    MessageWindow* replyWindow = nullptr;
    GameWindow* titleLabel = nullptr;
    MenuWindow* yesNo = nullptr;
    ItemDetailWindow* detailWindow = nullptr;
};

}  // namespace game
