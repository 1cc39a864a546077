#include <gtest/gtest.h>

#include "media/graphics.h"
#include "media/textured_fill.h"

namespace {

// A w × h texture whose texel (x, y) has blue x, green y, red 100, alpha 255.
void makeTexture(Image& texture, int w, int h) {
    ASSERT_TRUE(texture.create(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) texture.getBitmap().setPixel(x, y, 0xFF640000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x));
}
uint32_t pixel(Image& image, int x, int y) { return image.getBitmap().getPixel(x, y); }

TEST(TexturedFill, RectanglesReproduceMirrorAndClip) {
    Image texture;
    makeTexture(texture, 4, 4);
    texture.getBitmap().setColorKey(0x0000FF);  // matches nothing
    Image target;
    ASSERT_TRUE(target.create(8, 8));
    // Upright: the texture scaled 1:1 at (2, 2).
    fillTexturedQuad(texture, target, false, 2, 2, 2, 5, 5, 5, 5, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(target, 2 + x, 2 + y), pixel(texture, x, y)) << x << "," << y;
    EXPECT_EQ(pixel(target, 1, 1), 0u);
    // Top-right first: mirrored.
    Image mirrored;
    ASSERT_TRUE(mirrored.create(4, 4));
    fillTexturedQuad(texture, mirrored, false, 3, 0, 3, 3, 0, 3, 0, 0);
    EXPECT_EQ(pixel(mirrored, 0, 1), pixel(texture, 3, 1));
    EXPECT_EQ(pixel(mirrored, 3, 2), pixel(texture, 0, 2));
    // Twice the size: nearest texel of u = j × 3 / 7.
    Image scaled;
    ASSERT_TRUE(scaled.create(8, 8));
    fillTexturedQuad(texture, scaled, false, 0, 0, 0, 7, 7, 7, 7, 0);
    EXPECT_EQ(pixel(scaled, 2, 0), pixel(texture, 1, 0));  // 2 × 3 / 7 = 0.86 → 1
    EXPECT_EQ(pixel(scaled, 7, 7), pixel(texture, 3, 3));
    // Partly off the target on the left and top: only the inside part, nothing wrapped.
    Image clipped;
    ASSERT_TRUE(clipped.create(4, 4));
    fillTexturedQuad(texture, clipped, false, -2, -2, -2, 1, 1, 1, 1, -2);
    EXPECT_EQ(pixel(clipped, 0, 0), pixel(texture, 2, 2));
    EXPECT_EQ(pixel(clipped, 2, 0), 0u);
    EXPECT_EQ(pixel(clipped, 3, 3), 0u);
    // A texture one pixel wide draws nothing.
    Image thin;
    makeTexture(thin, 1, 4);
    Image untouched;
    ASSERT_TRUE(untouched.create(4, 4));
    fillTexturedQuad(thin, untouched, false, 0, 0, 0, 3, 3, 3, 3, 0);
    EXPECT_EQ(pixel(untouched, 1, 1), 0u);
}

TEST(TexturedFill, KeyAlphaAndShading) {
    Image texture;
    makeTexture(texture, 2, 2);
    texture.getBitmap().setColorKey(makeColor(100, 0, 0));  // texel (0, 0)
    texture.setColorKeyEnabled(false);  // not consulted by the fill
    Image target;
    ASSERT_TRUE(target.create(2, 2));
    target.getBitmap().setPixel(0, 0, 0x01020304u);
    fillTexturedQuad(texture, target, false, 0, 0, 0, 1, 1, 1, 1, 0);
    EXPECT_EQ(pixel(target, 0, 0), 0x01020304u);
    EXPECT_EQ(pixel(target, 1, 1), pixel(texture, 1, 1));

    // Shading: start = end = 0 changes nothing; 255 gives the shade colour.
    for (int level : {0, 255}) {
        auto gradation = std::make_unique<Gradation>();
        gradation->red = 10;
        gradation->green = 20;
        gradation->blue = 30;
        gradation->start = gradation->end = static_cast<uint8_t>(level);
        texture.setGradation(std::move(gradation));
        Image shaded;
        ASSERT_TRUE(shaded.create(2, 2));
        fillTexturedQuad(texture, shaded, false, 0, 0, 0, 1, 1, 1, 1, 0);
        EXPECT_EQ(pixel(shaded, 1, 0), level == 0 ? pixel(texture, 1, 0) : 0xFF0A141Eu) << level;
    }
    // A gradient per row from 0 to 255 over two rows: step 127.5, levels 255 and 127.
    texture.getGradation()->start = 0;
    texture.getGradation()->end = 255;
    Image ramp;
    ASSERT_TRUE(ramp.create(2, 2));
    fillTexturedQuad(texture, ramp, false, 0, 0, 0, 1, 1, 1, 1, 0);
    EXPECT_EQ(pixel(ramp, 1, 0), pixel(texture, 1, 0));
    // red 10 + (100 − 10)·127/255 = 54; green 20 + (1 − 20)·127/255 = 11; blue 30 + (1 − 30)·127/255 = 16
    EXPECT_EQ(pixel(ramp, 1, 1), 0xFF360B10u);

    // Alpha texture: alpha 0 skipped, partial alpha blended and written as the pixel's alpha.
    Image alpha;
    alpha.getBitmap().setAlphaEnabled(true);
    ASSERT_TRUE(alpha.create(2, 2));
    alpha.getBitmap().setPixel(0, 0, 0x00FFFFFFu);
    alpha.getBitmap().setPixel(1, 0, 0x80FFFFFFu);
    Image ground;
    ASSERT_TRUE(ground.create(2, 2));
    fillTexturedQuad(alpha, ground, false, 0, 0, 0, 1, 1, 1, 1, 0);
    EXPECT_EQ(pixel(ground, 0, 0), 0u);
    EXPECT_EQ(pixel(ground, 1, 0), 0x80808080u);  // 0 + 255·128/255 = 128
}

TEST(TexturedFill, CopyModeAndPreWarpedPictures) {
    Image texture;
    makeTexture(texture, 4, 4);
    texture.getBitmap().setColorKey(makeColor(1, 2, 3));
    Image warped;
    // A trapezoid: the pixels outside carry the key colour with alpha 0.
    createQuadImage(texture, 0, 0, 0, 9, 9, 6, 9, 3, warped);
    ASSERT_EQ(warped.getWidth(), 10);
    ASSERT_EQ(warped.getHeight(), 10);
    EXPECT_EQ(pixel(warped, 0, 0), pixel(texture, 0, 0));
    EXPECT_EQ(pixel(warped, 9, 0), 0x00010203u);
    EXPECT_EQ(warped.getBitmap().getColorKey(), makeColor(1, 2, 3));
    EXPECT_FALSE(warped.getBitmap().hasAlpha());
    // A target smaller than the box is written only where it exists.
    Image small;
    ASSERT_TRUE(small.create(3, 3));
    fillTexturedQuad(texture, small, true, 0, 0, 0, 9, 9, 9, 9, 0);
    EXPECT_EQ(pixel(small, 0, 0), pixel(texture, 0, 0));
    // Drawing the pre-warped copy shows the background outside the trapezoid.
    Graphics screen(10, 10);
    screen.getImage().getBitmap().setPixel(9, 0, 0x00ABCDEFu);
    screen.drawImage(warped, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10));
    EXPECT_EQ(screen.getImage().getBitmap().getPixel(9, 0), 0x00ABCDEFu);
}

