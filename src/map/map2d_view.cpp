// Map2D: the per-frame update (water animation, movement, wrapping, the box transition) and the
// drawing of the view, of cell regions and of the whole map as a picture.
#include <algorithm>
#include <cstring>

#include "database/tile_setting_list.h"
#include "foundation/format_string.h"
#include "foundation/text_conversion.h"
#include "map/auto_tile_painter.h"
#include "map/cell_wrap.h"
#include "map/frame_clock.h"
#include "map/map2d.h"

namespace {

// Milliseconds per animation frame of the water tiles, and the length of their cycle.
constexpr int kWaterFrameMs = 500;
constexpr int kWaterCycleMs = 2000;
// Clock milliseconds per step of the box transition, and the counter's step.
constexpr int kTransitionStepMs = 25;
constexpr int kTransitionStep = 5;
// The largest piece drawn at once when a map is saved as a picture.
constexpr int kPictureChunk = 4096;

// Plain division rounds toward zero and would put pixel -5 in cell 0; with 16-pixel cells this
// gives -1. Camera positions can be negative on looping axes and on maps smaller than the view.
int floorDiv(int value, int divisor) {
    const int quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

}  // namespace

// Water and the box transition share one clock. While the transition runs, the early return holds
// water, events, player and wrapping still.
void Map2D::update() {
    int& clock = animationClock();
    clock += FrameClock::getInstance().getElapsed();
    if (transitionCounter > 0) {
        // Raising the clock makes the first step happen at once. Later steps wait for 25 ms, and
        // each zeroes the clock, so one update takes at most one step however much time has
        // passed.
        if (transitionCounter == kTransitionStart) clock = kTransitionStepMs;
        if (clock >= kTransitionStepMs) {
            transitionCounter -= kTransitionStep;
            clock = 0;
        }
        return;
    }
    bool water = false;
    if (!cells.empty()) {
        uint16_t* layer0 = cells.data();
        // Layer 0 is stored first, so its cells are the first rows x columns values.
        const size_t count = static_cast<size_t>(rows) * columns;
        for (size_t i = 0; i < count; ++i) {
            // Tiles 0 to 3 of the bottom layer are the water tiles. The frame is written into the
            // map's own cells, so they hold the current frame and not the value that was loaded.
            if (layer0[i] > 3) continue;
            if (clock >= kWaterCycleMs) clock = 0;
            const int frame = clock / kWaterFrameMs;
            // The frames run 0, 1, 2, 1: a clock of 1600 gives frame 3, which is shown as tile 1.
            // Tile 3 itself is never written.
            layer0[i] = static_cast<uint16_t>(frame == 3 ? 1 : frame);
            water = true;
        }
    }
    // Without water nothing resets the clock: keep it in its cycle.
    if (!water) clock %= kWaterCycleMs;
    // Wrapping comes last, after events and player have had their update, so it works on this
    // frame's positions.
    for (const auto& event : events.getEvents()) event->update();
    if (player) player->update();
    wrapObjects();
}

// Moves an object by one whole map size, which is the same place on a looping map. With 20 columns
// of 16 pixels, 305 becomes -15 and -20 becomes 300. drawCharacters draws the copies that hide the
// jump at the seam.
void Map2D::wrapObjects() {
    const int tile = getCellSize();
    const int width = columns * tile;
    const int height = rows * tile;
    auto wrap = [&](GameObject& object) {
        if (wrapsColumns()) {
            if (object.getPixelX() > width - tile) object.setPixelX(object.getPixelX() - width);
            else if (object.getPixelX() < 0) object.setPixelX(object.getPixelX() + width);
        }
        if (wrapsRows()) {
            if (object.getPixelY() > height - tile) object.setPixelY(object.getPixelY() - height);
            else if (object.getPixelY() < 0) object.setPixelY(object.getPixelY() + height);
        }
    };
    for (const auto& event : events.getEvents()) wrap(*event);
    if (player) wrap(*player);
}

// The map pixel shown at the view's top left corner, centred on the player if there is one. On an
// axis that does not loop, the view stays within the map, or a smaller map is centred: 160 pixels
// in a view of 320 give -80, a margin of 80 on each side. A looping axis is left unclamped, and
// drawLayer wraps its cells.
Point Map2D::getCameraPosition() const {
    const int tile = getCellSize();
    const int viewWidth = surface.getWidth();
    const int viewHeight = surface.getHeight();
    int cameraX = player ? player->getPixelX() - viewWidth / 2 : 0;
    int cameraY = player ? player->getPixelY() - viewHeight / 2 : 0;
    const int mapWidth = columns * tile;
    const int mapHeight = rows * tile;
    if (!wrapsColumns())
        cameraX = mapWidth < viewWidth ? (mapWidth - viewWidth) / 2 : std::clamp(cameraX, 0, mapWidth - viewWidth);
    if (!wrapsRows())
        cameraY = mapHeight < viewHeight ? (mapHeight - viewHeight) / 2 : std::clamp(cameraY, 0, mapHeight - viewHeight);
    return Point{cameraX, cameraY};
}

// Composes the frame on the map's own surface from back to front: black, the layers, the
// characters, the upper tiles, the transition bars and the readout. Only the finished surface is
// drawn to the target.
void Map2D::drawView(Graphics& graphics) {
    const int tile = getCellSize();
    const int viewWidth = surface.getWidth();
    const int viewHeight = surface.getHeight();
    const Point camera = getCameraPosition();
    const int cameraX = camera.x;
    const int cameraY = camera.y;
    // The ends are exclusive, with a spare cell before the view. A camera at 100, 16-pixel cells
    // and a view of 320 give columns 5 to 26, and the view's last pixel, 419, lies in column 26.
    const int firstColumn = floorDiv(cameraX, tile) - 1;
    const int firstRow = floorDiv(cameraY, tile) - 1;
    const int endColumn = floorDiv(cameraX, tile) + viewWidth / tile + 1;
    const int endRow = floorDiv(cameraY, tile) + viewHeight / tile + 1;

    // The margins around a small map, and the previous frame, are black.
    surface.setFillColor(0);
    surface.fillRect(0, 0, viewWidth, viewHeight);

    std::vector<GameObject*> characters;
    characters.reserve(events.getEvents().size() + 1);
    for (const auto& event : events.getEvents())
        if (event->isActive()) characters.push_back(event.get());
    if (player) characters.push_back(player);
    // Characters lower on the map are drawn later and overlap those behind them. The stable sort
    // keeps the list order at equal heights, so the player, added last, comes in front of events
    // there.
    std::stable_sort(characters.begin(), characters.end(),
                     [](const GameObject* a, const GameObject* b) { return a->getPixelY() < b->getPixelY(); });

    // Pass 0 goes below the characters; pass 1 after them puts upper tiles over them.
    for (int layer = 0; layer < layers; ++layer)
        drawLayer(surface, firstColumn, firstRow, endColumn, endRow, cameraX, cameraY, layer, -1, 0);
    drawCharacters(characters, cameraX, cameraY);
    for (int layer = 0; layer < layers; ++layer)
        drawLayer(surface, firstColumn, firstRow, endColumn, endRow, cameraX, cameraY, layer, -1, 1);

    // The box grows from the centre as the counter falls. Halfway through, a view of 320 x 240
    // shows a box of 160 x 120 at (80, 60). The upper and lower bars take the full width and the
    // side bars only the box's height, so together they cover everything around it.
    if (transitionCounter > 0) {
        const double opened = (kTransitionStart - transitionCounter) / static_cast<double>(kTransitionStart);
        const int boxWidth = static_cast<int>(viewWidth * opened);
        const int boxHeight = static_cast<int>(viewHeight * opened);
        const int left = (viewWidth - boxWidth) / 2;
        const int top = (viewHeight - boxHeight) / 2;
        surface.setFillColor(0);
        surface.fillRect(0, 0, viewWidth, top);
        surface.fillRect(0, top + boxHeight, viewWidth, viewHeight - top - boxHeight);
        surface.fillRect(0, top, left, boxHeight);
        surface.fillRect(left + boxWidth, top, viewWidth - left - boxWidth, boxHeight);
    }

    // The position goes below the two lines of the map's path and size, a line for each.
    constexpr int kTextLeft = 8, kTextTop = 8;
    if (readoutShown) {
        surface.drawString(toWide(formatNarrowString("Map:%s\r\nW:%d H:%d", getPath().c_str(), columns, rows)), kTextLeft,
                           kTextTop);
    }
    if (player && readoutShown) {
        const int line = surface.getFontHeight() + surface.getLineSpacing();
        surface.drawString(toWide(formatNarrowString("MX:%d MY:%d", player->getColumn(), player->getRow())), kTextLeft,
                           kTextTop + 2 * line);
    }

    // The surface is fitted to the target's size only here, so the camera and cell arithmetic
    // above does not depend on that size.
    graphics.drawBitmap(surface.getImage().getBitmap(), Rect(0, 0, graphics.getWidth(), graphics.getHeight()),
                        Rect(0, 0, viewWidth, viewHeight));
}

// A character near a looping edge must also show at the opposite edge, so it is drawn again one
// map size away on each side. That makes one copy without looping, three with one looping axis and
// nine with both, where the corners need copies too.
void Map2D::drawCharacters(const std::vector<GameObject*>& characters, int cameraX, int cameraY) {
    const int width = columns * getCellSize();
    const int height = rows * getCellSize();
    std::vector<std::pair<int, int>> offsets = {{0, 0}};
    if (wrapsColumns()) offsets.insert(offsets.end(), {{width, 0}, {-width, 0}});
    if (wrapsRows()) offsets.insert(offsets.end(), {{0, height}, {0, -height}});
    if (loop == kLoopBoth) offsets.insert(offsets.end(), {{width, height}, {-width, height}, {width, -height}, {-width, -height}});
    for (GameObject* character : characters)
        for (const auto& [ox, oy] : offsets) character->drawAt(surface, cameraX - ox, cameraY - oy);
}

// Here x and y are the map pixel at the target's top left, and the end column and row are
// exclusive. With a setting, pass 0 draws the ground picture and pass 1 only what belongs above
// the characters.
void Map2D::drawLayer(Graphics& graphics, int firstColumn, int firstRow, int endColumn, int endRow, int x, int y,
                      int layer, int tint, int pass) {
    Image* image = getLayerImage(layer);
    if (!image || !image->isLoaded() || cells.empty() || layer >= layers) return;
    const TileSettingData* setting = getTileSettingOfLayer(layer);
    // Clipping keeps the cell index below in range on axes that do not loop. Looping axes keep
    // their outside cells, which are wrapped one by one.
    if (!wrapsColumns()) {
        firstColumn = std::max(firstColumn, 0);
        endColumn = std::min(endColumn, static_cast<int>(columns));
    }
    if (!wrapsRows()) {
        firstRow = std::max(firstRow, 0);
        endRow = std::min(endRow, static_cast<int>(rows));
    }
    graphics.setFillColor(0);
    // The bottom layer is drawn without its colour key; upper layers use theirs so that lower
    // layers show through.
    image->setColorKeyEnabled(layer != 0);
    const int tile = getCellSize();
    const uint16_t* layerCells = getLayerCells(layer);
    for (int r = firstRow; r < endRow; ++r) {
        const int row = wrapsRows() ? wrapCell(r, rows) : r;
        for (int c = firstColumn; c < endColumn; ++c) {
            const int column = wrapsColumns() ? wrapCell(c, columns) : c;
            const int t = layerCells[static_cast<size_t>(row) * columns + static_cast<size_t>(column)];
            if (layer != 0 && t == 0) continue;
            // Uses the unwrapped cell: column -1 of 20 reads the tile of column 19 but lands just
            // left of column 0.
            const Rect destination(c * tile - x, r * tile - y, tile, tile);
            bool draw = true;
            if (setting && !covered) {
                draw = pass == 0 || setting->isUpperTile(t);
            } else if (setting) {
                if (setting->isCovering(t)) continue;
                if (isCoveredCell(column, row)) {
                    draw = pass == 0 || setting->isUpperTile(t);
                } else {
                    // Blackened in pass 1, after the characters, so those outside the covered area
                    // disappear too.
                    if (pass == 1) graphics.fillRect(destination);
                    draw = false;
                }
            }
            if (draw) drawTile(graphics, layerCells, columns, rows, t, column, row, layer, destination, tint);
        }
    }
}

// Lets the automatic tile painter try first and falls back to copying the tile from the sheet when
// paint returns false.
void Map2D::drawTile(Graphics& graphics, const uint16_t* layerCells, int columnCount, int rowCount, int tile,
                     int column, int row, int layer, const Rect& destination, int tint) {
    Image* image = getLayerImage(layer);
    if (!image || !image->isLoaded()) return;
    const int sheetColumns = std::max(image->getColumns(), 1);
    // Tiles are numbered row by row through the sheet: with 8 columns, tile 19 is at column 3, row
    // 2. The minimum of one column above prevents a division by zero.
    const Rect source((tile % sheetColumns) * image->getCellWidth(), (tile / sheetColumns) * image->getCellHeight(),
                      image->getCellWidth(), image->getCellHeight());
    // The painter is a shared instance, so image and cells are set before each paint; otherwise it
    // would still hold those of the previous layer or map.
    AutoTilePainter& painter = AutoTilePainter::getInstance();
    painter.setImage(image);
    painter.setCells(layerCells, columnCount, rowCount);
    if (layer != 0) {
        if (!painter.paint(graphics, tile, column, row, destination, tint)) graphics.drawImage(*image, destination, source);
        return;
    }
    // The tint is applied afterwards as black over the tile: a top byte of 192 gives an alpha of
    // 63, and 255 gives 0.
    if (painter.paint(graphics, tile, column, row, destination, -1)) {
        // A tint darkens an automatic tile by the tint's top byte; -1 changes nothing.
        if (tint != -1) graphics.fillRectAlpha(destination, 0, 255 - ((static_cast<uint32_t>(tint) >> 24) & 0xFF));
        return;
    }
    // The sheet tile is drawn over a filled cell, in the fill colour that drawLayer set to 0.
    graphics.fillRect(destination);
    graphics.drawImage(*image, destination, source);
}

// Draws the layers without characters, from map pixel (x, y). The caller's region is enlarged by
// one cell each way, so it must be set anew before another call.
void Map2D::drawRegion(Graphics& graphics, Rect& region, int x, int y) {
    if (cells.empty()) return;
    const int tile = getCellSize();
    region.width += tile;
    region.height += tile;
    const int firstColumn = std::max(0, x / tile);
    const int endColumn = std::min(static_cast<int>(columns), x / tile + region.right() / tile);
    const int firstRow = std::max(0, y / tile);
    const int endRow = std::min(static_cast<int>(rows), y / tile + region.bottom() / tile);
    for (int layer = 0; layer < layers; ++layer)
        drawLayer(graphics, firstColumn, firstRow, endColumn, endRow, x, y, layer, -1, 0);
}

bool Map2D::saveAsImage(const std::string& path, COLORREF, COLORREF) {
    lastError.clear();
    const int tile = getCellSize();
    const int64_t width = int64_t{columns} * tile;
    const int64_t height = int64_t{rows} * tile;
    // Computed in 64 bits because 65535 columns of 16 pixels are already 1048560 pixels wide, and
    // the product of two such sides does not fit in 32.
    if (width > Bitmap::MaxSide || height > Bitmap::MaxSide || width * height > Bitmap::MaxPixels) {
        lastError = "the map's picture of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is larger than a picture may be";
        return false;
    }
    Bitmap picture;
    if (!picture.create(static_cast<int>(width), static_cast<int>(height))) {
        lastError = "cannot make a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    // Drawn in pieces: a drawing surface is at most 4096 pixels a side.
    for (int top = 0; top < height; top += kPictureChunk) {
        for (int left = 0; left < width; left += kPictureChunk) {
            // The last piece of a row or column takes the rest: a width of 5000 gives pieces of
            // 4096 and 904.
            const int pieceWidth = static_cast<int>(std::min<int64_t>(kPictureChunk, width - left));
            const int pieceHeight = static_cast<int>(std::min<int64_t>(kPictureChunk, height - top));
            Graphics piece(pieceWidth, pieceHeight);
            piece.setBackgroundMode(Transparent);
            piece.setTextColor(0xFFFFFF);
            Rect region(0, 0, pieceWidth, pieceHeight);
            drawRegion(piece, region, left, top);
            // Picture and piece have different strides, so rows are copied singly, at 4 bytes per
            // pixel.
            const Bitmap& drawn = piece.getImage().getBitmap();
            for (int y = 0; y < pieceHeight; ++y)
                std::memcpy(picture.getBits() + static_cast<ptrdiff_t>(top + y) * picture.getStride() + left * 4,
                            drawn.getBits() + static_cast<ptrdiff_t>(y) * drawn.getStride(),
                            static_cast<size_t>(pieceWidth) * 4);
        }
    }
    if (!picture.saveAs(toWide(path))) {
        lastError = toMultiByte(picture.getLastError());
        return false;
    }
    return true;
}
