// Tabbed panes: adding, moving, selecting and closing tabs with their selection-change
// notifications, the tab-control messages, the strip's geometry and hit-testing in every
// placement, and the column a vertical strip draws its titles in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include "toolkit/key_table.h"
#include "toolkit/tabbed_pane.h"
#include "toolkit_test_support.h"

namespace tabbed_pane_test {
namespace {

using namespace toolkit;
using namespace toolkit_test;

class ChangeLog : public ChangeListener {
public:
    void stateChanged(ChangeEvent event) override { ids.push_back(event.getId()); }
    std::vector<int> ids;
};

class TabbedPanes : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.createWindow());
        showActive(parent.getHWND(), 400, 300);
        for (Component& page : pages) ASSERT_TRUE(page.create(parent.getHWND()));
    }
    void makePane(int placement) {
        ASSERT_TRUE(pane.create(parent.getHWND(), placement));
        pane.setBounds(0, 0, 400, 200);
        pane.addChangeListener(&log);
        pane.addTab(u"One", &pages[0]);
        pane.addTab(u"Two", &pages[1]);
        pane.addTab(u"Three", &pages[2]);
    }
    // Which pages are shown, as a string of 0 and 1.
    std::string shown() const {
        std::string result;
        for (const Component& page : pages) result += page.isVisible() ? '1' : '0';
        return result;
    }
    int selectionChanges() const {
        int count = 0;
        for (const Notified& n : parent.notified) count += n.code == TCN_SELCHANGE;
        return count;
    }
    std::u16string titles() const {
        std::u16string result;
        for (int i = 0; i < pane.getTabCount(); ++i) result += pane.getTab(i)->title + u",";
        return result;
    }

    RecordingWindow parent{"TabbedPaneParent"};
    Component pages[3];
    TabbedPane pane;
    ChangeLog log;
};

