#pragma once
// The colours an editor shows a floor in: the floor's 2D floor picture (kind 11), when it is
// more than 2 pixels high, gives its pixel at (1, 1) as the background and that colour with each
// channel inverted as the text.
#include "map/myr_map_image.h"
#include "media/graphics.h"

// False (nothing written) without such a picture. COLORREFs are 0x00BBGGRR.
bool floorPictureColours(MyrMapImage& floor, COLORREF& background, COLORREF& text);
