#pragma once
// The "Tile" tab's palette: the picture the floor editor offers for the layer (floor kinds,
// walls, event marks) re-flowed into at most five columns of 24-pixel cells.
#include <memory>

#include "editor/grid/abstract_tile_pane.h"

namespace editor {

class MyrMapTilePane2 : public BaseMapTilePane {
public:
    MyrMapTilePane2();
    // Null allowed (no picture: an empty checkerboard, clicks still choose cells).
    void setImage(Image* value) override;
    // A handle that expires when the palette is destroyed (the floor editor holds one).
    std::weak_ptr<MyrMapTilePane2*> handle() const { return token; }

private:
    std::shared_ptr<MyrMapTilePane2*> token = std::make_shared<MyrMapTilePane2*>(this);
};

}  // namespace editor
