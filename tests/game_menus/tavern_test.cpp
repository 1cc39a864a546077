// The tavern (adding, removing, sharing the gold, leaving), the roster table and its swaps, and
// the party functions behind them.
#include "game/menus/tavern_window.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/menus/character_list_window.h"
#include "game/menus/party_status_window.h"
#include "game/menus/player_status_window.h"
#include "game/windows/facility_registry.h"
#include "game/windows/menu_window.h"
#include "game/windows/window_types.h"
#include "menus_fixture.h"

namespace {

using game::MyrCharacterListWindow;
using game::TavernWindow;
constexpr int kDown = 0x28;
constexpr int kUp = 0x26;

class TavernTest : public menus_test::MenuTest {
protected:
    // Nobody in a party and no parties: the starter project's first visit.
    void SetUp() override {
        MenuTest::SetUp();
        MyrPartyList::getInstance().clear();
        for (int i = 0; i < 4; ++i) character(i).setParty(-1);
    }
    static std::vector<int> members(const MyrParty& party) {
        std::vector<int> ids;
        for (int i = 0; i < party.getMemberCount(); ++i) ids.push_back(party.getCharacterId(i));
        return ids;
    }
    // The tavern as the town's opener holds it: the newest focused child of the root.
    TavernWindow& open() {
        auto* tavern = static_cast<TavernWindow*>(game::createFacility(u"Tavern"));
        game::GameWindowContainer& root = game::GameWindowContainer::getInstance().getContainer();
        root.addComponent(tavern, 0);
        root.setFocusedComponent(tavern);
        return *tavern;
    }
    void choose(TavernWindow& tavern, int state) {
        for (int i = 0; i < state - 1; ++i) step(tavern, {kDown});
        step(tavern, {'Z'});
    }
};

TEST_F(TavernTest, FormsAPartySharesItsGoldAndLeaves) {
    character(0).setGold(10);
    character(1).setGold(0);
    character(2).setGold(1);
    TavernWindow& tavern = open();
    EXPECT_TRUE(sawEvent("menu Add Character\\u001FRemove Character\\u001FInspect\\u001FDivvyGold\\u001FLeave"));

    choose(tavern, TavernWindow::kAdd);
    EXPECT_EQ(tavern.getState(), TavernWindow::kAdd);
    auto* roster = dynamic_cast<MyrCharacterListWindow*>(tavern.getComponent(game::kCharacterListWindowId));
    ASSERT_NE(roster, nullptr);
    EXPECT_EQ(roster->getItemCount(), 4);
    EXPECT_EQ(roster->getCell(0, 1), character(0).getListLine());
    // The first choice makes a party (id 0), shows it and activates it.
    step(tavern, {'Z'});
    ASSERT_NE(getActiveParty(), nullptr);
    EXPECT_EQ(tavern.statusWindow->getParty(), getActiveParty());
    EXPECT_EQ(getActiveParty()->getId(), 0);
    step(tavern, {'Z'});
    step(tavern, {'Z'});
    EXPECT_EQ(members(*getActiveParty()), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(character(2).getPartyIndex(), 0);
    EXPECT_EQ(roster->getItemCount(), 1);
    EXPECT_EQ(roster->getCharacterIndex(0), 3);
    step(tavern, {'X'});
    step(tavern);
    EXPECT_EQ(tavern.getState(), TavernWindow::kMenu);
    for (const game::GameWindow* child : tavern.getComponents()) EXPECT_NE(child->getTypeId(), game::kCharacterListWindowId);

    // 10, 0 and 1 gold: the later members get 3 each, the leader the 5 left.
    choose(tavern, TavernWindow::kDivvyGold);
    EXPECT_EQ(tavern.getState(), TavernWindow::kMenu);
    EXPECT_EQ(character(0).getGold(), 5);
    EXPECT_EQ(character(1).getGold(), 3);
    EXPECT_EQ(character(2).getGold(), 3);

    // Removing the last row puts the cursor on the new last row.
    step(tavern, {kUp});  // from DivvyGold up to Remove Character
    step(tavern, {kUp});
    step(tavern, {'Z'});
    EXPECT_EQ(tavern.getState(), TavernWindow::kRemove);
    step(tavern, {kDown});
    step(tavern, {kDown});
    step(tavern, {'Z'});
    EXPECT_EQ(members(*getActiveParty()), (std::vector<int>{0, 1}));
    EXPECT_EQ(character(2).getPartyIndex(), -1);
    EXPECT_EQ(tavern.statusWindow->getItemCount(), 2);
    EXPECT_EQ(tavern.statusWindow->cursorIndex, 1);
    step(tavern, {'X'});
    step(tavern);
    EXPECT_EQ(tavern.getState(), TavernWindow::kMenu);

    // Button B in the menu leaves: the tavern gives up its focus and the opener ends.
    step(tavern, {'X'});
    EXPECT_EQ(tavern.getState(), TavernWindow::kLeave);
    EXPECT_FALSE(tavern.isFocused());
}

TEST_F(TavernTest, ASixthMemberClosesTheRosterAndInspectShowsEachMembersSheet) {
    for (int i = 4; i < 8; ++i) {
        auto extra = std::make_unique<MyrCharacter>(character(3));
        MyrCharacterList::getInstance().insert(std::move(extra), -1);
    }
    TavernWindow& tavern = open();
    choose(tavern, TavernWindow::kAdd);
    // The roster keeps clear of the party status window, which grows with every member.
    for (int i = 0; i < 6; ++i) {
        const auto* roster = game::findChildOfType(tavern, game::kCharacterListWindowId);
        ASSERT_NE(roster, nullptr) << i;
        EXPECT_LE(roster->getAbsoluteY() + roster->getHeight(), tavern.statusWindow->getAbsoluteY()) << i;
        step(tavern, {'Z'});
    }
    EXPECT_EQ(getActiveParty()->getMemberCount(), 6);
    step(tavern);
    EXPECT_EQ(tavern.getState(), TavernWindow::kMenu);
    EXPECT_EQ(game::PartyStatusWindow::getInstance().getItemCount(), 6);

    // The last member's sheet, without "Use Item"; closing it puts the cursor on the first row.
    choose(tavern, TavernWindow::kInspect);
    EXPECT_EQ(tavern.getState(), TavernWindow::kInspect);
    tavern.statusWindow->cursorIndex = 5;
    step(tavern, {'Z'});
    auto* sheet = static_cast<game::PlayerStatusWindow*>(game::findChildOfType(tavern, game::kPlayerStatusWindowId));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getCharacter(), getActiveParty()->getMember(5));
    EXPECT_EQ(sheet->context, 2);
    EXPECT_TRUE(sheet->isFocused());
    EXPECT_FALSE(tavern.menu->isVisible());
    step(tavern);
    EXPECT_NE(game::findChildOfType(tavern, game::kPlayerStatusWindowId), nullptr);
    step(tavern, {'X'});
    EXPECT_EQ(game::findChildOfType(tavern, game::kPlayerStatusWindowId), nullptr);
    EXPECT_EQ(tavern.statusWindow->cursorIndex, 0);
    EXPECT_TRUE(tavern.statusWindow->isFocused());
    EXPECT_TRUE(tavern.menu->isVisible());
    EXPECT_EQ(tavern.getState(), TavernWindow::kInspect);

    // The next member is picked from there; B in the party table goes back to the menu.
    step(tavern, {'Z'});
    sheet = static_cast<game::PlayerStatusWindow*>(game::findChildOfType(tavern, game::kPlayerStatusWindowId));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getCharacter(), getActiveParty()->getMember(0));
    step(tavern, {'X'});
    step(tavern, {'X'});
    step(tavern);
    EXPECT_EQ(tavern.getState(), TavernWindow::kMenu);
}

