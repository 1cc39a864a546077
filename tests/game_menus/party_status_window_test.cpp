// The party status window: its height by the members shown, the members' string-table names,
// the cell texts of both styles, and the return to town.
#include "game/menus/party_status_window.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/string_table.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_style.h"
#include "menus_fixture.h"

namespace {

using game::PartyStatusWindow;

class PartyStatusTest : public menus_test::MenuTest {
protected:
    void TearDown() override {
        game::GameWindowStyle::getInstance().setPartyStyle(0);
        MenuTest::TearDown();
    }
};

TEST_F(PartyStatusTest, HeightNamesAndCellsOfBothStyles) {
    PartyStatusWindow& window = PartyStatusWindow::getInstance();
    const game::LayoutMetrics& m = game::layoutMetrics();
    // Three members, no party (six rows), an empty party (the insets only).
    EXPECT_EQ(window.getHeight(), 3 * m.fontSize + 2 * m.marginTop);
    EXPECT_EQ(window.getY(), m.screenHeight - window.getHeight());
    window.setParty(nullptr);
    EXPECT_EQ(window.getHeight(), 6 * m.fontSize + 2 * m.marginTop);
    MyrPartyList::getInstance().insert(std::make_unique<MyrParty>(1), -1);
    MyrParty& empty = *MyrPartyList::getInstance().get(1);
    window.setParty(&empty);
    EXPECT_EQ(window.getHeight(), 2 * m.marginTop);
    // A party the list no longer holds (a load replaced the parties) is no party.
    MyrPartyList::getInstance().remove(1);
    EXPECT_EQ(window.getParty(), nullptr);
    EXPECT_EQ(window.getCell(0, 0), u"");

    window.setParty(&party());
    EXPECT_EQ(StringTable::getInstance().get(u"[pc1]"), u"Gorm");
    EXPECT_EQ(StringTable::getInstance().get(u"[name]"), u"Ilsa");
    EXPECT_EQ(window.getCell(1, 0), u"Gorm");
    EXPECT_EQ(window.getCell(1, 3), u"  50");
    EXPECT_EQ(window.getCell(1, 4), u"  60");
    character(2).setStates(2);
    EXPECT_EQ(window.getCell(2, 4), u"Poison");
    // A member brought to 0 HP carries state 0 and shows it, not "O.K.".
    character(1).damage(1000);
    EXPECT_EQ(window.getCell(1, 3), u"   0");
    EXPECT_EQ(window.getCell(1, 4), u"Dead");
    EXPECT_EQ(window.getCell(6, 0), u"");

    // Cards: the armour class with the class name, the maximum HP in the last column.
    game::GameWindowStyle::getInstance().setPartyStyle(1);
    EXPECT_EQ(window.getCell(1, 2).substr(0, 7), u"AC:" + window.getCell(1, 2).substr(3, 2) + u"  ");
    EXPECT_EQ(window.getCell(2, 2).substr(window.getCell(2, 2).size() - 6), u"Poison");
    EXPECT_EQ(window.getCell(1, 2).substr(window.getCell(1, 2).size() - 4), u"Dead");
    EXPECT_EQ(window.getCell(1, 4), u"  60");
    EXPECT_EQ(window.getVisibleRowCount(), 3);
    EXPECT_EQ(window.getHeight(), 3 * (m.fontSize * 7 / 2) + 2 * m.marginTop);

    // Back in town: no location, no choice, no focus.
    window.setFocused(true);
    window.refresh();
    EXPECT_FALSE(window.isFocused());
    EXPECT_EQ(party().getLocation(), u"");

    // A party deactivated where it stood (the title after the ending) stays in its dungeon with
    // its members, and the window shows an empty party instead.
    MyrParty& left = party();
    left.setLocation(u"B3.map");
    left.setPosition(2, 8);
    left.setActive(false);
    window.refresh();
    ASSERT_NE(window.getParty(), nullptr);
    EXPECT_NE(window.getParty(), &left);
    EXPECT_EQ(window.getParty()->getMemberCount(), 0);
    EXPECT_EQ(left.getLocation(), u"B3.map");
    EXPECT_EQ(left.getX(), 2);
    EXPECT_EQ(left.getMemberCount(), 3);
}

}  // namespace
