// Channel panes: folded to the strip, opened by the resting pointer and folded when it strays
// more than 10 pixels away (hover timer sent as WM_TIMER), pinned and unpinned by clicks and by
// the caption, widened by the caption's square button, and opened by a drag of an accepted
// format.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include "toolkit/channel_pane.h"
#include "toolkit_test_support.h"

namespace channel_pane_test {
namespace {

using namespace toolkit;
using namespace toolkit_test;

// An owner that gives the pane its whole client area on every WM_SIZE.
class Owner : public RecordingWindow {
public:
    Owner() : RecordingWindow("ChannelPaneOwner") {}
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SIZE && pane && pane->getHWND()) {
            ++layouts;
            pane->setBounds(0, 0, loWord(static_cast<WPARAM>(lParam)), hiWord(static_cast<WPARAM>(lParam)));
        }
        return RecordingWindow::windowProc(window, message, wParam, lParam);
    }
    ChannelPane* pane = nullptr;
    int layouts = 0;
};

constexpr int OwnerWidth = 400;
constexpr int OwnerHeight = 300;
constexpr int PageWidth = 150;

class ChannelPanes : public testing::Test {
protected:
    void make(int placement) {
        ASSERT_TRUE(owner.createWindow());
        showActive(owner.getHWND(), OwnerWidth, OwnerHeight);
        for (Component& page : pages) {
            ASSERT_TRUE(page.create(owner.getHWND()));
            page.setBounds(0, 0, PageWidth, 100);
        }
        ASSERT_TRUE(pane.create(owner.getHWND(), placement));
        pane.addTab(u"One", &pages[0]);
        pane.addTab(u"Two", &pages[1]);
        pane.addTab(u"三つ", &pages[2]);
        owner.pane = &pane;
        pane.setBounds(0, 0, OwnerWidth, OwnerHeight);
        QCoreApplication::processEvents();
    }
    // The pointer over the middle of tab i (a real move through the window system).
    void pointAtTab(int i) {
        const Rect r = pane.getTabRect(i);
        QTest::mouseMove(pane.getHWND(), QPoint(r.x + r.width / 2, r.y + r.height / 2));
    }
    // The pointer over the owner at x (client), then one hover tick.
    void pointAtOwnerAndTick(int x) {
        QTest::mouseMove(owner.getHWND(), QPoint(x, 150));
        sendMessage(pane.getHWND(), WM_TIMER, ChannelPane::HoverTimerId, 0);
    }
    std::string shown() const {
        std::string result;
        for (const Component& page : pages) result += page.isVisible() ? '1' : '0';
        return result;
    }
    int windowX() const { return pane.getHWND()->x(); }
    int windowWidth() const { return pane.getHWND()->width(); }

    Owner owner;
    Component pages[3];
    ChannelPane pane;
};

TEST_F(ChannelPanes, ANewPaneShowsOnlyItsStrip) {
    make(TabbedPane::Left);
    EXPECT_EQ(pane.getPlacement(), TabbedPane::Left);
    EXPECT_EQ(pane.getSelectedIndex(), -1);
    EXPECT_EQ(pane.getWidth(), 24);
    EXPECT_EQ(windowWidth(), 24);
    EXPECT_EQ(shown(), "000");
    for (const Component& page : pages) {
        EXPECT_EQ(page.getHWND()->parentWidget(), pane.getHWND());
        EXPECT_TRUE(getWindowStyle(page.getHWND()) & WS_CHILD);
        EXPECT_FALSE(getWindowStyle(page.getHWND()) & WS_POPUP);
    }
    EXPECT_TRUE(pane.getHWND()->acceptDrops());
    pane.setVisible(false);
    EXPECT_EQ(pane.getWidth(), 0);
}

TEST_F(ChannelPanes, TheRestingPointerOpensAndStrayingFoldsIt) {
    make(TabbedPane::Left);
    pointAtTab(1);
    EXPECT_EQ(pane.getSelectedIndex(), 1);
    EXPECT_EQ(shown(), "010");
    EXPECT_EQ(windowWidth(), PageWidth + 24);
    EXPECT_EQ(pane.getWidth(), 24);  // not pinned: the owner reserves the strip only
    EXPECT_EQ(pages[1].getHWND()->geometry(), QRect(24, 20, PageWidth, OwnerHeight - 20));
    EXPECT_TRUE(pane.getCaption().isVisible());
    EXPECT_EQ(pane.getCaption().getText(), "Two");

    // Within 10 pixels of the open pane it stays; further out it folds.
    pointAtOwnerAndTick(PageWidth + 24 + 8);
    EXPECT_EQ(pane.getSelectedIndex(), 1);
    pointAtOwnerAndTick(PageWidth + 24 + 12);
    EXPECT_EQ(pane.getSelectedIndex(), -1);
    EXPECT_EQ(shown(), "000");
    EXPECT_EQ(windowWidth(), 24);
    EXPECT_FALSE(pane.getCaption().isVisible());

    // Back on a tab it opens again, on the tab now under the pointer.
    pointAtTab(2);
    EXPECT_EQ(pane.getSelectedIndex(), 2);
    pointAtTab(0);
    EXPECT_EQ(pane.getSelectedIndex(), 0);
    EXPECT_EQ(shown(), "100");
}

