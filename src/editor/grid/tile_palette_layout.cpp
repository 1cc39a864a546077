/*
 * Converts between tile indices, absolute cells and view pixels for a scrolling palette. A click
 * becomes an index, selectTile turns an index into a view-pixel corner, and commitCursor turns
 * that corner back into a clamped cell and index. Scrolling keeps the index and recomputes the
 * corner. setGrid changes the grid alone, so a commit must follow it to bring the cursor into
 * range.
 */
#include "editor/grid/tile_palette_layout.h"

#include <algorithm>
#include <cstdint>

namespace editor {

PaletteGrid reflowSheet(int sheetWidth, int sheetHeight) {
    const int sheetRows = std::max(1, sheetHeight / 16);
    const int sheetColumns = std::max(1, sheetWidth / 16);
    const int64_t total = int64_t{sheetRows} * sheetColumns;
    // A 128 x 112 sheet has 8 x 7 = 56 tiles: 5 does not divide 56 but 4 does, which gives 4
    // columns of 14 rows.
    int columns = std::min(sheetRows, 5);
    while (columns > 1 && total % columns != 0) --columns;
    return {columns, static_cast<int>(std::min<int64_t>(total / columns, INT32_MAX))};
}

PaletteGrid sheetGrid(int sheetWidth, int sheetHeight, int tileSize) {
    if (tileSize <= 0 || sheetWidth < tileSize || sheetHeight < tileSize) return {};
    return {sheetWidth / tileSize, sheetHeight / tileSize};
}

bool TilePaletteLayout::selectTile(int index, bool commit) {
    if (grid.columns <= 0) return false;
    const int column = index > 0 ? index % grid.columns : 0;
    const int row = index > 0 ? index / grid.columns : 0;
    // Negative when the tile lies left of the scrolled view (or above it, for the row); nothing is
    // clamped before a commit.
    selectionX = (column - firstColumn) * cellSize;
    selectionY = (row - firstRow) * cellSize;
    return commit && commitCursor();
}

bool TilePaletteLayout::commitCursor() {
    if (grid.columns <= 0) return false;
    // The selection corner in absolute grid pixels, clamped into the grid.
    const int64_t gridWidth = int64_t{grid.columns} * cellSize;
    // A grid without rows counts as one row, which keeps the clamp's upper bound from falling
    // below 0.
    const int64_t gridHeight = int64_t{std::max(grid.rows, 1)} * cellSize;
    const int64_t x = std::clamp<int64_t>(int64_t{selectionX} + int64_t{firstColumn} * cellSize, 0, gridWidth - 1);
    const int64_t y = std::clamp<int64_t>(int64_t{selectionY} + int64_t{firstRow} * cellSize, 0, gridHeight - 1);
    const int64_t column = x / cellSize;
    const int64_t row = y / cellSize;
    selectedIndex = static_cast<int>(std::min<int64_t>(grid.columns * row + column, INT32_MAX));
    cursorColumn = selectedIndex > 0 ? selectedIndex % grid.columns : 0;
    cursorRow = selectedIndex / grid.columns;
    selectionX = static_cast<int>(column - firstColumn) * cellSize;
    selectionY = static_cast<int>(row - firstRow) * cellSize;
    return true;
}

bool TilePaletteLayout::click(int x, int y) {
    if (grid.columns <= 0) return false;
    // With 24-pixel cells, 4 columns and the view at column 0, row 3, a press at (30, 50) gives
    // column 1, row 2 + 3 = 5 and index 21.
    const int64_t column = std::min<int64_t>(std::max(x, 0) / cellSize + int64_t{firstColumn}, grid.columns - 1);
    const int64_t row = std::max(y, 0) / cellSize + int64_t{firstRow};
    const int64_t index = std::min<int64_t>(row * grid.columns + column, INT32_MAX);
    return selectTile(static_cast<int>(index), true);
}

void TilePaletteLayout::scrollTo(int column, int row, int pageColumns, int pageRows) {
    firstColumn = std::clamp(column, 0, std::max(grid.columns - std::max(pageColumns, 0), 0));
    firstRow = std::clamp(row, 0, std::max(grid.rows - std::max(pageRows, 0), 0));
    // The same tile stays selected without a commit; only its view position moves.
    selectTile(selectedIndex, false);
}

void TilePaletteLayout::wheel(int delta, int pageColumns, int pageRows) {
    if (delta == 0) return;
    scrollTo(firstColumn, firstRow + (delta > 0 ? -1 : 1), pageColumns, pageRows);
}

}  // namespace editor
