// Script drawing: colour order, opaque and alpha fills, shapes, colour-keyed pictures and the
// alignment of drawString, probed on the surface's pixels.
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "media/bitmap.h"

namespace {

uint32_t rgbAt(Script& script, int x, int y) {
    return script.getDisplayList().at(0)->getBitmap().getPixel(x, y) & 0xFFFFFFu;
}

}  // namespace

TEST_F(EngineScriptTest, FillsShapesAndPicturesFollowTheScriptColours) {
    Script script;
    ASSERT_EQ(run(script,
                  u"var g = new Graphics(96, 48); addChild(g);"
                  u"g.setFillColor(0xFF0000); g.fillRect(0, 0, 32, 24);"
                  u"g.setFillColor(0x800000FF); g.fillRect(32, 0, 32, 24);"
                  u"g.setFillColor(0x00FF00); g.fillOval(0, 24, 32, 24); g.fillArc(32, 24, 32, 24, 0, 90);"
                  u"var tile = new Graphics(16, 16); tile.setFillColor(0xFF00FF); tile.fillRect(0, 0, 8, 16);"
                  u"tile.setFillColor(0xFFFF00); tile.fillRect(8, 0, 8, 16);"
                  u"var sprite = tile.getImage(); sprite.setColorKey(0xFF00FF); sprite.setColorKeyEnabled(true);"
                  u"g.drawImage(sprite, new Rectangle(8, 8, 16, 16), new Rectangle(0, 0, 16, 16));"
                  u"g.drawImage(sprite, 8, 0, 8, 8, 40, 30, 16, 16);"),
              "");
    EXPECT_EQ(rgbAt(script, 4, 4), 0xFF0000u);    // opaque red
    EXPECT_EQ(rgbAt(script, 10, 12), 0xFF0000u);  // keyed magenta left the red
    EXPECT_EQ(rgbAt(script, 20, 12), 0xFFFF00u);  // yellow half of the tile
    const uint32_t blended = rgbAt(script, 48, 12);  // blue at opacity 128 over black
    EXPECT_EQ(blended & 0xFFFF00u, 0u);
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 128, 1);
    EXPECT_EQ(rgbAt(script, 16, 36), 0x00FF00u);  // inside the oval
    EXPECT_EQ(rgbAt(script, 47, 37), 0xFFFF00u);  // nine-argument copy, scaled by 2
    EXPECT_EQ(rgbAt(script, 58, 33), 0x00FF00u);  // the pie's quarter above three o'clock
    EXPECT_EQ(rgbAt(script, 58, 39), 0u);         // and nothing below it
}

TEST_F(EngineScriptTest, DrawStringAlignmentMovesTheTextByItsWidth) {
    Script script;
    ASSERT_EQ(run(script,
                  u"var g = new Graphics(120, 30); addChild(g);"
                  u"g.drawString(\"MMMM\", 60, 2, TextAlign.RIGHT); g.drawString(\"MMMM\", 60, 16, TextAlign.CENTER);"),
              "");
    const Bitmap& bitmap = script.getDisplayList().at(0)->getBitmap();
    auto lit = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (bitmap.getPixel(x, y) & 0xFFFFFFu) return true;
        return false;
    };
    // Right-aligned text ends at x; centred text straddles it.
    EXPECT_TRUE(lit(0, 60, 2, 14));
    EXPECT_FALSE(lit(61, 120, 2, 14));
    EXPECT_TRUE(lit(40, 60, 16, 30));
    EXPECT_TRUE(lit(60, 80, 16, 30));
}
