/*
 * Drives the status bar and the menus through real Qt widgets and reads the results back from
 * them. The status bar has to follow its parent's size, which is checked after pending events have
 * run. Menu items are checked by order, by command number and by enabled state. A pop-up blocks
 * until it closes, so its key presses are queued beforehand.
 */
#include <QAction>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include "toolkit/menu.h"
#include "toolkit/status_bar.h"
#include "toolkit_test_support.h"

namespace menu_test {
namespace {

using namespace toolkit_test;

// Ampersands and tab-separated shortcuts stay in the texts, so expected values must contain them.
std::vector<std::string> texts(HMENU menu) {
    std::vector<std::string> result;
    for (QAction* action : menu->actions()) {
        result.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    return result;
}

TEST(StatusBar, PartsTextsAndPlace) {
    RecordingWindow frame;
    ASSERT_TRUE(frame.createWindow());
    showActive(frame.getHWND(), 400, 300);
    Statusbar bar;
    ASSERT_TRUE(bar.create(frame.getHWND()));
    const int edges[] = {100, 200, -1};
    bar.setParts(3, edges);
    // Index -1 addresses the last part, which is index 2 of the three here.
    bar.setText(-1, "last <b>");
    bar.setText(0, "first");
    EXPECT_EQ(bar.getPartText(2), "last <b>");
    EXPECT_EQ(bar.getPartText(0), "first");
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.getY() + bar.getHeight(), 300);
    EXPECT_EQ(bar.getWidth(), 400);
    frame.getHWND()->resize(500, 250);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.getY() + bar.getHeight(), 250);
    EXPECT_EQ(bar.getWidth(), 500);
    bar.setVisible(false);
    // A hidden bar reports no height, so a layout that subtracts it gains the space.
    EXPECT_EQ(bar.getHeight(), 0);
}

TEST(Menus, ItemsSeparatorsSubMenusAndGreying) {
    Menu menu;
    menu.addItem("&Open", 10);
    menu.addItem("", 11);
    menu.addItem("Save\tCtrl+S", 12, false);
    menu.addItem("First", 10);  // before the item with command 10
    EXPECT_EQ(texts(menu.getHandle()), (std::vector<std::string>{"First", "&Open", "-", "Save\tCtrl+S"}));
    EXPECT_EQ(findMenuItem(menu.getHandle(), 11), nullptr);  // a separator has no command
    EXPECT_FALSE(findMenuItem(menu.getHandle(), 12)->isEnabled());
    menu.setItemEnabled(menu.getHandle(), 12, true);
    EXPECT_TRUE(findMenuItem(menu.getHandle(), 12)->isEnabled());
    menu.setItemEnabled(menu.getHandle(), 12, false);
    EXPECT_FALSE(findMenuItem(menu.getHandle(), 12)->isEnabled());

    HMENU sub = menu.addSubMenu("More", 1, menu.getHandle());
    menu.addItemTo(sub, "b", 5);
    menu.addItemTo(sub, "a", 0);
    auto bitmap = std::make_shared<Bitmap>();
    ASSERT_TRUE(bitmap->create(8, 8));
    menu.addBitmapItem(sub, "colour", 1, bitmap);
    // "b" with 5 enters an empty menu, "a" with 0 lands before it and "colour" with 1 between
    // them. The same 1 then finds the item as its command.
    EXPECT_EQ(texts(sub), (std::vector<std::string>{"a", "colour", "b"}));
    EXPECT_FALSE(findMenuItem(sub, 1)->icon().isNull());
    EXPECT_EQ(texts(menu.getHandle())[1], "More");
}

TEST(Menus, ADismissedPopUpAnswersZeroAndAChosenItemItsCommand) {
    RecordingWindow owner;
    ASSERT_TRUE(owner.createWindow());
    showActive(owner.getHWND());
    for (bool choose : {false, true}) {
        PopupMenu popup;
        popup.addItem("one", 41);
        popup.addItem("two", 42);
        QTimer::singleShot(20, [&] {
            QMenu* shown = popup.getHandle();
            if (choose) shown->setActiveAction(shown->actions().at(1));
            QTest::keyClick(shown, choose ? Qt::Key_Return : Qt::Key_Escape);
        });
        // Earlier messages are dropped so that the loop below sees only this pop-up's: the choice
        // comes back as the result, not as WM_COMMAND.
        owner.messages.clear();
        const int result = popup.trackPopup(owner.getHWND(), 10, 10, TPM_LEFTALIGN);
        EXPECT_EQ(result, choose ? 42 : 0);
        for (const Received& m : owner.messages) EXPECT_NE(m.code, UINT{WM_COMMAND});
    }
}

}  // namespace
}  // namespace menu_test
