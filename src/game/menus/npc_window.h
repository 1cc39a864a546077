#pragma once
// The encounter with a non-player character: "Encounter" and "Someone Approaches", the NPC's
// picture fading in, its greeting, then a command menu: talk, fight, give gold (through the
// number field), give an item, buy its wares, sell to it, pool the party's gold, or leave. The
// result is what `talk` returns: "-1:LEAVE", or the battle's result after a fight.
#include <cstdint>
#include <memory>
#include <string>

#include "database/npc_list.h"
#include "game/menus/shop_item_list.h"
#include "game/windows/game_list.h"
#include "game/windows/game_window_container.h"

class Image;
class MyrCharacter;
class MyrParty;

namespace game {

class FightWindow;
class GameInputNumberField;
class GameLabel;
class MenuWindow;
class MessageWindow;
class NovelWindow;
class NPCMessageWindow;
class PartyStatusWindow;

// The NPC's wares: name and price ("%15d") per item.
class NPCShopWindow : public GameTable {
public:
    explicit NPCShopWindow(NPC* seller);
    std::u16string getCell(int row, int column) override;

private:
    NPC* npc;
};

class NPCWindow : public GameWindowContainer {
public:
    enum State : int {
        Approach = 0,
        Greeting = 1,
        Commands = 2,
        TalkCommand = 3,
        FightCommand = 4,
        GiveGoldCommand = 6,
        AfterTalk = 7,
        GiveItemCommand = 8,
        AfterGive = 9,
        BuyItemCommand = 11,
        SellItemCommand = 12,
        PoolGoldCommand = 13,
        LeaveAlone = 14,
    };
    // The lists' component ids.
    static constexpr int kItemListId = 999;
    static constexpr int kWareListId = 998;

    // The NPC's picture and its one-second fade.
    class BoxWindow : public GameWindow {
    public:
        void paint(Graphics& g) override;
        void startFade(uint8_t direction);

        std::shared_ptr<Image> picture;
        int counter = 0;
        uint32_t fadeStart = 0;
        uint8_t fadeDirection = 0;
    };

    explicit NPCWindow(int npcIndex);
    ~NPCWindow() override;

    void update() override;
    void setFocused(bool flag) override;
    void refreshTexts() override;
    void setState(int next);

    int getState() const { return state; }
    const std::u16string& getResult() const { return result; }
    NPC* getNpc() const { return npc; }
    MenuWindow& getCommandMenu() { return *commandMenu; }
    MessageWindow& getMessageWindow() { return *messageWindow; }
    NPCMessageWindow& getNpcMessageWindow() { return *npcMessageWindow; }
    NovelWindow& getNovelWindow() { return *novelWindow; }
    GameInputNumberField& getAmountField() { return *amountField; }
    BoxWindow& getPictureBox() { return *pictureBox; }
    const std::u16string& getPrompt() const { return prompt; }
    GameLabel& getGoldLabel() { return *goldLabel; }

private:
    void buildCommandMenu();
    bool showNpcMessage(NPC::Message* message, const std::u16string& fallback);
    void showReply(std::u16string_view key);
    void setPrompt(std::u16string text);
    void resetPartyWindow();
    // The member chosen in the party window, or null (B returns to the commands).
    MyrCharacter* takeMember();
    void talk();
    void startFight();
    void giveGold();
    void giveItem();
    // The carried item chosen in the open item list (its slot in `slot`), or null: no choice
    // yet, or the list closed because it lost the focus or holds nothing.
    MyrItemModel* takeChosenCarriedItem(int& slot);
    void buyItem();
    void sellItem();
    void poolGoldStep();
    void closeList(GameWindow*& list);
    void updateFade();
    // Runs the novel scene while it has the focus; true while it does. A scene just ended
    // marks its message read and keeps the choices made in the message's logs.
    bool updateNovel();
    void showGoldOf(const MyrCharacter* member);
    // The gold box's top: two thirds down the screen, or higher so that it stands above a shown
    // party table instead of over its rows.
    int placeGoldLabel();

    int state = Approach;
    BoxWindow* pictureBox = nullptr;
    MenuWindow* commandMenu = nullptr;
    MessageWindow* messageWindow = nullptr;
    NPCMessageWindow* npcMessageWindow = nullptr;
    NovelWindow* novelWindow = nullptr;
    GameLabel* nameLabel = nullptr;
    GameLabel* promptLabel = nullptr;
    GameLabel* goldLabel = nullptr;
    GameInputNumberField* amountField = nullptr;
    PartyStatusWindow* partyWindow = nullptr;
    NPC* npc = nullptr;
    int npcIndex = -1;
    NPC::Message* currentMessage = nullptr;
    MyrParty* party = nullptr;
    std::u16string result = u"-1:LEAVE";
    std::u16string fightMusic;

    std::u16string prompt;
    MyrCharacter* actor = nullptr;
    GameWindow* list = nullptr;
    FightWindow* fight = nullptr;
    GameWindow* battle = nullptr;
};

}  // namespace game
