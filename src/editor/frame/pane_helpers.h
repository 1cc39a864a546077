#pragma once
// Small arithmetic the map editor's palettes share.

namespace editor {

struct Cell {
    int column = 0;
    int row = 0;
};

// The cell of a selection given by two corners in pixels: the smaller x and y divided by the
// cell size (truncating toward zero), plus the first visible column and row.
inline Cell selectedCell(int startX, int startY, int endX, int endY, int cellSize, int firstColumn, int firstRow) {
    const int left = startX < endX ? startX : endX;
    const int top = startY < endY ? startY : endY;
    return {left / cellSize + firstColumn, top / cellSize + firstRow};
}

}  // namespace editor
