#pragma once
// The cursor that grid panes own: a position in client pixels, a selection given by two pixel
// corners (the Line Tool's rubber band, a palette's chosen cell), the grid origin it belongs to
// and a cell the palettes set. Drawn as a white frame 3 pixels wide under a light green one 2
// pixels wide around the selected cells.
#include "media/graphics.h"

namespace editor {

class MapCursor {
public:
    struct Point {
        int x = 0;
        int y = 0;
    };

    virtual ~MapCursor() = default;

    // Draws the frame onto a surface for a grid of cell size c scrolled to (fc, fr).
    virtual void draw(Graphics& g, int c, int fc, int fr) const;
    // The frame's rectangle (right and bottom inclusive-exclusive as a Rect) for the same values.
    Rect getFrame(int c, int fc, int fr) const;

    void setPosition(int px, int py) { x = px, y = py; }
    int getX() const { return x; }
    int getY() const { return y; }
    void setOrigin(int ox, int oy) { originX = ox, originY = oy; }
    int getOriginX() const { return originX; }
    int getOriginY() const { return originY; }
    int getRelativeX() const { return x - originX; }
    int getRelativeY() const { return y - originY; }

    // Both corners become (x, y) and the cursor is selecting.
    void beginSelection(int px, int py);
    // The second corner from signed 16-bit values.
    void setSelectionEnd(int px, int py);
    // The second corner; selecting ends.
    void endSelection(int px, int py);
    void setSelectionStart(int px, int py) { selectionStart = {px, py}; }
    Point getSelectionStart() const { return selectionStart; }
    Point getSelectionEnd() const { return selectionEnd; }
    bool isSelecting() const { return selecting; }
    // Ends selecting and keeps the corners.
    void cancelSelection() { selecting = false; }
    // All four corner coordinates times factor, truncated toward zero (zooming).
    void scaleSelection(float factor);

    void setCell(int c, int r) { column = c, row = r; }
    int getColumn() const { return column; }
    int getRow() const { return row; }

    // Moves each corner coordinate that lies beyond the grid of n columns and m rows scrolled
    // to (fc, fr) onto its last or first cell.
    void clampSelectionToGrid(int fc, int fr, int n, int m, int c);

    // A 4-pixel bar over one side (a Direction bit) of the cell at (cx, cy), clipped.
    static void fillEdge(Graphics& g, int cx, int cy, int c, int side, const Rect& clip);

private:
    int x = 0;
    int y = 0;
    Point selectionStart;
    Point selectionEnd;
    int originX = 0;
    int originY = 0;
    int column = 0;
    int row = 0;
    bool selecting = false;
};

}  // namespace editor
