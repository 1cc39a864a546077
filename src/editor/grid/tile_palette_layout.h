#pragma once
// The arithmetic of the tile palettes, without a window: the grid a sheet gives, the tile under
// a click, the cursor's one-cell selection and its commit (clamped into the grid), and scrolling
// in whole cells. Tiles are numbered row by row: index = row x columns + column.
namespace editor {

struct PaletteGrid {
    int columns = 0;
    int rows = 0;
};

// The "Tile" tab's re-flow: sheets of 16-pixel tiles, at most 5 columns, the column count the
// largest divisor of the tile count not above min(sheet rows, 5). A sheet smaller than a tile
// gives one cell.
PaletteGrid reflowSheet(int sheetWidth, int sheetHeight);
// A sheet in its own layout with tiles of `tileSize`; nullopt-like {0, 0} when the sheet holds
// no whole tile or the tile size is not positive (the palette then keeps its grid).
PaletteGrid sheetGrid(int sheetWidth, int sheetHeight, int tileSize);

class TilePaletteLayout {
public:
    int getColumns() const { return grid.columns; }
    int getRows() const { return grid.rows; }
    void setGrid(PaletteGrid value) { grid = value; }
    int getCellSize() const { return cellSize; }
    void setCellSize(int value) { cellSize = value > 0 ? value : 1; }
    int getFirstColumn() const { return firstColumn; }
    int getFirstRow() const { return firstRow; }
    int getSelectedIndex() const { return selectedIndex; }
    void setSelectedIndex(int value) { selectedIndex = value; }
    // The cursor's cell (absolute) as the last commit recorded it.
    int getCursorColumn() const { return cursorColumn; }
    int getCursorRow() const { return cursorRow; }
    // The cursor's selection corner in view pixels.
    int getSelectionX() const { return selectionX; }
    int getSelectionY() const { return selectionY; }

    // Moves the cursor onto a tile (nothing while there are no columns); with `commit` the
    // cursor is committed. True when it committed (the listener hears getSelectedIndex).
    bool selectTile(int index, bool commit);
    // Clamps the cursor into the grid, takes its cell as the selected index; false without
    // columns.
    bool commitCursor();
    // A press at a view pixel: the tile under it (the column at most the last, the row not
    // limited until the commit), selected and committed.
    bool click(int x, int y);
    // The scroll maxima for a view of pages; positions are clamped to 0 .. maximum.
    void scrollTo(int column, int row, int pageColumns, int pageRows);
    // One wheel notch: a positive delta one row up, a negative one one row down.
    void wheel(int delta, int pageColumns, int pageRows);

private:
    PaletteGrid grid;
    int cellSize = 20;
    int firstColumn = 0;
    int firstRow = 0;
    int selectedIndex = 0;
    int selectionX = 0;
    int selectionY = 0;
    int cursorColumn = 0;
    int cursorRow = 0;
};

}  // namespace editor
