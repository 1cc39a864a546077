#pragma once
// The tree's section of the toolkit gallery: a TreeView of three levels over a two-picture
// state list drawn in code, one item selected (the tree without the focus, so the selection
// shows in the button grey) and one drop-highlighted.
//
// Layout: 280 x 200 pixels on the gallery's grey ground; the tree is 260 x 180 at (10, 10).
// Rows from the top: "Dungeon" (open), "Floor 1" (open), "Room A" (selected), "Room B",
// "Floor 2", "Town" (drop target, open), "Inn", "Shop".
#include <QImage>
#include <optional>
#include <string>

#include "toolkit_gallery.h"

namespace toolkit_gallery {

inline constexpr int kTreeSectionWidth = 280;
inline constexpr int kTreeSectionHeight = 200;

std::optional<std::string> renderTreeSection(const Options& options, QImage& out);

}  // namespace toolkit_gallery
