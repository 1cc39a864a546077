// The player status window: its command menu by character and context, the sheet's spell-point
// and status lines, the commands it carries out itself, the spell book's pages, and pooling gold.
#include "game/menus/player_status_window.h"

#include <gtest/gtest.h>

#include "database/class_database.h"
#include "database/state_database.h"
#include "database/type_databases.h"
#include "db_test_support.h"
#include "game/menus/item_window.h"
#include "game/menus/shop_item_list.h"
#include "game/windows/menu_window.h"
#include "menus_fixture.h"
#include "platform/recording_notifier.h"

namespace {

using game::PlayerStatusWindow;

// The tests put members of the fixture's party into a window and judge it from outside: by the
// labels in its command menu, by the texts and positions that paint() leaves in a recording
// graphics, and by the members' gold and items after a command. Databases that a test needs in a
// special form are filled before the window is built. Commands are run by scripted key presses, so
// the window must have the focus first.
class PlayerStatusWindowTest : public menus_test::MenuTest {
protected:
    // Joins the labels in menu order with "|", so one comparison checks both which commands are
    // offered and their order. An empty menu gives an empty string.
    static std::u16string commands(PlayerStatusWindow& window) {
        std::u16string texts;
        for (game::GameWindow* item : window.commandMenu->getComponents())
            texts += (texts.empty() ? u"" : u"|") + item->getRawText();
        return texts;
    }
    // Finds the entry by its type id because its position shifts with the commands offered. A
    // command that is not in the menu moves no focus, and the key press then lands on whatever
    // entry was focused, so callers must pass one that is offered. A frame without a key follows
    // before the caller looks at the result.
    void choose(PlayerStatusWindow& window, int command) {
        for (int i = 0; i < window.commandMenu->getItemCount(); ++i)
            if (window.commandMenu->getComponents()[size_t(i)]->getTypeId() == command) window.commandMenu->focusItem(i);
        step(window, {'Z'});
        step(window);
    }
};

TEST_F(PlayerStatusWindowTest, CommandsFollowItemsContextAndIdentifyRights) {
    // The third case cannot reuse this string, since Identify stands between Tidy Up and Inspect
    // Spell.
    const std::u16string all = u"Pass Item|Equip|Tidy Up|Inspect Spell|Pool Gold|Throw away Item";
    const struct {
        int context;
        int member;
        bool withParty;
        std::u16string expected;
    } cases[] = {
        {0, 1, true, u"Use Item|" + all},  // Gorm: a fighter, who may not identify
        {2, 1, true, all},                 // the tavern leaves Use Item out
        {0, 0, true, u"Use Item|Pass Item|Equip|Tidy Up|Identify|Inspect Spell|Pool Gold|Throw away Item"},
        {0, 3, true, u"Inspect Spell|Pool Gold"},  // Pip carries nothing
        {0, 1, false, u"Inspect Spell"},
    };
    for (const auto& c : cases) {
        PlayerStatusWindow window(c.context, c.withParty ? &party() : nullptr);
        window.setCharacter(&character(c.member));
        EXPECT_EQ(commands(window), c.expected) << c.context << " " << c.member;
    }
    // A priest who cannot act may not identify.
    character(0).setStates(4);
    // The states are a bit set: 4 is bit 2, the third record, Sleep, whose action restriction
    // takes Identify away.
    fillList<StateDatabase>(u"<States><data name=\"Dead\" deathState=\"1\"/><data name=\"Poison\"/><data name=\"Sleep\" actionRestriction=\"1\"/></States>");
    PlayerStatusWindow window(0, &party());
    window.setCharacter(&character(0));
    EXPECT_EQ(commands(window).find(u"Identify"), std::u16string::npos);
}

TEST_F(PlayerStatusWindowTest, ANullCharacterIsReportedAndChangesNothing) {
    auto notifier = std::make_shared<platform::RecordingNotifier>();
    auto previous = platform::setNotifier(notifier);
    PlayerStatusWindow window(0, &party());
    window.setCharacter(&character(1));
    window.setCharacter(nullptr);
    // The previous notifier goes back before the first assertion, because a failing ASSERT_EQ
    // leaves the test at once and would keep the recorder installed for later tests.
    platform::setNotifier(previous);
    const auto calls = notifier->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, "Quarnix");
    EXPECT_EQ(calls[0].text, "Error at setCharacter(c). the character argument is null");
    EXPECT_EQ(window.getCharacter(), &character(1));
}

