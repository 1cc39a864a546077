// The palettes' arithmetic: sheet layouts, choosing, clamping and scrolling.
#include <gtest/gtest.h>

#include "editor/grid/tile_palette_layout.h"

namespace {

using editor::PaletteGrid;
using editor::TilePaletteLayout;

// Checks the palette arithmetic on plain numbers, without a window. Sheet sizes become grids of
// columns and rows, and a layout given a cell size and a grid turns clicks, tile numbers and wheel
// steps into a chosen index and a first visible row. Indexes run row by row, so index = row *
// columns + column.
TEST(TilePaletteLayoutTest, SheetsReflowIntoAtMostFiveColumns) {
    const struct {
        int width, height, columns, rows;
    } cases[] = {
        {48, 112, 3, 7}, {16, 256, 4, 4}, {160, 16, 1, 10}, {16, 112, 1, 7},
        {0, 0, 1, 1},    {8, 8, 1, 1},    {32766, 16, 1, 2047}, {64, 32, 2, 4},
    };
    // The grid holds exactly the sheet's whole 16-pixel tiles: 48 x 112 is 3 * 7 = 21 tiles, and
    // 32766 / 16 drops the remainder to give 2047. A sheet without one whole tile still yields 1 x
    // 1.
    for (const auto& c : cases) {
        const PaletteGrid grid = editor::reflowSheet(c.width, c.height);
        EXPECT_EQ(grid.columns, c.columns) << c.width << "x" << c.height;
        EXPECT_EQ(grid.rows, c.rows) << c.width << "x" << c.height;
    }
    EXPECT_EQ(editor::sheetGrid(64, 32, 16).columns, 4);
    EXPECT_EQ(editor::sheetGrid(10, 32, 16).columns, 0) << "narrower than a tile keeps the old grid";
    EXPECT_EQ(editor::sheetGrid(64, 32, 0).columns, 0);
}

TEST(TilePaletteLayoutTest, ClicksChooseClampedTiles) {
    TilePaletteLayout layout;
    layout.setCellSize(24);
    layout.setGrid({2, 4});
    EXPECT_TRUE(layout.click(30, 10));
    EXPECT_EQ(layout.getSelectedIndex(), 1);
    // 500 / 24 is row 20, clamped to row 3, so the index is 3 * 2 + 1 = 7. The click at x = 400
    // clamps column 16 to 1 in row 1, giving 3.
    EXPECT_TRUE(layout.click(30, 500)) << "below the last row: the last row's tile";
    EXPECT_EQ(layout.getSelectedIndex(), 7);
    EXPECT_TRUE(layout.click(400, 30)) << "right of the last column";
    EXPECT_EQ(layout.getSelectedIndex(), 3);
    EXPECT_TRUE(layout.selectTile(-5, true));
    EXPECT_EQ(layout.getSelectedIndex(), 0);

    TilePaletteLayout empty;
    EXPECT_FALSE(empty.selectTile(3, true)) << "no columns: nothing";
    EXPECT_FALSE(empty.click(3, 3));
}

TEST(TilePaletteLayoutTest, ScrollingKeepsTheChoiceAndANewSheetReclamps) {
    TilePaletteLayout layout;
    layout.setCellSize(20);
    layout.setGrid({7, 23});
    // In 7 columns, tile 30 is row 4, column 2.
    layout.selectTile(30, true);
    layout.wheel(-120, 7, 10);
    EXPECT_EQ(layout.getFirstRow(), 1);
    EXPECT_EQ(layout.getSelectedIndex(), 30);
    EXPECT_EQ(layout.getSelectionY(), (30 / 7 - 1) * 20);
    layout.wheel(120, 7, 10);
    // The second notch up starts at row 0 and must not go below it.
    layout.wheel(120, 7, 10);
    EXPECT_EQ(layout.getFirstRow(), 0);
    layout.setGrid({2, 2});
    ASSERT_TRUE(layout.commitCursor());
    EXPECT_EQ(layout.getSelectedIndex(), 3) << "column 2 row 4 clamped into a 2 x 2 grid";
}

}  // namespace
