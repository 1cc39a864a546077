/*
 * Shows a picture re-flowed into 24-pixel cells, with two columns of eight until one is set.
 */
#include "editor/grid/myr_map_tile_pane2.h"

#include "media/bitmap.h"

namespace editor {

MyrMapTilePane2::MyrMapTilePane2() {
    layout.setCellSize(24);
    layout.setGrid({2, 8});
    sourceTileSize = 16;
}

void MyrMapTilePane2::setImage(Image* value) {
    image = value;
    hideIdleVerticalBar();
    // Null clears the image but keeps the last grid.
    if (value) {
        layout.setCellSize(24);
        layout.setGrid(reflowSheet(value->getWidth(), value->getHeight()));
        commitCursor();
    }
    gridChanged();
}

}  // namespace editor