TEST(TexturedFill, ShadeColumns) {
    Image image;
    ASSERT_TRUE(image.create(2, 1));
    image.getBitmap().setPixel(0, 0, 0x00FFFFFFu);
    image.getBitmap().setPixel(1, 0, 0x00FFFFFFu);
    image.getBitmap().setColorKey(makeColor(0, 0, 255));
    shadeImageColumns(image, 0, 255, 0);
    // Levels 255 and 255 − 127 = 128 towards black; a blue of 255 would equal the key's blue,
    // so column 0's blue becomes 254.
    EXPECT_EQ(image.getBitmap().getPixel(0, 0), 0x00FFFFFEu);
    EXPECT_EQ(image.getBitmap().getPixel(1, 0), 0x00808080u);
}

TEST(TexturedFill, SolverFindsTheCornersOfAPerspectiveQuad) {
    const double corners[8] = {0, 0, 2, 10, 8, 10, 10, 0};
    double s = -1, t = -1;
    ASSERT_TRUE(solveQuadCoordinates(corners, 8, 10, s, t));
    EXPECT_NEAR(s, 1.0, 1e-9);
    EXPECT_NEAR(t, 1.0, 1e-9);
    ASSERT_TRUE(solveQuadCoordinates(corners, 5, 5, s, t));
    EXPECT_NEAR(s, 0.5, 1e-9);
    EXPECT_NEAR(t, 0.5, 1e-9);
}

}  // namespace
