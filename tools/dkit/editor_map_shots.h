#pragma once
// `dkit editor shot --open map-properties|new-map|tree-menu`: the map properties dialog on the
// open floor ("Edit") or for a new one ("Create a new map"), or the map tree's context menu on
// the selected item.
#include <optional>
#include <string>

class QPixmap;

namespace editor {
class AppFrame;
}

namespace dkit {

bool isMapShot(const std::string& open);
// Grabs the picture; an error text, or nullopt.
std::optional<std::string> shootMapShot(editor::AppFrame& frame, const std::string& open, QPixmap& picture);

}  // namespace dkit
