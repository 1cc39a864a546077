/*
 * Checks menus from layout to choice: item places and window sizes, cursor movement, refusal of
 * disabled items, drawing, the yes/no menu and a window attached above a menu. Sizes follow from
 * the 640 x 480 screen, with rows of 20 pixels, letters 10 wide and margins of 16. For input, a
 * test sets the keys of the next frame and then updates the menu, which acts on them in that call.
 */
#include "game/windows/menu_window.h"

#include <gtest/gtest.h>

#include "foundation/string_table.h"
#include "game/windows/game_label.h"
#include "game/windows/game_window_container.h"
#include "game_test_support.h"
#include "media/graphics.h"

namespace {

using game_test::CountingGraphics;
using game::MenuWindow;
using Input = ScriptInputState;

class MenuWindowTest : public game_test::WindowTest {};

std::vector<int> itemYs(MenuWindow& menu) {
    std::vector<int> ys;
    for (game::GameWindow* item : menu.getComponents()) ys.push_back(item->getY());
    return ys;
}

TEST_F(MenuWindowTest, SizesAndItemPlacesFromTheMetrics) {
    MenuWindow plain;
    for (const char16_t* item : {u"Fight", u"Spell", u"Run"}) plain.addItem(item, 0);
    // Three rows and the margins above and below: 3 * 20 + 32 = 92. The width is the longest text,
    // 5 * 10, plus 32 for the margins and 16 more; the items get that less the margins, 98 - 32 =
    // 66.
    EXPECT_EQ(plain.getHeight(), 92);
    EXPECT_EQ(plain.getWidth(), 50 + 32 + 16);
    EXPECT_EQ(itemYs(plain), (std::vector<int>{16, 36, 56}));
    EXPECT_EQ(plain.getComponents()[0]->getWidth(), 66);

    MenuWindow titled;
    titled.setTitle(u"Camp");
    for (const char16_t* item : {u"Fight", u"Spell", u"Run"}) titled.addItem(item, 0);
    // The order of calls matters. Items added under a title give 92 + 24 = 116, while setting the
    // title with the items already present gives 92 + 20 = 112.
    EXPECT_EQ(titled.getHeight(), 116);
    EXPECT_EQ(itemYs(titled).front(), 40);
    titled.setTitle(u"Camp");
    EXPECT_EQ(titled.getHeight(), 112);

    MenuWindow centred;
    centred.itemAlignment = game::kAlignCenter;
    centred.addItem(u"ab", 0);
    centred.addItem(u"abcdef", 0);
    centred.setBounds(0, 0, 200, centred.getHeight());
    // The items are centred as one block as wide as the longest text, 6 * 10, so the short "ab"
    // also starts at 70 and the texts share a left edge.
    EXPECT_EQ(centred.getComponents()[0]->getX(), (200 - 60) / 2);
}

TEST_F(MenuWindowTest, ItemsChoicesAndRefusals) {
    MenuWindow menu;
    menu.addItem(u"", 7);  // empty: skipped by the cursor
    menu.addItem(u"Open", 8);
    menu.addItem(u"Close", 9);
    EXPECT_EQ(menu.getFocusedIndex(), 1);
    menu.setFocused(true);
    nextFrame({Input::kVkUp});
    menu.update();
    EXPECT_EQ(menu.getFocusedIndex(), 2);  // wrapped past the empty item

    // Item texts: out of range ignored, an empty text makes the item unchoosable.
    menu.setItemText(u"X", -1);
    menu.setItemText(u"X", 3);
    menu.setItemText(u"", 1);
    EXPECT_FALSE(menu.getComponents()[1]->isFocusable());
    menu.setItemText(u"Again", 0);
    EXPECT_TRUE(menu.getComponents()[0]->isFocusable());
    EXPECT_EQ(menu.getComponents()[0]->getRawText(), u"Again");

    // A disabled item is refused and the menu stays open.
    menu.getComponents()[2]->setEnabled(false);
    // The cursor is still on item 2, which has just been disabled.
    nextFrame({'Z'});
    menu.update();
    EXPECT_FALSE(menu.isClosed());
    EXPECT_EQ(audio->take().back(), u"se:Audio/SE/disable");
    menu.getComponents()[2]->setEnabled(true);
    nextFrame({'Z'});
    menu.update();
    EXPECT_TRUE(menu.isClosed());
    // The menu closes without naming a choice: the caller takes the focused item and reads the
    // number given to addItem, here 9.
    EXPECT_EQ(menu.getComponents()[static_cast<size_t>(menu.getFocusedIndex())]->getTypeId(), 9);
}

TEST_F(MenuWindowTest, ALongMenuIsLaidOutInOrderAndDrawsOnlyItsVisibleRows) {
    MenuWindow menu;
    constexpr int kItems = 3000;
    // The first wide text comes at index 3, after narrower rows have been placed, so the width
    // checks below also show that earlier items grow with the menu.
    for (int i = 0; i < kItems; ++i) menu.addItem(i % 7 == 3 ? u"a wider item" : u"item", i);
    EXPECT_EQ(menu.getWidth(), 120 + 32 + 16);
    EXPECT_EQ(menu.getHeight(), kItems * 20 + 32);  // 20 a row and the margins, as for short menus
    const auto& items = menu.getComponents();
    for (int i : {0, 1, 2, 3, 1500, kItems - 1}) {
        EXPECT_EQ(items[static_cast<size_t>(i)]->getY(), 16 + 20 * i) << i;
        EXPECT_EQ(items[static_cast<size_t>(i)]->getWidth(), menu.getWidth() - 32) << i;
    }
    // Item 49 now starts at 16 + 980 - 1000 = -4 and item 73 at 476, so both are partly in view.
    menu.setLocation(0, -1000);
    CountingGraphics screen;
    menu.paint(screen);
    // 480 pixels hold 24 rows; a row partly in view, or just outside, may be drawn too.
    EXPECT_GE(screen.strings, 24);
    EXPECT_LE(screen.strings, 28);
}

TEST_F(MenuWindowTest, MenuWithoutItemsDrawsNothing) {
    Graphics screen(640, 480);
    MenuWindow menu;
    menu.setBounds(10, 10, 100, 100);
    menu.setOpacity(255);
    menu.setBackgroundColor(0xFFFFFF);
    menu.paint(screen);
    // Reads the pixel at (50, 50), four bytes each, well inside the window. It stays 0 although an
    // opaque white background was set.
    EXPECT_EQ(pixelColor(screen.getImage().getBitmap().getBits() + 50 * screen.getImage().getBitmap().getStride() + 50 * 4), 0u);
}

TEST_F(MenuWindowTest, YesNoShowsTheTableTextsCentred) {
    // Set before the menu is built, because its texts and its width, 3 letters * 10 + 48, are
    // checked straight after construction.
    StringTable::getInstance().set(u"Yes", u"Oui");
    StringTable::getInstance().set(u"No", u"Non");
    game::YesNoMenuWindow menu;
    EXPECT_EQ(menu.getComponents()[0]->getText(), u"Oui");
    EXPECT_EQ(menu.getComponents()[1]->getText(), u"Non");
    EXPECT_EQ(menu.getWidth(), 30 + 32 + 16);
    EXPECT_EQ(menu.getX(), 320 - menu.getWidth() / 2);
    EXPECT_EQ(menu.getY(), 240 - menu.getHeight() / 2);
    EXPECT_EQ(menu.getFocusedIndex(), 0);
    StringTable::getInstance().clear();
}

TEST_F(MenuWindowTest, AttachedWindowSitsAboveAndEnclosesTheMenu) {
    struct Attached : game::GameWindow {
        int preferred;
        explicit Attached(int p) : preferred(p) {}
        int getPreferredWidth() override { return preferred; }
        int getContentHeight(int width) override { return width / 10; }
    };
    MenuWindow menu;
    menu.addItem(u"Buy", 1);
    menu.setLocation(100, 300);
    auto* attached = new Attached(500);
    // The menu must already be in place, since the attached window is put directly above it: top
    // at 300 - 50, and its height reaches down over the menu.
    menu.setAttachedWindow(attached);
    // Sized to its preferred 500 x 50; at least the screen less 8 rows (480) wide.
    const int w = 500;
    EXPECT_EQ(attached->getWidth(), w);
    EXPECT_EQ(attached->getX(), (640 - w) / 2);
    EXPECT_EQ(attached->getY(), 300 - 50);
    EXPECT_EQ(attached->getHeight(), 50 + menu.getHeight());
    auto* narrow = new Attached(0);
    narrow->setBounds(0, 0, 200, 40);
    // With no preferred width the window keeps its own height of 40, not 480 / 10, but is widened
    // from 200 to 640 - 8 * 20 = 480 and centred at (640 - 480) / 2 = 80.
    menu.setAttachedWindow(narrow);
    EXPECT_EQ(narrow->getWidth(), 480);
    EXPECT_EQ(narrow->getX(), 80);
    EXPECT_EQ(narrow->getY(), 300 - 40);
}

}  // namespace
