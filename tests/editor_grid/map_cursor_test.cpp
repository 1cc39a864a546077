// The grid cursor's frame, zoom scaling and clamping into the grid.
#include <gtest/gtest.h>

#include "editor/grid/map_cursor.h"

namespace {

using editor::MapCursor;

TEST(MapCursorTest, FrameSpansTheSelectedCellsOrKeepsTheirShapeAtThePointer) {
    const struct {
        bool selecting;
        int x1, y1, x2, y2;  // selection corners
        int px, py;          // position
        int column, row, fc, fr;
        Rect frame;
    } cases[] = {
        // While selecting: the cells between the corners, whichever corner is larger.
        {true, 40, 20, 5, 5, 0, 0, 0, 0, 0, 0, {0, 0, 48, 32}},
        {true, 17, 17, 17, 17, 0, 0, 0, 0, 0, 0, {16, 16, 16, 16}},
        // Not selecting: the last selection's extent (2 x 1 cells) anchored at the position,
        // growing left when the selection grew right, else right.
        {false, 0, 0, 20, 0, 70, 35, 0, 0, 0, 0, {48, 32, 32, 16}},
        {false, 20, 0, 0, 0, 70, 35, 0, 0, 0, 0, {64, 32, 32, 16}},
        // A cell given (the palettes) or a scroll position moves the frame onto it.
        {false, 0, 0, 0, 0, 70, 35, 3, 5, 1, 2, {32, 48, 16, 16}},
        {false, 0, 0, 0, 0, 70, 35, 0, 0, 1, 0, {-16, 32, 16, 16}},
    };
    for (const auto& c : cases) {
        MapCursor cursor;
        cursor.beginSelection(c.x1, c.y1);
        if (c.selecting) cursor.setSelectionEnd(c.x2, c.y2);
        else cursor.endSelection(c.x2, c.y2);
        cursor.setPosition(c.px, c.py);
        cursor.setCell(c.column, c.row);
        EXPECT_EQ(cursor.getFrame(16, c.fc, c.fr), c.frame) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST(MapCursorTest, ScalingTruncatesTowardZeroAndEndsAre16Bit) {
    MapCursor cursor;
    cursor.beginSelection(-25, 25);
    cursor.setSelectionEnd(70000, -3);
    EXPECT_EQ(cursor.getSelectionEnd().x, 70000 - 65536) << "the end comes from signed 16-bit values";
    cursor.scaleSelection(0.5f);
    EXPECT_EQ(cursor.getSelectionStart().x, -12);
    EXPECT_EQ(cursor.getSelectionStart().y, 12);
    EXPECT_EQ(cursor.getSelectionEnd().y, -1);
    EXPECT_TRUE(cursor.isSelecting());
}

TEST(MapCursorTest, ClampingMovesCornersBeyondTheGridOntoItsEdgeCells) {
    // A grid of 10 x 4 cells of 20 pixels scrolled to column 2, row 1.
    const struct {
        int x, y, clampedX, clampedY;
    } cases[] = {
        {50, 30, 50, 30},    // inside: unchanged
        {160, 60, 159, 59},  // the last visible column (10 - 2) and row (4 - 1)
        {500, 500, 159, 59},
        {-65, -45, -40, -20},  // left of column 0 and above row 0: their edges
        {-45, -25, -45, -25},  // still on columns 0 and row 0 (truncation toward zero)
    };
    for (const auto& c : cases) {
        MapCursor cursor;
        cursor.beginSelection(c.x, c.y);
        cursor.clampSelectionToGrid(2, 1, 10, 4, 20);
        EXPECT_EQ(cursor.getSelectionStart().x, c.clampedX) << c.x;
        EXPECT_EQ(cursor.getSelectionStart().y, c.clampedY) << c.y;
        EXPECT_EQ(cursor.getSelectionEnd().x, c.clampedX);
    }
}

}  // namespace
