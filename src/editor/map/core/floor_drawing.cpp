/*
 * Paints the floor editor's grid in two stages that have to run in order. Cells and numbers go
 * into the back buffer, either whole or for one region; when the region painter returns false, the
 * caller must fall back to the whole paint. The overlay painter then takes the back buffer's
 * pixels, adds marker, areas and cursor, and writes out the result, so the back buffer must be
 * current first. The two region painters each keep a static scratch surface between calls. Floor
 * cells become pixels through the controller's cell size, origin and first visible cell.
 */
#include "editor/map/core/floor_drawing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/map/core/floor_edit_controller.h"
#include "foundation/field_formats.h"
#include "media/bitmap.h"

namespace editor {

namespace {

// Packs red into the lowest byte and blue into the third, the COLORREF order: rgb(50, 50, 200)
// gives 0xC83232. The parts are not masked, so a value outside 0 to 255 would run into the
// neighbouring bytes.
constexpr COLORREF rgb(int r, int g, int b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

// Pads to at least two digits: 7 gives "07", while 123 stays "123". Widening char by char is
// enough because the text is plain ASCII.
std::u16string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Each axis is clamped at zero separately, so a miss in one direction leaves the other size
// standing: {0, 0, 10, 10} and {2, 20, 4, 4} give width 4 and height 0.
Rect intersect(const Rect& a, const Rect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// Copies the pixels of a region as they are (no colour key, no blending); both surfaces are
// 32-bit and hold the region.
void copyRegion(Graphics& to, Graphics& from, const Rect& region) {
    Bitmap& target = to.getImage().getBitmap();
    const Bitmap& source = from.getImage().getBitmap();
    uint8_t* out = target.getBits();
    const uint8_t* in = source.getBits();
    // A surface without pixels makes the copy a no-op. Below, each side uses its own stride, since
    // the two bitmaps' rows may differ in length.
    if (!out || !in) return;
    for (int y = region.y; y < region.y + region.height; ++y)
        std::memcpy(out + static_cast<size_t>(y) * target.getStride() + static_cast<size_t>(region.x) * 4,
                    in + static_cast<size_t>(y) * source.getStride() + static_cast<size_t>(region.x) * 4,
                    static_cast<size_t>(region.width) * 4);
}

// The cursor cell's top-left pixel.
void cursorCell(const FloorEditController& editor, int& x, int& y) {
    // Integer division cuts the pointer down to its cell: with cells of 32 and origin 36, x = 110
    // gives 74 / 32 = 2 and so pixel 100. It rounds toward zero, so a pointer less than one cell
    // before the origin still lands in the first cell.
    const int c = editor.getCellSize();
    const int ox = editor.getOriginX();
    const int oy = editor.getOriginY();
    x = (editor.getCursorX() - ox) / c * c + ox;
    y = (editor.getCursorY() - oy) / c * c + oy;
}

// Draws the viewpoint in one of two looks: a frame of the player picture, or a blue square with an
// arrow when there is no usable picture.
void drawMarker(Graphics& g, const FloorEditController& editor, bool focused, Image* player, const Rect& clip) {
    const DungeonViewpoint& view = editor.getViewpoint();
    const int c = editor.getCellSize();
    // Floor cell to pixels: column 5 with first visible column 3, cells of 32 and origin 36 starts
    // at 2 * 32 + 36 = 100.
    const Rect rect{(view.getColumn() - editor.getFirstVisibleColumn()) * c + editor.getOriginX(),
                    (view.getRow() - editor.getFirstVisibleRow()) * c + editor.getOriginY(), c, c};
    if (intersect(rect, clip).width == 0) return;
    if (player && player->getHeight() > 0) {
        // With a picture loaded but no focus nothing is drawn at all; the arrow is no substitute
        // in that case.
        if (!focused) return;
        // The picture is a strip of square frames, as wide as it is high, in the order north,
        // east, south, west. At height 48, south reads from x = 96.
        const int side = player->getHeight();
        int frame = 0;
        switch (view.getDirection().getValue()) {
        case Direction::East: frame = 1; break;
        case Direction::South: frame = 2; break;
        case Direction::West: frame = 3; break;
        default: break;
        }
        g.drawImage(*player, rect, {frame * side, 0, side, side});
        return;
    }
    g.setFillColor(rgb(50, 50, 200));
    g.fillRect(rect);
    g.setTextColor(rgb(255, 255, 255));
    g.setBackgroundMode(Transparent);
    // The upward arrow also serves as the default for a direction the switch does not list.
    const char16_t* arrow = u"\u2191";
    switch (view.getDirection().getValue()) {
    case Direction::East: arrow = u"\u2192"; break;
    case Direction::South: arrow = u"\u2193"; break;
    case Direction::West: arrow = u"\u2190"; break;
    default: break;
    }
    g.drawString(arrow, rect.x + 4, rect.y + 4);
}

// Areas are painted in list order, so where two share a cell the later one lies on top.
void drawAreas(Graphics& g, FloorEditController& editor, const Rect& clip) {
    AreaManager& areas = editor.getMapData().getAreaManager();
    const int c = editor.getCellSize();
    for (int i = 0; i < areas.getAreaCount(); ++i) {
        const AreaModel& area = *areas.getArea(i);
        const bool current = i == areas.getCurrentIndex();
        bool first = true;
        for (const auto& cell : area.getCells()) {
            // An area may list cells outside the floor; they are passed over and cannot receive
            // the number.
            if (cell.x < 0 || cell.y < 0 || cell.x >= editor.getMapData().getWidth() ||
                cell.y >= editor.getMapData().getHeight())
                continue;
            // Inset by one pixel at the left and top, so the fill leaves the cell's first pixel
            // row and column uncovered.
            const Rect rect{(cell.x - editor.getFirstVisibleColumn()) * c + editor.getOriginX() + 1,
                            (cell.y - editor.getFirstVisibleRow()) * c + editor.getOriginY() + 1, c - 1, c - 1};
            // Cells scrolled out to the left or above are dropped before the number is given away,
            // so it moves on to a cell still in view.
            if (rect.x < editor.getOriginX() || rect.y < editor.getOriginY()) continue;
            // The number goes into the area's first visible cell, wherever the region lies.
            const bool numbered = first;
            // Cleared before the clip test on purpose: otherwise a repaint that misses the first
            // cell would write the number a second time, into another cell.
            first = false;
            // The test box is 4 pixels larger on each side, so a cell just beside the region is
            // still painted and its frame cannot go missing at the region's edge.
            if (intersect({rect.x - 4, rect.y - 4, rect.width + 8, rect.height + 8}, clip).width == 0) continue;
            if (area.isRoom()) g.fillRectAlpha(rect, rgb(200, 64, 64), 160);
            else g.fillRectAlpha(rect, rgb(200, 200, 64), 30);
            if (numbered) {
                g.setBackgroundMode(Transparent);
                g.setTextColor(editor.getTextColor());
                g.drawString(decimalText(area.getNumber()), rect.x + 2, rect.y);
            }
            if (current) g.drawDoubleFrame(rect, 3, rgb(64, 230, 128), rgb(0, 100, 0));
            else g.drawDoubleFrame(rect, 2, rgb(64, 120, 64), rgb(0, 60, 0));
        }
    }
}

// Shows one of three things: the Line Tool's band while a line is being pulled, a single edge when
// walls are edited with a tool other than paint, or else a frame around the cursor cell.
void drawCursor(Graphics& g, const FloorEditController& editor, const Rect& clip) {
    const int c = editor.getCellSize();
    const int ox = editor.getOriginX();
    const int oy = editor.getOriginY();
    const int mode = editor.getMode();
    // Layer 2 works on cell edges instead of whole cells, which changes both the band and the
    // cursor.
    const bool walls = mode == FloorEditController::CellLayers && !editor.isLayer1Selected();
    g.setFillColor(rgb(80, 80, 255));
    if (mode != FloorEditController::EventLayer && editor.getTool() == FloorEditController::LineTool &&
        editor.isLineActive()) {
        if (!walls) {
            // Line ends are relative to the grid origin, which is added back when drawing. The
            // band is an L: down the start column, then along the end row. With cells of 32, (40,
            // 10) to (100, 70) covers (1, 0), (1, 1) and then (1, 2) to (3, 2).
            const int x1 = std::max(editor.getLineStartX(), 0) / c;
            const int y1 = std::max(editor.getLineStartY(), 0) / c;
            const int x2 = std::max(editor.getLineEndX(), 0) / c;
            const int y2 = std::max(editor.getLineEndY(), 0) / c;
            for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
                // The corner belongs to the horizontal leg; blending it in both loops would tint
                // it twice.
                if (y == y2) continue;
                const Rect cell{x1 * c + ox, y * c + oy, c, c};
                if (intersect(cell, clip).width) g.fillRectAlpha(intersect(cell, clip), rgb(64, 128, 255), 128);
            }
            for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
                const Rect cell{x * c + ox, y2 * c + oy, c, c};
                if (intersect(cell, clip).width) g.fillRectAlpha(intersect(cell, clip), rgb(64, 128, 255), 128);
            }
        } else {
            // Rounds to the nearest grid line, not down to the cell: with cells of 32, 40 becomes
            // 32 and 50 becomes 64. Negative values count as 0.
            const auto snap = [c](int v) { return (std::max(v, 0) + c / 2) / c * c; };
            const int x1 = snap(editor.getLineStartX()) + ox;
            const int y1 = snap(editor.getLineStartY()) + oy;
            const int x2 = snap(editor.getLineEndX()) + ox;
            const int y2 = snap(editor.getLineEndY()) + oy;
            g.drawLine(x1, y1, x1, y2, rgb(210, 210, 210));
            g.drawLine(x1, y2, x2, y2, rgb(210, 210, 210));
            g.setPen(PenSolid, 2, rgb(30, 128, 255));
            g.drawLine(x1 + 1, y1 + 1, x1 + 1, y2 + 1, 0xFFFFFFFF);
            g.drawLine(x1 + 1, y2 + 1, x2 + 1, y2 + 1, 0xFFFFFFFF);
            // The scratch surface outlives this call, so the pen goes back to one pixel instead of
            // staying thick for later drawing.
            g.setPen(PenSolid, 1, 0);
        }
        // The band takes the place of the cell cursor, so neither the single edge nor the frame is
        // drawn with it.
        return;
    }
    int x = 0;
    int y = 0;
    cursorCell(editor, x, y);
    if (walls && editor.getTool() != FloorEditController::PaintTool) {
        MapCursor::fillEdge(g, x, y, c, editor.sideAt(editor.getCursorX() - ox, editor.getCursorY() - oy), clip);
        return;
    }
    for (int side : {Direction::North, Direction::East, Direction::West, Direction::South})
        MapCursor::fillEdge(g, x, y, c, side, clip);
}

}  // namespace

LogFont floorNumberFont(int cellSize) {
    LogFont font;
    font.face = u"IPAGothic";
    font.height = cellSize * 3 / 4;
    // Cells of 32 give 24 and then 22, while cells of 16 give 12 and keep it.
    if (font.height > 16) font.height -= 2;
    return font;
}

void drawFloorBackBuffer(Graphics& back, FloorEditController& editor) {
    MyrMap& floor = editor.getMapData();
    const int c = editor.getCellSize();
    const int ox = editor.getOriginX();
    const int oy = editor.getOriginY();
    back.setFillColor(editor.getBackgroundColor());
    back.fillRect(0, 0, back.getWidth(), back.getHeight());
    // Without the floor picture or the wall image the cells are left out, and the buffer shows
    // just background and numbers.
    const bool pictures = floor.hasImage(MyrMapImage::Floor2D) && floor.getWallImage() != nullptr;
    if (pictures)
        floor.drawRegion(back, editor.getFirstVisibleColumn(), editor.getFirstVisibleRow(), ox, oy, c, ox, oy,
                         back.getWidth(), back.getHeight());
    const LogFont font = floorNumberFont(c);
    back.setFont(font);
    back.setTextColor(editor.getTextColor());
    back.setBackgroundMode(Transparent);
    // Centres the digits' height in a cell: cells of 32 with a font of 22 leave a margin of 5.
    const int m = (c - font.height) / 2;
    const int rows = floor.getHeight();
    const int columns = floor.getWidth();
    const bool bottomUp = editor.isBottomUpNumbering();
    // Runs one row past kGridCells, the same count drawFloorBackRegion uses; the two have to
    // agree. Bottom-up numbering changes the label alone: of 20 rows, row 0 reads 19.
    for (int r = 0; r <= FloorEditController::kGridCells && editor.getFirstVisibleRow() + r < rows; ++r) {
        const int row = editor.getFirstVisibleRow() + r;
        back.drawString(twoDigits(bottomUp ? rows - 1 - row : row), ox - c + m, oy + m + r * c);
    }
    int y = oy - c + m;
    const int visibleRows = (back.getHeight() - oy) / c;
    // Column numbers normally stand above the grid. With bottom-up numbering and room to spare
    // they move below it: 15 rows of 32 from origin 36, with margin 5, put them at y = 521.
    if (bottomUp && std::min(rows, FloorEditController::kGridCells) < visibleRows) y = oy + rows * c + m;
    for (int k = 0; k <= FloorEditController::kGridCells && editor.getFirstVisibleColumn() + k < columns; ++k)
        back.drawString(twoDigits(editor.getFirstVisibleColumn() + k), ox + m + k * c, y);
    // A floor that gives up columns to the preview shows nothing of them: the strip under the
    // script view would show the cells behind it.
    if (editor.getGridRightLimit() < editor.getClientWidth()) {
        // Done after the numbers, so column numbers in the strip are wiped too. Ten page columns
        // of 32 from origin 36 blank everything from x = 356.
        const int right = ox + editor.getPageColumns() * c;
        if (right < back.getWidth()) {
            back.setFillColor(editor.getBackgroundColor());
            back.fillRect(right, 0, back.getWidth() - right, back.getHeight());
        }
    }
}

bool drawFloorBackRegion(Graphics& back, FloorEditController& editor, const Rect& region) {
    MyrMap& floor = editor.getMapData();
    const int c = editor.getCellSize();
    const int ox = editor.getOriginX();
    const int oy = editor.getOriginY();
    int columns = std::min(floor.getWidth() - editor.getFirstVisibleColumn(), FloorEditController::kGridCells + 1);
    // Only the columns shown beside the preview (the full redraw leaves the others blank).
    if (editor.getGridRightLimit() < editor.getClientWidth()) columns = std::min(columns, editor.getPageColumns());
    const int rows = std::min(floor.getHeight() - editor.getFirstVisibleRow(), FloorEditController::kGridCells + 1);
    // A floor scrolled past its end would give a negative count, hence the clamp to zero.
    const Rect cells = intersect({ox, oy, std::max(columns, 0) * c, std::max(rows, 0) * c},
                                 {0, 0, back.getWidth(), back.getHeight()});
    const Rect clip = intersect(region, {0, 0, back.getWidth(), back.getHeight()});
    // A region wholly off the surface has nothing to show and counts as done, so no full redraw
    // follows.
    if (clip.width <= 0 || clip.height <= 0) return true;
    if (clip.x < cells.x || clip.y < cells.y || clip.x + clip.width > cells.x + cells.width ||
        clip.y + clip.height > cells.y + cells.height)
        return false;
    // The cells around the region are drawn too (a wall reaches into its neighbour), on a
    // scratch surface; only the region is copied into the back buffer.
    static Graphics scratch;
    if (scratch.getWidth() != back.getWidth() || scratch.getHeight() != back.getHeight())
        scratch.createImage(back.getWidth(), back.getHeight());
    const Rect around = intersect({clip.x - c, clip.y - c, clip.width + 2 * c, clip.height + 2 * c},
                                  {0, 0, back.getWidth(), back.getHeight()});
    // The scratch surface still holds an earlier call's pixels, so the part about to be used is
    // cleared first.
    scratch.setFillColor(editor.getBackgroundColor());
    scratch.fillRect(around);
    // The widened rectangle may begin before the grid, for example at x = 4 when the origin is 36;
    // the drawing bounds are then pulled back to the origin.
    if (floor.hasImage(MyrMapImage::Floor2D) && floor.getWallImage() != nullptr)
        floor.drawRegion(scratch, editor.getFirstVisibleColumn(), editor.getFirstVisibleRow(), ox, oy, c,
                         std::max(around.x, ox), std::max(around.y, oy), around.x + around.width, around.y + around.height);
    // The region's walls reach a little over its neighbours' edges (and the last row's and
    // column's over the grid's outer edge): that much is copied too.
    const Rect reach = intersect({clip.x - kFloorWallReach, clip.y - kFloorWallReach, clip.width + 2 * kFloorWallReach,
                                  clip.height + 2 * kFloorWallReach},
                                 intersect({cells.x - kFloorWallReach, cells.y - kFloorWallReach,
                                            cells.width + 2 * kFloorWallReach, cells.height + 2 * kFloorWallReach},
                                           around));
    copyRegion(back, scratch, reach);
    return true;
}

void drawFloorOverlay(Graphics& overlay, Graphics& back, FloorEditController& editor, const Rect& region,
                      bool focused, Image* playerPicture) {
    // Limited by both surfaces, because the copies read from one and write to the other.
    const Rect clip = intersect(region, {0, 0, std::min(overlay.getWidth(), back.getWidth()),
                                         std::min(overlay.getHeight(), back.getHeight())});
    if (clip.width <= 0 || clip.height <= 0) return;
    // The moving parts are drawn on a scratch copy of the back buffer's region, then only the
    // region is copied: what spills over its edge never reaches the overlay, so composing a
    // box gives the same pixels as composing everything.
    static Graphics scratch;
    if (scratch.getWidth() != overlay.getWidth() || scratch.getHeight() != overlay.getHeight())
        scratch.createImage(overlay.getWidth(), overlay.getHeight());
    copyRegion(scratch, back, clip);
    scratch.setFont(floorNumberFont(editor.getCellSize()));
    scratch.setTextColor(editor.getTextColor());
    // The order decides what covers what: marker at the bottom, areas over it, cursor on top.
    drawMarker(scratch, editor, focused, playerPicture, clip);
    // While the middle button is held, areas and cursor are left out and just the marker remains.
    if (editor.getMouseState() != MouseButtonStateMachine::MiddleHeld) {
        if (editor.getMode() == FloorEditController::AreaLayer) drawAreas(scratch, editor, clip);
        drawCursor(scratch, editor, clip);
    }
    copyRegion(overlay, scratch, clip);
}

Rect floorCursorBox(const FloorEditController& editor) {
    const int c = editor.getCellSize();
    int x = 0;
    int y = 0;
    cursorCell(editor, x, y);
    Rect box{x - 3, y - 3, c + 6, c + 6};
    if (editor.isLineActive()) {
        const int ox = editor.getOriginX();
        const int oy = editor.getOriginY();
        // The band's cells plus one cell on each side. With cells of 32 and origin 36, x from 40
        // to 100 gives 36 to 196 around cells at 68 to 164. The spare cell also takes in wall
        // lines, which can snap to the next grid line.
        const int left = std::min(editor.getLineStartX(), editor.getLineEndX()) / c * c + ox - c;
        const int top = std::min(editor.getLineStartY(), editor.getLineEndY()) / c * c + oy - c;
        const int right = std::max(editor.getLineStartX(), editor.getLineEndX()) / c * c + ox + 2 * c;
        const int bottom = std::max(editor.getLineStartY(), editor.getLineEndY()) / c * c + oy + 2 * c;
        box = {left, top, right - left, bottom - top};
    }
    return box;
}

void drawWarpLine(Graphics& back, const FloorEditController& editor, int fromColumn, int fromRow, int toColumn,
                  int toRow) {
    const int c = editor.getCellSize();
    // Both ends are cell centres. Nothing is clipped here, so a cell scrolled out of view gives a
    // point outside the grid.
    const int ex = (fromColumn - editor.getFirstVisibleColumn()) * c + editor.getOriginX() + c / 2;
    const int ey = (fromRow - editor.getFirstVisibleRow()) * c + editor.getOriginY() + c / 2;
    const int dx = (toColumn - editor.getFirstVisibleColumn()) * c + editor.getOriginX() + c / 2;
    const int dy = (toRow - editor.getFirstVisibleRow()) * c + editor.getOriginY() + c / 2;
    // The darker line, shifted by one pixel, goes first so that the light one lies over it like a
    // line over its shadow.
    back.drawLine(ex + 1, ey + 1, dx + 1, dy + 1, rgb(70, 70, 255));
    back.drawLine(ex, ey, dx, dy, rgb(200, 200, 255));
    back.setFillColor(rgb(70, 70, 255));
    back.drawEllipse(dx - c / 2, dy - c / 2, c, c);
}

}  // namespace editor
