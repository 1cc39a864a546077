// The table gallery section drawn without text: the states it shows reach the picture.
#include <gtest/gtest.h>

#include "gallery_table.h"
#include "toolkit/system_colors.h"

namespace gallery_table_test {
namespace {

using namespace toolkit;

int countColour(const QImage& image, QRect area, uint32_t colour) {
    const QRgb wanted = qRgb(colorRed(colour), colorGreen(colour), colorBlue(colour));
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) == wanted ? 1 : 0;
    return count;
}

TEST(GalleryTableSection, DrawsTheTableStatesWithoutText) {
    toolkit_gallery::Options options;
    options.noText = true;
    QImage picture;
    ASSERT_EQ(toolkit_gallery::renderTableSection(options, picture), std::nullopt);
    ASSERT_EQ(picture.size(), QSize(toolkit_gallery::kTableSectionWidth, toolkit_gallery::kTableSectionHeight));
    const QRect table(10, 10, 420, 230);
    // Two selected rows in the focused colours, one custom-drawn row, grid lines.
    EXPECT_GT(countColour(picture, table, getSysColor(COLOR_HIGHLIGHT)), 2 * 300);
    EXPECT_GT(countColour(picture, table, toolkit_gallery::kCustomRowColour), 300);
    EXPECT_GT(countColour(picture, table, 0xF0F0F0), 400);
    // Two ticks: dark pixels inside the white boxes of the first column.
    const QRect boxes(14, 30, 16, 150);
    EXPECT_GT(countColour(picture, boxes, 0xFFFFFF), 4 * 60);
    EXPECT_GT(countColour(picture, boxes, 0x202020), 2 * 8);
    // The sort arrow at the right of the second column's title.
    EXPECT_GT(countColour(picture, QRect(10 + 150 + 110 - 20, 12, 24, 18), 0x000000), 8);
    // Nothing of the table tool bar's area is the ground colour alone: its buttons are drawn.
    EXPECT_LT(countColour(picture, QRect(12, 252, 50, 18), 0xB0B0B0), 50 * 18);
}

}  // namespace
}  // namespace gallery_table_test
