/*
 * Turns the cells of a floor into a drawing, a hex listing or a hash, walking them row by row from
 * the top left. The drawing takes an inner edge from one cell only, the one south or east of it.
 * The listing and the hash cover all four sides of each cell, so they also show where two
 * neighbours disagree about their shared edge.
 */
#include "map/floor_text.h"

#include <cstdio>

#include "map/myr_map.h"

namespace {

char sideGlyph(int kind, bool horizontal) {
    if (kind == 0) return ' ';
    if (kind == 1) return horizontal ? '-' : '|';
    if (kind == 2) return 'D';
    if (kind <= 9) return static_cast<char>('0' + kind);
    // Letters go on where the digits end: kind 10 is 'a' and kind 13 is 'd'.
    if (kind <= 13) return static_cast<char>('a' + kind - 10);
    return '?';
}

char cellGlyph(int attribute) { return attribute == 0 ? ' ' : attribute == 1 ? '#' : '.'; }

}  // namespace

std::string formatFloorDrawing(const MyrMap& floor) {
    const int w = floor.getWidth();
    const int h = floor.getHeight();
    std::string out;
    if (w <= 0 || h <= 0) return out;
    // A line is 2w + 1 glyphs and its line end, so a 3 x 2 floor needs 8 * 5 = 40 bytes.
    out.reserve(static_cast<size_t>((2 * w + 2) * (2 * h + 1)));
    for (int r = 0; r <= h; ++r) {
        for (int c = 0; c < w; ++c) {
            out += '+';
            // The last round has no row of its own, so the south sides of the bottom row close the
            // drawing.
            out += sideGlyph(r < h ? floor.getCell(c, r).north : floor.getCell(c, h - 1).south, true);
        }
        out += "+\n";
        if (r == h) break;
        for (int c = 0; c < w; ++c) {
            const FloorCell& cell = floor.getCell(c, r);
            out += sideGlyph(cell.west, false);
            out += cellGlyph(cell.attribute);
        }
        out += sideGlyph(floor.getCell(w - 1, r).east, false);
        out += '\n';
    }
    return out;
}

std::string formatFloorCells(const MyrMap& floor) {
    std::string out;
    char field[16];
    for (int r = 0; r < floor.getHeight(); ++r) {
        for (int c = 0; c < floor.getWidth(); ++c) {
            const FloorCell& cell = floor.getCell(c, r);
            std::snprintf(field, sizeof field, "%s%02x%02x%02x%02x%02x", c == 0 ? "" : " ", cell.north, cell.east,
                          cell.south, cell.west, cell.attribute);
            out += field;
        }
        out += '\n';
    }
    return out;
}

// The order of the five bytes is part of the result: changing it changes the hash of existing
// floors. A floor without cells gives the starting value.
uint64_t hashFloorCells(const MyrMap& floor) {
    uint64_t hash = 0xcbf29ce484222325ull;
    const auto add = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    for (int r = 0; r < floor.getHeight(); ++r) {
        for (int c = 0; c < floor.getWidth(); ++c) {
            const FloorCell& cell = floor.getCell(c, r);
            add(cell.north), add(cell.east), add(cell.south), add(cell.west), add(cell.attribute);
        }
    }
    return hash;
}
