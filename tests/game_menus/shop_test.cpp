// The shop over the town fixture: the ware and carried-item lists, prices, pooling, the next
// member who can act, and a shopper buying, selling, uncursing and identifying by key.
#include <gtest/gtest.h>

#include <string>

#include "database/item_database.h"
#include "db_test_support.h"
#include "foundation/string_table.h"
#include "game/menus/party_status_window.h"
#include "game/menus/shop_item_list.h"
#include "game/menus/shop_window.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "town_fixture.h"

namespace {

using game::ShopItemList;
using game::ShopWindow;
using Input = ScriptInputState;

// The reference is to the list's own record, so setStock through it changes what the shop shows.
// The id has to be in the list, because the lookup is dereferenced unchecked.
MyrItemModel& item(int id) { return *MyrItemList::getInstance().getById(id); }

class ShopTest : public menus_test::TownTest {
protected:
    void SetUp() override {
        TownTest::SetUp();
        StringTable::getInstance().set(u"ShopWelcome", u"Welcome, [name]. You have [gold] G.P.");
    }
    // Presses a key and runs frames until the shop's reply (if any) is shown.
    void press(ShopWindow& shop, int key) { step(shop, {key}); }
    // Pages every reply away and lets the shop return to its list.
    void pageReplies(ShopWindow& shop) {
        for (int i = 0; i < 10 && shop.getReplyWindow().isFocused(); ++i) {
            step(shop, {'Z'});
            step(shop);
        }
        step(shop);
    }
    // Shop opened, Gorm enters.
    void enterAsGorm(ShopWindow& shop) {
        // A failed ASSERT leaves only this helper, not the test that called it; the caller would
        // go on with the shop in the wrong state.
        shop.setFocused(true);
        press(shop, 'Z');
        ASSERT_EQ(shop.getState(), ShopWindow::MainMenu);
        ASSERT_EQ(shop.getShopper(), &character(0));
    }
    void choose(ShopWindow& shop, game::MenuWindow& menu, int entry) {
        menu.focusItem(entry);
        press(shop, 'Z');
    }
};

// The name cell begins with a mark: a blank for the sword, # where the wielder's alignment shuts
// the item out. Prices are right-aligned to a common edge, the coin's single 0 as well as the
// sword's 101.
TEST_F(ShopTest, WaresOfATypeAndTheirCells) {
    ShopItemList list;
    list.fill(&character(0), 0);
    ASSERT_EQ(list.getItemCount(), 2);
    EXPECT_EQ(list.getCell(0, 0), u" Long Sword");
    EXPECT_EQ(list.getCell(0, 1), u"            101 S");
    EXPECT_EQ(list.getCell(1, 0), u"#Holy Mace");  // for neutral wielders only
    EXPECT_EQ(list.cursorIndex, 0);

    list.fill(&character(0), 1);
    EXPECT_EQ(list.getCell(0, 0), u"SoldOut");
    // A ware with price 0 is listed while in stock; a negative price shows and counts as 0.
    list.fill(&character(0), 6);
    ASSERT_EQ(list.getItemCount(), 2);
    EXPECT_EQ(list.getCell(1, 0), u" Bad Coin");
    EXPECT_EQ(list.getCell(1, 1), u"              0");
    item(2).setStock(0);
    list.fill(&character(0), 6);
    EXPECT_EQ(list.getItemCount(), 1);

    // The list still holds the rows of the last fill, so an unknown type has to clear rows,
    // character and cursor alike.
    for (int type : {9, -1}) {
        list.fill(&character(0), type);
        EXPECT_EQ(list.getItemCount(), 0);
        EXPECT_EQ(list.getCharacter(), nullptr);
        EXPECT_EQ(list.cursorIndex, -1);
    }
}

TEST_F(ShopTest, CarriedItemsShowTheShopsPrice) {
    // Flag 0x20 makes the added sword unidentified: of its price of 101 the shop pays a quarter,
    // 25 after rounding down. Identifying it costs half, 50.
    ASSERT_TRUE(character(0).addItem(1, 0x20));
    ShopItemList list;
    list.showCharacter(&character(0), ShopItemList::kSellMode);
    ASSERT_EQ(list.getItemCount(), 2);
    EXPECT_EQ(list.getCell(0, 0), u"-Ring?");
    EXPECT_EQ(list.getCell(0, 1), u"             50");  // a quarter: unidentified
    EXPECT_EQ(list.getCell(1, 1), u"             25");
    list.showCharacter(&character(0), ShopItemList::kIdentifyMode);
    EXPECT_EQ(list.getCell(0, 1), u"            100");
    EXPECT_EQ(list.getCell(1, 1), u"             50");
}

// The shop pays half the price, or a quarter if the item is unidentified, rounded down: 101 gives
// 50 and 25. A negative price gives 0, so a sale cannot cost gold.
TEST_F(ShopTest, SellingPriceByTheFixedRule) {
    EXPECT_EQ(game::getSellingPrice(item(1), false), 50);
    EXPECT_EQ(game::getSellingPrice(item(1), true), 25);
    EXPECT_EQ(game::getSellingPrice(item(6), false), 0);
    EXPECT_EQ(game::getSellingPrice(item(4), true), 50);
}

TEST_F(ShopTest, PoolGoldStopsWhereTheReceiverIsFull) {
    struct Case {
        // The fields follow the party's rows, which hold characters 0, 1, 4 and 3.
        int32_t gorm, ilsa, vex, tam;
        bool expected;
        int32_t afterGorm, afterIlsa, afterVex, afterTam;
    };
    // In the second case the receiver has room for 999, so Ilsa keeps 1 and the gold of Vex and
    // Tam is not touched. In the third, her 1000 fills the purse exactly, and the result is false
    // because 25 pieces stay with the others. True means that everything was collected.
    const Case cases[] = {
        {500, 1000, 0, 20, true, 1520, 0, 0, 0},
        {99999000, 1000, 5, 20, false, 99999999, 1, 5, 20},
        {99998999, 1000, 5, 20, false, 99999999, 0, 5, 20},
    };
    for (const Case& c : cases) {
        character(0).setGold(c.gorm);
        character(1).setGold(c.ilsa);
        character(4).setGold(c.vex);
        character(3).setGold(c.tam);
        EXPECT_EQ(game::poolGold(party(), character(0)), c.expected);
        EXPECT_EQ(character(0).getGold(), c.afterGorm);
        EXPECT_EQ(character(1).getGold(), c.afterIlsa);
        EXPECT_EQ(character(4).getGold(), c.afterVex);
        EXPECT_EQ(character(3).getGold(), c.afterTam);
    }
    // Character 2 is in the roster but not in this party, and so cannot receive the pool.
    EXPECT_FALSE(game::poolGold(party(), character(2)));
}

TEST_F(ShopTest, NextAbleMemberWrapsAndStays) {
    game::PartyStatusWindow& window = game::PartyStatusWindow::getInstance();
    window.setParty(&party());
    character(3).setStates(0);  // Tam (row 3) can act again
    character(4).setStates(1);  // Vex (row 2) is dead
    // From row 1 the search passes the dead row 2 and stops at 3, then wraps to 0. Once rows 1 and
    // 3 are dead too, it finds nobody else and the cursor stays.
    window.cursorIndex = 1;
    game::selectNextAbleMember(window);
    EXPECT_EQ(window.cursorIndex, 3);
    game::selectNextAbleMember(window);
    EXPECT_EQ(window.cursorIndex, 0);
    for (int row : {1, 3}) window.getMember(row)->setStates(1);
    game::selectNextAbleMember(window);
    EXPECT_EQ(window.cursorIndex, 0);
    // The window is a singleton and outlives the test, so it must not keep a pointer to this
    // party.
    window.setParty(nullptr);
}

TEST_F(ShopTest, PurchaseChangesGoldStockAndSlotsOnlyWhenTheItemIsAdded) {
    ShopWindow shop;
    enterAsGorm(shop);
    EXPECT_TRUE(sawEvent("message Welcome, Gorm. You have 500 G.P."));
    EXPECT_TRUE(sawEvent("menu Buy\\u001FSell\\u001FUncurse\\u001FIdentify\\u001FPool Gold\\u001FTakeBack"));
    choose(shop, shop.getMainMenu(), ShopWindow::BuyEntry);
    ASSERT_EQ(shop.getState(), ShopWindow::ChooseCategory);
    choose(shop, shop.getCategoryMenu(), 0);
    ASSERT_EQ(shop.getState(), ShopWindow::BuyList);
    // The sword costs 101 of the 500 and goes to slot 1, behind the ring in slot 0. The events
    // carry the values after the purchase: 399 gold, 2 in stock.
    press(shop, 'Z');
    EXPECT_EQ(character(0).getGold(), 399);
    EXPECT_EQ(character(0).getItemId(1), 1);
    EXPECT_EQ(item(1).getStock(), 2);
    EXPECT_EQ(item(1).getIdentifyState(), 1);
    for (const char* line : {"item 0 add 1", "gold 0 399", "stock 1 2", "message * Just what you needed *"})
        EXPECT_TRUE(sawEvent(line)) << line;
    pageReplies(shop);
    EXPECT_EQ(shop.getState(), ShopWindow::BuyList);

    // An item whose id does not fit a slot costs nothing and leaves the stock.
    fillList<MyrItemList>(u"<Items><data id=\"300\" name=\"Relic\" type=\"0\" price=\"10\" stock=\"4\" equipmentFlags=\"1\"/></Items>");
    // The rows were built from the item list just replaced, so they are filled again before the
    // next key.
    shop.getItemList().fill(&character(0), 0);
    sink.take();
    press(shop, 'Z');
    EXPECT_EQ(character(0).getGold(), 399);
    EXPECT_EQ(MyrItemList::getInstance().getById(300)->getStock(), 4);
    EXPECT_EQ(character(0).getItemCount(), 2);
    EXPECT_TRUE(sawEvent("message * You can't carry anymore *"));
}

TEST_F(ShopTest, RefusalsLeaveTheRecords) {
    ShopWindow shop;
    enterAsGorm(shop);
    choose(shop, shop.getMainMenu(), ShopWindow::BuyEntry);
    // Medicine: the negative price buys for nothing, never for a gain.
    choose(shop, shop.getCategoryMenu(), 6);
    // Row 1 is the coin with the negative price. It counts as 0, so the gold stays at 500, yet the
    // item changes hands and the stock goes down to 1.
    shop.getItemList().cursorIndex = 1;
    press(shop, 'Z');
    EXPECT_EQ(character(0).getGold(), 500);
    EXPECT_EQ(item(6).getStock(), 1);
    pageReplies(shop);
    // Sold out, then too dear.
    step(shop, {'X'});
    step(shop);
    choose(shop, shop.getCategoryMenu(), 1);
    sink.take();
    press(shop, 'Z');
    EXPECT_TRUE(sawEvent("message * Sold out *"));
    pageReplies(shop);
    character(0).setGold(10);
    step(shop, {'X'});
    step(shop);
    choose(shop, shop.getCategoryMenu(), 0);
    press(shop, 'Z');
    EXPECT_TRUE(sawEvent("message LackOfMoney"));
    // The two are the ring carried from the start and the coin; the sold-out ware and the sword,
    // 101 against 10 gold, added nothing.
    EXPECT_EQ(character(0).getItemCount(), 2);
}

TEST_F(ShopTest, SellUncurseAndIdentify) {
    ASSERT_TRUE(character(0).addItem(1, 0));
    StringTable::getInstance().set(u"ShopWelcome", u"[gold]");
    ShopWindow shop;
    enterAsGorm(shop);
    choose(shop, shop.getMainMenu(), ShopWindow::SellEntry);
    ASSERT_EQ(shop.getState(), ShopWindow::SellList);
    // Row 1 is the sword just added, identified and so worth 50. Its row was the last, so the
    // cursor moves up to the ring, which the next Z then offers.
    shop.getItemList().cursorIndex = 1;
    press(shop, 'Z');  // the sword goes at once
    EXPECT_EQ(character(0).getGold(), 550);
    EXPECT_EQ(item(1).getStock(), 4);
    EXPECT_EQ(shop.getItemList().cursorIndex, 0);
    for (const char* line : {"item 0 remove 1", "gold 0 550", "stock 1 4"}) EXPECT_TRUE(sawEvent(line)) << line;
    press(shop, 'Z');  // the equipped cursed ring is refused
    EXPECT_TRUE(sawEvent("message * Not interested that one *"));
    EXPECT_EQ(character(0).getItemCount(), 1);
    pageReplies(shop);

    step(shop, {'X'});
    step(shop);
    ASSERT_EQ(shop.getState(), ShopWindow::MainMenu);
    EXPECT_EQ(shop.getMainMenu().getFocusedIndex(), ShopWindow::SellEntry);
    // Lifting the curse costs 100 and unequips the ring but leaves it in slot 0, where the
    // identification that follows finds it. The gold goes from 550 to 450 to 350.
    choose(shop, shop.getMainMenu(), ShopWindow::UncurseEntry);
    press(shop, 'Z');
    EXPECT_FALSE(character(0).isEquipped(0));
    EXPECT_EQ(character(0).getGold(), 450);
    EXPECT_TRUE(sawEvent("item 0 uncurse 4"));

    step(shop, {'X'});
    step(shop);
    choose(shop, shop.getMainMenu(), ShopWindow::IdentifyEntry);
    press(shop, 'Z');
    EXPECT_FALSE(character(0).isUnidentified(0));
    EXPECT_EQ(character(0).getGold(), 350);
    sink.take();
    press(shop, 'Z');
    EXPECT_TRUE(sawEvent("message * That has been indentified *"));
    EXPECT_EQ(character(0).getGold(), 350);
}

TEST_F(ShopTest, MembersWhoCannotActAreNotShoppersAndLeavingClosesTheShop) {
    character(0).setStates(1);
    ShopWindow shop;
    shop.setFocused(true);
    // The cursor is on Gorm, who is dead, so Z leaves the shop waiting for a shopper. X from there
    // ends the visit.
    press(shop, 'Z');
    EXPECT_EQ(shop.getState(), ShopWindow::ChooseShopper);
    step(shop, {'X'});
    step(shop);
    EXPECT_FALSE(shop.isFocused());
}

}  // namespace
