/*
 * Derives two contrasting colours from one pixel of a floor's picture, and writes neither when the
 * picture is absent or too small.
 */
#include "map/map_colours.h"

#include "media/bitmap.h"

bool floorPictureColours(MyrMapImage& floor, COLORREF& background, COLORREF& text) {
    if (!floor.hasImage(MyrMapImage::Floor2D)) return false;
    const Image* picture = floor.getImage(MyrMapImage::Floor2D);
    if (!picture || picture->getWidth() < 2 || picture->getHeight() <= 2) return false;
    const uint32_t pixel = picture->getBitmap().getPixel(1, 1);
    const uint32_t red = (pixel >> 16) & 0xFF;
    const uint32_t green = (pixel >> 8) & 0xFF;
    const uint32_t blue = pixel & 0xFF;
    // Red and blue change places: pixel 0x102030 gives background 0x302010 and text 0xCFDFEF.
    background = red | (green << 8) | (blue << 16);
    text = (255 - red) | ((255 - green) << 8) | ((255 - blue) << 16);
    return true;
}
