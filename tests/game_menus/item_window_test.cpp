// The item window: choosing in battle, paging, throwing away, passing, identifying and using.
#include "game/menus/item_window.h"

#include <gtest/gtest.h>

#include "database/item_database.h"
#include "foundation/random.h"
#include "foundation/string_table.h"
#include "game/menus/item_list_view.h"
#include "game/menus/item_table.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "menus_fixture.h"

namespace {

using Input = ScriptInputState;
using game::ItemWindow;

class ItemWindowTest : public menus_test::MenuTest {
protected:
    // Opened as the camp opens it: all items, the action menu.
    void openInCamp(ItemWindow& window, MyrCharacter& owner) {
        window.setParty(&party());
        window.setListMode(1);
        window.setCharacter(&owner);
        window.setFocused(true);
    }
    // Presses OK every frame until the condition holds.
    template <class Condition>
    void confirmUntil(ItemWindow& window, Condition condition, int n = 40) {
        for (int i = 0; i < n && !condition(); ++i) step(window, {'Z'});
    }
    void moveTo(ItemWindow& window, int row) {
        for (int i = 0; i < 20 && window.getTable().cursorIndex != row; ++i) step(window, {Input::kVkDown});
        ASSERT_EQ(window.getTable().cursorIndex, row);
    }
    // A random state whose next identify roll (1..100) is r.
    static RandomState stateRolling(int r) {
        for (uint32_t seed = 1;; ++seed) {
            const RandomState state{seed, 6, 7, 8};
            setRandomState(state);
            if (static_cast<int>(getRandomNumber() % 100) + 1 == r) return state;
        }
    }
};

TEST_F(ItemWindowTest, BattleChoosesAmongUsableItemsOnly) {
    ItemWindow window;
    window.setParty(&party());
    window.getTable().columns = 1;
    window.setListMode(0);
    window.setCharacter(&character(0));
    window.setFocused(true);
    EXPECT_EQ(window.getPhase(), 1);
    step(window);
    // The map scroll's spell is for the field only.
    EXPECT_TRUE(sawEvent("rows  Herb"));
    step(window, {'Z'});
    EXPECT_TRUE(window.isClosed());
    EXPECT_EQ(window.getChosenSlot(), 0);
}

TEST_F(ItemWindowTest, PagesWrapAndATooLowTableStillPages) {
    ItemWindow window;
    openInCamp(window, character(1));  // seven items
    game::ItemTable& table = window.getTable();
    const int rowHeight = table.rowHeight;
    const game::LayoutMetrics& m = game::layoutMetrics();
    table.setBounds(0, 0, 300, 3 * rowHeight + m.marginTop + m.marginBottom);
    window.setPhase(1);
    table.updatePaging();
    EXPECT_EQ(table.rowsPerPage, 3);
    EXPECT_EQ(table.pageCount, 3);
    step(window, {Input::kVkUp});  // up from row 0: the page's last row
    EXPECT_EQ(table.cursorIndex, 2);
    step(window, {Input::kVkLeft});  // left from page 0: the last page, a row it lacks gives row 0
    EXPECT_EQ(table.cursorIndex, 6);
    step(window, {Input::kVkRight});
    EXPECT_EQ(table.cursorIndex, 0);

    // One pixel high: still one row per page, never a division by zero.
    table.setBounds(0, 0, 300, 1);
    table.updatePaging();
    EXPECT_EQ(table.rowsPerPage, 1);
    EXPECT_EQ(table.pageCount, 7);
    step(window, {Input::kVkRight});
    EXPECT_EQ(table.page, 1);
}

TEST_F(ItemWindowTest, ThrowingAwayKeepsEquippedItems) {
    ItemWindow window;
    openInCamp(window, character(1));
    window.setPhase(4);
    step(window, {'Z'});  // the equipped dagger
    EXPECT_TRUE(sawEvent("message * Equipped *"));
    EXPECT_EQ(character(1).getItemCount(), 7);
    confirmUntil(window, [&] { return !window.messageWindow->isFocused(); });
    moveTo(window, 1);
    step(window, {'Z'});
    EXPECT_EQ(character(1).getItemCount(), 6);
    EXPECT_EQ(character(1).getItemId(1), 3);
}

TEST_F(ItemWindowTest, PassingToOthersToAFullMemberAndToOneself) {
    ItemWindow window;
    openInCamp(window, character(1));
    for (int id = 1; id <= 6; ++id) character(0).addItem(id, 0);  // Ilsa: 8 of 8
    window.setPhase(5);
    moveTo(window, 1);
    step(window, {'Z'});  // Long Sword
    step(window);
    game::MenuWindow* whom = nullptr;
    for (game::GameWindow* child : window.getComponents())
        if (child->getTypeId() == ItemWindow::kWhomMenuId) whom = static_cast<game::MenuWindow*>(child);
    ASSERT_NE(whom, nullptr);
    EXPECT_FALSE(whom->getComponents()[0]->isEnabled());  // Ilsa is full
    EXPECT_EQ(whom->getComponents()[2]->getRawText(), u"(1) Tam");  // item count, equip mark, name
    whom->focusItem(2);
    step(window, {'Z'});
    EXPECT_EQ(character(2).getItemCount(), 2);
    EXPECT_EQ(character(2).getItemId(1), 2);
    EXPECT_EQ(character(1).getItemCount(), 6);

    // To oneself: the item moves to the first free slot, the last.
    whom->focusItem(1);
    step(window, {'Z'});  // slot 1 is now the Greatsword
    EXPECT_EQ(character(1).getItemCount(), 6);
    EXPECT_EQ(character(1).getItemId(5), 3);
}

TEST_F(ItemWindowTest, IdentifyRollsAgainstLevelTimesFivePlusTen) {
    struct Case {
        int level;
        int roll;
        bool identified;
    };
    for (const Case& c : {Case{18, 99, true}, Case{18, 100, false}, Case{19, 100, true}}) {
        character(1).setItemSlot(6, 9, MyrCharacter::kUnidentified);
        character(0).setLevelValue(c.level);
        ItemWindow window;
        openInCamp(window, character(0));
        window.setPhase(8);
        EXPECT_EQ(window.identifyTable->getCell(0, 1), u"?Odd Helm");  // unidentified items first
        step(window);
        setRandomState(stateRolling(c.roll));
        step(window, {'Z'});
        EXPECT_EQ(getLastDiceRoll(), c.roll);
        EXPECT_EQ(!character(1).isUnidentified(6), c.identified) << c.level << " " << c.roll;
        EXPECT_TRUE(sawEvent(c.identified ? "message You identified it!" : "message No Luck!"));
        sink.take();
    }
}

TEST_F(ItemWindowTest, UsingAPotionHealsAndBreaksIt) {
    ItemWindow window;
    openInCamp(window, character(1));
    window.setPhase(3);
    moveTo(window, 4);
    step(window, {'Z'});
    EXPECT_TRUE(sawEvent("open ItemUseWindow"));
    confirmUntil(window, [&] { return sawEvent("close ItemUseWindow"); });
    EXPECT_TRUE(sawEvent("message Gorm uses  Potion."));
    EXPECT_TRUE(sawEvent("message  Potion has broken!"));
    EXPECT_EQ(character(1).getHP(), 55);
    EXPECT_EQ(character(1).getItemCount(), 6);
    EXPECT_EQ(character(1).getItemId(4), 8);
    EXPECT_TRUE(MyrItemList::getInstance().getById(6)->isUseEffectKnown());
}

}  // namespace
