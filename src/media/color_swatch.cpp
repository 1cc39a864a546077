/*
 * Builds the swatch in memory, filling the whole square first and then drawing the four sides of
 * the frame over it in one loop.
 */
#include "media/color_swatch.h"

#include "media/qt_color.h"

QImage makeColorSwatch(COLORREF colour, int size) {
    if (size < 1) return {};
    QImage swatch(size, size, QImage::Format_RGB32);
    swatch.fill(toQColor(colour));
    const QRgb black = qRgb(0, 0, 0);
    for (int i = 0; i < size; ++i) {
        swatch.setPixel(i, 0, black);
        swatch.setPixel(i, size - 1, black);
        swatch.setPixel(0, i, black);
        swatch.setPixel(size - 1, i, black);
    }
    return swatch;
}
