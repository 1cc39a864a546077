// Automatic-tile rules on arbitrary text: the first 16 bytes are a 4 x 4 grid of tile numbers,
// the rest is the rule file's text (UTF-8). Every cell is painted onto a 64 x 64 surface from a
// 64 x 64 sheet, so any rectangle a rule names is drawn and clipped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../database/quiet_notifier.h"
#include "foundation/text_conversion.h"
#include "map/auto_tile_painter.h"
#include "media/graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::setNotifier(std::make_shared<QuietNotifier>());
        return true;
    }();
    (void)quiet;
    static Image sheet;
    if (sheet.getWidth() == 0) sheet.create(64, 64);
    std::vector<uint16_t> cells(16, 0);
    for (size_t i = 0; i < 16 && i < size; ++i) cells[i] = data[i];
    const size_t skip = size < 16 ? size : 16;
    const std::string text(reinterpret_cast<const char*>(data) + skip, size - skip);

    AutoTilePainter painter;
    painter.loadText(toWide(text));
    painter.setImage(&sheet);
    painter.setCells(cells.data(), 4, 4);
    Graphics target(64, 64);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int tile = cells[static_cast<size_t>(y * 4 + x)];
            painter.paint(target, tile, x, y, Rect(x * 16, y * 16, 16, 16), -1);
            // Also at a scale, with a cell reaching past the target.
            painter.paint(target, tile, x, y, Rect(x * 16 + 40, y * 16 - 8, 32, 32), -1);
        }
    return 0;
}
