#pragma once
// Turning a drawn picture into walls and doors. The picture is laid under a grid of square
// tiles (tile size and a pixel offset); the author removes every colour that is neither wall nor
// door. For each tile the pixels along each edge decide its side: nothing, a wall (a pixel on
// the edge), a door (also a pixel `thickness` pixels inside the edge), or a one-sided door where
// the two cells of a boundary saw different things. Pixels outside the picture count as removed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Bitmap;
class MyrMap;

// The picture's colours, row by row, width values a row: 0xRRGGBB in the low 24 bits of each
// value (the top byte, a loaded picture's alpha, is not part of a colour). A picture made in
// memory holds its values in `colors`; a loaded one shares the pixel rows of its bitmap, so a
// load decodes the file once and copies nothing.
struct PhotoPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colors;
    std::shared_ptr<const Bitmap> bitmap;

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The first row's first value (null for an empty picture).
    const uint32_t* data() const;
    uint32_t at(int x, int y) const {
        return data()[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] & 0xFFFFFF;
    }
    // The bitmap's pixel rows (blue, green, red, alpha bytes, stride width × 4), kept alive with it.
    static PhotoPixels fromBitmap(std::shared_ptr<const Bitmap> bitmap);
    // Loads a picture the author picked, from any path (Image::loadProgramFile). Nullopt with the
    // loader's message when it cannot be read.
    static std::optional<PhotoPixels> load(const std::u16string& path, std::string& error);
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
    // Asked for every sampled and every painted pixel: kept inline.
    bool isRemoved(uint32_t color) const {
        color &= 0xFFFFFF;
        return color == background || (bits[color >> 6] >> (color & 63) & 1) != 0;
    }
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
