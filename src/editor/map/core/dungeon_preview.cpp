/*
 * Moves a cell and a facing around a floor grid on which rows grow southwards. Turns flip the
 * parity at once, while stepForward and setViewpoint go through move, which flips it only if the
 * wrapped cell differs from the old one.
 */
#include "editor/map/core/dungeon_preview.h"

#include <cstdlib>

#include "map/cell_wrap.h"

namespace editor {

void DungeonViewpoint::move(int dx, int dy, int columns, int rows) {
    if (columns < 1 || rows < 1) return;
    const int oldColumn = column;
    const int oldRow = row;
    // Widening to 64 bits before the addition keeps a large dx from overflowing int. On a floor
    // one column wide the result is the old column, so such a step leaves the parity alone.
    column = wrapCell(int64_t{column} + dx, columns);
    row = wrapCell(int64_t{row} + dy, rows);
    if (column != oldColumn || row != oldRow) parity = !parity;
}

void DungeonViewpoint::turnLeft() {
    direction = direction.turnLeft();
    parity = !parity;
}

void DungeonViewpoint::turnRight() {
    direction = direction.turnRight();
    parity = !parity;
}

void DungeonViewpoint::turnAround() {
    direction = direction.reverse();
    parity = !parity;
}

void DungeonViewpoint::stepForward(int columns, int rows) {
    switch (direction.getValue()) {
    case Direction::North: move(0, -1, columns, rows); break;
    case Direction::East: move(1, 0, columns, rows); break;
    case Direction::South: move(0, 1, columns, rows); break;
    case Direction::West: move(-1, 0, columns, rows); break;
    default: break;
    }
}

void DungeonViewpoint::setViewpoint(int toColumn, int toRow, Direction facing, int columns, int rows) {
    // A new facing alone does not flip the parity here, unlike a turn.
    if (facing != Direction::None) direction = facing;
    move(toColumn - column, toRow - row, columns, rows);
}

void DungeonViewpoint::wrapInto(int columns, int rows) {
    column = wrapCell(column, columns);
    row = wrapCell(row, rows);
}

bool DungeonViewpoint::sees(int x, int y) const {
    const int dx = x - column;
    const int dy = y - row;
    switch (direction.getValue()) {
    // From cell 9,9 facing north this covers columns 7 to 11 and rows 5 to 9, the viewpoint's own
    // row included.
    case Direction::North: return std::abs(dx) <= 2 && dy >= -4 && dy <= 0;
    case Direction::East: return std::abs(dy) <= 2 && dx >= 0 && dx <= 4;
    case Direction::South: return std::abs(dx) <= 2 && dy >= 0 && dy <= 4;
    case Direction::West: return std::abs(dy) <= 2 && dx >= -4 && dx <= 0;
    default: return false;
    }
}

}  // namespace editor
