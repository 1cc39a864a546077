/*
 * Drives the system menu with scripted keys and checks the windows under the shared root, the
 * lines the sink records and the calls the host receives. A frame feeds the keys, updates the
 * focused window and then gives the menu its step, whose result tells whether it is still open.
 * Choosing a row either sends a command and leaves the menu up, or opens another window over it,
 * and cancelling that window brings the menu back. Taking the sink, host or audio log empties it,
 * so a take beforehand leaves just the later entries to compare.
 */
#include "game/menus/system_menu.h"

#include <gtest/gtest.h>

#include "game/menus/game_config_window.h"
#include "game/windows/game_window_container.h"
#include "game/windows/menu_window.h"
#include "menu_test_support.h"

namespace {

using game::SystemMenu;
using Input = ScriptInputState;

class SystemMenuTest : public menus_test::HostedMenuTest {
protected:
    game::GameWindow& root() { return game::GameWindowContainer::getInstance().getContainer(); }
    // One frame as the game runs it: the focused window's update, then the script's turn.
    bool frame(SystemMenu& menu, std::initializer_list<int> pressed = {}) {
        // The keys go in first and the menu's step comes last, so a choice made in the focused
        // window is acted on within the same frame.
        nextFrame(pressed);
        if (root().getFocusedComponent()) root().updateFocusedComponent();
        return menu.step();
    }
    // Moves the menu's cursor to a row and chooses it.
    bool choose(SystemMenu& menu, int row) {
        // Rows are counted from where the cursor stands, not from the top: after choosing 0, 1 and
        // 4 in turn it is on row 5.
        for (int i = 0; i < row; ++i) frame(menu, {Input::kVkDown});
        return frame(menu, {'Z'});
    }
};

TEST(PlayTimeText, HoursAreNotWrapped) {
    // Times are in milliseconds and cut down to whole seconds: 3723000 is 3600 + 120 + 3 seconds.
    // 2147483648 is one more than a signed 32-bit number holds. A negative time shows as zero.
    const std::pair<int64_t, const char16_t*> cases[] = {
        {0, u"00:00:00"},           {3723000, u"01:02:03"},          {360000000, u"100:00:00"},
        {2147483648LL, u"596:31:23"}, {-5000, u"00:00:00"}, {999, u"00:00:00"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(game::formatPlayTime(ms), text) << ms;
}

TEST_F(SystemMenuTest, OpensWithTheTimeAboveAndGivesTheFocusBack) {
    auto* before = new game::MenuWindow();
    root().appendComponent(before);
    root().setFocusedComponent(before);
    host->playTime = 360000000;
    {
        SystemMenu menu(root());
        ASSERT_TRUE(menu.open());
        game::MenuWindow* shown = menu.getMenu();
        EXPECT_EQ(shown->getTypeId(), game::kSystemMenuWindowId);
        EXPECT_TRUE(shown->isFocused());
        EXPECT_FALSE(before->isFocused());
        EXPECT_EQ(shown->getItemCount(), 6);
        EXPECT_EQ(shown->getRawTitle(), u"System");
        Graphics screen(640, 480);
        // Two paints must record the time once; the expected list has a single time line.
        root().paint(screen);
        root().paint(screen);
        EXPECT_EQ(sink.take(), (std::vector<std::string>{"open system-menu 259 0 122 20",
                                                         "menu Switch Language|Switch Display Mode|Settings|Item Log|Enemy Log|Reset",
                                                         "time 100:00:00"}));
        host->playTime = 3723000;  // asked again on every paint
        EXPECT_EQ(menu.getTimeLabel()->getText(), u"01:02:03");

        EXPECT_FALSE(frame(menu, {'X'}));  // cancelled
    }
    // The menu object has gone out of scope, its window and label with it; what remains is the
    // window that had the focus before.
    EXPECT_EQ(root().getComponentCount(), 1);
    EXPECT_TRUE(before->isFocused());
    EXPECT_EQ(sink.take(), (std::vector<std::string>{"close system-menu"}));
}

TEST_F(SystemMenuTest, OneMenuAtATimeTheKeyAgainClosesIt) {
    SystemMenu first(root());
    ASSERT_TRUE(first.open());
    // Without the sounds of the opening, the cancel sound is the only one left to compare.
    audio->take();
    {
        // The Menu key starts a second opening, which cancels the first with the cancel sound.
        SystemMenu second(root());
        EXPECT_FALSE(second.open());
        EXPECT_EQ(audio->take(), (std::vector<std::u16string>{u"se:Audio/SE/cancel"}));
    }
    // The second opening took the focus from the first menu but removed nothing. The first notices
    // in its own step, which returns false without a key, and its close then takes the windows
    // away.
    EXPECT_FALSE(first.getMenu()->isFocused());
    EXPECT_FALSE(first.step());
    first.close();
    EXPECT_EQ(root().getComponentCount(), 0);

    // A menu without the focus (a settings window over it) is left alone.
    SystemMenu third(root());
    ASSERT_TRUE(third.open());
    choose(third, 2);
    SystemMenu fourth(root());
    EXPECT_FALSE(fourth.open());
    // The settings window holds the focus, so the menu beneath is not cancelled and its step still
    // returns true.
    EXPECT_TRUE(third.step());
    EXPECT_TRUE(third.getOpenWindow()->isFocused());
}

TEST_F(SystemMenuTest, CommandsArePostedAndTheMenuStaysOpen) {
    SystemMenu menu(root());
    ASSERT_TRUE(menu.open());
    sink.take();
    EXPECT_TRUE(choose(menu, 0));
    EXPECT_TRUE(choose(menu, 1));
    EXPECT_TRUE(choose(menu, 4));  // Reset: four rows further down
    // These are rows 0, 1 and 5 in turn. The display switch is a host call of its own, the other
    // two are posted numbers.
    EXPECT_EQ(host->take(), (std::vector<std::string>{"post 302", "display", "post 301"}));
    EXPECT_EQ(sink.take(), (std::vector<std::string>{"posted 302", "posted fullscreen", "posted 301"}));
    EXPECT_TRUE(menu.getMenu()->isFocused());
    EXPECT_FALSE(menu.getMenu()->isClosed());
    EXPECT_TRUE(frame(menu));  // nothing chosen again by itself
    EXPECT_TRUE(host->take().empty());
}

TEST_F(SystemMenuTest, SettingsOpenOverTheHiddenMenuAndTheLabelStays) {
    SystemMenu menu(root());
    ASSERT_TRUE(menu.open());
    sink.take();
    EXPECT_TRUE(choose(menu, 2));
    game::GameWindow* settings = menu.getOpenWindow();
    ASSERT_NE(dynamic_cast<game::GameConfigWindow*>(settings), nullptr);
    EXPECT_TRUE(settings->isFocused());
    EXPECT_FALSE(menu.getMenu()->isVisible());
    EXPECT_TRUE(menu.getTimeLabel()->isVisible());
    EXPECT_EQ(sink.take(), (std::vector<std::string>{"open settings 20 20 600 232"}));

    // Cancel in the settings window: the volumes are written and the menu comes back.
    EXPECT_TRUE(frame(menu, {'X'}));
    EXPECT_EQ(menu.getOpenWindow(), nullptr);
    EXPECT_TRUE(menu.getMenu()->isVisible());
    EXPECT_TRUE(menu.getMenu()->isFocused());
    EXPECT_FALSE(menu.getMenu()->isClosed());
    EXPECT_EQ(host->take(), (std::vector<std::string>{"save 100 80 100"}));
    // The order counts: saving is recorded before the window closes.
    EXPECT_EQ(sink.take(), (std::vector<std::string>{"setting saved", "close settings"}));
    // The two are the menu and its time label.
    EXPECT_EQ(root().getComponentCount(), 2);

    // Closing while the settings window is open (the script stopped) removes all three.
    choose(menu, 2);
    menu.close();
    EXPECT_EQ(root().getComponentCount(), 0);
}

TEST_F(SystemMenuTest, LogsHideTheTimeLabelUntilTheyClose) {
    SystemMenu menu(root());
    ASSERT_TRUE(menu.open());
    for (int row : {3, 4}) {
        sink.take();
        EXPECT_TRUE(choose(menu, row));
        game::GameWindow* log = menu.getOpenWindow();
        ASSERT_NE(log, nullptr);
        EXPECT_TRUE(log->isFocused());
        EXPECT_FALSE(menu.getTimeLabel()->isVisible());
        EXPECT_FALSE(menu.getMenu()->isVisible());
        EXPECT_TRUE(frame(menu, {'X'}));  // the log's list cancelled
        // A log is given one more frame after X before it must be gone; the settings window had to
        // be gone within the frame of the key.
        EXPECT_TRUE(frame(menu));
        EXPECT_EQ(menu.getOpenWindow(), nullptr);
        EXPECT_TRUE(menu.getTimeLabel()->isVisible());
        EXPECT_TRUE(menu.getMenu()->isFocused());
        EXPECT_EQ(sink.lines.back(), row == 3 ? "close item-log" : "close enemy-log");
        // The cursor stays on the row of the log just closed, so it is taken back to the top
        // before the next choice counts down from it.
        for (int i = 0; i < row; ++i) frame(menu, {Input::kVkUp});
    }
}

}  // namespace
