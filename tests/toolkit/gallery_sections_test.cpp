// The gallery sections of the basic controls and the combo boxes: rendered without text, a few
// pixels prove that the states are drawn.
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>

#include "gallery_basic_controls.h"
#include "gallery_combos.h"

namespace gallery_sections_test {
namespace {

using toolkit_gallery::Options;

// A COLORREF (0xBBGGRR) as the picture's RGB.
QRgb rgbOf(uint32_t colorref) { return qRgb(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF); }

bool isGrey(QRgb pixel) { return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel); }

void saveWhenAsked(const QImage& image, const char* name) {
    if (const char* folder = std::getenv("KIT_GALLERY_SECTIONS_OUT")) image.save(QString::fromUtf8(folder) + "/" + name);
}

TEST(GallerySections, CombosDrawTheirStates) {
    for (const bool dark : {false, true}) {
        QImage image;
        ASSERT_EQ(toolkit_gallery::renderCombosSection(Options{dark, true}, image), std::nullopt);
        saveWhenAsked(image, dark ? "combos-dark.png" : "combos-notext.png");
        ASSERT_EQ(image.size(), QSize(toolkit_gallery::kCombosWidth, toolkit_gallery::kCombosHeight));
        if (dark) continue;
        // The drop buttons of the closed and the light combo in their face colour; the
        // disabled one greyed.
        EXPECT_EQ(image.pixel(10 + 190 - 10, 10 + 4) & 0xFFFFFF, rgbOf(0xFFD4BE) & 0xFFFFFF);
        EXPECT_EQ(image.pixel(220 + 190 - 10, 10 + 4) & 0xFFFFFF, rgbOf(0xFFD4BE) & 0xFFFFFF);
        EXPECT_TRUE(isGrey(image.pixel(10 + 190 - 10, 100 + 4)));
        // The focused and the hovered faces are tinted; the closed one is white.
        EXPECT_EQ(image.pixel(60, 10 + 10) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_NE(image.pixel(60, 40 + 10) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_NE(image.pixel(60, 70 + 10) & 0xFFFFFF, 0xFFFFFFu);
    }
}

TEST(GallerySections, BasicControlsDrawTheirStates) {
    QImage image;
    ASSERT_EQ(toolkit_gallery::renderBasicControlsSection(Options{false, true}, image), std::nullopt);
    saveWhenAsked(image, "basic-controls-notext.png");
    ASSERT_EQ(image.size(), QSize(toolkit_gallery::kBasicControlsWidth, toolkit_gallery::kBasicControlsHeight));
    // The checkerboard's two colours, cell 8.
    EXPECT_EQ(image.pixel(520 + 2, 40 + 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(520 + 10, 40 + 2) & 0xFFFFFF, 0xC0C0C0u);
    // The disabled glyph row draws its glyphs in the disabled grey, the enabled row in colour.
    int disabledGlyph = 0;
    int enabledGlyph = 0;
    for (int x = 36; x < 56; ++x) {
        for (int y = 0; y < 20; ++y) {
            if ((image.pixel(x, 65 + y) & 0xFFFFFF) == (rgbOf(0xB4B4B4) & 0xFFFFFF)) ++disabledGlyph;
            if ((image.pixel(x, 40 + y) & 0xFFFFFF) == (rgbOf(0xFA502E) & 0xFFFFFF)) ++enabledGlyph;
        }
    }
    EXPECT_GT(disabledGlyph, 0);
    EXPECT_GT(enabledGlyph, 0);
    // The dragged slider's thumb is tinted blue; the disabled slider is grey.
    int blue = 0;
    for (int x = 10; x < 210; ++x) {
        if (qBlue(image.pixel(x, 168 + 12)) == 255 && qRed(image.pixel(x, 168 + 12)) < 200) ++blue;
    }
    EXPECT_GT(blue, 0);
    EXPECT_TRUE(isGrey(image.pixel(110, 224 + 12)));
}

// With KIT_GALLERY_SECTIONS_OUT set, the sections with text (light and dark) are written too,
// for a person to look at.
TEST(GallerySections, WrittenWithTextWhenAsked) {
    if (!std::getenv("KIT_GALLERY_SECTIONS_OUT")) GTEST_SKIP();
    for (const bool dark : {false, true}) {
        QImage combos;
        QImage basic;
        ASSERT_EQ(toolkit_gallery::renderCombosSection(Options{dark, false}, combos), std::nullopt);
        ASSERT_EQ(toolkit_gallery::renderBasicControlsSection(Options{dark, false}, basic), std::nullopt);
        saveWhenAsked(combos, dark ? "combos-text-dark.png" : "combos.png");
        saveWhenAsked(basic, dark ? "basic-controls-dark.png" : "basic-controls.png");
    }
}

}  // namespace
}  // namespace gallery_sections_test
