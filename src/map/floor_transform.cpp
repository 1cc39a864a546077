/*
 * Applies a rotation, mirroring or shift to a whole floor and keeps events and areas on their
 * cells. MyrMap changes the cells first; then moveCell maps each position and turnFacing each
 * facing. Width and height are those from before the transform, for the inverse as well. A shift
 * takes its own path, because MyrMap::shift already moves the events.
 */
#include "map/floor_transform.h"

#include <cstdint>
#include <vector>

#include "map/cell_wrap.h"
#include "map/myr_map.h"

namespace {

struct CellMove {
    int x;
    int y;
};

Direction mirrored(Direction facing) {
    if (facing == Direction::East) return Direction::West;
    if (facing == Direction::West) return Direction::East;
    return facing;
}

// Where the transform puts (x, y) of a width x height floor, and the facing it gives.
CellMove moveCell(const FloorTransform& transform, int x, int y, int width, int height, bool inverse) {
    switch (transform.kind) {
    case FloorTransformKind::Rotate:
        if (!inverse) {
            x = wrapCell(x, width);
            y = wrapCell(y, height);
            // On a 5 x 3 floor, (1, 0) goes to (0, 5 - 1 - 1) = (0, 3).
            return {y, width - 1 - x};
        }
        // The rotated floor measures height x width.
        x = wrapCell(x, height);
        y = wrapCell(y, width);
        // Undoes the example above: (0, 3) goes back to (5 - 1 - 3, 0) = (1, 0).
        return {width - 1 - y, x};
    // Mirroring twice restores the cell, so the inverse needs no case of its own.
    case FloorTransformKind::Flip:
        x = wrapCell(x, width);
        y = wrapCell(y, height);
        return {width - 1 - x, y};
    case FloorTransformKind::Shift: {
        // Widened before the sign changes, since the negative of the smallest int does not fit an
        // int. Column 1 shifted by -3 on a width of 5 gives -2, which wraps to 3.
        const int64_t dx = inverse ? -int64_t{transform.dx} : transform.dx;
        const int64_t dy = inverse ? -int64_t{transform.dy} : transform.dy;
        return {wrapCell(wrapCell(x, width) + dx, width), wrapCell(wrapCell(y, height) + dy, height)};
    }
    case FloorTransformKind::None: break;
    }
    return {x, y};
}

Direction turnFacing(const FloorTransform& transform, Direction facing, bool inverse) {
    if (facing == Direction::None) return facing;
    switch (transform.kind) {
    // Matches moveCell: a step east raises x, which lowers the new y, so East becomes North.
    case FloorTransformKind::Rotate: return inverse ? facing.turnRight() : facing.turnLeft();
    case FloorTransformKind::Flip: return mirrored(facing);
    default: return facing;
    }
}

void moveAreaCells(AreaManager& areas, const FloorTransform& transform, int width, int height, bool inverse) {
    for (int i = 0; i < areas.getAreaCount(); ++i) {
        AreaModel& area = *areas.getArea(i);
        // The copy lets all old cells go before a new one is added. Moved one at a time, (0, 0)
        // shifted onto (1, 0) would be removed again when the old (1, 0) has its turn.
        const std::vector<AreaModel::Coodinate> old = area.getCells();
        for (const auto& cell : old) area.removeCell(cell.x, cell.y);
        for (const auto& cell : old) {
            const CellMove to = moveCell(transform, cell.x, cell.y, width, height, inverse);
            area.addCell(to.x, to.y);
        }
    }
}

}  // namespace

void moveFloorObjects(MyrMap& floor, const FloorTransform& transform, int width, int height, bool inverse) {
    // A size below 1 has no cell to wrap into.
    if (transform.kind == FloorTransformKind::None || width < 1 || height < 1) return;
    for (const auto& event : floor.getEventManager().getEvents()) {
        const CellMove to = moveCell(transform, event->getColumn(), event->getRow(), width, height, inverse);
        event->setColumn(to.x);
        event->setRow(to.y);
        const Direction facing = event->getFacing();
        // A stored value that is no known direction reads as None here and stays as it is.
        if (facing != Direction::None) event->setDirection(turnFacing(transform, facing, inverse));
    }
    moveAreaCells(floor.getAreaManager(), transform, width, height, inverse);
}

void rotateFloor(MyrMap& floor) {
    // Read before the rotation, which swaps them; moveCell expects the old size.
    const int width = floor.getWidth();
    const int height = floor.getHeight();
    floor.rotate();
    moveFloorObjects(floor, {FloorTransformKind::Rotate}, width, height, false);
}

void flipFloor(MyrMap& floor) {
    floor.flipHorizontal();
    moveFloorObjects(floor, {FloorTransformKind::Flip}, floor.getWidth(), floor.getHeight(), false);
}

// Calling moveFloorObjects from here would shift the events twice.
void shiftFloor(MyrMap& floor, int dx, int dy) {
    // MyrMap::shift moves the events itself; the areas follow here.
    floor.shift(dx, dy);
    moveAreaCells(floor.getAreaManager(), {FloorTransformKind::Shift, dx, dy}, floor.getWidth(), floor.getHeight(),
                  false);
}

void applyFloorTransform(MyrMap& floor, const FloorTransform& transform) {
    switch (transform.kind) {
    case FloorTransformKind::Rotate: rotateFloor(floor); break;
    case FloorTransformKind::Flip: flipFloor(floor); break;
    case FloorTransformKind::Shift: shiftFloor(floor, transform.dx, transform.dy); break;
    case FloorTransformKind::None: break;
    }
}
