#pragma once
// `dkit editor shot --open tile-settings[:I]|photo-to-map:PICTURE|map-generator:SEED|area-pane`:
// the tile settings sheet (kind I chosen), the photo-to-map dialog after Open Image and Execute
// (tile 16, thickness 2), the map generator after one Execute drawing from seedState(SEED), or
// the main window on the area layer.
#include <optional>
#include <string>

class QPixmap;

namespace editor {
class AppFrame;
}

namespace dkit {

bool isFloorDialogShot(const std::string& open);
// The window's picture; an error text, or nullopt.
std::optional<std::string> shootFloorDialog(editor::AppFrame& frame, const std::string& open, QPixmap& picture);

}  // namespace dkit
