/*
 * Turns pointer input into edits of the floor's cells, areas and events, and works out which part
 * of the grid is shown. Button events pass through the state machine, which calls back into the
 * handlers here; these start a stroke and hand on to mouseMove, which paints while a button is
 * held. Cell edits go straight into the floor while committed keeps the cells from before the
 * stroke, so releasing the button can record the difference as an undo step and cancelling can
 * copy the old cells back. Positions come in three kinds: client pixels, grid pixels (qx, qy:
 * client minus origin) and floor cells (grid pixels / cellSize + first visible cell).
 */
#include "editor/map/core/floor_edit_controller.h"

#include <algorithm>
#include <cstdlib>

#include "database/event_floor_list.h"
#include "map/direction.h"

namespace editor {

FloorEditController::FloorEditController(std::filesystem::path tempFolder, int undoLimit)
    : history(undoLimit), copies(std::move(tempFolder)) {
    // The history reaches the cells through this object's getData, which hands out committed and
    // not the live floor.
    history.setEdit(this);
    // The cursor stands on the first cell until the pointer moves.
    cursor.setPosition(originX, originY);
    cursor.setOrigin(originX, originY);
    floor.getAreaManager().setCellSize(cellSize);
    floor.getAreaManager().setOrigin(originX, originY);
    // Later comparisons in commitEdits need a baseline, so committed starts equal to the floor.
    committed = floor.getCells();
}

FloorEditController::~FloorEditController() = default;

std::filesystem::path FloorEditController::getTempMapPath() const {
    return copies.getTempBase(mapName).concat(".map");
}

// Geometry

int FloorEditController::getGridRightLimit() const {
    // The preview keeps its whole width right of a wide floor's grid while the grid still
    // shows a few columns beside it.
    const int reserved = clientWidth - previewWidth;
    // With origin 20 and cells of 16 the grid must keep at least 84 pixels. A client of 800 with a
    // preview of 300 ends the grid at 500; a client of 350 would leave 50, so the grid takes the
    // full width instead.
    return previewWidth > 0 && reserved >= originX + 4 * cellSize ? reserved : clientWidth;
}

int FloorEditController::getPageColumns() const {
    // At most 51 columns count, one more than kGridCells. With origin 20, cells of 16 and a right
    // limit of 500 this gives 480 / 16 = 30 whole columns; a limit left of the origin gives 0.
    const int visible = std::min(getGridRightLimit(), 51 * cellSize + originX) - originX;
    return std::max(visible, 0) / cellSize;
}

int FloorEditController::getPageRows() const {
    const int visible = std::min(clientHeight, 51 * cellSize + originY) - originY;
    return std::max(visible, 0) / cellSize;
}

int FloorEditController::getScrollMaxColumn() const {
    // The extra 1 lets the view scroll one column past the floor, the one paintCell wraps to
    // column 0. A floor 50 wide with 30 columns shown scrolls to 21, so the last column shown is
    // 50.
    return std::max(floor.getWidth() + 1 - getPageColumns(), 0);
}

int FloorEditController::getScrollMaxRow() const { return std::max(floor.getHeight() + 1 - getPageRows(), 0); }

// Both maximums are at least 0, which std::clamp needs: its upper bound must not lie below the
// lower one. They depend on floor size, client size and cell size, so clamp again after one of
// these changes.
void FloorEditController::clampScroll() {
    firstColumn = std::clamp(firstColumn, 0, getScrollMaxColumn());
    firstRow = std::clamp(firstRow, 0, getScrollMaxRow());
}

void FloorEditController::setClientSize(int width, int height) {
    clientWidth = std::max(width, 0);
    clientHeight = std::max(height, 0);
    clampScroll();
    view->setScrollPosition(firstColumn, firstRow);
    view->layoutChanged();
    view->refreshAll();
}

void FloorEditController::setScrollPosition(int column, int row) {
    const int oldColumn = firstColumn;
    const int oldRow = firstRow;
    firstColumn = column;
    firstRow = row;
    clampScroll();
    // Compared after clamping, so a request beyond the end while already at the end causes no
    // repaint.
    if (firstColumn == oldColumn && firstRow == oldRow) return;
    view->setScrollPosition(firstColumn, firstRow);
    view->refreshAll();
}

bool FloorEditController::isGridNarrowerThanClient() const {
    return getGridRightLimit() < clientWidth || std::min(floor.getWidth(), kGridCells) * cellSize + originX < clientWidth;
}

// Pointer x 100 with origin 20, cells of 16 and first column 3 gives 80 / 16 + 3 = 8. The result
// is not limited to the floor; callers have to allow for a cell outside it.
int FloorEditController::getColumnUnderPointer() const { return (pointerX - originX) / cellSize + firstColumn; }

int FloorEditController::getRowUnderPointer() const { return (pointerY - originY) / cellSize + firstRow; }

// Mouse

MouseButtonStateMachine::Capture FloorEditController::press(MouseButton button, int x, int y) {
    // The state machine calls onButtonDown and its siblings on this object from inside this call;
    // the returned capture tells the caller what to do with the mouse.
    return buttons.press(button, x, y, *this);
}

MouseButtonStateMachine::Capture FloorEditController::release(MouseButton button, int x, int y, bool othersHeld) {
    const auto capture = buttons.release(button, x, y, othersHeld, *this);
    if (capture == MouseButtonStateMachine::Capture::ReleaseAndRepaint) view->refreshAll();
    return capture;
}

void FloorEditController::doubleClick(MouseButton button, int x, int y) { buttons.doubleClick(button, x, y, *this); }

void FloorEditController::onButtonDown(MouseButton button, int x, int y) {
    if (button == MouseButton::Left) leftDown(x, y);
    else if (button == MouseButton::Right) rightDown(x, y);
    else pointerX = x, pointerY = y;
}

void FloorEditController::onButtonUp(MouseButton button, int x, int y) {
    if (button == MouseButton::Left) leftUp(x, y);
    else if (button == MouseButton::Right) rightUp(x, y);
    else pointerX = x, pointerY = y;
    // Any release ends the drag (a release of another button than the one pressed too), so no
    // grab outlives it; cell edits end with the stroke, also when the layer changed during it
    // (area and event edits change no cells and record nothing).
    floor.getEventManager().releaseGrab();
    commitEdits();
    // Clears the axis and the buffered points. sideAt reads the axis, and rightDown picks a value
    // before it starts its own stroke, so a leftover axis would choose the wrong side. The anchor
    // given here doesn't matter, as leftDown and rightDown set it anew before painting.
    beginStroke(x, y);
}

void FloorEditController::onButtonCancel(MouseButton) { cancelStroke(); }

void FloorEditController::onLeftDoubleClick(int x, int y) {
    pointerX = x;
    pointerY = y;
    if (mode == EventLayer) requestPlaceEvent(getColumnUnderPointer(), getRowUnderPointer());
}

void FloorEditController::leftDown(int x, int y) {
    eraseMode = false;
    pointerX = x;
    pointerY = y;
    if (mode == EventLayer) {
        EventManager& events = floor.getEventManager();
        GameEvent* event = events.grabEventAt(getColumnUnderPointer(), getRowUnderPointer());
        if (!event) return;
        view->showScript(event->getScript());
        const MyrFloorData* kind = MyrFloorList::getInstance().get(event->getType());
        int toX = 0;
        int toY = 0;
        if (kind && kind->isWarp() && parseWarpScript(*event, toX, toY) && insideFloor(toX, toY))
            view->drawWarpLine(event->getColumn(), event->getRow(), toX, toY);
        return;
    }
    if (tool == LineTool) {
        cursor.beginSelection(x - originX, y - originY);
    } else if (tool == PaintTool) {
        // This tool starts no stroke, and paintCell refuses it as well.
        return;
    }
    beginStroke(x - originX, y - originY);
    // Handles the press position like a move, so a click without any movement still paints its
    // cell.
    mouseMove(x, y);
}

void FloorEditController::rightDown(int x, int y) {
    pointerX = x;
    pointerY = y;
    eraseMode = false;
    if (mode == EventLayer) return;
    // A right press on a different value picks it up, and dragging on with the pencil keeps
    // picking. On the current value, or outside the floor, it erases instead: with 5 current, a
    // cell holding 3 makes 3 current, while a cell holding 5 starts erasing.
    eraseMode = !pickValueAt(x - originX, y - originY);
    if (eraseMode && tool == LineTool) {
        cursor.beginSelection(x - originX, y - originY);
    }
    beginStroke(x - originX, y - originY);
    mouseMove(x, y);
}

void FloorEditController::leftUp(int x, int y) {
    pointerX = x;
    pointerY = y;
    if (mode == EventLayer) {
        EventManager& events = floor.getEventManager();
        GameEvent* event = events.getGrabbedEvent();
        if (!event) return;
        // The old cell must be read before the drop, which changes the event's position. The undo
        // step identifies the event by its place in the list, hence the search below.
        const int fromColumn = event->getColumn();
        const int fromRow = event->getRow();
        events.dropGrabbedEvent(getColumnUnderPointer(), getRowUnderPointer(), floor.getWidth(), floor.getHeight());
        if (event->getColumn() != fromColumn || event->getRow() != fromRow) {
            const auto& list = events.getEvents();
            const auto found =
                std::find_if(list.begin(), list.end(), [event](const auto& e) { return e.get() == event; });
            if (found != list.end())
                recordEventMove(static_cast<int>(found - list.begin()), fromColumn, fromRow, event->getColumn(),
                                event->getRow());
        }
        if (listener) listener->eventListChanged();
        view->refreshAll();
        return;
    }
    // A drag that began on the event layer ends without moving when the layer changed.
    floor.getEventManager().releaseGrab();
    finishStroke(currentTile);
}

void FloorEditController::rightUp(int x, int y) {
    pointerX = x;
    pointerY = y;
    if (mode == EventLayer) {
        contextMenu();
        return;
    }
    // After a pick there is nothing to finish; only an erasing line is still waiting to be drawn.
    if (eraseMode) finishStroke(0);
}

// Pencil strokes have painted during the drag, so only a line remains to be put into the cells.
// drawLine paints without repainting, so the whole pane is refreshed afterwards.
void FloorEditController::finishStroke(int value) {
    if (tool == LineTool && cursor.isSelecting()) {
        drawLine(value);
        cursor.cancelSelection();
        view->refreshAll();
    }
}

void FloorEditController::cancelStroke() {
    // The stroke's cells go back (whole-floor edits are committed when they are made), a line
    // being drawn is dropped and a dragged event stays where it was.
    floor.getEventManager().releaseGrab();
    cursor.cancelSelection();
    // Drops the buffered wall points too, so they cannot be replayed into a later stroke.
    beginStroke(0, 0);
    restoreFromCommitted();
    view->refreshAll();
}

bool FloorEditController::isOverGrid(int x, int y) const {
    const int qx = x - originX;
    const int qy = y - originY;
    return qx >= 0 && qy >= 0 && qx < std::min(floor.getWidth(), kGridCells) * cellSize &&
           qy < std::min(floor.getHeight(), kGridCells) * cellSize;
}

void FloorEditController::mouseMove(int x, int y) {
    pointerX = x;
    pointerY = y;
    // The pointer position is kept even off the grid, but painting, cursor and notifications stop
    // there.
    if (!isOverGrid(x, y)) return;
    const int qx = x - originX;
    const int qy = y - originY;
    cursor.setPosition(x, y);
    if (mode != EventLayer) {
        const int state = buttons.getState();
        // Tested before the plain pencil branches, because those would paint a wall without
        // working out the stroke's axis.
        if (isWallStroke()) {
            followStroke(qx, qy);
        } else if (state == MouseButtonStateMachine::LeftHeld) {
            if (tool == PencilTool) {
                paintAt(currentTile, qx, qy, true);
            } else if (tool == LineTool && cursor.isSelecting()) {
                cursor.setSelectionEnd(qx, qy);
            }
        } else if (state == MouseButtonStateMachine::RightHeld) {
            if (tool == PencilTool && !eraseMode) {
                pickValueAt(qx, qy);
            } else if (tool == PencilTool) {
                strokePoint(qx, qy);
            } else if (tool == LineTool && eraseMode && cursor.isSelecting()) {
                cursor.setSelectionEnd(qx, qy);
            }
        }
    }
    view->notify(100);
    view->notify(101);
}

bool FloorEditController::isWallStroke() const {
    const int state = buttons.getState();
    return mode == CellLayers && !layer1Selected && tool == PencilTool &&
           (state == MouseButtonStateMachine::LeftHeld || (state == MouseButtonStateMachine::RightHeld && eraseMode));
}

// The right button clears only values equal to the current one: with 5 current, a 3 stays. With 0
// current it clears whatever it meets.
void FloorEditController::strokePoint(int qx, int qy) {
    if (buttons.getState() == MouseButtonStateMachine::LeftHeld) paintAt(currentTile, qx, qy, true);
    else if (currentTile == 0 || currentTile == getValueAt(qx, qy)) paintAt(0, qx, qy, true);
}

void FloorEditController::beginStroke(int qx, int qy) {
    strokeAxis = NoAxis;
    strokeAnchorX = qx;
    strokeAnchorY = qy;
    strokeStart.clear();
}

void FloorEditController::followStroke(int qx, int qy) {
    // The side a wall stroke draws follows the stroke's direction over the last quarter cell
    // of travel: a horizontal stroke draws the top or bottom sides, a vertical one the left or
    // right sides, whichever the pointer is nearer. Until the stroke has travelled that far the
    // nearest edge is drawn (as a click does); the first decision draws those points again.
    const int dx = qx - strokeAnchorX;
    const int dy = qy - strokeAnchorY;
    // With cells of 16 the threshold is 4 pixels. From anchor (40, 40) to (45, 42) dx is 5 and dy
    // is 2, so the axis becomes horizontal; equal distances also count as horizontal.
    if (std::max(std::abs(dx), std::abs(dy)) >= std::max(cellSize / 4, 1)) {
        const bool first = strokeAxis == NoAxis;
        strokeAxis = std::abs(dx) >= std::abs(dy) ? HorizontalAxis : VerticalAxis;
        // Moving the anchor makes the next decision depend on fresh travel only, so a stroke can
        // turn a corner and switch sides.
        strokeAnchorX = qx;
        strokeAnchorY = qy;
        if (first && !strokeStart.empty()) {
            // The first points may have drawn sides that don't fit the axis. Nothing of this
            // stroke is committed yet, so committed still has the cells from before it. Later
            // changes of axis skip this and keep what was drawn.
            restoreFromCommitted();
            for (const auto& [px, py] : strokeStart) strokePoint(px, py);
            strokeStart.clear();
            view->refreshAll();
        }
    }
    if (strokeAxis == NoAxis) strokeStart.emplace_back(qx, qy);
    strokePoint(qx, qy);
}

// Cells

int FloorEditController::sideAt(int qx, int qy) const {
    // Offsets are measured from the cell's centre. With cells of 16, position (37, 20) gives dx -3
    // and dy -4: north without an axis or with a horizontal one, west with a vertical one.
    const int dx = qx % cellSize - cellSize / 2;
    const int dy = qy % cellSize - cellSize / 2;
    if (strokeAxis == HorizontalAxis) return dy < 0 ? Direction::North : Direction::South;
    if (strokeAxis == VerticalAxis) return dx < 0 ? Direction::West : Direction::East;
    if (std::abs(dx) >= std::abs(dy)) return dx < 0 ? Direction::West : Direction::East;
    return dy < 0 ? Direction::North : Direction::South;
}

int FloorEditController::getValueAt(int qx, int qy) {
    // Outside the floor the current value is returned, so a comparison with it finds no
    // difference.
    if (qx < 0 || qy < 0) return currentTile;
    const int x = qx / cellSize + firstColumn;
    const int y = qy / cellSize + firstRow;
    if (!insideFloor(x, y)) return currentTile;
    if (mode == AreaLayer) {
        const AreaModel* area = floor.getAreaManager().findAreaAt(x, y);
        return area ? area->getNumber() : 0;
    }
    if (layer1Selected) return floor.getCellAttribute(x, y);
    return floor.getWall(x, y, sideAt(qx, qy));
}

// False means either outside the floor or already current; rightDown treats both as a request to
// erase.
bool FloorEditController::pickValueAt(int qx, int qy) {
    if (qx < 0 || qy < 0 || !insideFloor(qx / cellSize + firstColumn, qy / cellSize + firstRow)) return false;
    const int value = getValueAt(qx, qy);
    if (value == currentTile) return false;
    currentTile = value;
    if (listener) listener->tileChosen(value);
    return true;
}

void FloorEditController::paintAt(int value, int qx, int qy, bool repaint) {
    if (qx < 0 || qy < 0) return;
    const int column = qx / cellSize;
    const int row = qy / cellSize;
    if (column < MyrMap::kMaxSize && row < MyrMap::kMaxSize) paintCell(value, column, row, sideAt(qx, qy), repaint);
}

bool FloorEditController::paintCell(int value, int column, int row, int side, bool repaint) {
    int x = static_cast<uint16_t>(firstColumn + column);
    int y = static_cast<uint16_t>(firstRow + row);
    // One column or row past the edge stands for the first: on a floor 30 wide, x 30 becomes 0,
    // while 31 is refused below. The repainted rectangle stays where the pointer is.
    if (x == floor.getWidth()) x = 0;
    if (y == floor.getHeight()) y = 0;
    if (!insideFloor(x, y)) return false;
    if (tool == PaintTool) return false;
    const int left = column * cellSize + originX;
    const int top = row * cellSize + originY;
    bool changed = false;
    if (mode == AreaLayer) {
        changed = paintArea(value, x, y);
        if (changed) view->notify(102);
        if (repaint) view->invalidate(left, top, left + cellSize, top + cellSize);
        return changed;
    }
    if (mode != CellLayers) return false;
    if (layer1Selected) {
        uint8_t& attribute = floor.getCell(x, y).attribute;
        changed = attribute != static_cast<uint8_t>(value);
        attribute = static_cast<uint8_t>(value);
        if (repaint) view->invalidate(left, top, left + cellSize, top + cellSize);
    } else {
        changed = floor.setWall(value & 0xFF, side, x, y);
        if (repaint || changed) {
            const int half = cellSize / 2;
            // Reaches half a cell and a pixel beyond the cell on each side, since a wall sits on
            // the cell's edge: 34 by 34 pixels for cells of 16.
            view->invalidate(left - half - 1, top - half - 1, left + cellSize + half + 1, top + cellSize + half + 1);
            // A side on the floor's border also shows on the opposite border.
            if ((side == Direction::West && x == 0) || (side == Direction::East && x == floor.getWidth() - 1) ||
                (side == Direction::North && y == 0) || (side == Direction::South && y == floor.getHeight() - 1))
                view->refreshAll();
        }
    }
    // Callers that pass repaint as false have to refresh the preview themselves; drawLine's caller
    // does so with refreshAll.
    if (changed && repaint) updatePreviewNear(x, y);
    return changed;
}

bool FloorEditController::paintArea(int number, int x, int y) {
    AreaManager& areas = floor.getAreaManager();
    if (number == 0) {
        bool held = false;
        // Counts down so that removing an emptied area does not shift the indexes still to be
        // visited.
        for (int i = areas.getAreaCount() - 1; i >= 0; --i) {
            AreaModel* area = areas.getArea(i);
            if (!area->removeCell(x, y)) continue;
            held = true;
            if (area->getCellCount() == 0) areas.removeArea(i);
        }
        return held;
    }
    for (int i = 0; i < areas.getAreaCount(); ++i) {
        AreaModel* area = areas.getArea(i);
        if (area->getNumber() != number) continue;
        area->addCell(x, y);
        return true;
    }
    // No area has this number yet, so one is created with this cell and becomes the current area.
    areas.setCurrentIndex(areas.insertArea(AreaModel(number, x, y)));
    return true;
}

void FloorEditController::drawLine(int value) {
    const int c = cellSize;
    const bool walls = mode == CellLayers && !layer1Selected;
    const int h = walls ? c / 2 : 0;
    // Walls snap to the nearest grid line, cells to the cell's own corner. With cells of 16,
    // position 25 becomes 32 for walls and 16 for cells. Negative results become -1, which drops
    // the whole line.
    const auto snap = [c, h](int v) { return v + h < 0 ? -1 : (v + h) / c * c; };
    const int x1 = snap(cursor.getSelectionStart().x);
    const int y1 = snap(cursor.getSelectionStart().y);
    const int x2 = snap(cursor.getSelectionEnd().x);
    const int y2 = snap(cursor.getSelectionEnd().y);
    if (x1 < 0 || y1 < 0 || x2 < 0 || y2 < 0) return;
    const auto paint = [&](int qx, int qy) {
        // A right-button line clears only cells or sides that hold the current value, as
        // strokePoint does.
        if (value == 0 && eraseMode && currentTile != 0 && getValueAt(qx, qy) != currentTile) return;
        paintAt(value, qx, qy, false);
    };
    // Along row line y2 from x1 towards x2.
    int steps = std::abs(x1 - x2) / c + (walls ? 0 : 1);
    int stepX = x2 >= x1 ? c : -c;
    int x = x1 + c / 2;
    // Going left, the first segment lies before x1: from 64 to 16 the points are 56, 40 and 24,
    // the same three as when going right.
    if (walls && x1 > x2) x -= c;
    for (int i = 0; i < steps; ++i, x += stepX) paint(x, y2);
    // Along column line x1 from y1 towards y2.
    steps = std::abs(y1 - y2) / c;
    const int stepY = y2 >= y1 ? c : -c;
    int y = y1 + c / 2;
    if (walls && y2 < y1) y -= c;
    for (int i = 0; i < steps; ++i, y += stepY) paint(x1, y);
}

void FloorEditController::commitEdits() {
    const int width = floor.getWidth();
    const int height = floor.getHeight();
    // The bounds start inverted, so an unchanged floor fails the test below and adds no undo step.
    // Changes at (3, 2) and (7, 5) are pushed as the one rectangle 3, 2, 7, 5.
    int left = width;
    int top = height;
    int right = 0;
    int bottom = 0;
    const MyrMap::CellGrid& cells = floor.getCells();
    for (int y = 0; y < height; ++y) {
        // Rows are kMaxSize cells apart in the grid, whatever the floor's width.
        const size_t row = static_cast<size_t>(y * MyrMap::kMaxSize);
        for (int x = 0; x < width; ++x) {
            if (cells[row + static_cast<size_t>(x)] == committed[row + static_cast<size_t>(x)]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The push has to come before updateCommitted, while committed still holds the old cells that
    // undo needs.
    if (left <= right && top <= bottom) history.push(left, top, right, bottom);
    updateCommitted();
}

void FloorEditController::restoreFromCommitted() { floor.getCells() = committed; }

// Takes floor cells, not visible ones: x 5 with first column 3 and cells of 16 starts at 2 * 16 +
// 20 = 52. The rectangle also covers one pixel to the left and above.
void FloorEditController::invalidateCell(int x, int y) {
    const int left = (x - firstColumn) * cellSize + originX;
    const int top = (y - firstRow) * cellSize + originY;
    view->invalidate(left - 1, top - 1, left + cellSize, top + cellSize);
}

void FloorEditController::renderPreview() { view->renderPreview(viewpoint); }

void FloorEditController::updatePreviewNear(int x, int y) {
    // Without room beside the grid no preview is rendered; otherwise only a change the viewpoint
    // can see is worth rendering.
    if (!isGridNarrowerThanClient()) return;
    if (viewpoint.sees(x, y)) renderPreview();
}

}  // namespace editor
