/*
 * Drives the enemy log by key presses and checks how much it reveals of an enemy that is unmet,
 * met or defeated, and how it moves between its list, description and item states. Window tests
 * advance with step and read back the event lines in sink, the figure texts, states and geometry.
 * Enemies and items live in shared lists, so a test edits an entry and then looks at what the log
 * makes of it. One test opens no window and covers how item table ranges turn into item ids.
 */
#include "game/menus/enemy_log_window.h"

#include <gtest/gtest.h>

#include "database/item_database.h"
#include "database/item_table_list.h"
#include "game/menus/help_window.h"
#include "game/windows/message_window.h"
#include "game/windows/window_settings.h"
#include "db_test_support.h"
#include "foundation/text_conversion.h"
#include "logs_fixture.h"

namespace {

using Input = ScriptInputState;

class EnemyLogTest : public logs_test::LogTest {
protected:
    // Dereferences the lookup directly, so the id must exist in the filled list. The reference is
    // to the shared entry, which is why edits through it reach the log.
    static MyrEnemyData& enemy(int id) { return *MyrEnemyList::getInstance().getById(id); }
    int yKey() { return scriptInputState().getActionKey(2); }
    // Rows follow the order of the figures line: 2 is G.P., 4 is H.P., 7 is Items Obtained and 8
    // is Enemy Follower. A row out of range throws instead of reading past the end.
    std::u16string figure(game::EnemyLogWindow& log, size_t row) { return log.getModelWindow().figures().at(row).second; }
};

TEST(ItemTableItemIds, ReadsTheRangesAsTheChestDoes) {
    struct Case {
        const char16_t* ranges;
        std::vector<int> ids;
    };
    // Items at positions 0..4 with ids 0, 1, 2, 7, 3 (a gap at position 3's id).
    const Case cases[] = {
        {u"rangeTable0=\"1,2,100\"", {1, 2}},
        {u"rangeTable0=\"4,2,50\"", {2, 3, 7}},                            // bounds in either order
        {u"rangeTable0=\"0,1,100\"", {1}},                                  // position 0 gives nothing
        {u"rangeTable0=\"3,9,100\"", {3, 7}},                               // past the list: nothing
        {u"rangeTable0=\"1,1,100\" rangeTable1=\"1,2,100\"", {1, 2}},       // counted once
        {u"rangeTable0=\"1,1,0\" rangeTable1=\"2,2,100\"", {}},             // chance 0 stops the chest
        {u"rangeTable0=\"1,1,100\" rangeTable1=\"2,2,0\" rangeTable2=\"4,4,100\"", {1}},
    };
    // Positions and ids differ on purpose: position 3 holds id 7 and position 4 holds id 3. The
    // range 4,2 therefore covers positions 2 to 4, finds ids 2, 7 and 3, and is expected back in
    // ascending order as 2, 3, 7.
    fillList<MyrItemList>(
        u"<Items><data id=\"0\" name=\"A\"/><data id=\"1\" name=\"B\"/><data id=\"2\" name=\"C\"/>"
        u"<data id=\"7\" name=\"D\"/><data id=\"3\" name=\"E\"/></Items>");
    for (const Case& c : cases) {
        fillList<ItemTableList>(u"<ItemTables><data id=\"0\" " + std::u16string(c.ranges) + u"/></ItemTables>");
        EXPECT_EQ(game::getItemTableItemIds(*ItemTableList::getInstance().get(0)), c.ids) << toMultiByte(c.ranges);
    }
    // The lists are singletons and this test has no fixture to reset them, so it empties them
    // itself before other tests run.
    ItemTableList::getInstance().clear();
    MyrItemList::getInstance().clear();
}

TEST_F(EnemyLogTest, ListsMetEnemiesByNameAndShowsFiguresOnceDefeated) {
    game::EnemyLogWindow log;
    log.setFocused(true);
    // Taking the lines also empties the sink, so the later comparison sees only what the two steps
    // add. The third enemy has not been met and keeps its place under a masked name.
    EXPECT_EQ(sink.take(), (std::vector<std::string>{"list 001:Slime|002:Ghost|003:? ? ? ?", "open enemy-log 0 20 320 460",
                                                     "entries enemy-log|001:Slime|002:Ghost|003:? ? ? ?"}));
    // Only a defeated enemy can be chosen; the Ghost is listed by name because it was met, yet its
    // row is disabled.
    EXPECT_TRUE(log.getEnemyList().isItemEnabled(0));
    EXPECT_FALSE(log.getEnemyList().isItemEnabled(1));
    step(log);
    step(log, {Input::kVkDown});
    EXPECT_EQ(sink.take(),
              (std::vector<std::string>{"figures Race: Beast|E.P.: 30|G.P.: 15-35|Level: 2|H.P.: 5-19|A.C.: 8|Number "
                                        "Defeated: 3|Items Obtained: 2/2|Enemy Follower: Ghost",
                                        "figures Race: ???|E.P.: ???|G.P.: ???|Level: ???|H.P.: ???|A.C.: ???|Number "
                                        "Defeated: 0|Items Obtained: ???|Enemy Follower: ???"}));
    EXPECT_EQ(log.getDescriptionWindow().getMessageWindow().getLine(0), u"???");  // met, not defeated
}

TEST_F(EnemyLogTest, FigureRulesOfDefeatedEnemies) {
    game::EnemyLogWindow log;
    step(log);
    MyrEnemyData& slime = enemy(0);
    // The figures are built when an enemy is set, so each change to the data is followed by
    // setting enemy 0 again before reading.
    auto refresh = [&] { log.getModelWindow().setEnemy(0); };

    slime.setHpDice(Dice(4, 0, 7));  // no sides: the bonus alone
    // In state 2 the item no longer counts as obtained, which turns 2/2 into 1/2.
    MyrItemList::getInstance().getById(2)->setIdentifyState(2);
    slime.setFollowingEnemyEmergeRate(0);
    refresh();
    EXPECT_EQ(figure(log, 4), u"7-7");
    EXPECT_EQ(figure(log, 7), u"1/2");
    EXPECT_EQ(figure(log, 8), u"None");

    slime.setItemTableId(255);  // no table: the enemy's own gold, no items
    slime.setFollowingEnemyId(4);  // a follower not met yet
    slime.setFollowingEnemyEmergeRate(50);
    refresh();
    EXPECT_EQ(figure(log, 2), u"10");
    EXPECT_EQ(figure(log, 7), u"");
    EXPECT_EQ(figure(log, 8), u"???");
    slime.setFollowingEnemyId(77);  // names no enemy
    refresh();
    EXPECT_EQ(figure(log, 8), u"???");
}

TEST_F(EnemyLogTest, YSwitchesBetweenFiguresAndDescriptionAndBack) {
    game::EnemyLogWindow log;
    log.setFocused(true);
    step(log);
    auto& list = log.getEnemyList();
    auto& model = log.getModelWindow();
    // The windows start at y 20, so ending at the description's top, 268, leaves a height of 248;
    // hiding the description restores the full 460.
    step(log, {yKey()});
    EXPECT_TRUE(log.getDescriptionWindow().isVisible());
    EXPECT_EQ(list.getHeight(), 248);  // down to the description's top at 268
    EXPECT_EQ(model.getHeight(), 248);
    EXPECT_EQ(model.mode, game::EnemyLogModelWindow::kHideFigures);
    EXPECT_EQ(log.getDescriptionWindow().getMessageWindow().getLine(0), u"A blob.");

    // Choosing with the description shown focuses the description; OK reads it to its end.
    step(log, {'Z'});
    EXPECT_EQ(log.getState(), game::EnemyLogWindow::kDescription);
    EXPECT_TRUE(log.getDescriptionWindow().isFocused());
    // The number of OK presses depends on how the text pages, so the test presses until the state
    // returns to the list.
    stepUntil(log, [&] { return log.getState() == game::EnemyLogWindow::kEnemyList; }, 'Z');
    EXPECT_TRUE(list.isFocused());

    step(log, {yKey()});
    EXPECT_FALSE(log.getDescriptionWindow().isVisible());
    EXPECT_EQ(list.getHeight(), 460);
    EXPECT_EQ(model.getHeight(), 460);
    EXPECT_EQ(model.mode, game::EnemyLogModelWindow::kShowFigures);
}

// On a wide screen the content area does not start at 0: the right column and the help bar stay
// inside it and the right column ends where it ends.
TEST_F(EnemyLogTest, OnAWideScreenTheLogFillsTheContentArea) {
    auto wide = std::make_shared<game::SettableWindowSettings>();
    wide->layout = game::computeLayoutMetrics(2.0f, 16.0 / 9.0);
    // The settings are global. The log lives in the inner block so that it is gone before the
    // previous settings are put back.
    const auto previous = game::setWindowSettings(wide);
    const game::LayoutMetrics& m = wide->layout;
    // With a content area starting at 0, a position that ignored the offset would pass unnoticed.
    ASSERT_GT(m.standardWindowX, 0);
    const int right = m.standardWindowX + m.standardWindowWidth;
    {
        game::EnemyLogWindow log;
        EXPECT_EQ(log.getHelpBar().getX(), m.standardWindowX + 13 * m.fontSize);
        // The help bar stops one left margin short of the right edge, while the three windows
        // below reach it exactly.
        EXPECT_EQ(log.getHelpBar().getX() + log.getHelpBar().getWidth(), right - m.marginLeft);
        EXPECT_EQ(log.getModelWindow().getX() + log.getModelWindow().getWidth(), right);
        EXPECT_EQ(log.getItemList().getX() + log.getItemList().getWidth(), right);
        EXPECT_EQ(log.getDescriptionWindow().getX() + log.getDescriptionWindow().getWidth(), right);
    }
    game::setWindowSettings(previous);
}

TEST_F(EnemyLogTest, ScrollHintsOnlyForALongDescriptionShown) {
    // Eleven lines are enough to make the description scroll; the text must be set before the log
    // is opened and shows it.
    enemy(0).setDescription(u"one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\neleven");
    game::EnemyLogWindow log;
    log.setFocused(true);
    step(log);
    auto hints = [&] {
        std::vector<bool> out;
        for (const auto& entry : log.getHelpBar().entries) out.push_back(entry.enabled);
        return out;
    };
    // The first two hints belong to scrolling and stay off while the figures are shown, however
    // long the hidden description is.
    EXPECT_EQ(hints(), (std::vector<bool>{false, false, true}));
    step(log, {yKey()});
    step(log);
    EXPECT_TRUE(log.getDescriptionWindow().isScrollable());
    EXPECT_EQ(hints(), (std::vector<bool>{true, true, true}));
    auto& text = log.getDescriptionWindow().getMessageWindow();
    const int r1 = scriptInputState().getActionKey(Input::kActionR1);
    const int l1 = scriptInputState().getActionKey(Input::kActionL1);
    step(log, {r1});
    EXPECT_EQ(text.linePosition, 1);
    step(log, {l1});
    step(log, {l1});
    EXPECT_EQ(text.linePosition, 0);
    step(log, {Input::kVkDown});  // the Ghost's short description
    EXPECT_EQ(hints(), (std::vector<bool>{false, false, true}));
}

TEST_F(EnemyLogTest, ItemsOfTheChosenEnemyThenBackAndClosed) {
    game::EnemyLogWindow log;
    log.setFocused(true);
    step(log);
    // With the figures shown, OK leads to the items; with the description shown it leads to the
    // description instead.
    step(log, {'Z'});
    EXPECT_EQ(log.getState(), game::EnemyLogWindow::kItemList);
    auto& items = log.getItemList();
    EXPECT_TRUE(items.isVisible());
    ASSERT_EQ(items.getItemCount(), 2);
    EXPECT_EQ(items.getItemText(0), u"Potion");
    // Changed while the list is open: the row's text and enabled state follow the item's current
    // state, not the one at opening.
    MyrItemList::getInstance().getById(2)->setIdentifyState(0);
    EXPECT_EQ(items.getItemText(1), u"? ? ? ?");
    EXPECT_FALSE(items.isItemEnabled(1));
    // Cancel goes back one level at a time, first from the items to the enemies, then out of the
    // log.
    step(log, {'X'});
    EXPECT_EQ(log.getState(), game::EnemyLogWindow::kEnemyList);
    EXPECT_FALSE(items.isVisible());
    step(log, {'X'});
    EXPECT_EQ(log.getState(), game::EnemyLogWindow::kClosed);
    EXPECT_TRUE(log.isClosed());
}

}  // namespace
