// The NPC encounter over the town fixture's hermit: the approach, greeting and command menu,
// talking through the unread messages, giving gold through the number field, giving, buying and
// selling items, a fight through a fake battle window, and leaving.
#include "game/menus/npc_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "database/editor_lists.h"
#include "database/enemy_database.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "foundation/language_setting.h"
#include "db_test_support.h"
#include "foundation/string_table.h"
#include "game/menus/fight_window.h"
#include "game/menus/number_input_field.h"
#include "game/menus/party_status_window.h"
#include "game/windows/game_label.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/novel_window.h"
#include "game/windows/npc_message_window.h"
#include "game/windows/window_types.h"
#include "town_fixture.h"

namespace {

using game::NPCWindow;
using Input = ScriptInputState;

// The battle window of the fight: closes after three frames with a victory.
class FakeBattle : public game::GameWindow, public game::FightWindow {
public:
    void startNpcFight(int32_t id) override { enemyId = id; }
    void update() override { ++frames; }
    bool isClosed() override { return frames >= 3; }
    std::u16string getResultName() const override { return u"1:VICTORY"; }
    static inline int32_t enemyId = -1;
    int frames = 0;
};

class NpcWindowTest : public menus_test::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        FakeBattle::enemyId = -1;
        game::registerWindowType(game::kBattleWindowId, game::WindowTypeScope::Container,
                                 [](game::GameWindow&) -> game::GameWindow* { return new FakeBattle(); });
    }
    // Pages the approach away, waits for the fade, pages the greeting: the command menu.
    void reachCommands(NPCWindow& npc) {
        npc.setFocused(true);
        for (int i = 0; i < 200 && npc.getState() != NPCWindow::Commands; ++i) {
            step(npc, {'Z'});
            step(npc);
        }
        ASSERT_EQ(npc.getState(), NPCWindow::Commands);
    }
    // Pages with button A, a frame at a time, until the condition holds.
    template <class Condition>
    void pageUntil(NPCWindow& npc, Condition condition) {
        for (int i = 0; i < 100 && !condition(); ++i) {
            step(npc, {'Z'});
            if (!condition()) step(npc);
        }
    }
    void command(NPCWindow& npc, int id) {
        npc.getCommandMenu().selectItemById(id);
        step(npc, {'Z'});
    }
    // From the approach to the list of what the first member can give.
    game::ShopItemList* openGiftList(NPCWindow& npc) {
        reachCommands(npc);
        command(npc, NPCWindow::GiveItemCommand);
        pick(npc, 0);
        step(npc);
        return static_cast<game::ShopItemList*>(npc.getComponent(NPCWindow::kItemListId));
    }
    void pageAway(NPCWindow& npc) {
        for (int i = 0; i < 100 && (npc.getNpcMessageWindow().isFocused() || npc.getMessageWindow().isFocused()); ++i) {
            step(npc, {'Z'});
            step(npc);
        }
    }
    std::vector<std::u16string> commands(NPCWindow& npc) {
        std::vector<std::u16string> ids;
        for (game::GameWindow* item : npc.getCommandMenu().getComponents()) ids.push_back(item->getRawText());
        return ids;
    }
};

TEST_F(NpcWindowTest, TalkWalksTheUnreadMessagesAndLeavingAnswersLeave) {
    NPCWindow npc(0);
    EXPECT_TRUE(sawEvent("open npc 0"));
    EXPECT_TRUE(sawEvent("message Encounter"));
    EXPECT_TRUE(sawEvent("message Someone Approaches"));
    reachCommands(npc);
    EXPECT_TRUE(sawEvent("npc say 1"));
    EXPECT_EQ(commands(npc), (std::vector<std::u16string>{u"Talk", u"Give Gold", u"Give Item", u"Buy Item", u"Sell Item",
                                                          u"Pool Gold", u"Leave alone"}));
    for (const char* said : {"npc say 2", "npc say 3", "npc say 2"}) {
        sink.take();
        command(npc, NPCWindow::TalkCommand);
        pick(npc, 0);
        EXPECT_TRUE(sawEvent(said)) << said << " state " << npc.getState() << "\n" << events();
        pageAway(npc);
        stepUntil(npc, [&] { return npc.getState() == NPCWindow::Commands; });
    }
    command(npc, NPCWindow::LeaveAlone);
    EXPECT_EQ(npc.getState(), NPCWindow::LeaveAlone);
    stepUntil(npc, [&] { return !npc.isFocused(); });
    EXPECT_FALSE(npc.isFocused());
    EXPECT_EQ(npc.getResult(), u"-1:LEAVE");
}

