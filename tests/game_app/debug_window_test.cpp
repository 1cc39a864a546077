// The debug window's menu and states, and the tools that act on the party and the databases.
#include "game/app/debug_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "database/character.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "debug_tools_fixture.h"
#include "game/app/character_settings_dialog.h"
#include "game/app/player.h"
#include "game/menus/map_history_pane.h"
#include "game/windows/menu_window.h"
#include "media/script_threads.h"

namespace {

using game::app::DebugWindow;

class DebugWindowTest : public debug_test::DebugToolsTest {
protected:
    void SetUp() override {
        DebugToolsTest::SetUp();
        window = std::make_unique<DebugWindow>(nullptr);
        window->setFocused(true);
    }
    void TearDown() override {
        window.reset();
        DebugToolsTest::TearDown();
    }
    // Chooses the menu row and lets the window enter its state.
    void chooseTool(int row) { choose(*window, row); }

    std::unique_ptr<DebugWindow> window;
};

TEST_F(DebugWindowTest, OpensOnItsMenuAndClosesWhenTheMenuIsCancelled) {
    EXPECT_EQ(window->getTypeId(), 372);
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"open debug", "menu Teleporter|Battle Test|Full Recovery|Flag Management|Stock "
                                                      "Management|Shop|Inn|Temple|Scene Selection|Character "
                                                      "Settings|Message Table|NPCs|Novel Scripts|Event List"}));
    EXPECT_TRUE(window->getMenu().isFocused());
    window->setFocused(false);  // a facility took the focus: not closed
    EXPECT_FALSE(window->isClosed());
    window->setFocused(true);
    step(*window, {'X'});
    EXPECT_FALSE(window->isFocused());
    EXPECT_TRUE(window->isClosed());
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"close debug"}));
}

// A tool window replaces the menu until it closes; the menu then comes back with its cursor
// where it was and no pending choice.
TEST_F(DebugWindowTest, AToolWindowHoldsTheFocusUntilItCloses) {
    struct Case {
        int row;
        int state;
        const char* name;
    };
    const Case cases[] = {{4, DebugWindow::kStock, "stock"},          {3, DebugWindow::kFlags, "flags"},
                          {10, DebugWindow::kMessageTable, "messages"}, {11, DebugWindow::kNpcs, "npcs"},
                          {12, DebugWindow::kNovels, "novels"},        {13, DebugWindow::kEventList, "events"},
                          {1, DebugWindow::kBattleTest, "battle-test"}};
    for (const Case& c : cases) {
        window->getMenu().focusItem(0);
        takeEvents();
        chooseTool(c.row);
        EXPECT_EQ(window->getState(), c.state) << c.name;
        ASSERT_NE(window->getTool(), nullptr) << c.name;
        EXPECT_FALSE(window->getMenu().isVisible());
        // The tool's list reports its rows as it takes the focus, beside the tool's own event.
        const std::vector<std::string> opened = takeEvents();
        EXPECT_NE(std::find(opened.begin(), opened.end(), std::string("open ") + c.name), opened.end()) << c.name;
        step(*window);
        EXPECT_EQ(window->getState(), c.state) << c.name;
        step(*window, {'X'});  // the tool's list is cancelled: the tool closes
        step(*window);
        EXPECT_EQ(window->getState(), DebugWindow::kMenu) << c.name;
        EXPECT_EQ(window->getTool(), nullptr);
        EXPECT_TRUE(window->getMenu().isVisible());
        EXPECT_TRUE(window->getMenu().isFocused());
        EXPECT_EQ(window->getMenu().getFocusedIndex(), c.row);
        EXPECT_EQ(takeEvents().at(0), std::string("close ") + c.name);
    }
}

TEST_F(DebugWindowTest, TheTeleporterIsTheAutomapViewerInItsTeleporterMode) {
    chooseTool(0);
    auto* pane = dynamic_cast<game::MapHistoryPane*>(window->getTool());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->getMode(), 2);
    pane->setFocused(false);
    step(*window);
    EXPECT_EQ(window->getState(), DebugWindow::kMenu);
}

// The tools that start a script return to the menu on the next frame the script lets them.
TEST_F(DebugWindowTest, ScriptToolsRunTheirScriptsAndComeBack) {
    struct Case {
        int row;
        const char16_t* script;
    };
    const Case cases[] = {
        {5, u"gotoShop();"},
        {6, u"gotoInn();"},
        {7, u"gotoTemple();"},
        {8, u"var scenes = [\"Title\", \"Town\", \"GameOver\", \"Ending\"];\n"
            u"var i = menu(\"Title\\nTown\\nGameOver\\nEnding\");\n"
            u"if (i >= 0) changeScene(scenes[i]);"},
    };
    for (const Case& c : cases) {
        window->getMenu().focusItem(0);
        chooseTool(c.row);
        EXPECT_EQ(takeScripts(), (std::vector<std::u16string>{c.script}));
        EXPECT_EQ(window->getState(), c.row == 8 ? DebugWindow::kSceneSelection : DebugWindow::kShop + c.row - 5);
        step(*window);
        EXPECT_EQ(window->getState(), DebugWindow::kMenu);
        EXPECT_TRUE(window->getMenu().isFocused());
    }
}

// While a script the tools started waits (a facility, a message), the window takes no input.
TEST_F(DebugWindowTest, AWaitingScriptHoldsTheWindow) {
    ScriptThreadList& threads = ScriptThreadList::getInstance();
    threads.append(std::make_shared<Script>());
    step(*window, {'X'});
    EXPECT_TRUE(window->isFocused());
    threads.erase(0);
    step(*window, {'X'});
    EXPECT_FALSE(window->isFocused());
}

TEST_F(DebugWindowTest, FullRecoveryHealsTheMembersAndSaysSo) {
    MyrCharacter& gorm = *MyrCharacterList::getInstance().get(0);
    gorm.setMaxMP(0, 0, 3);
    takeEvents();
    chooseTool(2);
    EXPECT_EQ(gorm.getHP(), 30);
    EXPECT_EQ(gorm.getStates(), 0);
    EXPECT_EQ(gorm.getMP(0, 0), 3);
    EXPECT_EQ(MyrCharacterList::getInstance().get(1)->getHP(), 9);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"recover 0", "recover 1"}));
    EXPECT_EQ(takeScripts(), (std::vector<std::u16string>{u"msg(\"The party has fully recovered\");"}));

    // An empty party heals nobody; the message is still shown.
    game::app::Player::getInstance().bindParty(nullptr);
    step(*window);
    takeEvents();
    chooseTool(0);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{});
    EXPECT_EQ(takeScripts().size(), 1u);
}

TEST_F(DebugWindowTest, CharacterSettingsRunsTheDialogOverTheParty) {
    chooseTool(9);  // no runner installed: nothing is shown
    step(*window);
    int shown = 0;
    game::app::setDebugDialogRunner([&shown](toolkit::Dialog& dialog) {
        if (dynamic_cast<game::app::CharacterSettingsDialog*>(&dialog)) ++shown;
    });
    takeEvents();
    chooseTool(0);
    game::app::setDebugDialogRunner(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"open character-settings", "close character-settings"}));
    step(*window);
    EXPECT_EQ(window->getState(), DebugWindow::kMenu);
}

}  // namespace
