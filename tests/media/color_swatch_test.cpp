/*
 * Checks that makeColorSwatch returns a square image of the given side, filled with a colour whose
 * red is in the lowest byte and outlined in black.
 */
#include <gtest/gtest.h>

#include "media/color_swatch.h"

namespace {

TEST(ColorSwatch, FilledSquareWithABlackOutline) {
    const QImage swatch = makeColorSwatch(0x0000FF, 16);
    ASSERT_EQ(swatch.size(), QSize(16, 16));
    EXPECT_EQ(swatch.format(), QImage::Format_RGB32);
    const std::pair<QPoint, QRgb> pixels[] = {{{0, 0}, qRgb(0, 0, 0)},   {{15, 15}, qRgb(0, 0, 0)},
                                              {{15, 8}, qRgb(0, 0, 0)},  {{8, 0}, qRgb(0, 0, 0)},
                                              {{8, 8}, qRgb(255, 0, 0)}, {{1, 14}, qRgb(255, 0, 0)}};
    for (const auto& [at, colour] : pixels) EXPECT_EQ(swatch.pixel(at), colour) << at.x() << "," << at.y();
    // A one-pixel swatch is all outline, and side 0 gives a null image.
    EXPECT_EQ(makeColorSwatch(0x00FF00, 1).pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_TRUE(makeColorSwatch(0x00FF00, 0).isNull());
}

}  // namespace
