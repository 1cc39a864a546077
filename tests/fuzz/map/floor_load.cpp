// A dungeon floor from damaged files: the input splits at its first zero 16-bit word into the
// ".map" bytes and the companion XML text (UTF-16LE); the floor reads both, then draws a small
// first-person view from a cell of the input's choice and the overhead picture.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_floor_kinds.h"
#include "map/myr_map.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareFloorFuzzing();
    size_t split = 0;
    while (split + 1 < size && !(data[split] == 0 && data[split + 1] == 0)) split += 2;
    const size_t mapSize = split < size ? split : size;
    std::u16string text;
    for (size_t i = mapSize + 2; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    MyrMap floor;
    floor.readCells(data, mapSize, "fuzz.map");
    floor.readXML(text);
    const int x = size > 0 ? data[0] : 0;
    const int y = size > 1 ? data[size - 1] : 0;
    Graphics view(64, 48);
    floor.renderView(view, 0, 0, 64, 48, Direction(1 << (x % 4)).getValue(), x - 50, y - 50, (x & 1) != 0);
    Graphics overhead(96, 96);
    floor.drawOverhead(overhead, x % 20, y % 20, 6, 6, 4, 4, 16, false);
    floor.writeXML();
    floor.writeCells();
    return 0;
}
