#pragma once
// Turning a drawn picture into walls and doors. The picture is laid under a grid of square
// tiles (tile size and a pixel offset); the author removes every colour that is neither wall nor
// door. For each tile the pixels along each edge decide its side: nothing, a wall (a pixel on
// the edge), a door (also a pixel `thickness` pixels inside the edge), or a one-sided door where
// the two cells of a boundary saw different things. Pixels outside the picture count as removed.
#include <cstddef>
#include <cstdint>
#include <vector>

class Bitmap;
class MyrMap;

// The picture's colours as 0xRRGGBB, row by row (alpha is not part of a colour here).
struct PhotoPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colors;

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The bitmap's pixels (its red, green and blue; alpha dropped).
    static PhotoPixels fromBitmap(const Bitmap& bitmap);
    uint32_t at(int x, int y) const {
        return colors[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// The colours the author removed, in the order removed and without duplicates, and the
// background colour, which counts as removed too.
class RemovedColors {
public:
    RemovedColors();
    // Appends the colour unless it is there; false when it was.
    bool remove(uint32_t color);
    // Takes the colour out; false when it was not there.
    bool restore(uint32_t color);
    void clear();
    void setBackground(uint32_t color) { background = color & 0xFFFFFF; }
    uint32_t getBackground() const { return background; }
    bool isRemoved(uint32_t color) const;
    const std::vector<uint32_t>& list() const { return order; }

private:
    std::vector<uint32_t> order;
    std::vector<uint64_t> bits;
    uint32_t background = 0;
};

struct PhotoGrid {
    int tileSize = 16;
    int offsetX = 0;
    int offsetY = 0;

    // Whole tiles of the picture right of and below the offset (at least 0).
    int columnCount(const PhotoPixels& picture) const;
    int rowCount(const PhotoPixels& picture) const;
};

// Writes the sides of the floor's cells the picture covers (at most the floor's size); other
// cells change only on sides they share with those cells.
void convertPhoto(const PhotoPixels& picture, const RemovedColors& removed, const PhotoGrid& grid, int thickness,
                  MyrMap& floor);
