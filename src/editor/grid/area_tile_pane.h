#pragma once
// The area settings pane's number palette: "--" for 0, then 01 to 160, seven to a row.
#include "editor/grid/abstract_tile_pane.h"
#include "media/bitmap.h"

namespace editor {

class AreaTilePane : public AbstractTilePane {
public:
    AreaTilePane();
    int getPreferredWidth() const override;

protected:
    void drawTiles(Graphics& g) override;

private:
    // Never loaded: its presence makes the numbers draw.
    Image own;
};

}  // namespace editor
