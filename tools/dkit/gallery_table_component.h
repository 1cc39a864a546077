#pragma once
// The TableComponent section of the toolkit gallery: self-drawn tables in fixed states, each a
// real window shown offscreen and grabbed.
//
// Layout of the 560 x 420 picture (grey ground, tables at these client positions):
//   (10, 10)   270 x 190, focused: check boxes in column 0 (rows 1 and 4 ticked), striped rows,
//              rows 2 and 3 selected (active colours), the focus-row frame on row 3, and the
//              header of column 1 hot (the pointer over it).
//   (290, 10)  260 x 190, without the focus: row numbers in column 0 (not with noText, where
//              they would be text), grid lines, rows 1 and 2 selected (inactive colours).
//   (10, 210)  540 x 200: a rubber band in progress from row 1 to row 5 of column 1 (rows 1 to
//              5 selected, the band drawn over them).
#include <optional>
#include <string>

#include <QImage>

#include "toolkit_gallery.h"

namespace toolkit_gallery {

constexpr int kTableComponentSectionWidth = 560;
constexpr int kTableComponentSectionHeight = 420;

// The error text when a window could not be shown.
std::optional<std::string> renderTableComponentSection(const Options& options, QImage& out);

}  // namespace toolkit_gallery
