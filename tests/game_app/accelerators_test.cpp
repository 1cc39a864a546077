// The game window's shortcut list: key texts as the settings file holds them, replacement per
// command, and the held modifiers at a key press.
#include <gtest/gtest.h>

#include "game/app/game_accelerators.h"

using game::app::AcceleratorManager;

TEST(Accelerators, TextsBecomeCodesAndACommandKeepsOneEntry) {
    AcceleratorManager list;
    list.setShortcut(301, u"Ctrl+R");
    list.setShortcut(302, u"");         // none
    list.setShortcut(302, u"NoSuchKey");  // names nothing
    ASSERT_EQ(list.getEntries().size(), 1u);
    EXPECT_EQ(list.commandOf(AcceleratorManager::codeOf('R', false, true, false)), 301);
    EXPECT_EQ(list.commandOf(AcceleratorManager::codeOf('R', false, false, false)), 0);
    EXPECT_EQ(list.commandOf(AcceleratorManager::codeOf('R', true, true, false)), 0);
    list.setShortcut(302, u"Shift+F2");
    list.setShortcut(301, u"Alt+L");
    ASSERT_EQ(list.getEntries().size(), 2u);
    EXPECT_EQ(list.commandOf(AcceleratorManager::codeOf('R', false, true, false)), 0);
    EXPECT_EQ(list.commandOf(AcceleratorManager::codeOf('L', false, false, true)), 301);
    EXPECT_EQ(list.commandOf(AcceleratorManager::codeOf(0x71, true, false, false)), 302);
    // An extended key matches its shortcut whatever the extended bit of the press.
    list.setShortcut(302, u"Ctrl+Home");
    EXPECT_EQ(list.commandOf(AcceleratorManager::codeOf(0x8024, false, true, false)), 302);
    list.clear();
    EXPECT_EQ(list.commandOf(AcceleratorManager::codeOf(0x24, false, true, false)), 0);
}
