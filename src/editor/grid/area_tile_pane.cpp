/*
 * Sets up a fixed palette of numbers and draws each visible cell's index as text in place of a
 * picture, starting from the layout's first row and column.
 */
#include "editor/grid/area_tile_pane.h"

#include <cstdio>
#include <string>

#include "toolkit/resource_manager.h"

namespace editor {

AreaTilePane::AreaTilePane() {
    layout.setCellSize(20);
    // 7 by 23 makes 161 cells, enough for 0 to 160.
    layout.setGrid({7, 23});
    image = &own;
    hideIdleHorizontalBar();
}

// 140 is seven columns of 20 pixels.
int AreaTilePane::getPreferredWidth() const { return 140 + toolkit::getVerticalScrollBarWidth(); }

void AreaTilePane::drawTiles(Graphics& g) {
    g.setTextColor(0xC8C8C8);
    LogFont font;
    font.height = 12;
    g.setFont(font);
    const int c = layout.getCellSize();
    for (int row = layout.getFirstRow(), y = 0; row < layout.getRows() && y < g.getHeight(); ++row, y += c) {
        for (int column = layout.getFirstColumn(), x = 0; column < layout.getColumns(); ++column, x += c) {
            // Row 2, column 3 gives 17.
            const int n = layout.getColumns() * row + column;
            char text[16];
            if (n == 0) std::snprintf(text, sizeof text, "--");
            else std::snprintf(text, sizeof text, "%02d", n);
            const std::string narrow(text);
            // Three-digit numbers start two pixels further left to stay centred.
            g.drawString(std::u16string(narrow.begin(), narrow.end()), x + (n < 100 ? 4 : 2), y + 4);
        }
    }
}

}  // namespace editor
