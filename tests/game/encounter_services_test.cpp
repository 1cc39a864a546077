// The services the encounter windows use when they open: edge bands for every child but the
// party status window, selecting a menu item by id, and the facility registry of the town.
#include <gtest/gtest.h>

#include "game/windows/facility_registry.h"
#include "game/windows/game_window_container.h"
#include "game/windows/menu_window.h"
#include "game/windows/window_types.h"
#include "game_test_support.h"

namespace {

class EncounterServices : public game_test::WindowTest {};

TEST_F(EncounterServices, EdgeBandsSpareThePartyStatusWindow) {
    game::GameWindowContainer encounter;
    auto* status = new game::GameWindow();
    auto* menu = new game::GameWindow();
    encounter.addComponent(status, game::kPartyStatusWindowId);
    encounter.addComponent(menu, game::kMenuWindowId);
    encounter.markEdgeFill();
    EXPECT_FALSE(status->isEdgeFill());
    EXPECT_TRUE(menu->isEdgeFill());
}

TEST_F(EncounterServices, SelectingByIdTakesTheFirstItemWithIt) {
    game::MenuWindow menu;
    menu.addItem(u"Fight", 52);
    menu.addItem(u"Talk", 66);
    menu.addItem(u"Leave", 66);
    menu.selectItemById(66);
    EXPECT_EQ(menu.getFocusedIndex(), 1);
    menu.selectItemById(7);
    EXPECT_EQ(menu.getFocusedIndex(), 1);
}

TEST_F(EncounterServices, FacilitiesComeFromTheirRegisteredFactory) {
    EXPECT_EQ(game::createFacility(u"Tavern"), nullptr);
    game::registerFacility(u"Tavern", [] { return new game::GameWindow(); });
    game::GameWindow* tavern = game::createFacility(u"Tavern");
    ASSERT_NE(tavern, nullptr);
    delete tavern;
    game::registerFacility(u"Tavern", nullptr);
    EXPECT_EQ(game::createFacility(u"Tavern"), nullptr);
}

}  // namespace
