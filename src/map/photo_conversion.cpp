/*
 * Decides which sides of a floor's cells become walls or doors by sampling a picture's pixels.
 * convertPhoto asks the grid how many whole tiles fit, then samples each tile's four edges, where
 * a colour that is not removed counts as drawn. Tiles go row by row, left to right, because a side
 * is compared with what the cells above and to the left have already stored.
 */
#include "map/photo_conversion.h"

#include <algorithm>

#include "foundation/exception.h"
#include "foundation/text_conversion.h"
#include "map/myr_map.h"
#include "media/bitmap.h"

const uint32_t* PhotoPixels::data() const {
    if (bitmap) return reinterpret_cast<const uint32_t*>(bitmap->getBits());
    return colors.empty() ? nullptr : colors.data();
}

PhotoPixels PhotoPixels::fromBitmap(std::shared_ptr<const Bitmap> bitmap) {
    PhotoPixels picture;
    // Pixel rows are found by stepping width values, so padded rows would be read askew; such a
    // bitmap gives an empty picture.
    if (!bitmap || bitmap->isEmpty() || bitmap->getStride() != bitmap->getWidth() * 4) return picture;
    picture.width = bitmap->getWidth();
    picture.height = bitmap->getHeight();
    picture.bitmap = std::move(bitmap);
    return picture;
}

std::optional<PhotoPixels> PhotoPixels::load(const std::u16string& path, std::string& error) {
    // Shared because the returned bitmap pointer holds on to this image: the decoded rows live
    // until the last picture using them is gone.
    auto picture = std::make_shared<Image>();
    try {
        if (!picture->loadProgramFile(path)) {
            error = toMultiByte(picture->getBitmap().getLastError());
            if (error.empty()) error = "Couldn't open " + toMultiByte(path);
            return std::nullopt;
        }
    } catch (const Exception& failure) {
        error = failure.what();
        return std::nullopt;
    }
    // The pixel rows stay with the picture that decoded them.
    return fromBitmap(std::shared_ptr<const Bitmap>(picture, &picture->getBitmap()));
}

RemovedColors::RemovedColors() : bits((1u << 24) / 64, 0) {}

bool RemovedColors::remove(uint32_t color) {
    color &= 0xFFFFFF;
    // The upper 18 bits pick the word, the lower 6 the bit: 0x000041 (65) is bit 1 of word 1.
    uint64_t& word = bits[color >> 6];
    const uint64_t bit = uint64_t{1} << (color & 63);
    if (word & bit) return false;
    word |= bit;
    order.push_back(color);
    return true;
}

bool RemovedColors::restore(uint32_t color) {
    color &= 0xFFFFFF;
    uint64_t& word = bits[color >> 6];
    const uint64_t bit = uint64_t{1} << (color & 63);
    if (!(word & bit)) return false;
    word &= ~bit;
    // The set bit guarantees that the colour is listed, so erase is never given end().
    order.erase(std::find(order.begin(), order.end(), color));
    return true;
}

void RemovedColors::clear() {
    // Every set bit has its colour in the list, so zeroing these words empties the table without
    // walking its 2 MB. The background stays.
    for (uint32_t color : order) bits[color >> 6] = 0;
    order.clear();
}

int PhotoGrid::columnCount(const PhotoPixels& picture) const {
    // Width 100, offset 5 and tile size 16 give 95 / 16 = 5 columns; the part tile is dropped.
    return tileSize > 0 ? std::max(0, (picture.width - offsetX) / tileSize) : 0;
}

int PhotoGrid::rowCount(const PhotoPixels& picture) const {
    return tileSize > 0 ? std::max(0, (picture.height - offsetY) / tileSize) : 0;
}

void convertPhoto(const PhotoPixels& picture, const RemovedColors& removed, const PhotoGrid& grid, int thickness,
                  MyrMap& floor) {
    const int s = grid.tileSize;
    const int t = thickness;
    if (s <= 0) return;
    const int width = floor.getWidth();
    const int height = floor.getHeight();
    const int rows = std::min(height, grid.rowCount(picture));
    const int columns = std::min(width, grid.columnCount(picture));
    // Only whole tiles right of and below the offset are converted, and every sample lies inside
    // its tile (the loop below runs only while 2t + 4 < s): no read leaves the picture.
    const size_t stride = static_cast<size_t>(picture.width);
    const uint32_t* pixels = picture.data();
    const auto seen = [&removed](const uint32_t* pixel) { return !removed.isRemoved(*pixel); };
    // An edge pixel makes a wall only while the side is empty, but an inner pixel makes a door at
    // any time, so a door wins in whatever order the samples come.
    const auto mark = [t](int& kind, bool outer, bool inner) {
        if (outer && kind == 0) kind = WallWall;
        if (t != 0 && inner) kind = WallDoor;
    };
    // The cells are written straight into the grid; a side on the floor's edge writes the
    // opposite side of the cell across the wrap, as MyrMap::setWall does.
    MyrMap::CellGrid& cells = floor.getCells();
    const auto cellAt = [&cells](int c, int r) -> FloorCell& {
        return cells[static_cast<size_t>(r) * MyrMap::kMaxSize + static_cast<size_t>(c)];
    };
    for (int r = 0; r < rows; ++r) {
        const int py = grid.offsetY + r * s;
        const uint32_t* top = pixels + static_cast<size_t>(py) * stride;
        for (int c = 0; c < columns; ++c) {
            const uint32_t* tile = top + grid.offsetX + c * s;
            int north = 0;
            int south = 0;
            int east = 0;
            int west = 0;
            // Skips t + 2 pixels at both ends, where the adjoining sides' lines run: with s = 16
            // and t = 3, i goes from 5 to 10. With s = 10 no sample is left and the sides become
            // empty.
            for (int i = t + 2; i < s - t - 2; ++i) {
                const uint32_t* row = tile + static_cast<size_t>(i) * stride;
                mark(north, seen(tile + i), seen(tile + static_cast<size_t>(t) * stride + i));
                mark(south, seen(tile + static_cast<size_t>(s - 1) * stride + i),
                     seen(tile + static_cast<size_t>(s - 1 - t) * stride + i));
                mark(east, seen(row + s - 1), seen(row + s - 1 - t));
                mark(west, seen(row), seen(row + t));
            }
            FloorCell& cell = cellAt(c, r);
            FloorCell& above = cellAt(c, r > 0 ? r - 1 : height - 1);
            FloorCell& left = cellAt(c > 0 ? c - 1 : width - 1, r);
            // With thickness 0 the south and east samples go unused: the north and west edges
            // alone decide.
            if (t != 0) {
                // above.south holds what the upper cell saw on this boundary. Row 0 is not
                // compared, since the row across the wrap has not been sampled yet.
                if (r > 0 && above.south != north) north = north == WallWall ? WallSWDoor : WallNEDoor;
                if (c > 0 && left.east != west) west = west == WallWall ? WallNEDoor : WallSWDoor;
                cell.south = static_cast<uint8_t>(south);
                cellAt(c, r + 1 < height ? r + 1 : 0).north = static_cast<uint8_t>(south);
                cell.east = static_cast<uint8_t>(east);
                cellAt(c + 1 < width ? c + 1 : 0, r).west = static_cast<uint8_t>(east);
            }
            cell.north = static_cast<uint8_t>(north);
            above.south = static_cast<uint8_t>(north);
            cell.west = static_cast<uint8_t>(west);
            left.east = static_cast<uint8_t>(west);
        }
    }
}
