#pragma once
// A palette that shows a sheet in its own layout (the tile settings dialog, the icon chooser).
// A sheet that is not loaded, or narrower or lower than one tile, keeps the previous grid.
#include "editor/grid/abstract_tile_pane.h"

namespace editor {

class MapTilePane : public BaseMapTilePane {
public:
    MapTilePane();
    void setImage(Image* value) override;
    void setSourceTileSize(int size) { sourceTileSize = size; }
};

}  // namespace editor
