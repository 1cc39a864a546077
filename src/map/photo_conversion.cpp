#include "map/photo_conversion.h"

#include <algorithm>
#include <cstring>

#include "map/direction.h"
#include "map/myr_map.h"
#include "media/bitmap.h"

PhotoPixels PhotoPixels::fromBitmap(const Bitmap& bitmap) {
    PhotoPixels picture;
    if (bitmap.isEmpty()) return picture;
    picture.width = bitmap.getWidth();
    picture.height = bitmap.getHeight();
    picture.colors.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    uint32_t* out = picture.colors.data();
    const uint8_t* bits = bitmap.getBits();
    if (bits == nullptr) {
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) *out++ = bitmap.getPixel(x, y) & 0xFFFFFF;
        return picture;
    }
    // Row by row from the pixel buffer: one virtual read per pixel was a sixth of a photo's load.
    const ptrdiff_t stride = bitmap.getStride();
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* row = bits + y * stride;
        for (int x = 0; x < picture.width; ++x, row += 4) {
            uint32_t value;
            std::memcpy(&value, row, 4);
            *out++ = value & 0xFFFFFF;
        }
    }
    return picture;
}

RemovedColors::RemovedColors() : bits((1u << 24) / 64, 0) {}

bool RemovedColors::remove(uint32_t color) {
    color &= 0xFFFFFF;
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
    order.erase(std::find(order.begin(), order.end(), color));
    return true;
}

void RemovedColors::clear() {
    for (uint32_t color : order) bits[color >> 6] = 0;
    order.clear();
}

bool RemovedColors::isRemoved(uint32_t color) const {
    color &= 0xFFFFFF;
    return color == background || (bits[color >> 6] >> (color & 63) & 1) != 0;
}

int PhotoGrid::columnCount(const PhotoPixels& picture) const {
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
    const int rows = std::min(floor.getHeight(), grid.rowCount(picture));
    const int columns = std::min(floor.getWidth(), grid.columnCount(picture));
    // A pixel the picture does not have counts as removed.
    const auto seen = [&](int x, int y) { return picture.contains(x, y) && !removed.isRemoved(picture.at(x, y)); };
    const auto mark = [t](int& kind, bool outer, bool inner) {
        if (outer && kind == 0) kind = WallWall;
        if (t != 0 && inner) kind = WallDoor;
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int px = grid.offsetX + c * s;
            const int py = grid.offsetY + r * s;
            int north = 0;
            int south = 0;
            int east = 0;
            int west = 0;
            for (int i = t + 2; i < s - t - 2; ++i) {
                mark(north, seen(px + i, py), seen(px + i, py + t));
                mark(south, seen(px + i, py + s - 1), seen(px + i, py + s - 1 - t));
                mark(east, seen(px + s - 1, py + i), seen(px + s - 1 - t, py + i));
                mark(west, seen(px, py + i), seen(px + t, py + i));
            }
            if (t != 0) {
                if (r > 0 && floor.getCell(c, r - 1).south != north) north = north == WallWall ? WallSWDoor : WallNEDoor;
                if (c > 0 && floor.getCell(c - 1, r).east != west) west = west == WallWall ? WallNEDoor : WallSWDoor;
                floor.setWall(south, Direction::South, c, r);
                floor.setWall(east, Direction::East, c, r);
            }
            floor.setWall(north, Direction::North, c, r);
            floor.setWall(west, Direction::West, c, r);
        }
    }
}
