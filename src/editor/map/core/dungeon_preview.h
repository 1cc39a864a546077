#pragma once
// The viewpoint of the floor editor's first-person preview: a cell, a facing and the step
// parity the renderer alternates, moved by the arrow keys and the on-screen pad, wrapping at
// the floor's edges. The rendering itself is the floor's drawView.
#include "map/direction.h"

namespace editor {

class DungeonViewpoint {
public:
    int getColumn() const { return column; }
    int getRow() const { return row; }
    Direction getDirection() const { return direction; }
    bool getParity() const { return parity; }

    // By (dx, dy) on a columns x rows floor, wrapping; the parity flips when the cell changed.
    void move(int dx, int dy, int columns, int rows);
    void turnLeft();
    void turnRight();
    void turnAround();
    void stepForward(int columns, int rows);
    // A non-zero direction becomes the facing; then a move onto the cell.
    void setViewpoint(int column, int row, Direction facing, int columns, int rows);
    // Puts the cell inside a columns x rows floor (another floor was opened); keeps the parity.
    void wrapInto(int columns, int rows);
    // Whether an edit of the cell is seen: up to 4 cells ahead and 2 to either side.
    bool sees(int x, int y) const;

private:
    int column = 9;
    int row = 9;
    Direction direction = Direction::North;
    bool parity = false;
};

}  // namespace editor
