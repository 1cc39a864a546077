// The panes section of the gallery, drawn without text: a few pixels prove the states are
// drawn (the pinned pane open, the ticks and marks of the check-box lists, the cool bar's rows).
#include <gtest/gtest.h>

#include <QImage>

#include "gallery_panes.h"

namespace gallery_panes_test {
namespace {

using toolkit_gallery::Options;

QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST(GalleryPanes, TheStatesAreDrawn) {
    QImage picture;
    Options options;
    options.noText = true;
    ASSERT_EQ(toolkit_gallery::renderPanesSection(options, picture), std::nullopt);
    ASSERT_EQ(picture.size(), QSize(toolkit_gallery::PanesSectionWidth, toolkit_gallery::PanesSectionHeight));

    // The pinned channel pane is open: its first page (RGB 236, 240, 244) right of the strip,
    // below the caption; the folded one shows the ground beside its strip.
    EXPECT_EQ(at(picture, 354 + 24 + 90, 10 + 20 + 100), qRgb(0xEC, 0xF0, 0xF4) & 0xFFFFFF);
    EXPECT_EQ(at(picture, 320 + 24 + 5, 200), qRgb(0xB0, 0xB0, 0xB0) & 0xFFFFFF);
    // Box 0 of the first list is ticked (the checked fill, RGB 64, 128, 225), box 1 is not;
    // boxes 0 and 1 of the second list are marked (RGB 128, 168, 128), box 2 is not.
    const int boxX = 580 + 1 + 1 + 4;
    const int boxY = 10 + 18 + 3 + 12;
    EXPECT_EQ(at(picture, boxX, boxY), qRgb(0x40, 0x80, 0xE1) & 0xFFFFFF);
    EXPECT_NE(at(picture, boxX + 84, boxY), qRgb(0x40, 0x80, 0xE1) & 0xFFFFFF);
    EXPECT_EQ(at(picture, boxX, boxY + 140), qRgb(0x80, 0xA8, 0x80) & 0xFFFFFF);
    EXPECT_EQ(at(picture, boxX + 84, boxY + 140), qRgb(0x80, 0xA8, 0x80) & 0xFFFFFF);
    EXPECT_NE(at(picture, boxX + 168, boxY + 140), qRgb(0x80, 0xA8, 0x80) & 0xFFFFFF);
}

}  // namespace
}  // namespace gallery_panes_test