TEST_F(TavernTest, DivvyGoldOnEmptyAndRichParties) {
    MyrParty empty(0);
    divvyPartyGold(empty);
    MyrPartyList::getInstance().insert(std::make_unique<MyrParty>(0), -1);
    MyrParty& party = *MyrPartyList::getInstance().get(0);
    ASSERT_TRUE(party.addMember(0) && party.addMember(1));
    character(0).setGold(99999999);
    character(1).setGold(99999999);
    divvyPartyGold(party);
    EXPECT_EQ(character(0).getGold(), 99999999);
    EXPECT_EQ(character(1).getGold(), 99999999);
}

TEST_F(TavernTest, FindOrCreateEmptyPartyReusesOrAppendsAndNumbersByPosition) {
    MyrPartyList& parties = MyrPartyList::getInstance();
    for (int i = 0; i < 3; ++i) {
        parties.insert(std::make_unique<MyrParty>(7 + i), -1);
        ASSERT_TRUE(parties.get(i)->addMember(i));
    }
    MyrParty* created = findOrCreateEmptyParty();
    EXPECT_EQ(parties.size(), 4);
    EXPECT_EQ(created, parties.get(3));
    EXPECT_EQ(created->getId(), 3);
    EXPECT_EQ(parties.get(1)->getId(), 1);
    EXPECT_EQ(findOrCreateEmptyParty(), created);
    EXPECT_EQ(parties.size(), 4);
}

class RosterTest : public menus_test::MenuTest {};

TEST_F(RosterTest, SwapsMoveCharactersAndTheirParties) {
    MyrCharacterListWindow roster;
    game::fillCharacterTable(roster, 0);
    ASSERT_EQ(roster.getItemCount(), 4);
    const MyrParty& party = *getActiveParty();

    // Two members of one party: the party keeps its characters in their order.
    roster.swapItems(0, 1);
    EXPECT_EQ(character(0).getName(), u"Gorm");
    EXPECT_EQ(character(1).getName(), u"Ilsa");
    EXPECT_EQ(party.getMember(0)->getName(), u"Ilsa");
    EXPECT_EQ(party.getMember(1)->getName(), u"Gorm");
    EXPECT_EQ(roster.getCell(0, 0), u"Gorm");

    // A member and an outsider: only the member's party changes.
    roster.swapItems(3, 2);
    EXPECT_EQ(character(2).getName(), u"Pip");
    EXPECT_EQ(party.getMember(2)->getName(), u"Tam");
    EXPECT_EQ(party.getCharacterId(2), 3);
    EXPECT_TRUE(notifier->takeCalls().empty());

    // A table of only the characters without a party cannot reorder the roster.
    MyrCharacterListWindow free;
    character(3).setParty(-1);
    game::fillCharacterTable(free, 1);
    ASSERT_EQ(free.getItemCount(), 2);
    EXPECT_EQ(free.getCharacterIndex(1), 3);
    free.swapItems(0, 1);
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "Can't swap characters");
    EXPECT_EQ(character(2).getName(), u"Pip");
    EXPECT_EQ(free.getCell(0, 0), u"Pip");

    // Removing a row drops its map entry; past the rows nothing happens.
    free.removeItem(5);
    free.removeItem(0);
    EXPECT_EQ(free.getItemCount(), 1);
    EXPECT_EQ(free.getCharacterIndex(0), 3);
}

}  // namespace
