#pragma once
// The two-colour checkerboard behind transparent pictures.
#include "media/color.h"
#include "media/rect.h"

class Graphics;

namespace toolkit {

// Fills area with cell x cell squares from its top left: (width / cell + 1) x (height / cell
// + 1) of them, not clipped to the area; `first` where row + column is even, else `second`.
// A cell below 1 draws nothing.
void fillCheckerboard(Graphics& g, const Rect& area, int cell, COLORREF first, COLORREF second);

}  // namespace toolkit