// The greeting's window holds five rows with a line gap of room above and below them.
TEST_F(NpcWindowTest, TheGreetingShowsFiveRowsWithRoomAboveAndBelow) {
    NPCWindow npc(0);
    npc.setFocused(true);
    game::NPCMessageWindow& said = npc.getNpcMessageWindow();
    for (int i = 0; i < 200 && !said.isFocused(); ++i) {
        step(npc, {'Z'});
        step(npc);
    }
    ASSERT_TRUE(said.isFocused());
    EXPECT_EQ(said.getRowsPerPage(), 5);
    EXPECT_EQ(said.getInsets().top, said.lineGap);
    EXPECT_EQ(said.getInsets().bottom, said.lineGap);
    EXPECT_GT(said.lineGap, 0);
}

TEST_F(NpcWindowTest, GoldGivenThroughTheFieldChoosesTheAnswer) {
    NPCWindow npc(0);
    reachCommands(npc);
    command(npc, NPCWindow::GiveGoldCommand);
    pick(npc, 0);
    step(npc);
    game::GameInputNumberField& field = npc.getAmountField();
    ASSERT_TRUE(field.isFocused());
    EXPECT_EQ(field.getMaximum(), 500);
    for (int key : {int('1'), int('5'), int('0'), 0x23}) field.keyPressed(key);
    step(npc);
    EXPECT_EQ(character(0).getGold(), 350);
    EXPECT_TRUE(sawEvent("npc say 4"));  // the unread gold-0 answer comes first
    EXPECT_TRUE(sawEvent("gold 0 350"));

    // An empty entry answers nothing and asks again.
    pageAway(npc);
    stepUntil(npc, [&] { return npc.getState() == NPCWindow::Commands; });
    command(npc, NPCWindow::GiveGoldCommand);
    pick(npc, 0);
    step(npc);
    npc.getAmountField().keyPressed(0x23);
    sink.take();
    step(npc);
    EXPECT_EQ(character(0).getGold(), 350);
    EXPECT_EQ(npc.getPrompt(), u"Who will Give?");
}

TEST_F(NpcWindowTest, GivingAndBuyingItems) {
    ASSERT_TRUE(character(0).addItem(2, 0));  // a herb after the equipped ring
    NPCWindow npc(0);
    game::ShopItemList* items = openGiftList(npc);
    ASSERT_NE(items, nullptr);
    items->cursorIndex = 0;
    step(npc, {'Z'});  // the equipped ring is kept
    EXPECT_TRUE(sawEvent("message Equipped Item"));
    pageAway(npc);
    items->cursorIndex = 1;
    step(npc, {'Z'});
    EXPECT_TRUE(sawEvent("npc say 6"));
    EXPECT_EQ(character(0).getItemId(1), 1);  // the sword in return
    pageAway(npc);
    stepUntil(npc, [&] { return npc.getState() == NPCWindow::Commands; });

    command(npc, NPCWindow::BuyItemCommand);
    pick(npc, 0);
    step(npc);
    step(npc, {'Z'});
    // The answer stands over the wares list, which was added after it; the wares end above the
    // gold box and the gold box above the party table.
    game::GameWindow* wares = npc.getComponent(NPCWindow::kWareListId);
    EXPECT_GT(npc.indexOfComponent(&npc.getMessageWindow()), npc.indexOfComponent(wares));
    const game::GameWindow& gold = npc.getGoldLabel();
    EXPECT_TRUE(gold.isVisible());
    EXPECT_LE(wares->getY() + wares->getHeight(), gold.getY());
    EXPECT_LE(gold.getY() + gold.getHeight(), partyWindowOf(npc).getY());
    EXPECT_EQ(character(0).getGold(), 495);
    EXPECT_EQ(character(0).getItemId(2), 2);
    EXPECT_EQ(MyrItemList::getInstance().getById(2)->getStock(), 3);  // NPC wares take no stock
    pageAway(npc);
    // A ware naming no item record is never sold.
    npc.getNpc()->getItems()[0].setId(300);
    sink.take();
    step(npc, {'Z'});
    EXPECT_EQ(character(0).getGold(), 495);
    EXPECT_TRUE(sawEvent("message * You can't carry anymore *"));
}

