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
        // One read per statement: the arguments of one call run in an order the compiler picks.
        switch (take(3)) {
        case 0: {
            const int x = take(2000) - 100;
            const int y = take(2000) - 100;
            layout.click(x, y);
            break;
        }
        case 1: {
            const int delta = take(2) - 1;
            const int pageColumns = take(10);
            const int pageRows = take(10);
            layout.wheel(delta, pageColumns, pageRows);
            break;
        }
        case 2: {
            const int column = take(200) - 20;
            const int row = take(5000) - 20;
            const int pageColumns = take(10);
            const int pageRows = take(10);
            layout.scrollTo(column, row, pageColumns, pageRows);
            break;
        }
        default: layout.selectTile(take(100000) - 50, true); break;
        }
        const int index = layout.getSelectedIndex();
        const int64_t cells = int64_t{layout.getColumns()} * layout.getRows();
        if (index < 0 || index >= cells) __builtin_trap();
    }
    return 0;
}
