// The game window's shortcut list: key texts as the settings file holds them, replacement per
// command, and the modifiers of a key press.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <vector>

#include "game/app/accelerator_filter.h"
#include "game/app/accelerator_manager.h"
#include "toolkit/key_names.h"

using game::app::AcceleratorFilter;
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

// In a child of the game window a shortcut fires as in the view, but Ctrl+Z and Ctrl+Y stay
// with a text editor (its undo and redo); the view's own keys are left to the view.
TEST(Accelerators, ChildrenFireShortcutsButATextEditorKeepsUndoAndRedo) {
    AcceleratorManager& table = AcceleratorManager::getInstance();
    table.setShortcut(301, u"Ctrl+Z");
    table.setShortcut(302, u"Ctrl+R");
    QWidget main;
    auto* view = new QWidget(&main);
    auto* pane = new QPlainTextEdit(&main);
    auto* button = new QWidget(&main);
    std::vector<int> fired;
    AcceleratorFilter filter(&main, view, [&](int command) { fired.push_back(command); });
    qApp->installEventFilter(&filter);

    QTest::keyClicks(pane, "ab");
    QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pane->toPlainText(), "");
    QTest::keyClick(pane, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(pane->toPlainText(), "ab");
    EXPECT_TRUE(fired.empty());
    QTest::keyClick(pane, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(button, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(fired, (std::vector<int>{302, 301}));
    EXPECT_EQ(pane->toPlainText(), "ab");

    qApp->removeEventFilter(&filter);
    table.clear();
}
