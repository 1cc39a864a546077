#pragma once
// The editor's whole-floor transforms: the cells turn, mirror or move as MyrMap's own
// operations do, and the events and area cells go with them, so that every event and area
// stays on the cell it was on. The game never calls these; MyrMap::rotate, flipHorizontal and
// shift keep their own behaviour.
class MyrMap;

enum class FloorTransformKind { None, Rotate, Flip, Shift };

struct FloorTransform {
    FloorTransformKind kind = FloorTransformKind::None;
    int dx = 0;
    int dy = 0;
};

// Rotation by 90 degrees: cell (x, y) goes to (y, W - 1 - x), W the width before; walls and
// event facings turn left; the width and height swap.
void rotateFloor(MyrMap& floor);
// Left-right mirror: (x, y) goes to (W - 1 - x, y); east and west walls and facings swap.
void flipFloor(MyrMap& floor);
// Moves every cell, event and area cell by (dx, dy), wrapping at the edges.
void shiftFloor(MyrMap& floor, int dx, int dy);
void applyFloorTransform(MyrMap& floor, const FloorTransform& transform);

// Moves only the events and area cells as the transform moves the cells of a floor that
// measured width x height before it; with `inverse`, back again (the floor then measures what
// the transform made of it). Cells outside the floor are wrapped into it first; area cells are
// re-sorted.
void moveFloorObjects(MyrMap& floor, const FloorTransform& transform, int width, int height, bool inverse);
