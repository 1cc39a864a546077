/*
 * Checks an image list whose cells have one fixed size: strips are cut into cells, a key colour
 * turns transparent, and out-of-range indexes are refused. The pictures come from strip(), whose
 * blocks differ in red, so a single pixel tells which cell was stored or drawn.
 */
#include "toolkit/image_list.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace image_list_test {
namespace {

using namespace toolkit;

// Block i has red i * 40, so block 2 is (80, 0, 255). Keep count at 7 or less: i = 7 would give
// 280, outside QColor's range.
QImage strip(int count, int width, int height) {
    QImage image(count * width, height, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        QPainter painter(&image);
        painter.fillRect(i * width, 0, width, height, QColor(i * 40, 0, 255));
        painter.fillRect(i * width, 0, 2, 2, QColor(255, 0, 255));
    }
    return image;
}

TEST(ImageList, StripMaskAndDraw) {
    ImageList list(8, 8, makeColor(255, 0, 255));
    EXPECT_EQ(list.addStrip(strip(3, 8, 8)), 0);
    EXPECT_EQ(list.getCount(), 3);
    ASSERT_NE(list.getImage(2), nullptr);
    EXPECT_EQ(qAlpha(list.getImage(2)->pixel(0, 0)), 0);
    EXPECT_EQ(list.getImage(2)->pixel(4, 4), qRgb(80, 0, 255));
    EXPECT_EQ(list.getImage(3), nullptr);
    EXPECT_EQ(list.getImage(-1), nullptr);

    QImage target(16, 16, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    EXPECT_TRUE(list.draw(painter, 1, 4, 4));
    EXPECT_FALSE(list.draw(painter, 7, 0, 0));
    painter.end();
    // Cell 1 has its masked corner at (4, 4), so the white stays; (8, 8) is its pixel (4, 4), with
    // red 1 * 40.
    EXPECT_EQ(target.pixel(4, 4), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(8, 8), qRgb(40, 0, 255));
}

TEST(ImageList, PictureByPictureScaledReplacedRemoved) {
    ImageList list(4, 4);
    EXPECT_EQ(list.add(QImage()), -1);
    EXPECT_EQ(list.add(strip(1, 16, 16)), 0);
    EXPECT_EQ(list.getImage(0)->size(), QSize(4, 4));
    EXPECT_EQ(list.add(strip(1, 4, 4)), 1);
    EXPECT_TRUE(list.replace(1, strip(1, 4, 4)));
    EXPECT_FALSE(list.replace(2, strip(1, 4, 4)));
    EXPECT_EQ(list.addStrip(strip(1, 3, 4)), -1);
    list.remove(0);
    EXPECT_EQ(list.getCount(), 1);
    list.clear();
    EXPECT_EQ(list.getCount(), 0);
}

}  // namespace
}  // namespace image_list_test
