// Bytes as a picture-to-floor conversion: a picture of at most 64 x 64 and its pixels, tile
// size 1..40, offsets 0..300, thickness 0..10, up to 8 removed colours and a floor of 1..10 x
// 1..10. No read may leave the picture (ASan) and every side written is a kind 0..4.
#include <cstdint>
#include <cstdlib>

#include "map/myr_map.h"
#include "map/photo_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12) return 0;
    PhotoPixels picture;
    picture.width = data[0] % 65;
    picture.height = data[1] % 65;
    PhotoGrid grid;
    grid.tileSize = 1 + data[2] % 40;
    grid.offsetX = (data[3] | data[4] << 8) % 301;
    grid.offsetY = (data[5] | data[6] << 8) % 301;
    const int thickness = data[7] % 11;
    MyrMap floor;
    floor.setWidth(1 + data[8] % 10);
    floor.setHeight(1 + data[9] % 10);
    RemovedColors removed;
    removed.setBackground(data[10] * 0x010101u);
    size_t position = 12;
    for (int i = 0; i < data[11] % 9 && position + 3 <= size; ++i, position += 3)
        removed.remove(static_cast<uint32_t>(data[position]) << 16 | data[position + 1] << 8 | data[position + 2]);
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    // Exactly the picture's pixels: ASan sees any read past them.
    picture.colors.resize(count);
    for (size_t i = 0; i < count; ++i)
        picture.colors[i] = position + i < size ? data[position + i] * 0x010101u : 0xFFFFFFu;
    convertPhoto(picture, removed, grid, thickness, floor);
    for (const FloorCell& cell : floor.getCells())
        if (cell.north > 4 || cell.east > 4 || cell.south > 4 || cell.west > 4) std::abort();
    return 0;
}
