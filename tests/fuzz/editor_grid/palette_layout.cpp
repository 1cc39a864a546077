// The palettes' arithmetic under any sheet size, tile size, click and scroll: every chosen index
// names a cell of the grid.
#include <cstdint>
#include <cstring>

#include "editor/grid/tile_palette_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto take = [&](int limit) {
        uint32_t value = 0;
        for (int i = 0; i < 3 && size > 0; ++i, ++data, --size) value = value << 8 | *data;
        return static_cast<int>(value % static_cast<uint32_t>(limit + 1));
    };
    const int width = take(70000);
    const int height = take(70000);
    const int tile = take(64);
    editor::TilePaletteLayout layout;
    layout.setCellSize(take(1) ? 24 : 16);
    const editor::PaletteGrid reflowed = editor::reflowSheet(width, height);
    const editor::PaletteGrid own = editor::sheetGrid(width, height, tile);
    layout.setGrid(own.columns > 0 ? own : reflowed);
    while (size > 0) {
        switch (take(3)) {
        case 0: layout.click(take(2000) - 100, take(2000) - 100); break;
        case 1: layout.wheel(take(2) - 1, take(10), take(10)); break;
        case 2: layout.scrollTo(take(200) - 20, take(5000) - 20, take(10), take(10)); break;
        default: layout.selectTile(take(100000) - 50, true); break;
        }
        const int index = layout.getSelectedIndex();
        const int64_t cells = int64_t{layout.getColumns()} * layout.getRows();
        if (index < 0 || index >= cells) __builtin_trap();
    }
    return 0;
}