TEST_F(PlayerStatusWindowTest, SpellPointAndStatusLinesFollowTheSpellTypeCount) {
    // The number of spell lines follows the number of types but stays between two and four: one
    // type still gets two lines, and five types get four. The status line moves up from row 8 to
    // row 7 once there are more than two.
    const struct {
        std::u16string types;
        int lines;
        int statusRow;
    } cases[] = {
        {u"<data id=\"1\" shortName=\"Mag\"/>", 2, 8},
        {u"<data id=\"1\" shortName=\"Mag\"/><data id=\"2\" shortName=\"Pri\"/>", 2, 8},
        {u"<data id=\"1\" shortName=\"A\"/><data id=\"2\" shortName=\"B\"/><data id=\"3\" shortName=\"C\"/>", 3, 7},
        {u"<data id=\"1\" shortName=\"A\"/><data id=\"2\" shortName=\"B\"/><data id=\"3\" shortName=\"C\"/>"
         u"<data id=\"4\" shortName=\"D\"/><data id=\"5\" shortName=\"E\"/>", 4, 7},
    };
    for (const auto& c : cases) {
        fillList<SpellTypeDatabase>(u"<SpellTypes>" + c.types + u"</SpellTypes>");
        PlayerStatusWindow window(0, &party());
        window.setCharacter(&character(0));
        menus_test::TextRecordingGraphics g;
        window.paint(g);
        const auto* name = g.find(u"Ilsa");
        const auto* status = g.find(u"Status ");
        const auto* hp = g.find(u"H.P.");
        ASSERT_TRUE(name && status && hp);
        // The row height is worked out from the painted positions, so the checks hold for any font
        // size. With the name at 20 and the hit points at 140 it is 20, and row 8 is at 180.
        const int r = (hp->y - name->y) / 6;  // the hit points stand at y0 + 6R
        EXPECT_EQ(status->text, u"Status O.K.");
        EXPECT_EQ(status->y, name->y + c.statusRow * r) << c.lines;
        int lines = 0;
        // A spell line is known by its slash and by sharing the status line's x; the hit points
        // have a slash too and are left out.
        for (const auto& t : g.texts)
            if (t.x == status->x && t.text.find(u'/') != std::u16string::npos && !t.text.starts_with(u"H.P.")) {
                // The block ends at row 11 and grows upwards: two lines take rows 10 and 11, four
                // take rows 8 to 11.
                EXPECT_EQ(t.y, name->y + (12 + lines - c.lines) * r);
                ++lines;
            }
        EXPECT_EQ(lines, c.lines);
    }
    // The last case left five types in the database, so the two that the final check needs are
    // filled in again.
    fillList<SpellTypeDatabase>(u"<SpellTypes><data id=\"1\" shortName=\"Mag\"/><data id=\"2\" shortName=\"Pri\"/></SpellTypes>");
    PlayerStatusWindow window(0, &party());
    window.setCharacter(&character(0));
    menus_test::TextRecordingGraphics g;
    window.paint(g);
    EXPECT_NE(g.find(u"Pri 3/1/0/0/0/0/0"), nullptr);
}

TEST_F(PlayerStatusWindowTest, LevelPlusOnlyBelow255WithTheExperience) {
    fillList<MyrCharClassList>(
        u"<Classes><data id=\"0\" name=\"Fighter\" shortName=\"F\" levelUpEXPs=\"100,200,300,400,500,600,700,800,900,1000\"/></Classes>");
    MyrCharacter& gorm = character(1);
    // Level 10 is measured against the tenth threshold, 1000: 999 shows no plus and 1000 does.
    // Level 255 shows none, however high the experience.
    const struct {
        int level;
        int exp;
        std::u16string shown;
    } cases[] = {{10, 999, u"L:10"}, {10, 1000, u"L:10+"}, {255, 99999999, u"L:255"}};
    for (const auto& c : cases) {
        gorm.setLevelValue(c.level);
        gorm.setExp(c.exp);
        PlayerStatusWindow window(0, &party());
        window.setCharacter(&gorm);
        menus_test::TextRecordingGraphics g;
        window.paint(g);
        ASSERT_NE(g.find(u"L:"), nullptr);
        EXPECT_EQ(g.find(u"L:")->text, c.shown);
    }
}

