// The tile palettes as grid panes: their scroll bars cover the palette's rows in whole cells,
// the cursor follows its tile when the view scrolls (nothing reported), one wheel notch is one
// row, a click in a scrolled view chooses the tile under it, a bar that cannot scroll is
// hidden where the palette asks for it, and a middle press shows the hand.
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

#include "editor/grid/area_tile_pane.h"
#include "editor/grid/myr_map_tile_pane2.h"
#include "media/graphics.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/resource_manager.h"

namespace {

class Chosen : public editor::MapTilePaneListener {
public:
    std::vector<int> tiles;
    void onTileChosen(int index) override { tiles.push_back(index); }
};

QAbstractScrollArea* area(toolkit::Component& pane) { return static_cast<QAbstractScrollArea*>(pane.getHWND()); }

struct PaletteFixture : ::testing::Test {
    QWidget parent;
    Chosen chosen;
    void SetUp() override { parent.resize(400, 400); }
    // A pane whose client area is width x height (room for both bars).
    void place(editor::AbstractTilePane& pane, int width, int height) {
        ASSERT_TRUE(pane.create(&parent));
        pane.setListener(&chosen);
        const int bar = toolkit::getVerticalScrollBarWidth();
        pane.setBounds(0, 0, width + bar, height + bar);
        parent.show();
        QCoreApplication::processEvents();
    }
};

TEST_F(PaletteFixture, ScrollingMovesTheViewAndTheCursorWithItsTile) {
    Graphics sheet(5 * 16, 40 * 16);  // 200 tiles: 5 columns x 40 rows of 24-pixel cells
    editor::MyrMapTilePane2 palette;
    place(palette, 5 * 24, 10 * 24);
    palette.setImage(&sheet.getImage());
    palette.selectTile(12, true);  // row 2, column 2
    chosen.tiles.clear();
    QScrollBar* bar = area(palette)->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(palette.getVerticalMax(), 30) << "40 rows, pages of 10";

    // One wheel notch down is one row; the cursor stays on tile 12, now one row higher.
    palette.onMouseButton(toolkit::WM_MOUSEWHEEL, 10, 10, static_cast<toolkit::WPARAM>(uint16_t(-120)) << 16);
    EXPECT_EQ(palette.getFirstVisibleRow(), 1);
    EXPECT_EQ(palette.getLayout().getFirstRow(), 1);
    EXPECT_EQ(palette.getLayout().getSelectionY(), 24);
    EXPECT_EQ(palette.getSelectedColumn(), 2) << "the chosen cell counts from the grid, not the view";
    EXPECT_EQ(palette.getSelectedRow(), 2);
    toolkit::sendMessage(palette.getHWND(), toolkit::WM_VSCROLL, toolkit::SB_PAGEDOWN, 0);
    EXPECT_EQ(palette.getLayout().getFirstRow(), 11);
    EXPECT_EQ(palette.getSelectedIndex(), 12);
    EXPECT_TRUE(chosen.tiles.empty()) << "scrolling reports nothing";

    // A click in the scrolled view chooses the tile under it, on press and release.
    QTest::mouseClick(area(palette)->viewport(), Qt::LeftButton, {}, QPoint(24 + 5, 5));
    EXPECT_EQ(chosen.tiles, (std::vector<int>{11 * 5 + 1, 11 * 5 + 1}));

    // Scrolled to the end and back, the view cannot pass the grid.
    toolkit::sendMessage(palette.getHWND(), toolkit::WM_VSCROLL, toolkit::SB_BOTTOM, 0);
    EXPECT_EQ(palette.getLayout().getFirstRow(), 30);
}

TEST_F(PaletteFixture, IdleBarsAreHiddenWhereThePaletteAsks) {
    Graphics small(3 * 16, 2 * 16);  // 6 tiles: 2 columns x 3 rows, all visible
    editor::MyrMapTilePane2 palette;
    place(palette, 5 * 24, 10 * 24);
    palette.setImage(&small.getImage());
    QCoreApplication::processEvents();
    EXPECT_FALSE(area(palette)->verticalScrollBar()->isVisible());
    // The picture palettes keep their horizontal bar, disabled while every column fits.
    EXPECT_TRUE(area(palette)->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area(palette)->horizontalScrollBar()->isEnabled());

    // The number palette keeps its vertical bar (shown disabled when every row fits).
    editor::AreaTilePane numbers;
    place(numbers, 7 * 20, 30 * 20);
    EXPECT_TRUE(area(numbers)->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area(numbers)->verticalScrollBar()->isEnabled());
    EXPECT_FALSE(area(numbers)->horizontalScrollBar()->isVisible());
}

TEST_F(PaletteFixture, AMiddlePressShowsTheHandUntilItsRelease) {
    editor::AreaTilePane numbers;
    place(numbers, 7 * 20, 10 * 20);
    QWidget* viewport = area(numbers)->viewport();
    QTest::mousePress(viewport, Qt::MiddleButton, {}, QPoint(25, 5));
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseRelease(viewport, Qt::MiddleButton, {}, QPoint(25, 5));
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(chosen.tiles.empty()) << "the middle button chooses nothing";

    // A second button cancels the middle drag: the hand goes at once.
    QTest::mousePress(viewport, Qt::MiddleButton, {}, QPoint(25, 5));
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(25, 5));
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(25, 5));
    QTest::mouseRelease(viewport, Qt::MiddleButton, {}, QPoint(25, 5));
}

}  // namespace
