#pragma once
// The gallery section of Table and TableToolbar (`dkit toolkit gallery --tables`).
//
// Layout of the 440 x 300 section (client pixels, on the gallery's grey ground):
//   (10, 10)   a Table, 420 x 230: columns "Name", "Value" (sort arrow up) and "Note", grid
//              lines, check boxes (rows 0 and 2 ticked), rows 1 and 2 selected with the focus on
//              row 2 while the table has the keyboard focus, and row 4 coloured by its parent's
//              custom draw (kCustomRowColour behind the text).
//   (10, 250)  a TableToolbar bound to the table: plus and minus, 26 x 20 each.
#include <QImage>
#include <cstdint>
#include <optional>
#include <string>

#include "toolkit_gallery.h"

namespace toolkit_gallery {

constexpr int kTableSectionWidth = 440;
constexpr int kTableSectionHeight = 300;
// The background the custom-draw parent gives row 4 (COLORREF).
constexpr uint32_t kCustomRowColour = 0x60C0F0;

std::optional<std::string> renderTableSection(const Options& options, QImage& out);

}  // namespace toolkit_gallery
