// The game's shared window types: every library's types are registered by the program's one
// call, and a container builds them on demand (the shared party table with no active party).
#include <gtest/gtest.h>

#include "database/party.h"
#include "game/app/game_window_types.h"
#include "game/menus/party_status_window.h"
#include "game/windows/game_window_container.h"
#include "game/windows/window_types.h"

TEST(GameWindowTypes, EveryGameTypeIsRegistered) {
    game::app::registerGameWindowTypes();
    game::app::registerGameWindowTypes();
    for (int id : {game::kCharacterListWindowId, game::kPlayerStatusWindowId, game::kPartyStatusWindowId,
                   game::kCommandWindowId, game::kMagicWindowId, game::kItemWindowId, game::kBattleWindowId}) {
        EXPECT_TRUE(game::isWindowTypeRegistered(id)) << id;
    }
}

TEST(GameWindowTypes, PartyTableWithoutAnActivePartyShowsAnEmptyOne) {
    game::app::registerGameWindowTypes();
    MyrPartyList& parties = MyrPartyList::getInstance();
    parties.clear();
    {
        game::GameWindowContainer container;
        auto* table = dynamic_cast<game::PartyStatusWindow*>(container.getComponent(game::kPartyStatusWindowId));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(container.getComponent(game::kPartyStatusWindowId), table);  // found, not added again
        ASSERT_EQ(parties.size(), 1);
        EXPECT_EQ(table->getParty(), parties.get(0));
        EXPECT_EQ(parties.get(0)->getMemberCount(), 0);
        // Another id stays the framework's.
        EXPECT_NE(container.getComponent(game::kMessageWindowId), nullptr);
    }
    game::PartyStatusWindow::getShared().setParty(nullptr);
    parties.clear();
}