// One window goes through all the steps, so each must end back in the command menu before the next
// choose().
TEST_F(PlayerStatusWindowTest, PoolTidyUpSpellBookAndClosing) {
    character(0).setGold(100);
    character(1).setGold(200);
    character(2).setGold(300);
    PlayerStatusWindow window(0, &party());
    window.setCharacter(&character(1));
    window.setFocused(true);
    EXPECT_TRUE(sawEvent("open PlayerStatusWindow"));
    EXPECT_EQ(window.getMode(), PlayerStatusWindow::kMenu);

    // The chosen character collects everyone's gold: 100 + 200 + 300 = 600.
    choose(window, PlayerStatusWindow::kPoolGold);
    EXPECT_EQ(character(1).getGold(), 600);
    EXPECT_EQ(character(0).getGold(), 0);
    EXPECT_EQ(window.getMode(), PlayerStatusWindow::kMenu);

    choose(window, PlayerStatusWindow::kTidyUp);  // equipped first: Dagger, Ring, then by type
    EXPECT_EQ(character(1).getItemId(0), 1);
    EXPECT_EQ(character(1).getItemId(1), 8);
    EXPECT_EQ(character(1).getItemId(2), 2);

    choose(window, PlayerStatusWindow::kInspectSpell);
    ASSERT_EQ(window.getMode(), PlayerStatusWindow::kInspectSpell);
    EXPECT_TRUE(window.spellList->isVisible());
    step(window, {'Z'});
    EXPECT_EQ(window.spellList->page, 1);
    step(window, {'Z'});
    EXPECT_EQ(window.spellList->page, 0);  // two spell types: two pages
    // Button B in the spell book only goes back to the menu; the same button pressed in the menu
    // closes the window.
    step(window, {'X'});
    step(window);
    EXPECT_EQ(window.getMode(), PlayerStatusWindow::kMenu);
    EXPECT_FALSE(window.isClosed());

    choose(window, PlayerStatusWindow::kPassItem);
    ASSERT_EQ(window.getMode(), PlayerStatusWindow::kPassItem);
    EXPECT_EQ(window.itemWindow->getPhase(), 5);
    step(window, {'X'});
    step(window);
    EXPECT_EQ(window.getMode(), PlayerStatusWindow::kMenu);

    step(window, {'X'});
    EXPECT_TRUE(window.isClosed());
    window.setFocused(false);
    EXPECT_TRUE(sawEvent("close PlayerStatusWindow"));
}

TEST_F(PlayerStatusWindowTest, PoolingGoldStopsAtTheCapAndNeedsAMember) {
    character(0).setGold(99999990);
    character(1).setGold(50);
    character(2).setGold(7);
    // There is room for 9 more below the cap of 99999999, so the second member gives 9 of 50 and
    // keeps 41, and the call answers false because gold was left behind.
    EXPECT_FALSE(game::poolGold(party(), character(0)));
    EXPECT_EQ(character(0).getGold(), 99999999);
    EXPECT_EQ(character(1).getGold(), 41);  // nothing lost
    EXPECT_EQ(character(2).getGold(), 7);   // pooling stopped
    // This character is not in the party, so the call is refused. The sum below shows that the
    // members' gold stayed as it was.
    EXPECT_FALSE(game::poolGold(party(), character(3)));
    character(0).setGold(1);
    // Now everything fits: 1 + 41 + 7 = 49, and the answer is true.
    EXPECT_TRUE(game::poolGold(party(), character(0)));
    EXPECT_EQ(character(0).getGold(), 49);
}

}  // namespace
