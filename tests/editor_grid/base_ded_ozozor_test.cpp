// The grid pane base as a real window: scroll bars in whole cells, one cell beyond the grid,
// the cell under a position, and mouse buttons through the state machine.
#include <QAbstractScrollArea>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/grid/base_ded_ozozor.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/resource_manager.h"

namespace {

// Drives a pane that logs its button handlers inside a live Qt parent window, and checks scroll
// ranges, cell lookup and drag cancelling. Each test sizes the client area before it sends input,
// because pages and ranges follow from that size. Scroll messages then go to the pane's window and
// mouse events to its viewport, and the results are read from the pane's getters or from the
// logged calls.
class RecordingPane : public editor::BaseDedOzozor {
public:
    std::vector<std::string> calls;
    void onLeftButtonDown(int x, int y) override { calls.push_back("leftDown " + std::to_string(x) + "," + std::to_string(y)); }
    void onLeftButtonUp(int, int) override { calls.push_back("leftUp"); }
    void onLeftButtonCancel() override { calls.push_back("leftCancel"); }
    void onRightButtonDown(int, int) override { calls.push_back("rightDown"); }
    void onRightButtonUp(int, int) override { calls.push_back("rightUp"); }
};

struct PaneFixture : ::testing::Test {
    // Declared before the pane, so it is destroyed after the pane whose window is created under
    // it.
    QWidget parent;
    RecordingPane pane;

    void SetUp() override {
        parent.resize(800, 600);
        ASSERT_TRUE(pane.create(&parent));
        pane.setColumnCount(20);
        pane.setRowCount(8);
        parent.show();
    }
    // Sizes the pane so that its client area is width x height.
    void sizeClient(int width, int height) {
        const int bar = toolkit::getVerticalScrollBarWidth();
        pane.setBounds(0, 0, width + bar, height + bar);
        // Delivers the pending resize before the caller reads a range or sends input.
        QCoreApplication::processEvents();
    }
    // The cast is unchecked: the pane's window has to be a scroll area. Mouse positions in the
    // tests count from this viewport.
    QWidget* viewport() { return static_cast<QAbstractScrollArea*>(pane.getHWND())->viewport(); }
};

TEST_F(PaneFixture, ScrollRangeIsOneCellBeyondTheGrid) {
    // 165 pixels hold ten whole 16-pixel columns and the 5 left over do not count, so 20 + 1 - 10
    // = 11. In height, 100 pixels hold 6 of 8 + 1 rows, so the vertical bar can move as well.
    sizeClient(10 * 16 + 5, 100);
    EXPECT_EQ(pane.getHorizontalPage(), 10);
    EXPECT_EQ(pane.getHorizontalMax(), 11) << "21 columns of content, pages of 10";
    toolkit::sendMessage(pane.getHWND(), toolkit::WM_HSCROLL, toolkit::SB_LINEDOWN, 0);
    toolkit::sendMessage(pane.getHWND(), toolkit::WM_VSCROLL, toolkit::SB_LINEDOWN, 0);
    EXPECT_EQ(pane.getFirstVisibleColumn(), 1);
    EXPECT_EQ(pane.getFirstVisibleRow(), 1);
    EXPECT_TRUE(pane.getNeedsFullRedraw());

    // 30 columns and 18 rows now fit, more than the 21 and 9 of content, so both positions have to
    // return to 0.
    sizeClient(30 * 16, 300);
    EXPECT_EQ(pane.getHorizontalMax(), 0);
    EXPECT_EQ(pane.getFirstVisibleColumn(), 0) << "a wider pane moves the first column back";
    EXPECT_EQ(pane.getFirstVisibleRow(), 0);
}

TEST_F(PaneFixture, CellsAreSquareAndTruncateTowardZero) {
    pane.setTileSize(24, 40);
    EXPECT_EQ(pane.getTileHeight(), 24);
    pane.setOrigin(20, 20);
    sizeClient(5 * 24, 100);
    toolkit::sendMessage(pane.getHWND(), toolkit::WM_HSCROLL, toolkit::SB_LINEDOWN, 0);
    // (15 - 20) / 24 truncates to 0, plus first visible column 1 gives 1; rounding down would give
    // 0. On the next line (44 - 20) / 24 + 1 = 2.
    EXPECT_EQ(pane.columnAt(20 - 5), 1) << "5 pixels left of the origin: the first visible column";
    EXPECT_EQ(pane.columnAt(20 + 24), 2);
    EXPECT_EQ(pane.rowAt(19), 0);
}

TEST_F(PaneFixture, ASecondButtonCancelsTheDragAndItsReleaseReachesNoHandler) {
    sizeClient(200, 200);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(30, 40));
    QTest::mousePress(viewport(), Qt::RightButton, {}, QPoint(31, 40));
    EXPECT_EQ(pane.getMouseState(), 4);
    // The right button is still down, yet this one release brings the state back to 0 and logs no
    // leftUp.
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(31, 40));
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"leftDown 30,40", "leftCancel"}));
    EXPECT_EQ(pane.getMouseState(), 0);
}

}  // namespace
