// The TableComponent gallery section without text: the states it shows are drawn (active and
// inactive selections, a tick, the focus-row frame, a hot header, the rubber band).
#include <gtest/gtest.h>

#include <QImage>

#include "gallery_table_component.h"
#include "toolkit/system_colors.h"

namespace gallery_table_component_test {
namespace {

using namespace toolkit;

QColor colourOf(COLORREF value) { return QColor(colorRed(value), colorGreen(value), colorBlue(value)); }

TEST(TableComponentGallery, TheSectionShowsEveryState) {
    QImage picture;
    toolkit_gallery::Options options;
    options.noText = true;
    ASSERT_EQ(toolkit_gallery::renderTableComponentSection(options, picture), std::nullopt);
    ASSERT_EQ(picture.size(), QSize(toolkit_gallery::kTableComponentSectionWidth,
                                    toolkit_gallery::kTableComponentSectionHeight));
    auto at = [&](int x, int y) { return picture.pixelColor(x, y); };
    // Rows are 16 high under a 20-pixel header; the first table sits at (10, 10).
    auto rowY = [](int top, int row) { return top + 20 + row * 16; };

    // Focused table: row 2 in the active selection colour, row 1's box ticked, the frame on
    // row 3, the header of column 1 hot and that of column 2 not.
    EXPECT_EQ(at(10 + 150, rowY(10, 2) + 8), colourOf(getSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(at(10 + 5, rowY(10, 1) + 4), colourOf(0xE18040));
    EXPECT_EQ(at(10 + 5, rowY(10, 0) + 4), colourOf(0xFFE6E6));
    const QColor frame = at(10 + 1, rowY(10, 3) + 8);
    EXPECT_TRUE(frame == colourOf(0x80C8FF) || frame == colourOf(0xA0E6FF)) << frame.name().toStdString();
    EXPECT_NE(at(10 + 140, 10 + 12), at(10 + 210, 10 + 12));

    // Table without the focus: its selection in the inactive colour, unselected rows striped.
    EXPECT_EQ(at(290 + 135, rowY(10, 1) + 8), colourOf(0xCCCCCC));
    EXPECT_EQ(at(290 + 135, rowY(10, 3) + 8), colourOf(0xFFEDE3));

    // The band: its rows selected, the band's tint over them, none outside it.
    EXPECT_EQ(at(10 + 100, rowY(210, 3) + 8), colourOf(0xCCCCCC));
    const QColor tinted = at(10 + 300, rowY(210, 3) + 8);
    EXPECT_NE(tinted, colourOf(0xCCCCCC));
    EXPECT_GT(tinted.blue(), tinted.red());
    EXPECT_EQ(at(10 + 300, rowY(210, 7) + 8), colourOf(0xFFEDE3));
}

}  // namespace
}  // namespace gallery_table_component_test
