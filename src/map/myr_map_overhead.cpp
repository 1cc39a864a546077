// The overhead drawing of a dungeon floor: floor tiles, wall pieces and event marks per cell,
// cell ranges with coordinate labels, and the whole floor exported as a picture.
#include <algorithm>
#include <cstdio>

#include "foundation/text_conversion.h"
#include "map/cell_wrap.h"
#include "map/myr_map.h"
#include "media/log_font.h"

namespace {

// The format pads to at least two digits and does not cut: 7 gives "07" and 123 gives "123".
// Widening char by char works because the text holds ASCII digits or a minus sign.
std::u16string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace

// Picks a 16 by 16 tile by attribute, counting row by row. With a picture 128 wide there are 8
// columns, so attribute 10 reads from (32, 16). The column count comes from the Floor2D picture
// but the pixels from floor2DSurface, so both need the same tile layout.
void MyrMap::drawFloor2D(uint8_t attribute, Graphics& graphics, int x, int y, int size) {
    Image* picture = getImage(Floor2D);
    const int columns = std::max(1, picture->getWidth() / 16);
    graphics.drawImage(floor2DSurface.getImage(), Rect(x, y, size, size),
                       Rect(16 * (attribute % columns), 16 * (attribute / columns), 16, 16));
}

void MyrMap::drawWall2D(uint8_t wallKind, Graphics& graphics, int x, int y, int size, int direction) {
    wallImage->drawPiece(wallKind, graphics, x, y, size, direction);
}

// Moves a mark towards the side its event faces. At size 16 a priority 1 event moves by 8, so its
// mark straddles the cell edge, and others move by 5. Without a facing the mark stays centred on
// its cell.
Rect MyrMap::shiftEventMarker(const GameEvent& event, int size, int left, int top) {
    const int shift = event.getEffectivePriority() == 1 ? size / 2 : size / 3;
    switch (event.getFacing().getValue()) {
    case Direction::North: return Rect(left, top - shift, size, size);
    case Direction::East: return Rect(left + shift, top, size, size);
    case Direction::South: return Rect(left, top + shift, size, size);
    case Direction::West: return Rect(left - shift, top, size, size);
    default: return Rect(left, top, size, size);
    }
}

void MyrMap::drawEvents2D(Graphics& graphics, int x, int y, int column, int row, int size, bool onlyVisible2D,
                          bool suppressed) {
    if (suppressed) return;
    std::vector<GameEvent*> found;
    if (!events.getEventsAt(column, row, found)) return;
    Image& picture = *getImage(EventFloor);
    const int tileWidth = picture.getCellWidth();
    const int tileHeight = picture.getCellHeight();
    // At least one column, because the tile lookup below divides by this count.
    const int columns = std::max(1, tileWidth > 0 ? picture.getWidth() / tileWidth : 1);
    const double opacity = picture.getOpacity();
    for (const GameEvent* event : found) {
        if (onlyVisible2D && !event->isVisible2D()) continue;
        const int tile = std::max(0, event->getType());
        const Rect source = picture.getWidth() < tileWidth
                                ? Rect(0, 0, tileWidth, tileWidth)
                                : Rect(tileWidth * (tile % columns), tileHeight * (tile / columns), tileWidth, tileHeight);
        // Scales the 0 to 255 setting to a fraction, so 128 becomes about 0.5. The picture is
        // shared with other drawing code through getImage, so its former opacity is put back after
        // each mark.
        picture.setOpacity(eventMarkOpacity * (1.0L / 255));
        graphics.drawImage(picture, shiftEventMarker(*event, size, x, y), source);
        picture.setOpacity(opacity);
    }
}

// Works in three passes over the same range: attribute 0 cells with their outline, then the other
// floors, then event marks. Marks can reach into a neighbouring cell, so in a single pass the
// neighbour's floor would paint over them.
void MyrMap::drawOverheadFloors(Graphics& graphics, int column, int row, int columns, int rows, int x, int y,
                                int size) {
    for (int pass = 0; pass < 3; ++pass) {
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                // The sum is taken in 64 bits so that it cannot overflow before it is wrapped to a
                // cell of the floor.
                const int cellColumn = wrapCell(int64_t{column} + i, width);
                const int cellRow = wrapCell(int64_t{row} + j, height);
                const FloorCell& cell = getCell(cellColumn, cellRow);
                const int cx = x + i * size;
                const int cy = y + j * size;
                if (pass == 0 && cell.attribute == 0) {
                    drawFloor2D(0, graphics, cx, cy, size);
                    drawWall2D(0, graphics, cx, cy, size, Direction::North);
                    // Inner cells leave out their east and south edges, since the next cell draws
                    // the same edge as its west or north side if it has attribute 0 too. The last
                    // column and row have no such neighbour in the range.
                    if (i == columns - 1) drawWall2D(0, graphics, cx, cy, size, Direction::East);
                    if (j == rows - 1) drawWall2D(0, graphics, cx, cy, size, Direction::South);
                    drawWall2D(0, graphics, cx, cy, size, Direction::West);
                } else if (pass == 1 && cell.attribute != 0) {
                    drawFloor2D(cell.attribute, graphics, cx, cy, size);
                } else if (pass == 2) {
                    drawEvents2D(graphics, cx, cy, cellColumn, cellRow, size, false, false);
                }
            }
        }
    }
}