TEST_F(NpcWindowTest, AGiftListShowsNoPricesAndASalePaysSilently) {
    ASSERT_TRUE(character(0).addItem(3, 0));  // plate mail, worth 100, after the equipped cursed ring
    ASSERT_TRUE(character(0).addItem(2, 0));  // a herb, worth nothing
    {
        NPCWindow npc(0);
        game::ShopItemList* gifts = openGiftList(npc);
        ASSERT_NE(gifts, nullptr);
        EXPECT_EQ(gifts->getCell(1, 1), u"");
    }
    NPCWindow npc(0);
    reachCommands(npc);
    command(npc, NPCWindow::SellItemCommand);
    pick(npc, 0);
    step(npc);
    auto* items = static_cast<game::ShopItemList*>(npc.getComponent(NPCWindow::kItemListId));
    ASSERT_NE(items, nullptr);
    EXPECT_NE(items->getCell(1, 1), u"");
    const int32_t gold = character(0).getGold();
    const int32_t price = game::getSellingPrice(*MyrItemList::getInstance().getById(3), false);
    for (int row : {0, 2}) {  // the cursed ring worn, the worthless herb
        sink.take();
        items->cursorIndex = row;
        step(npc, {'Z'});
        EXPECT_TRUE(sawEvent("message * Not interested that one *")) << row << "\n" << events();
        pageAway(npc);
    }
    sink.take();
    items->cursorIndex = 1;
    step(npc, {'Z'});
    EXPECT_EQ(character(0).getGold(), gold + price);
    EXPECT_EQ(character(0).getItemId(1), 2);
    EXPECT_EQ(events().find("message"), std::string::npos) << events();
}

// The command menu has no prompt, and no prompt is no text to look up.
TEST_F(NpcWindowTest, TheCommandMenuLooksUpNoEmptyText) {
    NPCWindow npc(0);
    reachCommands(npc);
    const auto missing = StringTable::getInstance().getMissingKeys();
    EXPECT_EQ(std::count(missing.begin(), missing.end(), std::u16string()), 0);
}

// An unidentified gift is named by its unidentified name in the player's language.
TEST_F(NpcWindowTest, AnUnidentifiedGiftIsNamedInThePlayersLanguage) {
    MyrItemList::getInstance().getById(2)->setUncertainName2(u"Flask");
    ASSERT_TRUE(character(0).addItem(2, 32));  // unidentified, after the equipped ring
    LanguageSetting::getInstance().setCurrentLanguage(1);
    NPCWindow npc(0);
    game::ShopItemList* items = openGiftList(npc);
    ASSERT_NE(items, nullptr);
    items->cursorIndex = 1;
    step(npc, {'Z'});
    LanguageSetting::getInstance().setCurrentLanguage(0);
    EXPECT_EQ(StringTable::getInstance().get(u"[give]"), u"Flask");
}

TEST_F(NpcWindowTest, FightThroughTheBattleWindow) {
    FlagDatabase::getInstance().get(0)->setValue(1);
    NPC& hermit = *NPCList::getInstance().get(0);
    hermit.getMessages().back().setBgm(u"Audio/BGM/duel");
    NPCWindow npc(0);
    reachCommands(npc);
    EXPECT_EQ(commands(npc)[1], u"Fight");
    command(npc, NPCWindow::FightCommand);
    EXPECT_TRUE(sawEvent("npc say 7"));
    pageAway(npc);
    stepUntil(npc, [&] { return !npc.isFocused(); });
    EXPECT_EQ(FakeBattle::enemyId, 1);
    EXPECT_EQ(npc.getResult(), u"1:VICTORY");
    // The message's music plays for the fight and again once it is over.
    std::vector<std::u16string> music;
    for (const std::u16string& call : audio->take())
        if (call.starts_with(u"bgm:")) music.push_back(call);
    EXPECT_EQ(music, (std::vector<std::u16string>{u"bgm:Audio/BGM/duel:1", u"bgm:Audio/BGM/duel:1"}));
}

