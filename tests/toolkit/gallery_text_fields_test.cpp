// The text-field section of the gallery, drawn without text: the states it shows are told
// apart by their pixels.
#include <QImage>
#include <gtest/gtest.h>

#include "gallery_text_fields.h"
#include "toolkit_test_support.h"

namespace gallery_text_fields_test {
namespace {

bool isGreyPixel(QRgb pixel) { return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel); }

TEST(GalleryTextFields, DrawsTheStatesWithoutText) {
    toolkit_gallery::Options options;
    options.noText = true;
    QImage image;
    ASSERT_FALSE(toolkit_gallery::renderTextFieldsSection(options, image).has_value());
    ASSERT_EQ(image.size(), QSize(toolkit_gallery::kTextFieldsWidth, toolkit_gallery::kTextFieldsHeight));
    // The fields' white background inside their frames.
    for (int y : {21, 51, 81, 141, 186}) EXPECT_EQ(QColor(image.pixel(150, y)), QColor(Qt::white)) << y;
    // Enabled arrows carry the blue cover, the disabled field's are grey.
    const int arrowX = 220 + 190 - 7;
    EXPECT_FALSE(isGreyPixel(image.pixel(arrowX, 14)));
    EXPECT_TRUE(isGreyPixel(image.pixel(arrowX, 168)));
    // The narrow field switched to layout 2: its number row lies below the caption band.
    EXPECT_EQ(QColor(image.pixel(250, 64)), QColor(Qt::white));
    // The focused field's (blank) number edit shows its caret; the blank one above it none.
    auto hasDark = [&image](int top) {
        for (int y = top + 4; y < top + 16; ++y) {
            for (int x = 220 + 190 - 60; x < 220 + 190 - 15; ++x) {
                if (qGray(image.pixel(x, y)) < 100) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(hasDark(136));
    EXPECT_FALSE(hasDark(108));
}

}  // namespace
}  // namespace gallery_text_fields_test