TEST_F(TabbedPanes, SelectingShowsOnePageAndNotifies) {
    makePane(TabbedPane::Top);
    EXPECT_EQ(pane.getClassName(), "TabbedPane");
    EXPECT_EQ(pane.getTabCount(), 3);
    EXPECT_EQ(pane.getSelectedIndex(), -1);

    pane.select(1, true);
    EXPECT_EQ(pane.getSelectedIndex(), 1);
    EXPECT_EQ(shown(), "010");
    EXPECT_EQ(log.ids, std::vector<int>{TCN_SELCHANGE});
    EXPECT_EQ(selectionChanges(), 1);
    pane.select(1, true);  // no change: no notification
    pane.select(2, false);  // a silent selection still switches the page
    EXPECT_EQ(shown(), "001");
    EXPECT_EQ(log.ids.size(), 1u);

    pane.select(5, true);  // past the end: the first tab
    EXPECT_EQ(pane.getSelectedIndex(), 0);
    EXPECT_EQ(shown(), "100");
    pane.select(-7, false);  // any negative index deselects
    EXPECT_EQ(pane.getSelectedIndex(), -1);
    EXPECT_EQ(shown(), "000");

    // A page that has a tab is not added twice: its tab trades places with the last one.
    pane.select(0, false);
    pane.addTab(u"Again", &pages[0]);
    EXPECT_EQ(titles(), u"Three,Two,One,");
    EXPECT_EQ(pane.getSelectedIndex(), 2);  // the selection follows the moved tab
    EXPECT_EQ(shown(), "100");
    pane.moveTab(0, 7);  // no such tab: nothing moves
    pane.moveTab(-1, 0);
    EXPECT_EQ(titles(), u"Three,Two,One,");

    // Removing keeps the page and pulls a selection past the end back, silently.
    const int before = selectionChanges();
    EXPECT_FALSE(pane.removeTab(3));
    EXPECT_FALSE(pane.removeTab(-1));
    EXPECT_TRUE(pane.removeTab(2));
    EXPECT_EQ(pane.getSelectedIndex(), 1);
    EXPECT_EQ(shown(), "100");  // nothing is shown for the new selection either
    EXPECT_EQ(selectionChanges(), before);

    // Left and Right move between the tabs, clamped at both ends.
    sendMessage(pane.getHWND(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(pane.getSelectedIndex(), 1);
    sendMessage(pane.getHWND(), WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(pane.getSelectedIndex(), 0);
    EXPECT_EQ(selectionChanges(), before + 1);
}

TEST_F(TabbedPanes, AnEmptyPaneSelectsNothing) {
    ASSERT_TRUE(pane.create(parent.getHWND(), TabbedPane::Top));
    pane.addChangeListener(&log);
    pane.select(0, true);  // no tab 0 to fall back on
    EXPECT_EQ(pane.getSelectedIndex(), -1);
    pane.addTab(u"One", &pages[0]);
    pane.select(0, false);
    // Removing the only tab leaves no selection, silently; the page keeps its state.
    EXPECT_TRUE(pane.removeTab(0));
    EXPECT_EQ(pane.getSelectedIndex(), -1);
    EXPECT_TRUE(pages[0].isVisible());
    pane.select(3, true);
    EXPECT_EQ(pane.getSelectedIndex(), -1);
    EXPECT_TRUE(log.ids.empty());
    EXPECT_EQ(selectionChanges(), 0);
}

TEST_F(TabbedPanes, ClosingTabsOnlyWhenClosable) {
    makePane(TabbedPane::Top);
    pane.select(2, false);
    EXPECT_FALSE(pane.closeTab(2));  // not closable: nothing closes
    EXPECT_EQ(pane.getTabCount(), 3);
    pane.runCloseCommand(1, 2);
    EXPECT_EQ(pane.getTabCount(), 3);

    Graphics plain(400, 200);
    pane.paint(plain);
    pane.setClosable(true);
    EXPECT_TRUE(pane.isClosable());
    EXPECT_TRUE(ResourceManager::getInstance().contains(CloseButtonStripName));  // put by the start
    Graphics withBox(400, 200);
    pane.paint(withBox);
    const Rect box = pane.getCloseRect(2);  // the selected tab shows the close picture
    EXPECT_NE(plain.getImage().getBitmap().getImage().copy(box.x, box.y, box.width, box.height),
              withBox.getImage().getBitmap().getImage().copy(box.x, box.y, box.width, box.height));
    EXPECT_TRUE(pane.closeTab(2));  // the last of three: the new last tab
    EXPECT_EQ(pane.getSelectedIndex(), 1);
    EXPECT_TRUE(pages[1].isVisible());
    EXPECT_FALSE(pages[0].isVisible());
    EXPECT_EQ(log.ids.size(), 1u);
    pane.addTab(u"Three", &pages[2]);
    EXPECT_TRUE(pane.closeTab(0));  // tab 0 of three: the new tab 0, even when another was selected
    EXPECT_EQ(pane.getSelectedIndex(), 0);
    EXPECT_EQ(titles(), u"Two,Three,");
    EXPECT_EQ(shown(), "010");

    // The close menu's commands: nothing left of the first tab, nothing right of the last.
    pane.runCloseCommand(4, 0);
    pane.runCloseCommand(5, 1);
    EXPECT_EQ(pane.getTabCount(), 2);
    pane.addTab(u"One", &pages[0]);
    pane.runCloseCommand(3, 1);  // close the others
    EXPECT_EQ(titles(), u"Three,");
    EXPECT_TRUE(pane.closeTab(0));  // the only tab: nothing is left selected
    EXPECT_EQ(pane.getSelectedIndex(), -1);
    EXPECT_EQ(log.ids.size(), 5u);  // every close notified, the last one too
    EXPECT_FALSE(pane.closeTab(0));
}

// A mouse event as the window system sends it, with the buttons held after it.
void sendPointer(HWND window, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), QPointF(window->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

bool closeTo(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
           std::abs(qBlue(a) - qBlue(b)) <= 8;
}

TEST_F(TabbedPanes, TheCloseBoxFollowsThePointerAndTheButton) {
    makePane(TabbedPane::Top);
    pane.setClosable(true);
    pane.select(0, false);
    HWND window = pane.getHWND();
    // A point of each cell's fill, off the cross: (4, 12) of the 24 x 24 cell, (2, 6) of the box.
    const QImage strip = makeCloseButtonStrip()->getImage();
    const QRgb cellFill[3] = {strip.pixel(4, 12), strip.pixel(24 + 4, 12), strip.pixel(48 + 4, 12)};
    ASSERT_FALSE(closeTo(cellFill[0], cellFill[1]));
    ASSERT_FALSE(closeTo(cellFill[1], cellFill[2]));

    const Rect box = pane.getCloseRect(1);
    const QPoint onBox(box.x + 6, box.y + 6);
    const QPoint onTitle(box.x - 30, box.y + 6);  // the same tab, off its close box
    const struct {
        const char* step;
        QEvent::Type type;
        QPoint at;
        Qt::MouseButton button;
        Qt::MouseButtons held;
        int state;  // tab 1's close box
        int tabs;
        int selected = 1;
    } steps[] = {
        {"pointer on the box", QEvent::MouseMove, onBox, Qt::NoButton, Qt::NoButton, TabbedPane::CloseHovered, 3, 0},
        {"pressed on it", QEvent::MouseButtonPress, onBox, Qt::LeftButton, Qt::LeftButton, TabbedPane::ClosePressed, 3},
        {"held, moved off", QEvent::MouseMove, onTitle, Qt::NoButton, Qt::LeftButton, TabbedPane::CloseNormal, 3},
        {"held, back on", QEvent::MouseMove, onBox, Qt::NoButton, Qt::LeftButton, TabbedPane::ClosePressed, 3},
        {"held, off again", QEvent::MouseMove, onTitle, Qt::NoButton, Qt::LeftButton, TabbedPane::CloseNormal, 3},
        {"released off it", QEvent::MouseButtonRelease, onTitle, Qt::LeftButton, Qt::NoButton,
         TabbedPane::CloseNormal, 3},
        {"back on, no button", QEvent::MouseMove, onBox, Qt::NoButton, Qt::NoButton, TabbedPane::CloseHovered, 3},
        {"pressed again", QEvent::MouseButtonPress, onBox, Qt::LeftButton, Qt::LeftButton, TabbedPane::ClosePressed,
         3},
        // Released on the box: the tab closes, and the next tab's box now lies under the pointer.
        {"released on it", QEvent::MouseButtonRelease, onBox, Qt::LeftButton, Qt::NoButton,
         TabbedPane::CloseHovered, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        sendPointer(window, s.type, s.at, s.button, s.held);
        EXPECT_EQ(pane.getTabCount(), s.tabs);
        EXPECT_EQ(pane.getSelectedIndex(), s.selected);
        EXPECT_EQ(pane.closeButtonState(1), s.state);
        EXPECT_EQ(pane.closeButtonState(0), TabbedPane::CloseNormal);
        Graphics g(400, 200);
        pane.paint(g);
        const QRgb pixel = g.getImage().getBitmap().getImage().pixel(box.x + 2, box.y + 6);
        EXPECT_TRUE(closeTo(pixel, cellFill[s.state])) << std::hex << pixel << " " << cellFill[s.state];
    }
    EXPECT_EQ(titles(), u"One,Three,");
}

TEST_F(TabbedPanes, TheCloseMenuByMouse) {
    makePane(TabbedPane::Top);
    HWND window = pane.getHWND();
    const Rect second = pane.getTabRect(1);
    const QPoint onSecond(second.x + 10, second.y + 10);
    std::vector<int> offered;
    int pick = 0;
    const auto rightClick = [&] {
        offered.clear();
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) continue;
                offered.push_back(action->data().toInt());
                if (action->data().toInt() == pick) menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(window, Qt::RightButton, {}, onSecond);
    };
    QTest::mouseClick(window, Qt::RightButton, {}, onSecond);  // not closable: no menu
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(pane.getTabCount(), 3);

    pane.setClosable(true);
    pick = 4;  // "Close &Left Tabs" on the second tab
    rightClick();
    EXPECT_EQ(offered, (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(titles(), u"Two,Three,");
    pick = 1;  // "Close" on the second tab
    rightClick();
    EXPECT_EQ(titles(), u"Two,");
    EXPECT_EQ(pane.getSelectedIndex(), 0);
}

TEST_F(TabbedPanes, AnswersTheTabControlMessages) {
    makePane(TabbedPane::Top);
    HWND window = pane.getHWND();
    EXPECT_EQ(sendMessage(window, TCM_GETITEMCOUNT), 3);
    EXPECT_EQ(sendMessage(window, TCM_GETROWCOUNT), 1);

    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = std::u16string(600, u'x');  // whole, however long
    Component extra;
    ASSERT_TRUE(extra.create(parent.getHWND()));
    item.lParam = reinterpret_cast<LPARAM>(&extra);
    EXPECT_EQ(sendMessage(window, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&item)), 0);
    ASSERT_EQ(pane.getTabCount(), 4);
    EXPECT_EQ(pane.getTab(1)->page, &extra);
    EXPECT_EQ(pane.getTab(1)->title.size(), 600u);
    EXPECT_EQ(sendMessage(window, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item)), 0);

    TCITEM rename;
    rename.mask = TCIF_TEXT;
    rename.pszText = u"Renamed";
    sendMessage(window, TCM_SETITEMA, 1, reinterpret_cast<LPARAM>(&rename));
    EXPECT_EQ(pane.getTab(1)->title, u"Renamed");
    // Null records and missing tabs are answered as missing and change nothing.
    EXPECT_EQ(sendMessage(window, TCM_SETITEMA, 9, reinterpret_cast<LPARAM>(&rename)), 0);
    EXPECT_EQ(sendMessage(window, TCM_INSERTITEMA, 0, 0), 0);
    EXPECT_EQ(sendMessage(window, TCM_GETITEMRECT, 0, 0), 0);
    EXPECT_EQ(sendMessage(window, TCM_HITTEST, 0, 0), -1);
    EXPECT_EQ(pane.getTabCount(), 4);

    EXPECT_EQ(sendMessage(window, TCM_GETCURSEL), -1);
    sendMessage(window, TCM_SETCURSEL, 2);
    EXPECT_EQ(sendMessage(window, TCM_GETCURSEL), 2);
    EXPECT_EQ(selectionChanges(), 0);  // TCM_SETCURSEL is silent

    Rect rect;
    EXPECT_EQ(sendMessage(window, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rect)), 1);
    EXPECT_EQ(rect, Rect(160, 0, 80, 24));
    TCHITTESTINFO hit;
    hit.pt.x = 170;
    hit.pt.y = 5;
    EXPECT_EQ(sendMessage(window, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
    EXPECT_EQ(hit.flags, TCHT_ONITEM);
    hit.pt.x = 330;  // past the last tab
    EXPECT_EQ(sendMessage(window, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);

    EXPECT_EQ(sendMessage(window, TCM_DELETEITEM, 1), 0);
    EXPECT_EQ(sendMessage(window, TCM_GETITEMCOUNT), 3);
    EXPECT_EQ(sendMessage(window, TCM_DELETEITEM, 8), 0);
    EXPECT_EQ(sendMessage(window, TCM_GETITEMCOUNT), 3);
}

TEST_F(TabbedPanes, StripGeometryInEveryPlacement) {
    const struct {
        int placement;
        Rect second;
        int hitX, hitY;
        bool vertical;
    } cases[] = {
        {TabbedPane::Top, Rect(80, 0, 80, 24), 100, 10, false},
        {TabbedPane::Bottom, Rect(80, 0, 80, 24), 100, 10, false},  // the strip stays at the top
        {TabbedPane::Right, Rect(376, 80, 24, 80), 390, 100, true},
        {TabbedPane::Left, Rect(0, 80, 24, 80), 10, 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        TabbedPane strip;
        ASSERT_TRUE(strip.create(parent.getHWND(), c.placement));
        strip.setBounds(0, 0, 400, 200);
        for (Component& page : pages) strip.addTab(u"Tab", &page);
        EXPECT_EQ(strip.getTabRect(1), c.second);
        EXPECT_EQ(strip.hitTest(c.hitX, c.hitY), 1);
        EXPECT_EQ(strip.hitTest(c.vertical ? 200 : 300, c.vertical ? 10 : 100), -1);
        EXPECT_EQ(strip.getFont().face.front() == u'@', c.vertical);
        EXPECT_EQ(strip.getCloseRect(1), Rect(c.second.right() - 16, c.second.y + 6, 12, 12));
    }
}

// The bounds of the dark pixels inside a tab: the title's black ink, antialiased.
Rect inkBounds(const QImage& image, const Rect& area) {
    int left = area.right(), top = area.bottom(), right = area.x, bottom = area.y;
    for (int y = area.y; y < area.bottom(); ++y) {
        for (int x = area.x; x < area.right(); ++x) {
            if (qGray(image.pixel(x, y)) >= 96) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    return Rect::fromEdges(left, top, right, bottom);
}

TEST_F(TabbedPanes, VerticalStripsDrawTitlesAsAColumn) {
    const struct {
        std::u16string title;
        int placement;
    } cases[] = {{u"Abcdefgh", TabbedPane::Top}, {u"Abcdefgh", TabbedPane::Left}, {u"日本語", TabbedPane::Left}};
    Rect bounds[3];
    for (int i = 0; i < 3; ++i) {
        TabbedPane strip;
        ASSERT_TRUE(strip.create(parent.getHWND(), cases[i].placement));
        strip.setBounds(0, 0, 200, 200);
        strip.setForegroundColor(0x000000);
        strip.addTab(cases[i].title, &pages[0]);
        Graphics g(200, 200);
        strip.paint(g);
        bounds[i] = inkBounds(g.getImage().getBitmap().getImage(), strip.getTabRect(0));
        ASSERT_FALSE(bounds[i].isEmpty()) << i;
    }
    EXPECT_GT(bounds[0].width, bounds[0].height);  // along the top: a row
    EXPECT_GT(bounds[1].height, bounds[1].width);  // turned: a column
    EXPECT_GE(bounds[1].x, 4);  // right of the column's edge, 6 pixels in
    EXPECT_GT(bounds[2].height, 2 * bounds[2].width);  // upright characters one under the other
    EXPECT_TRUE(isUprightInColumn(u'日'));
    EXPECT_TRUE(isUprightInColumn(u'Ａ'));
    EXPECT_FALSE(isUprightInColumn(u'A'));
}

}  // namespace
}  // namespace tabbed_pane_test
