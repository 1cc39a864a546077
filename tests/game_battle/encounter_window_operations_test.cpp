// The window operations the encounter windows use when they open: edge bands for every child
// but the party status window, selecting a menu item by its id, and a menu's attached message.
#include <gtest/gtest.h>

#include "game/windows/game_window_container.h"
#include "game/windows/menu_window.h"
#include "game/windows/message_window.h"
#include "game/windows/window_types.h"

namespace {

TEST(EncounterWindowOperations, EdgeBandsSkipThePartyStatusWindow) {
    game::GameWindowContainer container;
    auto* party = new game::GameWindow();
    auto* menu = new game::MenuWindow();
    ASSERT_TRUE(container.addComponent(party, game::kPartyStatusWindowId));
    ASSERT_TRUE(container.addComponent(menu, game::kMenuWindowId));
    container.markEdgeFill();
    EXPECT_FALSE(party->isEdgeFill());
    EXPECT_TRUE(menu->isEdgeFill());
}

TEST(EncounterWindowOperations, SelectItemByIdTakesTheFirstMatch) {
    game::MenuWindow menu;
    menu.addItem(u"a", 1);
    menu.addItem(u"b", 4);
    menu.addItem(u"c", 4);
    menu.focusItem(0);
    menu.selectItemById(4);
    EXPECT_EQ(menu.getFocusedIndex(), 1);
    menu.selectItemById(99);  // no item has it: nothing changes
    EXPECT_EQ(menu.getFocusedIndex(), 1);
}

TEST(EncounterWindowOperations, AttachedMessageIsFramedAndVisible) {
    game::MenuWindow menu;
    menu.setLocalized(true);
    menu.addItem(u"Fight", 0);
    menu.attachMessage(u"A friendly group");
    auto* message = dynamic_cast<game::MessageWindow*>(menu.getAttachedWindow());
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_NE(message->getStyle() & game::kStyleFramed, 0);
    EXPECT_TRUE(message->isLocalized());
    EXPECT_NE(message->getText().find(u"A friendly group"), std::u16string::npos);
}

}  // namespace
