// The game as shipped, on a real display with a window manager, in its first language
// (Japanese): the pop-up menu's last entry, "Open Script Editor", opens the script dialog under
// the Japanese table's title, where the English key showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_on_display_fixture.h"
#include "starter_support.h"

namespace {

class GameDialogTexts : public GameOnDisplayFixture {
protected:
    GameDialogTexts() : GameOnDisplayFixture("game-dialog-texts") {}
};

TEST_F(GameDialogTexts, TheScriptEditorOpensUnderItsJapaneseTitle) {
    project = starter_support::copyFolder(starter_support::resourcesFolder() / "starter", scratch, "project");
    start();
    std::string window;
    ASSERT_TRUE(x11::waitUntil(
        [&] {
            const auto windows = game->windows();
            if (!windows.empty()) window = windows.front();
            return !window.empty() || !game->running();
        },
        60000));
    ASSERT_FALSE(window.empty()) << game->err();
    x11::tool({"xdotool", "windowactivate", "--sync", window});
    x11::tool({"xdotool", "mousemove", "--window", window, "100", "100", "click", "3"});
    ASSERT_TRUE(x11::waitUntil([&] { return game->windows().size() > 1; }, 30000)) << "no pop-up menu";
    // Up from no choice is the menu's last entry.
    x11::keys({"Up", "Return"});
    // The titles of the game's windows, compared whole (a name given to xdotool's search is one
    // more condition it may match instead of the process).
    std::vector<std::string> titles;
    const bool shown = x11::waitUntil(
        [&] {
            titles.clear();
            for (const std::string& id : game->windows()) titles.push_back(x11::windowName(id));
            return std::find(titles.begin(), titles.end(), "スクリプトエディタ") != titles.end();
        },
        30000);
    EXPECT_TRUE(shown) << "the script dialog is not shown under its Japanese title";
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Script Editor"), 0);
}

}  // namespace
