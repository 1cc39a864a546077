/*
 * Lays a palette out as its sheet is, one cell per whole tile of sourceTileSize, starting with one
 * row of 16 cells.
 */
#include "editor/grid/map_tile_pane.h"

#include "media/bitmap.h"

namespace editor {

MapTilePane::MapTilePane() {
    layout.setCellSize(16);
    layout.setGrid({16, 1});
    sourceTileSize = 16;
}

void MapTilePane::setImage(Image* value) {
    if (value && value->getWidth() > 0 && value->getHeight() > 0) {
        const PaletteGrid grid = sheetGrid(value->getWidth(), value->getHeight(), sourceTileSize);
        if (grid.columns > 0) {
            hideIdleVerticalBar();
            image = value;
            layout.setGrid(grid);
            commitCursor();
        }
    }
    // Runs for a rejected sheet too, with image and grid unchanged.
    gridChanged();
}

}  // namespace editor