TEST_F(NpcWindowTest, ANovelMessagePlaysItsSceneAndKeepsTheChoices) {
    fillList<NovelScriptDatabase>(u"<NovelScripts><data id=\"3\" name=\"Meeting\"><![CDATA[<msg>Hello</msg>]]></data>"
                                  u"</NovelScripts>");
    NPC::Message& greeting = NPCList::getInstance().get(0)->getMessages().front();
    greeting.setNovel(3);
    NPCWindow npc(0);
    npc.setFocused(true);
    pageUntil(npc, [&] { return npc.getNovelWindow().isFocused(); });
    ASSERT_TRUE(npc.getNovelWindow().isFocused()) << npc.getState() << " " << events();
    EXPECT_TRUE(sawEvent("npc say 1"));
    EXPECT_FALSE(greeting.isRead());  // read once the scene has ended
    // The scene's one message is read: the scene ends and its record (the message shown, its
    // element) becomes the message's memo.
    stepUntil(npc, [&] {
        step(npc, {'Z'});
        return !npc.getNovelWindow().isFocused();
    }, 200);
    EXPECT_FALSE(npc.getNovelWindow().isFocused());
    EXPECT_TRUE(greeting.isRead());
    ASSERT_EQ(greeting.getLogs().size(), 1u);
    EXPECT_EQ(greeting.getLogs()[0].type, 0);
    EXPECT_EQ(greeting.getLogs()[0].index, 0);
    step(npc);
    EXPECT_EQ(npc.getState(), NPCWindow::Commands);

    // A novel id naming no scene shows the message's own text.
    NPCWindow again(0);
    greeting.setRead(false);
    greeting.setNovel(9);
    again.setFocused(true);
    pageUntil(again, [&] { return again.getNpcMessageWindow().isFocused(); });
    EXPECT_TRUE(again.getNpcMessageWindow().isFocused());
    EXPECT_TRUE(greeting.isRead());
}

TEST_F(NpcWindowTest, AFightWithoutAnEnemyIsRefused) {
    FlagDatabase::getInstance().get(0)->setValue(1);
    MyrEnemyList::getInstance().clear();
    NPCWindow npc(0);
    reachCommands(npc);
    command(npc, NPCWindow::FightCommand);
    pageAway(npc);
    step(npc);
    EXPECT_EQ(npc.getState(), NPCWindow::Commands);
    const auto calls = notifier->takeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().text, "InvalidIdException: enemy is invalid");
}

TEST_F(NpcWindowTest, AMissingNpcClosesAtOnce) {
    NPCWindow npc(5);
    EXPECT_FALSE(npc.isFocused());
    EXPECT_EQ(npc.getResult(), u"-1:LEAVE");
}

}  // namespace

// The prompts that ask who deals with the stranger read as sentences in the program's English
// table (the keys are the capitalised words of the command menu).
TEST_F(NpcWindowTest, ThePromptsReadAsSentencesInEnglish) {
    StringTable& table = StringTable::getInstance();
    const std::filesystem::path previousFile = table.getFilePath();
    table.clear();
    table.setFilePath(std::filesystem::path(KIT_SOURCE_DIR) / "resources/Resources/StringTable2.xml");
    table.load();
    const struct {
        int command;
        std::u16string text;
    } cases[] = {{NPCWindow::TalkCommand, u"Who will talk?"},
                 {NPCWindow::GiveGoldCommand, u"Who will give?"},
                 {NPCWindow::BuyItemCommand, u"Who will barter?"},
                 {NPCWindow::PoolGoldCommand, u"Who will take the gold?"}};
    for (const auto& c : cases) {
        NPCWindow npc(0);
        reachCommands(npc);
        command(npc, c.command);
        EXPECT_EQ(StringTable::getCopy(npc.getPrompt()), c.text) << c.command;
    }
    table.clear();
    table.setFilePath(previousFile);
}