// Draws north and west walls per cell, and south and east walls just along the end of the range.
// Between two cells of the range, a shared wall therefore shows from the north or west value of
// the lower or right cell.
void MyrMap::drawOverheadWalls(Graphics& graphics, int column, int row, int columns, int rows, int x, int y,
                               int size) {
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const FloorCell& cell = getCell(wrapCell(int64_t{column} + i, width), wrapCell(int64_t{row} + j, height));
            const int cx = x + i * size;
            const int cy = y + j * size;
            if (cell.north != 0) drawWall2D(cell.north, graphics, cx, cy, size, Direction::North);
            if (cell.west != 0) drawWall2D(cell.west, graphics, cx, cy, size, Direction::West);
            if (cell.south != 0 && j == rows - 1) drawWall2D(cell.south, graphics, cx, cy, size, Direction::South);
            if (cell.east != 0 && i == columns - 1) drawWall2D(cell.east, graphics, cx, cy, size, Direction::East);
        }
    }
}

// Floors and event marks go down first, so that wall pieces stay visible on top of them. Labels
// come last.
void MyrMap::drawOverhead(Graphics& graphics, int column, int row, int columns, int rows, int x, int y, int size,
                          bool labels) {
    drawOverheadFloors(graphics, column, row, columns, rows, x, y, size);
    drawOverheadWalls(graphics, column, row, columns, rows, x, y, size);
    if (!labels) return;
    const int labelWidth = graphics.getStringWidth(u"00");
    int labelY = y + 1;
    // Row labels count upwards from the bottom: on a floor of height 20, row 0 is labelled "19"
    // and row 19 "00". Labels stop at the floor's edge even where the range wraps past it.
    for (int j = 0; j < rows && row + j < height; ++j) {
        graphics.drawString(twoDigits(height - (row + j) - 1), x - labelWidth - 4, labelY);
        labelY += size;
    }
    // After the row loop labelY lies just below the last labelled row, which is where the column
    // labels go.
    for (int i = 0; i < columns && column + i < width; ++i)
        graphics.drawString(twoDigits(column + i), x + i * size + 2, labelY + 2);
}

// Turns a pixel rectangle into the cells it touches. With size 16, originX 0 and originColumn 5,
// left 40 gives column 7 and right 100 gives end column 12, so columns 7 to 11 are drawn. An empty
// range draws nothing, as the loops do not run.
void MyrMap::drawRegion(Graphics& graphics, int originColumn, int originRow, int originX, int originY, int size,
                        int left, int top, int right, int bottom) {
    if (size < 1) return;
    const int firstColumn = std::max((left - originX) / size + originColumn, originColumn);
    const int firstRow = std::max((top - originY) / size + originRow, originRow);
    const int endColumn = std::min((right - originX) / size + originColumn + 1, width);
    const int endRow = std::min((bottom - originY) / size + originRow + 1, height);
    int columns = endColumn - firstColumn;
    int rows = endRow - firstRow;
    // Bounds the drawn range. At size 16 and origin 0 the limit is 809, so 809 / 16 = 50 and a
    // longer range is cut to 51 cells.
    const int limit = size * 50 + 9;
    if ((limit - originX) / size < columns) columns = (limit - originX) / size + 1;
    if ((limit - originY) / size < rows) rows = (limit - originY) / size + 1;
    drawOverhead(graphics, firstColumn, firstRow, columns, rows, originX + (firstColumn - originColumn) * size,
                 originY + (firstRow - originRow) * size, size, false);
}

// Samples one pixel of the floor picture as background and takes its complement as text colour, so
// labels contrast with it. Without a usable picture the default colours are returned.
MyrMap::OverheadColours MyrMap::getOverheadColours() {
    OverheadColours colours;
    if (!hasImage(MyrMapImage::Floor2D)) return colours;
    const Image* picture = getImage(MyrMapImage::Floor2D);
    if (!picture || picture->getWidth() < 2 || picture->getHeight() <= 2) return colours;
    const uint32_t pixel = picture->getBitmap().getPixel(1, 1);
    const uint32_t red = (pixel >> 16) & 0xFF;
    const uint32_t green = (pixel >> 8) & 0xFF;
    const uint32_t blue = pixel & 0xFF;
    // The pixel holds red in bits 16 to 23 while a COLORREF holds it in the low byte, so the
    // channels swap. Pixel 0x102030 gives background 0x302010 and text 0xCFDFEF.
    colours.background = red | (green << 8) | (blue << 16);
    colours.text = (255 - red) | ((255 - green) << 8) | ((255 - blue) << 16);
    return colours;
}

bool MyrMap::saveAsImage(const std::string& path, COLORREF backgroundColor, COLORREF textColor) {
    LogFont font;
    font.height = 12;
    // Leaves 16 pixels left, right and above, and 16 below for the column labels. A 20 by 20 floor
    // gives 352 by 352 pixels. The left margin takes the row labels.
    Graphics graphics(width * 16 + 32, 16 + height * 16 + font.height + 4);
    graphics.setBackgroundMode(Transparent);
    graphics.setTextColor(textColor);
    graphics.setFillColor(backgroundColor);
    graphics.setFont(font);
    graphics.fillRect(0, 0, graphics.getWidth(), graphics.getHeight());
    drawOverhead(graphics, 0, 0, width, height, 16, 16, 16, true);
    return graphics.getImage().saveAs(toWide(path));
}
