#pragma once
// `dkit editor shot --open floor|palette`: steps on the main window's floor editor, then a
// picture of the floor pane or the tile palette, and pixel probes of it.
#include <optional>
#include <string>
#include <vector>

class QPixmap;

namespace editor {
class AppFrame;
}

namespace dkit {

// Applies the steps (layers, zoom, undo, redo, rotate, reflect and shift through the frame's
// commands; pointer and keys on the floor editor) and grabs the pane. An error text, or nullopt.
std::optional<std::string> shootFloorEditor(editor::AppFrame& frame, const std::string& which,
                                            const std::vector<std::string>& steps, QPixmap& picture);
// "probe X,Y RRGGBB" per probe; false (with the reason printed) for a malformed probe.
bool printProbes(const QPixmap& picture, const std::vector<std::string>& probes);

}  // namespace dkit