TEST_F(ChannelPanes, ClicksPinAndUnpin) {
    make(TabbedPane::Left);
    pointAtTab(0);
    const int layoutsBefore = owner.layouts;
    QTest::mouseClick(pane.getHWND(), Qt::LeftButton, {}, QPoint(12, 40));
    EXPECT_TRUE(pane.isPinned());
    EXPECT_EQ(pane.getCaption().getState(), 1);
    EXPECT_EQ(pane.getWidth(), PageWidth + 24);
    QCoreApplication::processEvents();
    EXPECT_GT(owner.layouts, layoutsBefore);  // the owner was asked to lay out again

    // Pinned: the pointer may leave, the pane stays; resting on another tab still switches.
    pointAtOwnerAndTick(350);
    EXPECT_EQ(pane.getSelectedIndex(), 0);
    EXPECT_EQ(shown(), "100");
    pointAtTab(2);
    EXPECT_EQ(pane.getSelectedIndex(), 2);
    EXPECT_EQ(shown(), "001");

    // A click on the selected tab unpins; leaving then folds.
    QTest::mouseClick(pane.getHWND(), Qt::LeftButton, {}, QPoint(12, 200));
    EXPECT_FALSE(pane.isPinned());
    EXPECT_EQ(pane.getWidth(), 24);
    pointAtOwnerAndTick(350);
    EXPECT_EQ(pane.getSelectedIndex(), -1);
}

TEST_F(ChannelPanes, TheCaptionUnpinsAndItsButtonWidens) {
    make(TabbedPane::Left);
    pointAtTab(0);
    QTest::mouseClick(pane.getHWND(), Qt::LeftButton, {}, QPoint(12, 40));
    ASSERT_TRUE(pane.isPinned());

    // The square button: the pane takes the owner's whole width, then gives it back.
    HWND square = pane.getCaption().getCloseButton().getHWND();
    ASSERT_NE(square, nullptr);
    QTest::mouseClick(square, Qt::LeftButton, {}, QPoint(10, 10));
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane.getCaption().isButtonOn());
    EXPECT_EQ(windowWidth(), OwnerWidth);
    EXPECT_EQ(pages[0].getHWND()->width(), OwnerWidth - 24);
    QTest::mouseClick(square, Qt::LeftButton, {}, QPoint(10, 10));
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane.getCaption().isButtonOn());
    EXPECT_EQ(windowWidth(), PageWidth + 24);

    // A click on the caption bar (command 10) unpins and folds at once.
    sendMessage(pane.getHWND(), WM_COMMAND, ChannelPane::CaptionId, 0);
    EXPECT_FALSE(pane.isPinned());
    EXPECT_EQ(pane.getCaption().getState(), 0);
    EXPECT_EQ(pane.getSelectedIndex(), -1);
    EXPECT_EQ(windowWidth(), 24);
    // And again pins without opening anything.
    sendMessage(pane.getHWND(), WM_COMMAND, ChannelPane::CaptionId, 0);
    EXPECT_TRUE(pane.isPinned());
}

TEST_F(ChannelPanes, AtTheRightEdgeTheStripIsOnTheRight) {
    make(TabbedPane::Right);
    EXPECT_EQ(windowX(), OwnerWidth - 24);
    EXPECT_EQ(pane.getTabRect(0).x, 0);
    pointAtTab(1);
    EXPECT_EQ(pane.getSelectedIndex(), 1);
    EXPECT_EQ(windowX(), OwnerWidth - PageWidth - 24);
    EXPECT_EQ(pane.getTabRect(1).x, PageWidth);
    EXPECT_EQ(pages[1].getHWND()->x(), 0);
    // The strip side is narrowed by 30 pixels: left of the pane, 8 pixels still counts.
    pointAtOwnerAndTick(OwnerWidth - PageWidth - 24 - 8);
    EXPECT_EQ(pane.getSelectedIndex(), 1);
    pointAtOwnerAndTick(OwnerWidth - PageWidth - 24 - 12);
    EXPECT_EQ(pane.getSelectedIndex(), -1);
}

TEST_F(ChannelPanes, ADragOfAnAcceptedFormatOpensTheTabUnderIt) {
    make(TabbedPane::Left);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    QDragEnterEvent refused(QPoint(12, 120), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane.getHWND(), &refused);
    EXPECT_FALSE(refused.isAccepted());  // no format of its own
    EXPECT_EQ(pane.getSelectedIndex(), -1);

    pane.addFormat(CF_HDROP);
    QDragEnterEvent enter(QPoint(12, 120), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane.getHWND(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(pane.getSelectedIndex(), 1);
    QDragMoveEvent move(QPoint(12, 200), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane.getHWND(), &move);
    EXPECT_EQ(pane.getSelectedIndex(), 2);
    EXPECT_EQ(shown(), "001");
}

}  // namespace
}  // namespace channel_pane_test
