// The game window's shortcut list: key texts as the settings file holds them, replacement per
// command, and the modifiers of a key press.
#include <gtest/gtest.h>

#include "game/app/accelerator_manager.h"
#include "toolkit/key_names.h"

using game::app::AcceleratorManager;

TEST(Accelerators, TextsBecomeCodesAndACommandKeepsOneEntry) {
    AcceleratorManager list;
    constexpr uint16_t ctrl = toolkit::kKeyCtrlFlag;
    list.setShortcut(301, u"Ctrl+R");
    list.setShortcut(302, u"");           // none
    list.setShortcut(302, u"NoSuchKey");  // names nothing
    ASSERT_EQ(list.getEntries().size(), 1u);
    EXPECT_EQ(list.translate('R', ctrl), 301);
    EXPECT_EQ(list.translate('R', 0), 0);
    EXPECT_EQ(list.translate('R', ctrl | toolkit::kKeyShiftFlag), 0);
    list.setShortcut(302, u"Shift+F2");
    list.setShortcut(301, u"Alt+L");
    ASSERT_EQ(list.getEntries().size(), 2u);
    EXPECT_EQ(list.translate('R', ctrl), 0);
    EXPECT_EQ(list.translate('L', toolkit::kKeyAltFlag), 301);
    EXPECT_EQ(list.translate(0x71, toolkit::kKeyShiftFlag), 302);
    // An extended key matches its shortcut whatever the extended bit of the press.
    list.setShortcut(302, u"Ctrl+Home");
    EXPECT_EQ(list.translate(0x24, ctrl), 302);
    EXPECT_EQ(list.getKeyName(302), u"Ctrl+Home");
    list.clear();
    EXPECT_EQ(list.translate(0x24, ctrl), 0);
}
