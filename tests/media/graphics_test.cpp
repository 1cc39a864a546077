/*
 * Tests of the Graphics drawing surface: image composition, fills, block transfers, skin frames,
 * text and shapes. Small helpers read, write and flood pixels as blue, green, red and alpha, so a
 * test can lay a known ground, draw on it and compare the bytes with values worked out by hand.
 * Alpha is checked along with the colours because blending keeps it, while solid fills set it to 0
 * and plain copies carry the source's. Text depends on the fonts at hand, so those tests mostly
 * compare widths and rows of ink with each other.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "media/graphics.h"

namespace {

// B, G, R, A of a surface pixel.
struct Bgra {
    int b, g, r, a;
    bool operator==(const Bgra&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Bgra& p) {
    return out << "(" << p.b << "," << p.g << "," << p.r << "," << p.a << ")";
}
// Works on the surface memory without a bounds check, so x and y must lie inside the bitmap; the
// same goes for put.
Bgra at(Bitmap& bitmap, int x, int y) {
    const uint8_t* p = bitmap.getBits() + y * bitmap.getStride() + x * 4;
    return {p[0], p[1], p[2], p[3]};
}
Bgra at(Graphics& g, int x, int y) { return at(g.getImage().getBitmap(), x, y); }
void put(Bitmap& bitmap, int x, int y, Bgra p) {
    uint8_t* q = bitmap.getBits() + y * bitmap.getStride() + x * 4;
    q[0] = static_cast<uint8_t>(p.b);
    q[1] = static_cast<uint8_t>(p.g);
    q[2] = static_cast<uint8_t>(p.r);
    q[3] = static_cast<uint8_t>(p.a);
}
void paint(Graphics& g, Bgra p) {
    for (int y = 0; y < g.getHeight(); ++y)
        for (int x = 0; x < g.getWidth(); ++x) put(g.getImage().getBitmap(), x, y, p);
}

// A 4 × 1 picture: columns 10, 20, 30 and the key colour (blue 200, green 100, red 50).
void makeStrip(Image& image, bool alpha) {
    image.getBitmap().setAlphaEnabled(alpha);
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(image.create(4, 1));
    // The alphas are 64, 128 and 192, used as coverage when the alpha flag is on and carried along
    // by a plain copy.
    for (int x = 0; x < 3; ++x) put(image.getBitmap(), x, 0, {10 * (x + 1), 10 * (x + 1), 10 * (x + 1), 64 * (x + 1)});
    put(image.getBitmap(), 3, 0, {200, 100, 50, 0});
    image.getBitmap().setColorKey(makeColor(50, 100, 200));
}

TEST(GraphicsDrawImage, CompositorFormulas) {
    // The three colours differ so that swapped channels show, and alpha 7 reveals whether a
    // drawing call touched the alpha byte.
    const Bgra ground{100, 150, 200, 7};
    // One drawing call and the six pixels it should leave on the 6 x 1 surface. A destination of
    // negative width mirrors: x 3 with width -4 covers columns 3 down to 0.
    struct Case {
        const char* name;
        bool alpha;
        bool keyed;
        double opacity;
        uint32_t tint;
        Rect destination;
        Rect source;
        Bgra expected[6];
    };
    // Expected values follow the compositor's rules: key or alpha skip, tint towards the tint
    // colour by its alpha, per-pixel alpha, then the opacity tables t[c] + u[d].
    const Bgra g = ground;
    // Source rectangles may reach past the picture: with source x -2 only the third column gets a
    // pixel, and the others keep the ground. With both key and alpha off the pixels are copied
    // raw, alpha byte included, and opacity and tint have no effect. Opacity is held to the range
    // 0 to 1: 1.5 acts as 1, and -2 draws nothing.
    const Case cases[] = {
        {"keyed 1:1", false, true, 1.0, 0, {1, 0, 4, 1}, {0, 0, 4, 1},
         {g, {10, 10, 10, 7}, {20, 20, 20, 7}, {30, 30, 30, 7}, g, g}},
        {"opacity 0.5", false, true, 0.5, 0, {0, 0, 4, 1}, {0, 0, 4, 1},
         // a = 127: t[c] = c·127/255, u[d] = d − d·127/255
         {{4 + 51, 4 + 76, 4 + 101, 7}, {9 + 51, 9 + 76, 9 + 101, 7}, {14 + 51, 14 + 76, 14 + 101, 7}, g, g, g}},
        {"opacity 1.5 is 1", false, true, 1.5, 0, {0, 0, 1, 1}, {0, 0, 1, 1}, {{10, 10, 10, 7}, g, g, g, g, g}},
        {"negative opacity draws nothing", false, true, -2.0, 0, {0, 0, 4, 1}, {0, 0, 4, 1}, {g, g, g, g, g, g}},
        {"tint alpha 128 red", false, true, 1.0, 0x800000FFu, {0, 0, 1, 1}, {0, 0, 1, 1},
         // blue/green: 0 + (10 − 0)·127/255 = 4; red: 255 + (10 − 255)·127/255 = 255 − 122
         {{4, 4, 133, 7}, g, g, g, g, g}},
        {"alpha ramp", true, false, 1.0, 0, {0, 0, 4, 1}, {0, 0, 4, 1},
         // d + (c − d)·a/255 with a = 64, 128, 192; column 3 has alpha 0
         {{100 + (10 - 100) * 64 / 255, 150 + (10 - 150) * 64 / 255, 200 + (10 - 200) * 64 / 255, 7},
          {100 + (20 - 100) * 128 / 255, 150 + (20 - 150) * 128 / 255, 200 + (20 - 200) * 128 / 255, 7},
          {100 + (30 - 100) * 192 / 255, 150 + (30 - 150) * 192 / 255, 200 + (30 - 200) * 192 / 255, 7}, g, g, g}},
        {"mirrored", false, true, 1.0, 0, {3, 0, -4, 1}, {0, 0, 4, 1},
         {g, {30, 30, 30, 7}, {20, 20, 20, 7}, {10, 10, 10, 7}, g, g}},
        {"scaled 2x", false, true, 1.0, 0, {0, 0, 6, 1}, {0, 0, 3, 1},
         {{10, 10, 10, 7}, {10, 10, 10, 7}, {20, 20, 20, 7}, {20, 20, 20, 7}, {30, 30, 30, 7}, {30, 30, 30, 7}}},
        {"source left of the picture", false, true, 1.0, 0, {0, 0, 3, 1}, {-2, 0, 3, 1},
         {g, g, {10, 10, 10, 7}, g, g, g}},
        {"source past the right edge", false, true, 1.0, 0, {0, 0, 3, 1}, {2, 0, 3, 1},
         {{30, 30, 30, 7}, g, g, g, g, g}},
        {"plain copy ignores opacity", false, false, 0.5, 0x800000FFu, {0, 0, 4, 1}, {0, 0, 4, 1},
         {{10, 10, 10, 64}, {20, 20, 20, 128}, {30, 30, 30, 192}, {200, 100, 50, 0}, g, g}},
        {"partly left of the surface", false, true, 1.0, 0, {-2, 0, 4, 1}, {0, 0, 4, 1},
         {{30, 30, 30, 7}, g, g, g, g, g}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graphics graphics(6, 1);
        paint(graphics, ground);
        Image image;
        makeStrip(image, c.alpha);
        image.setColorKeyEnabled(c.keyed);
        image.setOpacity(c.opacity);
        image.setTint(c.tint);
        graphics.drawImage(image, c.destination, c.source);
        for (int x = 0; x < 6; ++x) EXPECT_EQ(at(graphics, x, 0), c.expected[x]) << "column " << x;
    }
}

TEST(GraphicsDrawImage, OriginShiftsAndRowsClip) {
    Graphics graphics(4, 4);
    Image image;
    makeStrip(image, false);
    // The origin is subtracted from coordinates, so (0, 0) lands at (1, 2). The destination's
    // third row would be row 4, outside the surface, and is dropped.
    graphics.setOrigin(-1, -2);
    graphics.drawImage(image, Rect(0, 0, 3, 3), Rect(0, 0, 3, 1));
    // Alpha 0 comes from the untouched surface: the keyed path leaves that byte alone, where a raw
    // copy would have written 64.
    EXPECT_EQ(at(graphics, 1, 2), (Bgra{10, 10, 10, 0}));
    EXPECT_EQ(at(graphics, 3, 3), (Bgra{30, 30, 30, 0}));
    EXPECT_EQ(at(graphics, 0, 2), (Bgra{0, 0, 0, 0}));
    image.setPosition(2, 0);
    image.setScale(0.5, 1.0);
    EXPECT_EQ(getImageBounds(image), Rect(2, 0, 2, 1));
}

TEST(GraphicsFill, RectanglesAlphaGreyAndTriangles) {
    Graphics graphics(4, 2);
    paint(graphics, {100, 100, 100, 9});
    graphics.fillRectAlpha(Rect(-2, 0, 3, 1), makeColor(255, 0, 0), 128);
    // t = colour·128/255 and u = d − d·128/255: red 128 + 50, others 0 + 50; only column 0.
    EXPECT_EQ(at(graphics, 0, 0), (Bgra{50, 50, 178, 9}));
    EXPECT_EQ(at(graphics, 1, 0), (Bgra{100, 100, 100, 9}));
    // Full alpha is a solid fill and writes alpha 0, unlike the blend above, which kept 9; an
    // alpha of 0 below changes nothing.
    graphics.fillRectAlpha(Rect(1, 1, 1, 1), makeColor(1, 2, 3), 255);
    EXPECT_EQ(at(graphics, 1, 1), (Bgra{3, 2, 1, 0}));
    graphics.fillRectAlpha(Rect(0, 0, 4, 2), 0, 0);
    EXPECT_EQ(at(graphics, 3, 1), (Bgra{100, 100, 100, 9}));

    graphics.setFillColor(makeColor(10, 20, 30));
    graphics.fillRect(3, 0, 5, 5);
    EXPECT_EQ(at(graphics, 3, 1), (Bgra{30, 20, 10, 0}));
    EXPECT_EQ(graphics.getBrushColor(), static_cast<int>(makeColor(10, 20, 30)));

    put(graphics.getImage().getBitmap(), 2, 0, {30, 20, 10, 5});
    graphics.getImage().getBitmap().setColorKey(makeColor(10, 20, 30));
    graphics.grayscale(Rect(2, 0, 10, 10));
    EXPECT_EQ(at(graphics, 2, 0), (Bgra{30, 20, 10, 5}));  // the key colour is left alone
    // The weights add up to 256, so the shift by 8 brings an even grey of 100 back to 100.
    const int grey = (77 * 100 + 151 * 100 + 28 * 100) >> 8;
    EXPECT_EQ(at(graphics, 2, 1), (Bgra{grey, grey, grey, 9}));

    graphics.clear();
    EXPECT_EQ(at(graphics, 3, 1), (Bgra{0, 0, 0, 0}));
}

TEST(GraphicsFill, TriangleScanRows) {
    Graphics graphics(8, 8);
    fillTriangle(graphics, {0, 0, 0}, {8, 0, 0}, {0, 8, 0}, makeColor(255, 0, 0));
    // Row 0 centre 0.5: edges at x 0 and 7.5 → pixels 0..7; row 7 centre 7.5 → x 0..0.5 → pixel 0.
    EXPECT_EQ(at(graphics, 7, 0), (Bgra{0, 0, 255, 0}));
    EXPECT_EQ(at(graphics, 0, 7), (Bgra{0, 0, 255, 0}));
    EXPECT_EQ(at(graphics, 1, 7), (Bgra{0, 0, 0, 0}));
    Graphics flat(4, 4);
    // The triangle lies between y 1.2 and 1.4 and crosses no row centre, the nearest being 1.5, so
    // nothing is painted.
    fillTriangle(flat, {0, 1.2f, 0}, {3, 1.3f, 0}, {1, 1.4f, 0}, makeColor(255, 0, 0));
    EXPECT_EQ(at(flat, 1, 1), (Bgra{0, 0, 0, 0}));
}

TEST(GraphicsTransfer, CopyOrAndOverlap) {
    Graphics source(2, 1), target(3, 1);
    put(source.getImage().getBitmap(), 0, 0, {1, 2, 4, 8});
    put(source.getImage().getBitmap(), 1, 0, {16, 32, 64, 128});
    paint(target, {3, 3, 3, 3});
    // SRCPAINT combines the bytes with OR, alpha included: 3 | 4 = 7 and 3 | 8 = 11.
    source.drawTo(target, 1, 0, 0, 0, SRCPAINT);
    EXPECT_EQ(at(target, 1, 0), (Bgra{3, 3, 7, 11}));
    EXPECT_EQ(at(target, 2, 0), (Bgra{19, 35, 67, 131}));
    source.drawTo(target, 0, 0, 0, 0, SRCCOPY);
    EXPECT_EQ(at(target, 0, 0), (Bgra{1, 2, 4, 8}));
    source.drawTo(target, 0, 0, 0, 0, 0x00660046u);  // unsupported: ignored
    EXPECT_EQ(at(target, 0, 0), (Bgra{1, 2, 4, 8}));

    // Shifting a surface onto itself reads the old pixels, not the ones just written.
    Graphics strip(4, 1);
    for (int x = 0; x < 4; ++x) put(strip.getImage().getBitmap(), x, 0, {x, x, x, x});
    // The row 0, 1, 2, 3 has to become 0, 0, 1, 2. A plain left-to-right copy would read what it
    // had just written and spread the 0 along the row.
    strip.drawTo(strip, 1, 0, 0, 0, SRCCOPY);
    for (int x = 1; x < 4; ++x) EXPECT_EQ(at(strip, x, 0).b, x - 1);
}

TEST(GraphicsFrame, SkinPiecesStayInsideAndFocusRectToggles) {
    Graphics graphics(40, 40);
    drawSkinFrame(graphics, nullptr, 0, 0, 40, 40);
    // The built-in skin: a two-pixel white border, its outermost corner pixel left out.
    EXPECT_EQ(at(graphics, 0, 0), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(at(graphics, 1, 0).r, 255);
    EXPECT_EQ(at(graphics, 20, 1).r, 255);
    EXPECT_EQ(at(graphics, 39, 20).r, 255);
    EXPECT_EQ(at(graphics, 20, 20).r, 0);
    Graphics narrow(40, 40);
    drawSkinFrame(narrow, nullptr, 0, 0, 24, 24);  // 24 is no multiple of 16: no piece past x 24
    EXPECT_EQ(at(narrow, 25, 1).r, 0);

    paint(graphics, {10, 20, 30, 40});
    // The dots invert the colours and leave alpha alone: 10, 20, 30 become 245, 235, 225. The
    // neighbouring pixel stays as it was, and a second draw over the same rectangle restores the
    // inverted ones.
    graphics.drawFocusRect(Rect(2, 2, 5, 4));
    EXPECT_EQ(at(graphics, 2, 2), (Bgra{245, 235, 225, 40}));
    EXPECT_EQ(at(graphics, 3, 2), (Bgra{10, 20, 30, 40}));
    graphics.drawFocusRect(Rect(2, 2, 5, 4));
    EXPECT_EQ(at(graphics, 2, 2), (Bgra{10, 20, 30, 40}));
}

// Rows that hold any pixel different from the background.
std::pair<int, int> inkRows(Graphics& g, int fromRow, int toRow) {
    // Both results stay -1 when no row has ink. Alpha is ignored, black counts as background, and
    // toRow is exclusive and must not pass the surface height.
    int first = -1, last = -1;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < g.getWidth(); ++x)
            if (at(g, x, y).r != 0 || at(g, x, y).g != 0 || at(g, x, y).b != 0) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST(GraphicsText, LinesWidthsAndColours) {
    Graphics graphics(200, 100);
    graphics.setBackgroundMode(Transparent);
    LogFont font;
    font.height = 16;
    graphics.setFont(font);
    const int wide = graphics.getStringWidth(u"WWWWWW");
    EXPECT_GT(wide, graphics.getStringWidth(u"W"));
    // The width of several lines is that of the widest one, and the line break adds nothing.
    EXPECT_EQ(graphics.getStringWidth(u"W\r\nWWWWWW"), wide);
    EXPECT_EQ(graphics.getStringWidthA("WWWWWW"), wide);
    EXPECT_GT(graphics.getStringWidth(u"\tW"), graphics.getStringWidth(u"W"));

    // Two lines: the second starts font height + spacing lower than the first.
    graphics.setLineSpacing(5);
    graphics.setTextColor(makeColor(255, 255, 255));
    graphics.drawString(u"H", 0, 0);
    const auto one = inkRows(graphics, 0, 100);
    graphics.clear();
    graphics.drawString(u"H\r\nH", 0, 0);
    const int advance = graphics.getFontHeight() + 5;
    // The search starts below the first H, so the first row of ink found belongs to the second
    // line.
    const auto second = inkRows(graphics, one.second + 1, 100);
    EXPECT_EQ(second.first, one.first + advance);

    graphics.clear();
    graphics.setTextColor(makeColor(0, 255, 0));
    graphics.drawBorderString(u"H", 10, 10, makeColor(255, 0, 0), makeColor(0, 0, 255));
    EXPECT_EQ(graphics.getTextColor(), makeColor(0, 255, 0));
    bool red = false, blue = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // One pixel of full red without blue, and one the other way round, are enough; mixed
            // edge pixels do not count.
            red |= at(graphics, x, y).r == 255 && at(graphics, x, y).b == 0;
            blue |= at(graphics, x, y).b == 255 && at(graphics, x, y).r == 0;
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);

    LogFont big;
    big.height = 40;
    // Lowers big.height in place, one pixel a step, and returns the number of steps taken.
    const int steps = graphics.shrinkFontToFit(big, u"WWWWWWWW", 100);
    EXPECT_GT(steps, 0);
    EXPECT_EQ(big.height, 40 - steps);
    EXPECT_LE(measureStringWidth(u"WWWWWWWW", big), 100);
}

// The low stroke of the small Japanese faces the GUI and the game draw with: "_" has ink inside
// the line (full hinting drew it zero rows high at 12 and 9 pixels).
TEST(GraphicsText, UnderscoreInTheSmallFaces) {
    for (const char16_t* face : {u"MS UI Gothic", u"MS Mincho"}) {
        for (int height : {9, 12, 14}) {
            Graphics graphics(40, 40);
            graphics.setBackgroundMode(Transparent);
            graphics.setTextColor(makeColor(255, 255, 255));
            LogFont font;
            font.face = face;
            font.height = height;
            graphics.setFont(font);
            graphics.drawString(u"_", 2, 2);
            // If nothing was drawn, inkRows gives -1 and the first check fails, so a vanished
            // stroke cannot pass.
            const auto underscore = inkRows(graphics, 0, 40);
            EXPECT_GE(underscore.first, 2) << height;
            EXPECT_LT(underscore.second, 2 + graphics.getFontHeight()) << height;
        }
    }
}

TEST(GraphicsShapes, StoredPenLine) {
    Graphics graphics(10, 10);
    graphics.setPen(PenSolid, 3, makeColor(255, 0, 0));
    // The value 0xFFFFFFFF asks for the stored pen, here red and 3 wide; a real colour, as in the
    // later call, draws a line one pixel thick.
    graphics.drawLine(0, 5, 9, 5, 0xFFFFFFFFu);
    int thickness = 0;
    for (int y = 0; y < 10; ++y) thickness += at(graphics, 4, y).r == 255 ? 1 : 0;
    EXPECT_EQ(thickness, 3);
    EXPECT_EQ(at(graphics, 4, 5).g, 0);
    graphics.drawLine(0, 0, 9, 0, makeColor(0, 255, 0));
    EXPECT_EQ(at(graphics, 4, 0).g, 255);
    EXPECT_EQ(at(graphics, 4, 1).g, 0);
    graphics.setFillColor(makeColor(0, 0, 255));
    graphics.drawEllipse(2, 2, 6, 6);
    EXPECT_EQ(at(graphics, 5, 4).b, 255);
}

TEST(GraphicsShapes, HollowBrushOutlinesUntilTheNextFill) {
    Graphics graphics(20, 20);
    graphics.setPen(PenSolid, 1, makeColor(255, 0, 0));
    graphics.setFillColor(makeColor(0, 0, 255));
    graphics.setHollowBrush();
    // These three shapes all cover (10, 10), so blue there would mean that one of them ignored the
    // hollow brush.
    graphics.drawRoundRect(0, 0, 20, 20, 4, 4);
    graphics.drawEllipse(0, 0, 20, 20);
    graphics.drawPie(0, 0, 20, 20, 0, 360);
    EXPECT_EQ(at(graphics, 10, 10).b, 0);
    EXPECT_EQ(at(graphics, 10, 0).r, 255);
    // Setting a fill colour, even the same one again, ends the hollow state.
    graphics.setFillColor(makeColor(0, 0, 255));
    EXPECT_FALSE(graphics.isHollowBrush());
    graphics.drawRoundRect(0, 0, 20, 20, 4, 4);
    EXPECT_EQ(at(graphics, 10, 10).b, 255);

    // The kept metrics follow a font change.
    LogFont small;
    small.height = 10;
    graphics.setFont(small);
    const int narrow = graphics.getStringWidth(u"WWW");
    LogFont large;
    large.height = 30;
    graphics.setFont(large);
    EXPECT_GT(graphics.getStringWidth(u"WWW"), narrow);
    // Going back to the first font must give its width again, not the one measured with the large
    // font.
    graphics.setFont(small);
    EXPECT_EQ(graphics.getStringWidth(u"WWW"), narrow);
}

}  // namespace
